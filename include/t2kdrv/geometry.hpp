// The screen and the driver's memory blocks: the one home of their sizes and layout. Every layer
// (platform, raster, the drawing families, the tools and the tests) takes them from here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace t2k {

// The screen: 640 columns by 400 rows, one bit per pixel.
inline constexpr std::int16_t kScreenWidth = 640;
inline constexpr std::int16_t kScreenHeight = 400;
inline constexpr std::int16_t kMaxX = kScreenWidth - 1;   // largest screen column
inline constexpr std::int16_t kMaxY = kScreenHeight - 1;  // largest screen row

// The FrameBuffer: row y starts at byte y * kRowBytes of segment E000h; the pitch is the width.
inline constexpr std::uint16_t kRowBytes = kScreenWidth / 8;
inline constexpr std::uint16_t kFrameBufferSegment = 0xE000;
inline constexpr std::uint32_t kFrameBufferLinear = std::uint32_t{kFrameBufferSegment} << 4;
inline constexpr std::size_t kFrameBufferSize = std::size_t{kRowBytes} * kScreenHeight;  // 32,000

// The WorkBuffer: one 16 KB DOS block, used whole (saved blocks, captured rows, the EdgeTable of
// scan-converted shapes) or as two 8 KB halves (the upper one holds mirrored bitmaps).
inline constexpr std::uint16_t kWorkBufferParagraphs = 1024;
inline constexpr std::size_t kWorkBufferSize = std::size_t{kWorkBufferParagraphs} * 16;
inline constexpr std::uint16_t kWorkBufferHalf = 0x2000;  // bytes per half; the upper one's offset

static_assert(kFrameBufferSize == 32000 && kWorkBufferSize == 2u * kWorkBufferHalf);

}  // namespace t2k
