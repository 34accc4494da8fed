// Rows of a byte-packed bitmap from host memory at any x. The bitmap operation keeps the block on
// the screen, with the spill byte a non-aligned x adds at the right of each row.
#include "driver/assert.hpp"
#include "raster/raster.hpp"
#include "raster/span.hpp"

namespace t2k {
namespace {

// The source is read through the host's memory view: its offset wraps inside its segment as the
// host's own pointer would, and no read leaves the 1 MiB.
template <CombineOp Op>
void Bitmap(FrameBytes frame, HostMemory host, FarPtr source, unsigned rows, unsigned widthBytes,
            unsigned x, unsigned y) {
  const PixelPosition at =
      PixelAddress(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
  std::size_t rowOffset = at.offset;
  const unsigned k = at.k;
  for (; rows != 0; --rows, rowOffset += kRowBytes) {
    std::size_t offset = rowOffset;
    if (k == 0) {
      for (unsigned i = 0; i < widthBytes; ++i, source = Advance(source, 1)) {
        Combine<Op>(frame[offset++], host.ReadByte(source));
      }
      continue;
    }
    // carry: the source byte before, whose low bits run into this screen byte.
    unsigned carry = 0;
    for (unsigned i = 0; i < widthBytes; ++i, source = Advance(source, 1)) {
      const unsigned b = host.ReadByte(source);
      Combine<Op>(frame[offset++], static_cast<std::uint8_t>(((carry << 8) | b) >> k));
      carry = b;
    }
    Combine<Op>(frame[offset], static_cast<std::uint8_t>(carry << (8 - k)));  // the spill byte
  }
}

}  // namespace

void RasterBitmap(Driver& driver, FarPtr source, std::int16_t rows, std::int16_t widthBytes,
                  std::int16_t x, std::int16_t y) {
  T2K_ASSERT(OnScreen(x, y) && rows >= 1 && widthBytes >= 1);
  T2K_ASSERT(y + rows - 1 <= kMaxY);
  T2K_ASSERT((x >> 3) + widthBytes + ((x & 7) != 0 ? 1 : 0) <= kRowBytes);
  const auto r = static_cast<unsigned>(rows);
  const auto w = static_cast<unsigned>(widthBytes);
  const auto ux = static_cast<unsigned>(x);
  const auto uy = static_cast<unsigned>(y);
  WithCombineOp(driver.state.combineOp, [&](auto op) {
    Bitmap<decltype(op)::value>(driver.FrameBuffer(), driver.Host(), source, r, w, ux, uy);
  });
}

}  // namespace t2k
