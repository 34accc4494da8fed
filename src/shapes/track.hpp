// Tracks: a straight band of odd width centred on a segment, outlined, filled with square ends
// or filled with round ends.
//
// Call tree:
//   DrawTrackRel -> DrawTrack
//   DrawTrack -> outline: DrawLine (four sides)
//             -> horizontal or vertical body: FillRect
//             -> 45-degree body: DrawLine (4 per pass, then the centre line)
//             -> other bodies: EdgeTable (WalkEdge x 4, DrawSpans -> RasterLine)
//             -> round ends: DrawOval (filled circles)
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

// flags 0: outline; 2: filled with round ends; any other value: filled with square ends. The
// CurrentPosition ends at (x2, y2).
void DrawTrack(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               std::int16_t width, std::uint8_t flags);
// From the CurrentPosition to CurrentPosition + (dx, dy).
void DrawTrackRel(Driver& driver, std::int16_t dx, std::int16_t dy, std::int16_t width,
                  std::uint8_t flags);

}  // namespace t2k
