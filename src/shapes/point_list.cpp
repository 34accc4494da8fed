#include "shapes/point_list.hpp"

#include "base/fast_paths.hpp"
#include "raster/batches.hpp"

namespace t2k {
namespace {

// visit(dx, dy) for the anchor's (0, 0) and then each offset of the list, read as it is reached,
// as DrawPointList's own loop reads them (written apart, so that the image's loop stays as
// small as it is).
template <class Visit>
void ForEachListed(const HostMemory& host, std::int16_t count, FarPtr points, Visit visit) {
  visit(std::int16_t{0}, std::int16_t{0});  // the anchor, whatever the count
  for (std::int32_t k = 1; k < kMaxPointPairs; ++k) {
    if (k + 1 > count) break;
    const FarPtr pair = Advance(points, static_cast<std::uint16_t>(k * 4));
    const auto dx = static_cast<std::int16_t>(host.ReadWord(pair));
    const auto dy = static_cast<std::int16_t>(host.ReadWord(Advance(pair, 2)));
    if (dx == 0 && dy == 0) break;
    visit(dx, dy);
  }
}

// The list's points to the raster at once, each clipped and mapped as PlotRelativePoint clips
// and maps it, and each plotted before the next pair is read, as there.
template <class Axes>
void PlotListed(Driver& driver, const HostRect& window, const Axes& axes, const HostMemory& host,
                std::int16_t count, FarPtr points) {
  const std::int16_t x = driver.state.currentX;
  const std::int16_t y = driver.state.currentY;
  RasterPoints(driver, [&](auto plot) {
    ForEachListed(host, count, points, [&](std::int16_t dx, std::int16_t dy) {
      const std::int16_t px = Add16(x, dx);
      const std::int16_t py = Add16(y, dy);
      if (window.Contains(px, py)) plot(axes.Column(px), axes.Row(py));
    });
  });
}

}  // namespace

void PlotRelativePoint(Driver& driver, const ScreenMap& map, std::int16_t dx, std::int16_t dy) {
  const DriverState& s = driver.state;
  PlotPoint(driver, map, Add16(s.currentX, dx), Add16(s.currentY, dy));
}

void DrawPointList(Driver& driver, std::int16_t count, FarPtr points) {
  DriverState& s = driver.state;
  const HostMemory host = driver.Host();
  const std::int16_t keptX = s.currentX;
  const std::int16_t keptY = s.currentY;
  s.currentX = static_cast<std::int16_t>(host.ReadWord(points));
  s.currentY = static_cast<std::int16_t>(host.ReadWord(Advance(points, 2)));

  const ScreenMap map(driver);
  if (kNativeFastPaths && !map.Window().Empty()) {
    if (map.Divisor() == 1) {
      PlotListed(driver, map.Window(), map.Unzoomed(), host, count, points);
    } else {
      PlotListed(driver, map.Window(), map.Zoomed(), host, count, points);
    }
    s.currentX = keptX;
    s.currentY = keptY;
    return;
  }
  PlotRelativePoint(driver, map, 0, 0);  // the anchor, whatever the count
  // Pair k lies 4k bytes on, the offset wrapping inside the segment. The segment holds 16,384
  // pairs, so a list that runs on past pair 16,383 (a large count and no (0, 0) offset) would
  // only read the same pairs again: the loop stops there and always ends.
  for (std::int32_t k = 1; k < kMaxPointPairs; ++k) {
    if (k + 1 > count) break;
    const FarPtr pair = Advance(points, static_cast<std::uint16_t>(k * 4));
    const auto dx = static_cast<std::int16_t>(host.ReadWord(pair));
    const auto dy = static_cast<std::int16_t>(host.ReadWord(Advance(pair, 2)));
    if (dx == 0 && dy == 0) break;
    PlotRelativePoint(driver, map, dx, dy);
  }

  s.currentX = keptX;
  s.currentY = keptY;
}

}  // namespace t2k
