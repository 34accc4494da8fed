// Rows of a byte-packed bitmap from host memory at any x. The bitmap operation keeps the block on
// the screen, with the spill byte a non-aligned x adds at the right of each row.
#include <bit>
#include <cstdint>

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

// Eight source bytes from p as one value, the leftmost byte highest.
inline std::uint64_t SourceWord(const std::uint8_t* p) {
  std::uint64_t w;
  __builtin_memcpy(&w, p, 8);
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
  return w;
}

// The last word of a row: v holds the row's screen bytes from `at` on, leftmost highest, and
// zero past them. The eight frame bytes from `at` are combined with it at once, those past the
// row keeping their value under the zero mask; when they would pass the frame buffer's end (the
// screen's last row), only the row's `n` bytes are combined, one by one.
template <CombineOp Op>
inline void LastWord(FrameByte* at, const FrameByte* frameEnd, std::uint64_t v, unsigned n) {
  if (frameEnd - at >= 8) {
    StoreFrameWord(at, Combined<Op>(LoadFrameWord(at), v));
    return;
  }
  for (unsigned j = 0; j < n; ++j) Combine<Op>(at[j], static_cast<std::uint8_t>(v >> (56 - 8 * j)));
}

// One row of `widthBytes` source bytes from `src`, the same bytes BitmapRow combines, as 64-bit
// values, most significant byte leftmost: screen byte i is ((source byte i - 1) * 256 + source
// byte i) >> k, the spill byte included. A row of at most 7 bytes is one value. A longer row
// goes eight screen bytes at a time: source bytes i .. i + 7 shifted right by k, with the low
// k bits of source byte i - 1 on top; then the source bytes left over and the spill byte, read
// as the row's last eight source bytes with those already drawn shifted out. No word reaches
// frame bytes another word of the row wrote, and no source byte outside the row is read.
template <CombineOp Op>
inline void FlatRow(FrameByte* out, const FrameByte* frameEnd, const std::uint8_t* src,
                    unsigned widthBytes, unsigned k) {
  const unsigned spill = k != 0 ? 1 : 0;
  if (widthBytes <= 7) {
    std::uint64_t v = 0;
    for (unsigned i = 0; i < widthBytes; ++i) v = (v << 8) | src[i];
    LastWord<Op>(out, frameEnd, (v << (64 - 8 * widthBytes)) >> k, widthBytes + spill);
    return;
  }
  std::uint64_t carry = 0;  // the last source byte's low k bits at the top, 0 when k = 0
  unsigned i = 0;
  for (; i + 8 <= widthBytes; i += 8) {
    const std::uint64_t s = SourceWord(src + i);
    StoreFrameWord(out + i, Combined<Op>(LoadFrameWord(out + i), (s >> k) | carry));
    carry = k == 0 ? 0 : s << (64 - k);
  }
  const unsigned left = widthBytes - i;  // 0 .. 7 source bytes
  if (left == 0) {
    if (k != 0) LastWord<Op>(out + i, frameEnd, carry, 1);
    return;
  }
  const std::uint64_t tail = SourceWord(src + widthBytes - 8) << (64 - 8 * left);
  LastWord<Op>(out + i, frameEnd, (tail >> k) | carry, left + spill);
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
  const FrameByte* const frameEnd = frame.data() + frame.size();
  if (kNativeFastPaths && source.offset + bytes <= 0x10000u && start + bytes <= kMemorySize) {
    const std::uint8_t* src = host.Base() + start;
    for (; rows != 0; --rows, out += kRowBytes, src += widthBytes) {
      FlatRow<Op>(out, frameEnd, src, widthBytes, k);
    }
    return;
  }
  // Whole rows are read through the view into `chunk` at once (in the image one string move)
  // and drawn from there (natively as 64-bit values, in the image a byte pair at a time): the
  // same bytes as a read per byte, since the rows follow each other in the source. Callers keep a
  // row on the screen, so it is at most a screen row wide; anything wider is cut to a screen row,
  // so the chunk is never passed.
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
      if constexpr (kNativeFastPaths) {
        FlatRow<Op>(out, frameEnd, row, width, k);
      } else {
        BitmapRow<Op>(out, width, k, [row](unsigned i) { return row[i]; });
      }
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
