#include "lines/pipeline.hpp"

#include <algorithm>

#include "display/attributes.hpp"
#include "display/display.hpp"
#include "display/zoom.hpp"
#include "raster/raster.hpp"

namespace t2k {
namespace {

// How one axis maps: offset u becomes the quotient u / divisor, for offsets below
// divisor * quotients. At divisor 1 there is no table and every 16-bit offset maps to itself.
struct AxisMapping {
  std::int32_t divisor;
  std::int32_t quotients;  // distinct values: 65,536 at divisor 1, else what the table holds
};

// Narrows [clipMin, clipMax] of one axis to the coordinates whose offset u = c - clipMin has a
// quotient q with 0 <= q + origin <= screenMax. All of it in 32 bits: a sum that the 16-bit
// addition would wrap back onto the screen counts as off the screen. The mapping never decreases,
// so the coordinates that land on the screen form one run.
bool NarrowAxis(std::int16_t clipMin, std::int16_t clipMax, std::int16_t origin,
                std::int32_t screenMax, AxisMapping map, std::int16_t& lo, std::int16_t& hi) {
  if (clipMin > clipMax) return false;
  const std::int32_t extent = std::int32_t{clipMax} - clipMin;  // 0..65,535
  const std::int32_t qLo = std::max<std::int32_t>(0, -std::int32_t{origin});
  const std::int32_t qHi = std::min<std::int32_t>(map.quotients - 1, screenMax - origin);
  if (qLo > qHi) return false;
  // The offsets with a quotient in [qLo, qHi]: qLo * d .. qHi * d + d - 1. With a table both stay
  // below divisor * quotients <= 32,767; at divisor 1 they are the quotients themselves.
  const std::int32_t uLo = qLo * map.divisor;
  const std::int32_t uHi = std::min(extent, qHi * map.divisor + map.divisor - 1);
  if (uLo > uHi) return false;
  lo = static_cast<std::int16_t>(clipMin + uLo);
  hi = static_cast<std::int16_t>(clipMin + uHi);
  return true;
}

// The mapping of the current divisor, or false when it is unavailable.
bool CurrentMapping(const Driver& driver, AxisMapping& map) {
  const DriverState& s = driver.state;
  const std::uint16_t z = s.zoomDivisor;
  if (z == 1) {
    map = {1, 0x10000};
    return true;
  }
  if (z < 2 || s.zoomTableSegment == 0 || s.zoomTableFor != z) return false;
  // The quotients SetZoom wrote: one per screen column, or as many as 32,767 entries hold. Worked
  // out once per operation, never per pixel.
  std::uint32_t count = ZoomQuotientCount(z);
  // Never more than the allocation holds (SetZoom refuses a divisor that would not fit).
  const std::size_t tableEntries = ZoomTableView(driver).Size() / 2;
  if (std::size_t{count} * z > tableEntries) count = static_cast<std::uint32_t>(tableEntries / z);
  map = {std::int32_t{z}, static_cast<std::int32_t>(count)};
  return true;
}

}  // namespace

DrawWindow DrawableWindow(const Driver& driver) {
  const DriverState& s = driver.state;
  DrawWindow w;
  AxisMapping map{};
  if (!CurrentMapping(driver, map)) return w;
  w.empty = !NarrowAxis(s.clipXMin, s.clipXMax, s.originX, kMaxX, map, w.xMin, w.xMax) ||
            !NarrowAxis(s.clipYMin, s.clipYMax, s.originY, kMaxY, map, w.yMin, w.yMax);
  return w;
}

ScreenPoint MapToScreen(const Driver& driver, std::int16_t x, std::int16_t y) {
  const DriverState& s = driver.state;
  auto u = static_cast<std::uint16_t>(x - s.clipXMin);
  auto v = static_cast<std::uint16_t>(y - s.clipYMin);
  if (s.zoomDivisor != 1) {
    const BlockView table = ZoomTableView(driver);
    u = table.ReadWord(std::size_t{u} * 2);
    v = table.ReadWord(std::size_t{v} * 2);
    // The table lies in memory the host can reach. The quotients SetZoom wrote keep a point of
    // the drawable window on the screen; a value changed behind the driver's back must not carry
    // it off, so the mapped point is held to the screen (one compare per point, none per pixel).
    const auto sx = static_cast<std::int16_t>(u + s.originX);
    const auto sy = static_cast<std::int16_t>(v + s.originY);
    return {std::clamp<std::int16_t>(sx, 0, kMaxX), std::clamp<std::int16_t>(sy, 0, kMaxY)};
  }
  return {static_cast<std::int16_t>(u + s.originX), static_cast<std::int16_t>(v + s.originY)};
}

void PlotPoint(Driver& driver, const DrawWindow& window, std::int16_t x, std::int16_t y) {
  if (!window.Contains(x, y)) return;
  const ScreenPoint p = MapToScreen(driver, x, y);
  RasterPointPrepared(driver, p.x, p.y);
}

}  // namespace t2k
