// Clear, fill and invert an axis-aligned rectangle in host coordinates: one clip-and-map, then
// the box routine. None of them moves the CurrentPosition.
//
// Call tree: ClearRect / FillRect / InvertRect -> ScreenMap (once), Raster{Clear,Fill,Invert}Box
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

void ClearRect(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void FillRect(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void InvertRect(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

}  // namespace t2k
