#include "cursor/arrow.hpp"

#include "base/assert.hpp"
#include "raster/masked_rows.hpp"
#include "raster/tables.hpp"

namespace t2k {
namespace {

// The two-byte spans, left byte high, in which a mask's 8 pixels lie at pixels k..k+7 (k 1..7).
// `fill` is what the pixels outside the mask hold: FFh for an AND mask, 00h for an OR mask.
constexpr std::uint16_t ShiftedSpan(std::uint8_t mask, unsigned k, std::uint8_t fill) {
  const unsigned m = mask;
  const unsigned f = fill;
  const unsigned left = (m >> k) | ((f << (8 - k)) & 0xFFu);
  const unsigned right = ((m << (8 - k)) & 0xFFu) | (f >> k);
  return static_cast<std::uint16_t>((left << 8) | right);
}
static_assert(ShiftedSpan(0x3F, 5, 0xFF) == 0xF9FF);  // ..### over pixels 5..12, ones around
static_assert(ShiftedSpan(0x80, 5, 0x00) == 0x0400);

}  // namespace

void DrawArrowCursor(Driver& driver, std::int16_t sx, std::int16_t sy, std::int16_t rows) {
  T2K_ASSERT(sx >= 0 && sx <= 632 && sy >= 0 && rows >= 1 && rows <= kArrowRows &&
             sy + rows <= 399);
  DriverState& s = driver.state;
  const PixelPosition at =
      PixelAddress(static_cast<std::uint16_t>(sx), static_cast<std::uint16_t>(sy));
  const unsigned k = at.k;
  const auto count = static_cast<std::size_t>(rows);
  s.cursorSaveOffset = at.offset;
  s.cursorSaveRows = static_cast<std::uint16_t>(rows);
  if (k == 0) {
    s.cursorSaveWidth = 1;
    RasterMaskRows(driver, at.offset, std::span(ArrowAndMask).first(count),
                   std::span(ArrowOrMask).first(count), s.cursorSaveBytes);
    return;
  }
  // The masks are shifted once per draw, not per pixel.
  s.cursorSaveWidth = 2;
  for (std::size_t r = 0; r < count; ++r) {
    s.cursorAndWords[r] = ShiftedSpan(ArrowAndMask[r], k, 0xFF);
    s.cursorOrWords[r] = ShiftedSpan(ArrowOrMask[r], k, 0x00);
  }
  RasterMaskRows(driver, at.offset, std::span<const std::uint16_t>(s.cursorAndWords).first(count),
                 std::span<const std::uint16_t>(s.cursorOrWords).first(count), s.cursorSaveBytes);
}

void RestoreUnderCursor(Driver& driver) {
  const DriverState& s = driver.state;
  const std::size_t width = s.cursorSaveWidth;
  const std::size_t rows = s.cursorSaveRows;
  // Only DrawArrowCursor fills the save area, and it keeps it on the screen; the check costs one
  // compare per removal and keeps a save area that says otherwise from writing past the frame.
  if (width < 1 || width > 2 || rows > kArrowRows ||
      std::size_t{s.cursorSaveOffset} + (rows == 0 ? 0 : (rows - 1) * kRowBytes + width) >
          kFrameBufferSize) {
    T2K_ASSERT(false);
    return;
  }
  RasterPutRows(driver, s.cursorSaveOffset, width, rows, s.cursorSaveBytes);
}

}  // namespace t2k
