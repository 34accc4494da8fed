#include "cursor/cursor.hpp"

#include <cstddef>

#include "cursor/arrow.hpp"
#include "display/attributes.hpp"
#include "display/display.hpp"
#include "display/zoom.hpp"
#include "lines/pipeline.hpp"
#include "lines/rectangles.hpp"

namespace t2k {
namespace {

// The two bars through (x, y), each reaching s host units from the centre. The centre pixel lies
// in both and is toggled twice, so it keeps its value. A negative s (or one whose 16-bit sums
// wrap) gives corners out of order, and InvertRect draws nothing.
void DrawCrosshair(Driver& driver, std::int16_t x, std::int16_t y, std::int16_t s) {
  if (s == 0) return;
  InvertRect(driver, x, Sub16(y, s), x, Add16(y, s));
  InvertRect(driver, Sub16(x, s), y, Add16(x, s), y);
}

// The quotient of a window offset at the current zoom, read from the ZoomTable. False when the
// table cannot give it: no table, a table built for another divisor, or an offset past the
// entries SetZoom filled (an arrow far right of or below a zoomed window). Such an arrow is not
// drawn, as one off the screen is not; the table is never read beyond what SetZoom wrote.
bool ZoomedOffset(const Driver& driver, std::int16_t offset, std::int16_t& quotient) {
  const DriverState& s = driver.state;
  const std::uint32_t z = s.zoomDivisor;
  if (z < 2 || s.zoomTableSegment == 0 || s.zoomTableFor != z) return false;
  const BlockView table = ZoomTableView(driver);
  // SetZoom fills one run of z entries per screen column, or as many runs as 32,767 entries hold.
  const std::uint32_t runs = ZoomQuotientCount(z);
  std::size_t filled = std::size_t{runs} * z;
  if (filled > table.Size() / 2) filled = table.Size() / 2;
  const auto u = static_cast<std::size_t>(offset);  // offset >= 0 here
  if (u >= filled) return false;
  quotient = static_cast<std::int16_t>(table.ReadWord(u * 2));
  return true;
}

void DrawArrowAt(Driver& driver, std::int16_t x, std::int16_t y) {
  DriverState& s = driver.state;
  // Only the window's low corner is tested: the arrow may stand right of clipXMax or below
  // clipYMax as long as it fits on the screen.
  std::int16_t u = Sub16(x, s.clipXMin);
  if (u < 0) return;
  std::int16_t v = Sub16(y, s.clipYMin);
  if (v < 0) return;
  if (s.zoomDivisor != 1 && (!ZoomedOffset(driver, u, u) || !ZoomedOffset(driver, v, v))) return;
  // All 8 columns must fit on the screen. The sums are taken in 32 bits, and a column or row
  // left of or above the screen (a negative origin, or a ZoomTable the host rewrote) is not
  // drawn either, so the arrow never writes outside the frame buffer.
  const std::int32_t sx = std::int32_t{u} + s.originX;
  if (sx < 0 || sx + 7 > kMaxX) return;
  const std::int32_t sy = std::int32_t{v} + s.originY;
  if (sy < 0 || sy >= kMaxY) return;
  // Cut short at the bottom: the arrow never covers screen row 399.
  const std::int32_t rows = sy <= kMaxY - kArrowRows ? kArrowRows : kMaxY - sy;
  DrawArrowCursor(driver, static_cast<std::int16_t>(sx), static_cast<std::int16_t>(sy),
                  static_cast<std::int16_t>(rows));
  s.cursorDrawn = 1;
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
