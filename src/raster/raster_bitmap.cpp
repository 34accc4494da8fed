// Rows of a byte-packed bitmap from host memory at any x. The bitmap operation keeps the block on
// the screen, with the spill byte a non-aligned x adds at the right of each row.
#include "base/assert.hpp"
#include "raster/raster.hpp"
#include "raster/span.hpp"

namespace t2k {
namespace {

// One row of `widthBytes` source bytes into the frame at `out`, k pixels right of the byte
// boundary (k = 0: byte for byte); read(i) gives source byte i of the row.
template <CombineOp Op, class Read>
inline void BitmapRow(FrameByte* out, unsigned widthBytes, unsigned k, Read read) {
  if (k == 0) {
    for (unsigned i = 0; i < widthBytes; ++i) Combine<Op>(out[i], read(i));
    return;
  }
  // carry: the source byte before, whose low bits run into this screen byte.
  unsigned carry = 0;
  for (unsigned i = 0; i < widthBytes; ++i) {
    const unsigned b = read(i);
    Combine<Op>(out[i], static_cast<std::uint8_t>(((carry << 8) | b) >> k));
    carry = b;
  }
  Combine<Op>(out[widthBytes], static_cast<std::uint8_t>(carry << (8 - k)));  // the spill byte
}

// A row of at most 7 source bytes as one 64-bit value, most significant byte leftmost, shifted
// right by k: its byte i is ((source byte i - 1) * 256 + source byte i) >> k, the spill byte
// included, exactly the bytes BitmapRow combines. The eight frame bytes from `out` are combined
// with it at once; the bytes past the row's last (spill) byte get a zero mask and keep their
// value. The caller keeps the eight bytes inside the frame buffer.
template <CombineOp Op>
inline void WideRow(FrameByte* out, const std::uint8_t* src, unsigned widthBytes, unsigned k) {
  std::uint64_t v = 0;
  for (unsigned i = 0; i < widthBytes; ++i) v = (v << 8) | src[i];
  v = (v << (64 - 8 * widthBytes)) >> k;
  // The frame's bytes in the same order as v, leftmost highest.
  StoreFrameWord(out, Combined<Op>(LoadFrameWord(out), v));
}

// The source is read through the host's memory view: its offset wraps inside its segment as the
// host's own pointer would, and no read leaves the 1 MiB. When the whole block lies in its
// segment without the offset wrapping, and below the end of the 1 MiB, those reads are simply
// the consecutive bytes from the block's linear address, so the rows read them through one
// pointer: the same bytes in the same order. The real-mode image reaches host memory through a
// segment per far pointer, never a flat pointer, so it always takes the reads through the view
// (kFastPaths is false there).
template <CombineOp Op>
void Bitmap(FrameBytes frame, HostMemory host, FarPtr source, unsigned rows, unsigned widthBytes,
            unsigned x, unsigned y) {
  const PixelPosition at =
      PixelAddress(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
  FrameByte* out = frame.data() + at.offset;
  const unsigned k = at.k;
  const std::uint32_t bytes = rows * widthBytes;
  const std::uint32_t start = (std::uint32_t{source.segment} << 4) + source.offset;
  if (kFastPaths && source.offset + bytes <= 0x10000u && start + bytes <= kMemorySize) {
    const std::uint8_t* src = host.Base() + start;
    if (widthBytes <= 7) {
      const FrameByte* const frameEnd = frame.data() + frame.size();
      for (; rows != 0; --rows, out += kRowBytes, src += widthBytes) {
        if (frameEnd - out < 8) {  // the screen's last bytes: byte by byte
          BitmapRow<Op>(out, widthBytes, k, [src](unsigned i) { return src[i]; });
          continue;
        }
        WideRow<Op>(out, src, widthBytes, k);
      }
      return;
    }
    for (; rows != 0; --rows, out += kRowBytes, src += widthBytes) {
      BitmapRow<Op>(out, widthBytes, k, [src](unsigned i) { return src[i]; });
    }
    return;
  }
  for (; rows != 0; --rows, out += kRowBytes) {
    BitmapRow<Op>(out, widthBytes, k, [host, source](unsigned i) {
      return host.ReadByte(Advance(source, static_cast<std::uint16_t>(i)));
    });
    source = Advance(source, static_cast<std::uint16_t>(widthBytes));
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
