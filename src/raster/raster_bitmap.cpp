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
  // Source byte i puts its byte >> k into screen byte i and its low k bits at the top of byte
  // i + 1: one pair (ShiftedPair). The two parts that meet in one screen byte are disjoint bits,
  // so combining them one after the other sets or toggles exactly what combining their union
  // once does; the last pair reaches the spill byte.
  for (unsigned i = 0; i < widthBytes; ++i) {
    StoreFramePair(out + i, Combined<Op>(LoadFramePair(out + i), ShiftedPair(read(i), k)));
  }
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
// (kNativeFastPaths is false there).
template <CombineOp Op>
void Bitmap(FrameBytes frame, HostMemory host, FarPtr source, unsigned rows, unsigned widthBytes,
            unsigned x, unsigned y) {
  const PixelPosition at =
      PixelAddress(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
  FrameByte* out = frame.data() + at.offset;
  const unsigned k = at.k;
  const std::uint32_t bytes = rows * widthBytes;
  const std::uint32_t start = (std::uint32_t{source.segment} << 4) + source.offset;
  if (kNativeFastPaths && source.offset + bytes <= 0x10000u && start + bytes <= kMemorySize) {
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
  // Whole rows are read through the view into `chunk` at once (in the image one string move)
  // and drawn from there: the same bytes as a read per byte, since the rows follow each other in
  // the source. Callers keep a row on the screen, so it is at most a screen row wide; anything
  // wider is cut to a screen row, so the chunk is never passed.
  constexpr unsigned kChunkBytes = 3 * kRowBytes;
  const unsigned width = widthBytes < kRowBytes ? widthBytes : kRowBytes;
  const unsigned rowsPerChunk = kChunkBytes / width;
  std::uint8_t chunk[kChunkBytes];
  while (rows != 0) {
    const unsigned n = rows < rowsPerChunk ? rows : rowsPerChunk;
    const auto count = static_cast<std::uint16_t>(n * width);
    host.ReadBytes(source, chunk, count);
    source = Advance(source, count);
    rows -= n;
    for (const std::uint8_t* row = chunk; row != chunk + count; row += width, out += kRowBytes) {
      BitmapRow<Op>(out, width, k, [row](unsigned i) { return row[i]; });
    }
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
