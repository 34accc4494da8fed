// The zoom divisor and the ZoomTable of quotients i / z that the coordinate pipeline reads.
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

std::uint16_t GetZoom(const Driver& driver);
void SetZoom(Driver& driver, std::uint16_t divisor);

// The table as it was allocated (empty while there is none); entries outside it read as 0.
BlockView ZoomTableView(const Driver& driver);

// How many distinct quotients SetZoom writes for `divisor` (2 or more): one per screen column,
// or as many as 32,767 entries hold for a large divisor (0 past 32,767).
constexpr std::uint32_t ZoomQuotientCount(std::uint32_t divisor) {
  return divisor * 640u <= 32767 ? 640u : 32767u / divisor;
}

// Fills the table for `divisor` (2 or more); false, with nothing written, when the table is
// missing or too small for the divisor's entries.
bool BuildZoomTable(Driver& driver, std::uint16_t divisor);

}  // namespace t2k
