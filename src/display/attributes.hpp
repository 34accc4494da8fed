// The drawing context the host sets and queries, and its one-level save area.
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

void GetScreenLimits(Driver& driver, FarPtr xOut, FarPtr yOut);
std::uint8_t GetColor(const Driver& driver);
void SetColor(Driver& driver, std::uint8_t color);
void SetClipWindow(Driver& driver, std::int16_t xMin, std::int16_t yMin, std::int16_t xMax,
                   std::int16_t yMax);
void SetOrigin(Driver& driver, std::int16_t x, std::int16_t y);
void PushAttributes(Driver& driver);
void PopAttributes(Driver& driver);
void MoveTo(Driver& driver, std::int16_t x, std::int16_t y);
void MoveRel(Driver& driver, std::int16_t dx, std::int16_t dy);

}  // namespace t2k
