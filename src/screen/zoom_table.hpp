// The ZoomTable's layout: the block SetZoom fills with the quotients i / z that the screen map
// reads. Display control builds it; the screen map only reads it.
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"
#include "t2kdrv/geometry.hpp"

namespace t2k {

// The table as it was allocated (empty while there is none); entries outside it read as 0.
inline BlockView ZoomTableView(const Driver& driver) {
  const DriverState& s = driver.state;
  if (s.zoomTableSegment == 0) return {};
  return BlockView(driver.Memory(), s.zoomTableSegment, s.zoomTableParagraphs);
}

// How many distinct quotients SetZoom writes for `divisor` (2 or more): one per screen column,
// or as many as 32,767 entries hold for a large divisor (0 past 32,767).
constexpr std::uint32_t ZoomQuotientCount(std::uint32_t divisor) {
  constexpr std::uint32_t kColumns = kScreenWidth;
  return divisor * kColumns <= 32767 ? kColumns : 32767u / divisor;
}

}  // namespace t2k
