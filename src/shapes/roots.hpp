// The integer square roots of the shapes: TrackLength for a track's band, IntSqrt for the arcs.
// There are two because each must give exactly the values its shape is defined with, and the
// two iterations start, round and stop differently.
#pragma once

#include <algorithm>
#include <cstdint>

#include "screen/word16.hpp"

namespace t2k {
namespace detail {

// From this value on the first quotient of the Newton step no longer fits 16 bits.
constexpr std::uint32_t kNewtonLimit = 1073709056u;

// The rounded root by bits, for the values the Newton step cannot take (only a ray longer than
// 32767 units gets here).
inline std::uint16_t WideSqrt(std::uint32_t n) {
  std::uint64_t s = 0;
  for (std::uint64_t bit = 0x8000; bit != 0; bit >>= 1) {
    if ((s | bit) * (s | bit) <= n) s |= bit;
  }
  if (n >= s * (s + 1)) ++s;
  return static_cast<std::uint16_t>(std::min<std::uint64_t>(s, 0xFFFF));
}

}  // namespace detail

// The length of (dx, dy) as the track's band reckons it: Newton's iteration from
// max(|dx|, |dy|), at most 8 steps, quotients rounded to nearest, 16-bit sums. A sum that wraps
// to 0 or 1 (far beyond the lengths the host draws) stops it rather than divide by zero, and
// gives 1.
inline std::uint16_t TrackLength(std::int16_t dx, std::int16_t dy) {
  const auto adx = static_cast<std::uint16_t>(Abs16(dx));
  const auto ady = static_cast<std::uint16_t>(Abs16(dy));
  const std::uint32_t n = std::uint32_t{adx} * adx + std::uint32_t{ady} * ady;
  std::uint16_t g = std::max(adx, ady);
  for (int i = 0; i < 8 && g != 0; ++i) {
    std::uint32_t q = n / g;
    const auto twiceRemainder = static_cast<std::uint16_t>((n % g) * 2);
    if (twiceRemainder >= g) ++q;
    const auto next = static_cast<std::uint16_t>(static_cast<std::uint16_t>(g + q) >> 1);
    if (next == g) break;
    g = next;
  }
  return g == 0 ? std::uint16_t{1} : g;
}

// sqrt(n) rounded to nearest: the g >= 1 with g * (g - 1) <= n < g * (g + 1), so IntSqrt(0) = 1.
// At most 14 Newton steps from a start chosen by the size of n, the sum and halving 16-bit.
inline std::uint16_t IntSqrt(std::uint32_t n) {
  if (n >= detail::kNewtonLimit) return detail::WideSqrt(n);
  std::uint32_t g = n >= 65536u   ? 32768u
                    : n >= 16384u ? 128u
                    : n >= 1024u  ? 32u
                    : n >= 64u    ? 8u
                                  : 2u;
  std::uint32_t next = g;
  for (int step = 0; step < 14; ++step) {
    next = static_cast<std::uint16_t>(n / g + g + 1) / 2u;
    if (next == 0 || next >= 32768u) next = 1;
    if (next == g) break;
    g = next;
  }
  return static_cast<std::uint16_t>(next);
}

}  // namespace t2k
