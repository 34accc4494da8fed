// The coordinate pipeline: how a host coordinate becomes a screen pixel.
//
//   host x --clip--> u = x - clipXMin --ZoomTable[u], zoom != 1--> u + originX = screen column
//
// and likewise for y with the y fields; one table serves both axes. Each drawing operation clips
// its own way (a point is dropped, a line is cut, a rectangle is clamped), against the window that
// DrawableWindow gives once per operation, and then maps its points with MapToScreen. The raster
// primitives below trust what they get and test nothing.
//
// Call tree of the users in this folder:
//   DrawLine / DrawLineRel / DrawDashedLine[Rel] -> DrawableWindow, ClipLine, MapToScreen,
//                                                   RasterPoint, RasterLine, RasterDashedLine
//   DrawBoldLine[Rel]                            -> DrawLine, DrawLineRel
//   ClearRect / FillRect / InvertRect            -> DrawableWindow, MapToScreen, Raster*Box
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

// Coordinate sums and differences are 16-bit two's complement and wrap.
constexpr std::int16_t Add16(std::int16_t a, std::int32_t b) {
  return static_cast<std::int16_t>(a + b);
}
constexpr std::int16_t Sub16(std::int16_t a, std::int32_t b) {
  return static_cast<std::int16_t>(a - b);
}

struct HostPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend constexpr bool operator==(HostPoint, HostPoint) = default;
};

struct ScreenPoint {
  std::int16_t x = 0;  // 0..639 for every point that passed DrawableWindow
  std::int16_t y = 0;  // 0..399 likewise
  friend constexpr bool operator==(ScreenPoint, ScreenPoint) = default;
};

// A window in host coordinates, bounds inclusive. When `empty` is set nothing can be drawn and
// the bounds mean nothing; otherwise xMin <= xMax and yMin <= yMax.
struct DrawWindow {
  std::int16_t xMin = 0;
  std::int16_t yMin = 0;
  std::int16_t xMax = 0;
  std::int16_t yMax = 0;
  bool empty = true;

  constexpr bool Contains(std::int16_t x, std::int16_t y) const {
    return !empty && x >= xMin && x <= xMax && y >= yMin && y <= yMax;
  }
};

// The guard every drawing operation applies once, before it clips: the part of the ClipWindow
// whose points MapToScreen puts on the screen (columns 0..639, rows 0..399) while reading only
// the entries of the ZoomTable that SetZoom filled for the current divisor.
//
// A host that keeps its window, zoom and origin on the screen and inside the table gets its
// ClipWindow back unchanged, so it sees exactly the pixels the plain pipeline gives. For any
// other host the window shrinks to the part that lands on the screen, so nothing is drawn outside
// the frame buffer and no column past 639 wraps into the next row. The window is empty when the
// ClipWindow is inverted (xMin > xMax or yMin > yMax), when none of it reaches the screen, and when
// the zoom divisor is not 1 but there is no ZoomTable or the table holds another divisor's
// quotients: the mapping is unavailable then and nothing is drawn.
DrawWindow DrawableWindow(const Driver& driver);

// Steps 2 to 4 of the pipeline for a point inside DrawableWindow: the window offset, the zoom
// lookup when the divisor is not 1, and the origin, with 16-bit additions. The offset is always
// taken from the ClipWindow's own low corner, which fixes the grid of host units per pixel.
ScreenPoint MapToScreen(const Driver& driver, std::int16_t x, std::int16_t y);

// The point form: drops (x, y) unless `window` contains it, else maps and plots it with
// RasterPointPrepared. `window` is DrawableWindow(driver), computed once by the caller's loop.
void PlotPoint(Driver& driver, const DrawWindow& window, std::int16_t x, std::int16_t y);

}  // namespace t2k
