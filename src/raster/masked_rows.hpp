// Rows of one or two frame-buffer bytes, one below the other from a byte offset down, that are
// saved and then masked, and later written back: the arrow cursor's drawing and removal. These
// writes never follow the CombineOp. Inlined into their one caller, so the image stays as small
// as when the loops were written there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/assert.hpp"
#include "t2kdrv/driver.hpp"

namespace t2k {

// Row r is the byte at offset + 80 r: it is copied into saved[r] and becomes
// (byte AND andMasks[r]) OR orMasks[r]. One row per mask; `saved` has room for every row.
[[gnu::always_inline]] inline void RasterMaskRows(Driver& driver, std::uint16_t offset,
                                                  std::span<const std::uint8_t> andMasks,
                                                  std::span<const std::uint8_t> orMasks,
                                                  std::span<std::uint8_t> saved) {
  const std::size_t rows = andMasks.size();
  T2K_ASSERT(orMasks.size() == rows && saved.size() >= rows &&
             offset + (rows - 1) * kRowBytes < kFrameBufferSize);
  const auto frame = driver.FrameBuffer();
  std::size_t at = offset;
  for (std::size_t r = 0; r < rows; ++r, at += kRowBytes) {
    saved[r] = frame[at];
    frame[at] = static_cast<std::uint8_t>((frame[at] & andMasks[r]) | orMasks[r]);
  }
}

// The same for rows of two bytes, each mask's left byte high: saved[2r] and saved[2r + 1].
[[gnu::always_inline]] inline void RasterMaskRows(Driver& driver, std::uint16_t offset,
                                                  std::span<const std::uint16_t> andMasks,
                                                  std::span<const std::uint16_t> orMasks,
                                                  std::span<std::uint8_t> saved) {
  const std::size_t rows = andMasks.size();
  T2K_ASSERT(orMasks.size() == rows && saved.size() >= 2 * rows &&
             offset + (rows - 1) * kRowBytes + 1 < kFrameBufferSize);
  const auto frame = driver.FrameBuffer();
  std::size_t at = offset;
  for (std::size_t r = 0; r < rows; ++r, at += kRowBytes) {
    const std::uint16_t andSpan = andMasks[r];
    const std::uint16_t orSpan = orMasks[r];
    saved[2 * r] = frame[at];
    saved[2 * r + 1] = frame[at + 1];
    frame[at] = static_cast<std::uint8_t>((frame[at] & (andSpan >> 8)) | (orSpan >> 8));
    frame[at + 1] = static_cast<std::uint8_t>((frame[at + 1] & andSpan) | (orSpan & 0xFFu));
  }
}

// Writes back what RasterMaskRows saved: `rows` rows of `width` bytes from `offset` down, taken
// from `saved` row after row. Callers keep every row in the frame buffer.
[[gnu::always_inline]] inline void RasterPutRows(Driver& driver, std::uint16_t offset,
                                                 std::size_t width, std::size_t rows,
                                                 std::span<const std::uint8_t> saved) {
  T2K_ASSERT(saved.size() >= rows * width &&
             (rows == 0 || offset + (rows - 1) * kRowBytes + width <= kFrameBufferSize));
  const auto frame = driver.FrameBuffer();
  std::size_t at = offset;
  for (std::size_t r = 0; r < rows; ++r, at += kRowBytes) {
    for (std::size_t i = 0; i < width; ++i) frame[at + i] = saved[r * width + i];
  }
}

}  // namespace t2k
