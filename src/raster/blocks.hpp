// Copies between the FrameBuffer and the WorkBuffer, in screen coordinates: a saved screen block
// and captured rows for a screen dump.
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

void SaveBlock(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void RestoreBlock(Driver& driver);
void ReadRows(Driver& driver, std::int16_t firstRow, std::int16_t count, FarPtr result);

}  // namespace t2k
