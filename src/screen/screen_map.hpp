// The screen map: how a host coordinate becomes a screen pixel, worked out once per operation.
//
//   host x --clip--> u = x - clipXMin --ZoomTable[u], zoom != 1--> u + originX = screen column
//
// and likewise for y with the y fields; one table serves both axes. Every drawing family builds
// one ScreenMap from the DriverState at the start of an operation and maps and rejects through
// it: none reads the clip fields, the origin or the ZoomTable to derive its own. Each operation
// still clips its own way (a point is dropped, a line is cut, a rectangle is clamped), against
// Window(), and then maps its points with Map(). The raster primitives below trust what they get.
#pragma once

#include <cstdint>

#include "raster/raster.hpp"
#include "screen/word16.hpp"
#include "t2kdrv/driver.hpp"

namespace t2k {

struct ScreenPoint {
  std::int16_t x = 0;  // 0..639 for every point of the drawable window
  std::int16_t y = 0;  // 0..399 likewise
  friend constexpr bool operator==(ScreenPoint, ScreenPoint) = default;
};

// A rectangle in host coordinates, bounds inclusive: the ClipWindow as the host set it, or the
// drawable part of it. Inverted bounds (xMin > xMax or yMin > yMax) hold no point.
struct HostRect {
  std::int16_t xMin = 0;
  std::int16_t yMin = 0;
  std::int16_t xMax = -1;
  std::int16_t yMax = -1;

  constexpr bool Empty() const { return xMin > xMax || yMin > yMax; }
  constexpr bool Contains(std::int16_t x, std::int16_t y) const {
    return x >= xMin && x <= xMax && y >= yMin && y <= yMax;
  }
  // True when the box [xLo, xHi] x [yLo, yHi] (signed compares) has no point in the columns
  // xMin..xMax or in the rows from yMin down to `bottom`. An inverted rectangle may still let a
  // box through: the operations that test with it clip or map afterwards.
  constexpr bool Misses(std::int32_t xLo, std::int32_t yLo, std::int32_t xHi, std::int32_t yHi,
                        std::int32_t bottom) const {
    return xLo > xMax || xHi < xMin || yLo > bottom || yHi < yMin;
  }
  constexpr bool Misses(std::int32_t xLo, std::int32_t yLo, std::int32_t xHi,
                        std::int32_t yHi) const {
    return Misses(xLo, yLo, xHi, yHi, yMax);
  }
};

// The view a map is built from, as the host set it: the ClipWindow, the origin and the zoom
// divisor. Operations that place by their own rule (the grid's dots, spaced from the window's
// corner) read it without building the whole map.
struct HostView {
  HostRect clip;
  std::int16_t originX = 0;
  std::int16_t originY = 0;
  std::uint16_t divisor = 1;

  static HostView Of(const Driver& driver) {
    const DriverState& s = driver.state;
    return {{s.clipXMin, s.clipYMin, s.clipXMax, s.clipYMax}, s.originX, s.originY, s.zoomDivisor};
  }
};

class ScreenMap {
 public:
  explicit ScreenMap(const Driver& driver);

  // The guard every drawing operation applies once, before it clips: the part of the ClipWindow
  // whose points Map() puts on the screen (columns 0..639, rows 0..399) while reading only the
  // ZoomTable entries that SetZoom filled for the current divisor.
  //
  // A host that keeps its window, zoom and origin on the screen and inside the table gets its
  // ClipWindow back unchanged, so it sees exactly the pixels the plain pipeline gives. For any
  // other host the window shrinks to the part that lands on the screen, so nothing is drawn
  // outside the frame buffer and no column past 639 wraps into the next row. The window is empty
  // when the ClipWindow is inverted, when none of it reaches the screen, and when the mapping is
  // unavailable (see Available()): nothing is drawn then.
  const HostRect& Window() const { return window_; }
  const HostRect& Clip() const { return clip_; }

  // False when the divisor is not 1 but there is no ZoomTable or it holds another divisor's
  // quotients.
  bool Available() const { return available_; }
  std::uint16_t Divisor() const { return divisor_; }
  std::int16_t OriginX() const { return originX_; }
  std::int16_t OriginY() const { return originY_; }
  // The ZoomTable entries SetZoom filled for the divisor (0 at divisor 1 and while unavailable).
  std::uint32_t FilledEntries() const { return divisor_ == 1 ? 0 : filled_; }

