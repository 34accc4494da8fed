// One 8 x 8 cell, with the optional bar above it. The text operations keep the cell on the
// screen: x <= 632, y >= 7.
//
// The bar of a code with bit 7 set lies on row y - 9, which the text operations do not test: a
// string drawn near the top of the screen may put it above row 0. That row is not part of the
// frame buffer, so the bar is left out there; the glyph itself is drawn as usual.
#include "base/assert.hpp"
#include "raster/raster.hpp"
#include "raster/span.hpp"

namespace t2k {
namespace {

// A byte-wide image g placed k = 1..7 pixels right of its byte boundary: g >> k in its own byte
// and the k bits shifted out at the top of the next one, combined as one pair (ShiftedPair); the
// pair's bits outside the image are zero and leave their pixels as they were.
template <CombineOp Op>
void ShiftedByte(FrameBytes frame, std::size_t offset, unsigned k, std::uint8_t g) {
  FrameByte* const p = frame.data() + offset;
  StoreFramePair(p, Combined<Op>(LoadFramePair(p), ShiftedPair(g, k)));
}

template <CombineOp Op>
void Cell(FrameBytes frame, std::span<const std::uint8_t, 8> glyph, bool bar, unsigned x,
          unsigned y) {
  const PixelPosition at =
      PixelAddress(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
  std::size_t offset = at.offset;
  if (at.k == 0) {
    // Aligned: one byte per row, bottom row first, one row up each time.
    for (const std::uint8_t g : glyph) {
      Combine<Op>(frame[offset], g);
      offset -= kRowBytes;
    }
  } else {
    // Unrolled where the compiler is asked (the image, built for size, would keep the loop):
    // the eight rows are the whole of a cell's work.
#if defined(__clang__)
#pragma clang loop unroll(full)
#endif
    for (const std::uint8_t g : glyph) {
      ShiftedByte<Op>(frame, offset, at.k, g);
      offset -= kRowBytes;
    }
  }
  if (!bar || y < kBarRowsAbove) return;
  const std::size_t barOffset = at.offset - kBarRowsAbove * kRowBytes;
  if (at.k == 0) {
    Combine<Op>(frame[barOffset], 0xFF);
  } else {
    ShiftedByte<Op>(frame, barOffset, at.k, 0xFF);
  }
}

}  // namespace

void RasterGlyph(Driver& driver, std::span<const std::uint8_t, 8> rows, bool bar, std::int16_t x,
                 std::int16_t y) {
  T2K_ASSERT(x >= 0 && x <= 632 && y >= 7 && y <= kMaxY);
  const auto ux = static_cast<unsigned>(x);
  const auto uy = static_cast<unsigned>(y);
  WithCombineOp(driver.state.combineOp, [&](auto op) {
    Cell<decltype(op)::value>(driver.FrameBuffer(), rows, bar, ux, uy);
  });
}

}  // namespace t2k
