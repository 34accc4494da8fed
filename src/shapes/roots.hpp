// The integer square roots of the shapes. There are two because the shapes that use them round
// differently, and each must give exactly the values its shape is defined with:
//  - TrackLength serves the band of a track: a Newton iteration on 16-bit sums from the larger of
//    |dx| and |dy|, capped at 8 steps, whose quotients round to nearest;
//  - IntSqrt serves the arcs: the root rounded to nearest (IntSqrt(0) = 1), by a Newton iteration
//    of at most 14 steps from a start chosen by the size of n, with a bitwise root for the values
//    past 2^30 whose first quotient no longer fits 16 bits.
#pragma once

#include <cstdint>

namespace t2k {

// The length of (dx, dy) as the track's band reckons it; 1 when the iteration would reach 0.
std::uint16_t TrackLength(std::int16_t dx, std::int16_t dy);

// sqrt(n) rounded to nearest: the g >= 1 with g * (g - 1) <= n < g * (g + 1).
std::uint16_t IntSqrt(std::uint32_t n);

}  // namespace t2k
