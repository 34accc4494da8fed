#include "shapes/point_list.hpp"

namespace t2k {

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
