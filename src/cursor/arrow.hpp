// The arrow cursor: a fixed 8 x 15 pixel pointer in screen coordinates, drawn with an AND and an
// OR mask after the bytes under it are saved, removed by writing those bytes back. Its writes
// never follow the CombineOp.
#pragma once

#include <array>
#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

inline constexpr int kArrowRows = 15;

// One byte per row from the tip down, bit 7 the leftmost column. A pixel under the arrow becomes
// (pixel AND the AND bit) OR the OR bit; no pixel has both bits set.
//
//   row  AND  OR   # set, o cleared, . unchanged
//    0   3Fh  80h  #o......
//    1   1Fh  C0h  ##o.....
//    2   0Fh  E0h  ###o....
//    3   07h  F0h  ####o...
//    4   03h  F8h  #####o..
//    5   01h  FCh  ######o.
//    6   00h  FEh  #######o
//    7   00h  F0h  ####oooo
//    8   03h  D8h  ##o##o..
//    9   03h  98h  #oo##o..
//   10   61h  0Ch  o..o##o.
//   11   E1h  0Ch  ...o##o.
//   12   F0h  06h  ....o##o
//   13   F0h  06h  ....o##o
//   14   F0h  00h  ....oooo
inline constexpr std::array<std::uint8_t, kArrowRows> ArrowAndMask{
    0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01, 0x00, 0x00, 0x03, 0x03, 0x61, 0xE1, 0xF0, 0xF0, 0xF0};
inline constexpr std::array<std::uint8_t, kArrowRows> ArrowOrMask{
    0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xF0, 0xD8, 0x98, 0x0C, 0x0C, 0x06, 0x06, 0x00};

// Saves the bytes the arrow covers into the cursor save area and draws the arrow with its tip at
// screen (sx, sy), `rows` rows from the tip down. Callers keep 0 <= sx <= 632, 0 <= sy and
// 1 <= rows <= 15 with sy + rows <= 399, so every byte lies in the frame buffer.
void DrawArrowCursor(Driver& driver, std::int16_t sx, std::int16_t sy, std::int16_t rows);

// Writes the saved bytes back, overwriting whatever was drawn into them meanwhile.
void RestoreUnderCursor(Driver& driver);

}  // namespace t2k
