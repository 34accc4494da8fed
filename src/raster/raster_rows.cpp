// One row's pattern of pixels combined into many rows: the dot rows of a grid.
#include "base/assert.hpp"
#include "raster/raster.hpp"
#include "raster/span.hpp"

namespace t2k {
namespace {

// The pattern's bytes combined into one row from `out`, eight at a time while eight are left
// (each byte of a word is combined with its own pattern byte, as one at a time), then one by one.
template <CombineOp Op>
void CombineRow(FrameByte* out, const std::uint8_t* pattern, std::size_t n) {
  std::size_t i = 0;
  if constexpr (kNativeFastPaths) {
    for (; i + 8 <= n; i += 8) {
      std::uint64_t screen = LoadFrameWord(out + i);
      std::uint64_t mask;
      __builtin_memcpy(&mask, pattern + i, 8);
      if constexpr (std::endian::native == std::endian::little) mask = __builtin_bswap64(mask);
      if constexpr (Op == CombineOp::Xor) {
        screen ^= mask;
      } else {
        screen |= mask;
      }
      StoreFrameWord(out + i, screen);
    }
  }
  for (; i < n; ++i) Combine<Op>(out[i], pattern[i]);
}

}  // namespace

void RasterRowPattern(Driver& driver, std::span<const std::uint8_t> pattern, std::int16_t x,
                      std::int16_t y, std::int16_t rows, std::int16_t step) {
  T2K_ASSERT(OnScreen(x, y) && (x & 7) == 0 && rows >= 1 && step >= 1);
  T2K_ASSERT(static_cast<std::size_t>(x >> 3) + pattern.size() <= kRowBytes);
  T2K_ASSERT(y + (rows - 1) * step <= kMaxY);
  FrameByte* out =
      driver.FrameBuffer().data() +
      PixelAddress(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)).offset;
  const std::size_t pitch = std::size_t{kRowBytes} * static_cast<std::uint16_t>(step);
  WithCombineOp(driver.state.combineOp, [&](auto op) {
    for (std::int16_t r = 0; r < rows; ++r, out += pitch)
      CombineRow<decltype(op)::value>(out, pattern.data(), pattern.size());
  });
}

}  // namespace t2k
