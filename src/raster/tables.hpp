// The FrameBuffer's layout and the constant tables every raster routine finds a pixel with.
//
// Row y (0..399) starts at byte y * 80; pixel x of a row lives in byte x / 8 at bit 7 - (x & 7),
// so the most significant bit is the leftmost pixel. A set bit is a drawn pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "t2kdrv/geometry.hpp"

namespace t2k {

// The frame buffer as the raster routines see it: a plain block, so selecting it as the target of
// the following accesses is holding this span.
using FrameBytes = std::span<std::uint8_t, kFrameBufferSize>;

namespace detail {
constexpr std::array<std::uint16_t, kScreenHeight> MakeRowTable() {
  std::array<std::uint16_t, kScreenHeight> table{};
  for (std::size_t y = 0; y < table.size(); ++y)
    table[y] = static_cast<std::uint16_t>(y * kRowBytes);
  return table;
}
}  // namespace detail

// Entry y is y * 80, the offset of row y: no pixel path multiplies.
inline constexpr std::array<std::uint16_t, kScreenHeight> RowTable = detail::MakeRowTable();
static_assert(RowTable[1] == 80 && RowTable[399] == 31920);

// Indexed by k = x & 7.
inline constexpr std::array<std::uint8_t, 8> LeftMask = {  // pixels k..7 of a byte
    0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
inline constexpr std::array<std::uint8_t, 8> RightMask = {  // pixels 0..k of a byte
    0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};
inline constexpr std::array<std::uint8_t, 8> BitMask = {  // pixel k alone
    0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// Dashed lines: two pixels on, two off, indexed by the phase 0..3.
inline constexpr std::array<std::uint8_t, 4> DashPattern = {0xFF, 0xFF, 0x00, 0x00};

struct PixelPosition {
  std::uint16_t offset;  // byte offset in the FrameBuffer
  std::uint8_t k;        // pixel index within the byte, 0 = leftmost
};

// Callers keep (x, y) on the screen: x 0..639, y 0..399.
constexpr PixelPosition PixelAddress(std::uint16_t x, std::uint16_t y) {
  return {static_cast<std::uint16_t>(RowTable[y] + (x >> 3)), static_cast<std::uint8_t>(x & 7)};
}

constexpr bool OnScreen(std::int16_t x, std::int16_t y) {
  return x >= 0 && x <= kMaxX && y >= 0 && y <= kMaxY;
}

}  // namespace t2k
