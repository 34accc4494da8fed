// The zoom divisor and the ZoomTable of quotients i / z that the screen map reads.
#pragma once

#include <cstdint>

#include "screen/zoom_table.hpp"
#include "t2kdrv/driver.hpp"

namespace t2k {

std::uint16_t GetZoom(const Driver& driver);
void SetZoom(Driver& driver, std::uint16_t divisor);

// Fills the table for `divisor` (2 or more); false, with nothing written, when the table is
// missing or too small for the divisor's entries.
bool BuildZoomTable(Driver& driver, std::uint16_t divisor);

}  // namespace t2k
