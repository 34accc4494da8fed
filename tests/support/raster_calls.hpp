// Direct calls of the raster primitives for the raster tests, with int arguments, and ways to see
// what a call changed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "raster/raster.hpp"
#include "support/direct_driver.hpp"
#include "text/bitmap_font.hpp"
#include "text/bitmap_text.hpp"

namespace t2k::test {

using I = std::int16_t;

struct Ends {
  int x1, y1, x2, y2;
};

// The int16 casts wrap modulo 65536 instead of clamping, so 40000 reaches the primitive as -25536.
// Keep coordinates within -32768..32767.
inline void Line(DirectDriver& d, int x1, int y1, int x2, int y2) {
  RasterLine(d.driver(), static_cast<I>(x1), static_cast<I>(y1), static_cast<I>(x2),
             static_cast<I>(y2));
}
inline void DashedLine(DirectDriver& d, int x1, int y1, int x2, int y2) {
  RasterDashedLine(d.driver(), static_cast<I>(x1), static_cast<I>(y1), static_cast<I>(x2),
                   static_cast<I>(y2));
}
inline void DrawGlyph(DirectDriver& d, int code, int x, int y) {
  DrawFontCell(d.driver(), static_cast<std::uint8_t>(code), static_cast<I>(x), static_cast<I>(y));
}

// Call it before the draw and hand the copy to ChangedBytes afterwards.
inline std::vector<std::uint8_t> FrameCopy(DirectDriver& d) {
  return {d.frame(), d.frame() + kFrameBufferSize};
}

// The frame-buffer bytes that differ from `before`, as "offset:value" pairs.
inline std::string ChangedBytes(const std::vector<std::uint8_t>& before,
                                const std::uint8_t* frame) {
  std::string out;
  // The length comes from `before`, so `frame` must have at least that many bytes. A byte 80 that
  // became FFh gives "80:FF ", and equal buffers give "".
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == frame[i]) continue;
    char text[32];
    std::snprintf(text, sizeof text, "%zu:%02X ", i, frame[i]);
    out += text;
  }
  return out;
}

constexpr CombineOp kBothModes[] = {CombineOp::Or, CombineOp::Xor};

inline const Glyph& FontGlyph(int code) {
  // The top bit is dropped before the lookup: 41h and C1h both give index 33. Low seven bits below
  // 20h would make the index negative and, as size_t, huge.
  return BitmapFont[static_cast<std::size_t>((code & 0x7F) - 0x20)];
}

constexpr std::uint16_t kSourceSegment = 0x9000;

inline void PutSource(DirectDriver& d, std::uint16_t offset,
                      const std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The cast wraps the offset inside the 64 KB segment, so byte 1 of a source at offset FFFFh
    // lands at offset 0.
    d.memory()[kSourceSegment * 16u + static_cast<std::uint16_t>(offset + i)] = bytes[i];
  }
}

inline void Bitmap(DirectDriver& d, std::uint16_t offset, int rows, int width, int x, int y) {
  RasterBitmap(d.driver(), FarPtr{offset, kSourceSegment}, static_cast<I>(rows),
               static_cast<I>(width), static_cast<I>(x), static_cast<I>(y));
}

}  // namespace t2k::test
