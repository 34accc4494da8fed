// Cohen-Sutherland clipping of a segment to a window, in host coordinates.
#pragma once

#include <cstdint>

#include "screen/screen_map.hpp"

namespace t2k {

// Region code bits of a point against the window; at most one of Below/Above and one of
// Right/Left is set. Comparisons are signed.
enum OutcodeBit : std::uint8_t {
  kOutLeft = 1,   // x < xMin
  kOutRight = 2,  // x > xMax
  kOutAbove = 4,  // y < yMin
  kOutBelow = 8,  // y > yMax
};

std::uint8_t Outcode(const HostRect& window, HostPoint p);

// Cuts the segment p1-p2 to `window` (not empty), in place: true with both ends inside the window,
// false when nothing of the segment is visible. When only p2 lay outside, the two come back
// exchanged (p1 is then the end that was inside); callers that care about direction use the
// order as it comes back.
//
// The intersections use the differences of the end points as 32-bit values and a signed product
// of them, divided with the quotient truncated toward zero, so end points up to 65,535 apart are
// cut exactly; for ends at most 32,767 apart this is the 16-bit arithmetic exactly.
bool ClipLine(const HostRect& window, HostPoint& p1, HostPoint& p2);

}  // namespace t2k
