// The host's 16-bit arithmetic, in one place. Host coordinates, sizes and their sums are signed
// words: sums, differences and products keep their low 16 bits (two's complement wrap), and
// signed overflow is never relied on, so the sanitizer build stays quiet.
#pragma once

#include <cstdint>

namespace t2k {

constexpr std::int16_t Add16(std::int16_t a, std::int32_t b) {
  return static_cast<std::int16_t>(a + b);
}
constexpr std::int16_t Sub16(std::int16_t a, std::int32_t b) {
  return static_cast<std::int16_t>(a - b);
}
// The low 16 bits of a product, as the host's 16-bit multiply leaves them.
constexpr std::int16_t Mul16(std::int32_t a, std::int32_t b) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b)));
}
// |v| as a word: -32,768 stays -32,768, as the host's negation leaves it.
constexpr std::int16_t Abs16(std::int16_t v) { return v < 0 ? Sub16(0, v) : v; }
constexpr std::int16_t Sign16(std::int16_t v) {
  return v > 0 ? std::int16_t{1} : (v < 0 ? std::int16_t{-1} : std::int16_t{0});
}
// |v| of a difference taken in 32 bits (up to 65,535 either way), where no wrap is wanted.
constexpr std::int32_t Abs32(std::int32_t v) { return v < 0 ? -v : v; }

// A point in host coordinates. Moving it by an offset wraps each coordinate like any host sum.
struct HostPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend constexpr bool operator==(HostPoint, HostPoint) = default;
};

constexpr HostPoint Moved(HostPoint p, std::int32_t dx, std::int32_t dy) {
  return {Add16(p.x, dx), Add16(p.y, dy)};
}
// to - from, each coordinate a wrapped word.
constexpr HostPoint Difference(HostPoint to, HostPoint from) {
  return {Sub16(to.x, from.x), Sub16(to.y, from.y)};
}

static_assert(Add16(32767, 1) == -32768 && Sub16(-32768, 1) == 32767);
static_assert(Mul16(300, 300) == 24464 && Abs16(-32768) == -32768);

}  // namespace t2k
