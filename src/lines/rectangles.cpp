#include "lines/rectangles.hpp"

#include <algorithm>

#include "raster/raster.hpp"
#include "screen/screen_map.hpp"

namespace t2k {
namespace {

using BoxRoutine = void (*)(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t);

// The body the three operations share: reject a rectangle that misses the window or has its
// corners out of order, clamp the corners to the window, map them, and hand the screen box to
// `box`. One clip-and-map per rectangle, never per row.
//
// The clamp compares the corners with the window edges before subtracting (signed, in host
// units), so a corner far outside the window cannot wrap its 16-bit offset back onto the screen.
void ClipAndMapRect(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2, BoxRoutine box) {
  const ScreenMap map(driver);
  const HostRect& window = map.Window();
  if (window.Empty()) return;
  if (x1 > x2 || x1 > window.xMax || x2 < window.xMin) return;
  const std::int16_t left = std::max(x1, window.xMin);
  const std::int16_t right = std::min(x2, window.xMax);
  if (y1 > y2 || y1 > window.yMax || y2 < window.yMin) return;
  const std::int16_t top = std::max(y1, window.yMin);
  const std::int16_t bottom = std::min(y2, window.yMax);
  const ScreenPoint low = map.Map(left, top);
  const ScreenPoint high = map.Map(right, bottom);
  // The quotients SetZoom writes never decrease, so the mapped corners keep their order. The
  // table lies in memory the host can write, though (a result record aimed into it, say): a
  // table that no longer rises must not hand the box routines reversed corners.
  if (low.x > high.x || low.y > high.y) return;
  box(driver, low.x, low.y, high.x, high.y);
}

}  // namespace

void ClearRect(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  ClipAndMapRect(driver, x1, y1, x2, y2, RasterClearBox);
}

void FillRect(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  ClipAndMapRect(driver, x1, y1, x2, y2, RasterFillBox);
}

void InvertRect(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                std::int16_t y2) {
  ClipAndMapRect(driver, x1, y1, x2, y2, RasterInvertBox);
}

}  // namespace t2k
