#include "screen/screen_map.hpp"

#include <algorithm>

#include "base/fast_paths.hpp"
#include "screen/zoom_table.hpp"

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

}  // namespace

ScreenMap::ScreenMap(const Driver& driver)
    : clip_{driver.state.clipXMin, driver.state.clipYMin, driver.state.clipXMax,
            driver.state.clipYMax},
      divisor_(driver.state.zoomDivisor),
      originX_(driver.state.originX),
      originY_(driver.state.originY) {
  const DriverState& s = driver.state;
  AxisMapping map{1, 0x10000};
  if (divisor_ != 1) {
    if (divisor_ < 2 || s.zoomTableSegment == 0 || s.zoomTableFor != divisor_) return;
    table_ = ZoomTableView(driver);
    // The quotients SetZoom wrote: one per screen column, or as many as 32,767 entries hold,
    // and never more than the allocation holds (SetZoom refuses a divisor that would not fit).
    // Worked out once per operation, never per pixel.
    std::uint32_t count = ZoomQuotientCount(divisor_);
    const std::size_t tableEntries = table_.Size() / 2;
    if (std::size_t{count} * divisor_ > tableEntries) {
      count = static_cast<std::uint32_t>(tableEntries / divisor_);
    }
    map = {std::int32_t{divisor_}, static_cast<std::int32_t>(count)};
  }
  available_ = true;
  filled_ = static_cast<std::uint32_t>(map.quotients) * static_cast<std::uint32_t>(map.divisor);
  HostRect narrowed;
  if (NarrowAxis(clip_.xMin, clip_.xMax, originX_, kMaxX, map, narrowed.xMin, narrowed.xMax) &&
      NarrowAxis(clip_.yMin, clip_.yMax, originY_, kMaxY, map, narrowed.yMin, narrowed.yMax)) {
    window_ = narrowed;
  }
}

ScreenPoint ScreenMap::MapZoomed(std::int16_t x, std::int16_t y) const {
  // Natively a point whose offsets have entries (every point of Window()) reads them straight,
  // the other way each is read through the block's bounds.
  if (kNativeFastPaths && static_cast<std::uint16_t>(x - clip_.xMin) < filled_ &&
      static_cast<std::uint16_t>(y - clip_.yMin) < filled_) {
    const ZoomedAxes axes = Zoomed();
    return {axes.Column(x), axes.Row(y)};
  }
  const std::uint16_t u = table_.ReadWord(static_cast<std::uint16_t>(x - clip_.xMin) * 2u);
  const std::uint16_t v = table_.ReadWord(static_cast<std::uint16_t>(y - clip_.yMin) * 2u);
  // The table lies in memory the host can reach. The quotients SetZoom wrote keep a point of the
  // drawable window on the screen; a value changed behind the driver's back must not carry it
  // off, so the mapped point is held to the screen (one compare per point, none per pixel).
  const auto sx = static_cast<std::int16_t>(u + originX_);
  const auto sy = static_cast<std::int16_t>(v + originY_);
  return {std::clamp<std::int16_t>(sx, 0, kMaxX), std::clamp<std::int16_t>(sy, 0, kMaxY)};
}

bool ScreenMap::Quotient(std::uint32_t u, std::uint16_t& q) const {
  if (!available_ || u >= filled_) return false;
  q = divisor_ == 1 ? static_cast<std::uint16_t>(u) : table_.ReadWord(std::size_t{u} * 2);
  return true;
}

std::uint32_t ScreenMap::QuotientOrDivide(std::uint32_t u) const {
  std::uint16_t q = 0;
  if (divisor_ != 1 && Quotient(u, q)) return q;
  return divisor_ == 0 ? 0 : u / divisor_;
}

ScreenPoint ScreenMap::PlaceZoomed(std::int16_t x, std::int16_t y) const {
  const auto quotient = [this](std::int16_t v) -> std::int16_t {
    if (v >= 0) return static_cast<std::int16_t>(QuotientOrDivide(static_cast<std::uint32_t>(v)));
    return static_cast<std::int16_t>(
        -static_cast<std::int32_t>(QuotientOrDivide(static_cast<std::uint32_t>(-std::int32_t{v}))));
  };
  return {Add16(quotient(Sub16(x, clip_.xMin)), originX_),
          Add16(quotient(Sub16(y, clip_.yMin)), originY_)};
}

bool ScreenMap::PlaceInTable(std::int16_t x, std::int16_t y, std::int32_t& sx,
                             std::int32_t& sy) const {
  const std::int16_t du = Sub16(x, clip_.xMin);
  const std::int16_t dv = Sub16(y, clip_.yMin);
  std::uint16_t qu = 0;
  std::uint16_t qv = 0;
  if (du < 0 || dv < 0 || !Quotient(static_cast<std::uint16_t>(du), qu) ||
      !Quotient(static_cast<std::uint16_t>(dv), qv)) {
    return false;
  }
  sx = std::int32_t{static_cast<std::int16_t>(qu)} + originX_;
  sy = std::int32_t{static_cast<std::int16_t>(qv)} + originY_;
  return true;
}

std::int32_t ScreenMap::FirstTableRow() const {
  // Host row clipYMin + i lands on screen row originY + i: skip the rows above screen row 0.
  return clip_.yMin + std::max<std::int32_t>(0, -std::int32_t{originY_});
}

std::int32_t ScreenMap::LastTableRow() const {
  return clip_.yMin + std::min<std::int32_t>(clip_.yMax - clip_.yMin, kMaxY - originY_);
}

}  // namespace t2k
