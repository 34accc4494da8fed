// Circles and stadiums (two half-circles joined by straight sides), outlined or filled.
//
// Call tree:
//   DrawOval / DrawOvalRel -> outline: DrawLine (the sides), DrawableWindow (once),
//                                      PlotRelativePoint (eight per midpoint step)
//                          -> filled circle: DrawLine (two or four spans per midpoint step)
//                          -> filled stadium: DrawTrack (round ends)
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

// The shape centred on (x, y) with half-width rx and half-height ry: a circle when they are
// equal, else a stadium whose half-circles have the smaller radius. fill 0 draws the outline,
// any other value the filled shape. The CurrentPosition becomes the centre first.
void DrawOval(Driver& driver, std::int16_t x, std::int16_t y, std::int16_t rx, std::int16_t ry,
              std::uint8_t fill);
// The same, centred on CurrentPosition + (dx, dy).
void DrawOvalRel(Driver& driver, std::int16_t dx, std::int16_t dy, std::int16_t rx, std::int16_t ry,
                 std::uint8_t fill);

}  // namespace t2k
