// Thick circular arcs: the part of a ring between an inner and an outer radius that lies between
// two rays from the centre, always within the right or the left half of the circle.
//
// Call tree:
//   DrawArc -> ScreenMap (once), IntSqrt (ray lengths, meeting points)
//           -> EdgeTable (WalkRadialEdge x 2 and the two arcs -> Record; ForEachRow)
//           -> DrawLine (one per row), or natively RasterSpans (each row cut and mapped by
//              its ends)
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

// The ring covers the radii r to r + (width | 1) - 1; a negative width draws nothing. The rays
// through (sx, sy) and (ex, ey) count only by their direction; rays on opposite sides of the
// vertical through the centre draw nothing. The CurrentPosition ends at the right end of the
// lowest row drawn, as DrawLine leaves it (unchanged when none is).
void DrawArc(Driver& driver, std::int16_t cx, std::int16_t cy, std::int16_t sx, std::int16_t sy,
             std::int16_t ex, std::int16_t ey, std::int16_t r, std::int16_t width);

}  // namespace t2k
