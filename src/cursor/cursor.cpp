#include "cursor/cursor.hpp"

#include <cstddef>

#include "cursor/arrow.hpp"
#include "lines/rectangles.hpp"
#include "screen/screen_map.hpp"
#include "screen/word16.hpp"

namespace t2k {
namespace {

// The centre pixel lies in both bars and is toggled twice, so it keeps its value. A negative s
// (or one whose 16-bit sums wrap) gives corners out of order, and InvertRect draws nothing.
void DrawCrosshair(Driver& driver, std::int16_t x, std::int16_t y, std::int16_t s) {
  if (s == 0) return;
  InvertRect(driver, x, Sub16(y, s), x, Add16(y, s));
  InvertRect(driver, Sub16(x, s), y, Add16(x, s), y);
}

void DrawArrowAt(Driver& driver, std::int16_t x, std::int16_t y) {
  // Only the window's low corner is tested: the arrow may stand right of clipXMax or below
  // clipYMax as long as it fits on the screen. An offset past the entries SetZoom filled (an
  // arrow far right of or below a zoomed window) is not drawn, so the table is never read
  // beyond what SetZoom wrote.
  std::int32_t sx = 0;
  std::int32_t sy = 0;
  if (!ScreenMap(driver).PlaceInTable(x, y, sx, sy)) return;
  // All 8 columns must fit on the screen; a negative origin or a ZoomTable the host rewrote can
  // put the arrow left of or above it, and it is not drawn there either.
  if (sx < 0 || sx + 7 > kMaxX) return;
  if (sy < 0 || sy >= kMaxY) return;
  // Cut short at the bottom: the arrow never covers screen row 399.
  const std::int32_t rows = sy <= kMaxY - kArrowRows ? kArrowRows : kMaxY - sy;
  DrawArrowCursor(driver, static_cast<std::int16_t>(sx), static_cast<std::int16_t>(sy),
                  static_cast<std::int16_t>(rows));
  driver.state.cursorDrawn = 1;
}

}  // namespace

void DrawCursor(Driver& driver, std::uint8_t show, std::int16_t x, std::int16_t y) {
  DriverState& s = driver.state;
  const auto size = static_cast<std::int16_t>(s.cursorSize);
  if (s.cursorKind != 0) {
    if (s.cursorDrawn == 1) {
      DrawCrosshair(driver, s.cursorX, s.cursorY, size);
      s.cursorDrawn = 0;
    }
    if (show != 0) {
      // Set even when no part of the bars was visible: removing repeats the same inversions.
      s.cursorX = x;
      s.cursorY = y;
      DrawCrosshair(driver, x, y, size);
      s.cursorDrawn = 1;
    }
    return;
  }
  if (s.cursorDrawn == 1) {
    RestoreUnderCursor(driver);
    s.cursorDrawn = 0;
  }
  if (show != 0) DrawArrowAt(driver, x, y);
}

void SetCursorShape(Driver& driver, std::uint8_t kind, std::int16_t size) {
  DrawCursor(driver, 0, 0, 0);
  driver.state.cursorKind = kind;
  driver.state.cursorSize = static_cast<std::uint16_t>(size);
}

}  // namespace t2k