  // A point inside Window(): the window offset, the zoom lookup when the divisor is not 1, and
  // the origin, with 16-bit additions. The offset is always taken from the ClipWindow's own low
  // corner, which fixes the grid of host units per pixel.
  ScreenPoint Map(std::int16_t x, std::int16_t y) const {
    if (divisor_ != 1) return MapZoomed(x, y);
    return {static_cast<std::int16_t>(static_cast<std::uint16_t>(x - clip_.xMin) + originX_),
            static_cast<std::int16_t>(static_cast<std::uint16_t>(y - clip_.yMin) + originY_)};
  }
  ScreenPoint Map(HostPoint p) const { return Map(p.x, p.y); }

  // Whether the box of half-sizes (rx, ry) round (x, y) lies inside Window() at zoom 1. Every
  // point of the box then maps to the screen by one offset from the mapped centre: nothing of it
  // is clipped and no 16-bit sum wraps, since the window lies on the screen.
  bool HoldsAtZoomOne(std::int16_t x, std::int16_t y, std::int32_t rx, std::int32_t ry) const {
    if (divisor_ != 1 || window_.Empty()) return false;
    return x - rx >= window_.xMin && x + rx <= window_.xMax && y - ry >= window_.yMin &&
           y + ry <= window_.yMax;
  }

  // The quotient of an offset u from the window's corner: u itself at divisor 1, else the entry
  // SetZoom wrote. False when the table cannot give it (unavailable, or u past FilledEntries()).
  bool Quotient(std::uint32_t u, std::uint16_t& q) const;
  // u / divisor for any u: the table's entry where there is one, else the same quotient worked
  // out (a bitmap reaching far outside a zoomed window). Divisor not 0.
  std::uint32_t QuotientOrDivide(std::uint32_t u) const;

  // Points that may lie outside Window(), placed by the same formula:
  //  - Place: any host point. The offset from the window's corner as a 16-bit word, its quotient
  //    (the table's entry, or worked out past the entries SetZoom filled, rounded toward zero for
  //    a negative offset), and the origin, the sums wrapping as the host's do. The point may
  //    land off the screen (a bitmap's corner left of or above the window).
  //  - PlaceInTable: a host point right of and below the window's corner whose offsets have
  //    entries (Quotient), the sums in 32 bits so that a point off the screen stays off it.
  //    False for any other point (the arrow cursor draws nothing then).
  ScreenPoint Place(std::int16_t x, std::int16_t y) const {
    return divisor_ == 1 ? Map(x, y) : PlaceZoomed(x, y);
  }
  bool PlaceInTable(std::int16_t x, std::int16_t y, std::int32_t& sx, std::int32_t& sy) const;

  // The unzoomed placement of scan-converted spans: x - clipXMin + originX, in 32 bits (a caller
  // that wants the host's wrapped word keeps the low 16 bits).
  std::int32_t UnzoomedX(std::int32_t x) const { return x - clip_.xMin + originX_; }
  std::int32_t UnzoomedY(std::int32_t y) const { return y - clip_.yMin + originY_; }

  // The host rows of an EdgeTable, reckoned at zoom 1: from the window's top (without the rows
  // that would land above screen row 0) down to lastRow = clipYMin + min(clipYMax - clipYMin,
  // 399 - originY), the last host row that lands above the screen's bottom.
  std::int32_t FirstTableRow() const;
  std::int32_t LastTableRow() const;

 private:
  ScreenPoint MapZoomed(std::int16_t x, std::int16_t y) const;
  ScreenPoint PlaceZoomed(std::int16_t x, std::int16_t y) const;

  BlockView table_;
  HostRect window_;  // inverted, so empty, until the constructor narrows the ClipWindow
  HostRect clip_;
  std::uint16_t divisor_;
  std::int16_t originX_;
  std::int16_t originY_;
  std::uint32_t filled_ = 0;  // offsets with a quotient; 65,536 (all of them) at divisor 1
  bool available_ = false;
};

// The point form: drops (x, y) unless the drawable window contains it, else maps and plots it
// with RasterPoint.
inline void PlotPoint(Driver& driver, const ScreenMap& map, std::int16_t x, std::int16_t y) {
  if (!map.Window().Contains(x, y)) return;
  const ScreenPoint p = map.Map(x, y);
  RasterPoint(driver, p.x, p.y);
}

}  // namespace t2k
