#include "bitmaps/transform.hpp"

#include <algorithm>

#include "base/fast_paths.hpp"
#include "bitmaps/turn.hpp"
#include "bitmaps/turn_vectors.hpp"
#include "raster/work_buffer.hpp"

namespace t2k {
namespace {

constexpr std::uint8_t kMirrorBit = 0x04;

// The bytes the image is read from: the host's bitmap (with the 16-bit offset wrap of its
// segment) or the upside-down copy in the upper half.
struct SourceBytes {
  HostMemory host;
  FarPtr bitmap;
  BlockBytes copy;  // nullptr: read the host's bitmap

  std::uint8_t At(std::uint32_t index) const {
    if (copy != nullptr) return copy[index];
    return host.ReadByte(Advance(bitmap, static_cast<std::uint16_t>(index)));
  }
};

void SetBit(BlockBytes image, std::uint32_t row, std::uint32_t rowBytes, std::uint32_t column) {
  image[row * rowBytes + (column >> 3)] |= static_cast<std::uint8_t>(0x80u >> (column & 7));
}

// Words cleared in the lower half before the turn: ((((Q + 9)(P + 9)) mod 65536) / 8 + 1) / 2 + 1,
// which covers the largest result for these sizes, as bytes. Two cases depart from that count so
// that the turn never finds old bytes in its result and never reaches the upper half:
//  - a product past 65,535 would wrap to a count too small for the result: the whole lower half
//    is cleared instead;
//  - the count can come to 4,097 words, two bytes more than the half holds, and those two bytes
//    are the start of the mirrored copy the turn is reading: the clear stops at the half's end.
std::uint32_t ClearBytes(std::uint32_t p, std::uint32_t q) {
  const std::uint32_t product = (q + 9) * (p + 9);
  if (product > 0xFFFF) return kWorkBufferHalf;
  const std::uint32_t words = (product / 8 + 1) / 2 + 1;
  return std::min<std::uint32_t>(words * 2, kWorkBufferHalf);
}

}  // namespace

std::uint16_t TransformedImageOffset(std::uint8_t transform) {
  const bool mirror = (transform & kMirrorBit) != 0;
  return mirror && ((transform ^ 2) & 3) == 0 ? kWorkBufferHalf : 0;
}

// Sizes the transform handles: lastRow and lastColumn 0 or more, and both the stored image and
// its turned form within the 8 KB of one half (rows of any byte count up to that). A transform
// asked for while no WorkBuffer exists, or for an image beyond these sizes, is refused: the
// caller then draws nothing, and nothing outside the two halves is ever written.
// Both entries get their own copy, so the image keeps only TransformBitmap's, with no block turn.
[[gnu::always_inline]] inline bool Transform(Driver& driver, FarPtr source, std::int16_t lastRow,
                                             std::int16_t lastColumn, std::uint8_t transform,
                                             FarPtr& image, bool byBlocks) {
  const DriverState& s = driver.state;
  if (lastRow < 0 || lastColumn < 0) return false;
  const BlockView work = WorkBufferView(driver);
  if (work.Size() < kWorkBufferSize) return false;  // a buffer cut short by the 1 MiB end

  const auto p = static_cast<std::uint32_t>(lastRow);
  const auto q = static_cast<std::uint32_t>(lastColumn);
  const std::uint32_t srcBytes = (q >> 3) + 1;   // bytes per stored row
  const std::uint32_t turnBytes = (p >> 3) + 1;  // bytes per row of a quarter-turned image
  if ((p + 1) * srcBytes > kWorkBufferHalf || (q + 1) * turnBytes > kWorkBufferHalf) return false;

  const BlockBytes lower = work.Data();
  const BlockBytes upper = work.Data() + kWorkBufferHalf;
  SourceBytes from{driver.Host(), source, nullptr};
  unsigned t = transform;
  // The stored image in one piece of its segment and below the 1 MiB end: the host view's reads
  // are the consecutive bytes from its linear address, read here through one pointer. It must
  // also lie apart from the WorkBuffer: the pixel turn reads a stored image there after the copy
  // or the clear has overwritten part of it, in its own order, which the fast forms do not keep.
  const std::uint32_t stored = (p + 1) * srcBytes;
  const std::uint32_t start = (std::uint32_t{source.segment} << 4) + source.offset;
  const std::uint32_t workStart = std::uint32_t{s.workBuffer.segment} << 4;
  const bool flat = kNativeFastPaths && byBlocks && source.offset + stored <= 0x10000u &&
                    start + stored <= kMemorySize &&
                    (start + stored <= workStart || workStart + kWorkBufferSize <= start);
  const std::uint8_t* const flatSource = driver.Host().Base() + start;

  if ((t & kMirrorBit) != 0) {
    // Row i of the copy is stored row P - i, whole bytes: the image upside down.
    if (flat) {
      std::uint32_t done = 0;  // stored rows 0 .. done - 1 copied a vector at a time
#if defined(T2K_TURN_VECTORS)
      done = CopyUpsideDownByVectors(flatSource, p, srcBytes, upper);
#endif
      const std::uint8_t* row = flatSource + stored;
      for (std::uint32_t i = 0; i + done <= p; ++i)
        CopyRow(upper + i * srcBytes, row -= srcBytes, srcBytes);
    } else {
      for (std::uint32_t i = 0; i <= p; ++i) {
        const std::uint32_t row = (p - i) * srcBytes;
        for (std::uint32_t b = 0; b < srcBytes; ++b) upper[i * srcBytes + b] = from.At(row + b);
      }
    }
    from.copy = upper;
    t = (t ^ 2) & 3;
    if (t == 0) {
      image = s.workBufferUpper;
      return true;
    }
  }

  const std::uint32_t clear = ClearBytes(p, q);
  if (kNativeFastPaths && byBlocks && (from.copy != nullptr || flat)) {
    // The turn below stores every byte of the result, which starts the cleared bytes: only the
    // cleared bytes past it are cleared first.
    const std::uint32_t result = t == 1 || t == 3 ? (q + 1) * turnBytes : (p + 1) * srcBytes;
    if (clear > result) ClearRow(lower + result, clear - result);
    // readEnd: where the turn's reads must stop (the copy's half, or the end of the 1 MiB).
    const auto turn = [&](auto at, auto readEnd) {
      const StoredImage<decltype(at)> picture{at, p, q, srcBytes};
      if (t == 1 || t == 3) {
#if defined(T2K_TURN_VECTORS)
        if (t == 3) {
          TurnQuarterBy16Rows<true>(at, readEnd, p, q, lower);
        } else {
          TurnQuarterBy16Rows<false>(at, readEnd, p, q, lower);
        }
#else
        static_cast<void>(readEnd);
        TurnQuarterByBlocks(picture, lower, t == 3);
#endif
      } else {
        std::uint32_t first = 0;  // stored rows 0 .. first - 1 turned a vector at a time
#if defined(T2K_TURN_VECTORS)
        first = TurnHalfByVectors(at, p, q, srcBytes, lower);
#endif
        TurnHalfByRows(picture, lower, first);
      }
    };
    if (from.copy != nullptr) {
      turn(from.copy, upper + kWorkBufferHalf);
    } else {
      turn(flatSource, driver.Host().Base() + kMemorySize);
    }
    image = s.workBuffer;
    return true;
  }
  FillBytes(lower, 0, clear);
  // Every set bit of columns 0..Q lands on its result pixel; the bits right of column Q in the
  // last byte of a row are not read, so the result rows end in clear bits.
  for (std::uint32_t r = 0; r <= p; ++r) {
    for (std::uint32_t c = 0; c <= q; ++c) {
      if ((from.At(r * srcBytes + (c >> 3)) & (0x80u >> (c & 7))) == 0) continue;
      if (t == 1) {
        SetBit(lower, q - c, turnBytes, r);
      } else if (t == 3) {
        SetBit(lower, c, turnBytes, p - r);
      } else {
        SetBit(lower, p - r, srcBytes, q - c);
      }
    }
  }
  image = s.workBuffer;
  return true;
}

bool TransformBitmap(Driver& driver, FarPtr source, std::int16_t lastRow, std::int16_t lastColumn,
                     std::uint8_t transform, FarPtr& image) {
  return Transform(driver, source, lastRow, lastColumn, transform, image, kNativeFastPaths);
}

bool TransformBitmapByPixels(Driver& driver, FarPtr source, std::int16_t lastRow,
                             std::int16_t lastColumn, std::uint8_t transform, FarPtr& image) {
  return Transform(driver, source, lastRow, lastColumn, transform, image, false);
}

}  // namespace t2k
