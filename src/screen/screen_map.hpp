// The screen map: how a host coordinate becomes a screen pixel, worked out once per operation.
//
//   host x --clip--> u = x - clipXMin --ZoomTable[u], zoom != 1--> u + originX = screen column
//
// and likewise for y; one table serves both axes. No family reads the clip fields, the origin or
// the ZoomTable itself. Each operation clips its own way (a point is dropped, a line is cut, a
// rectangle is clamped) against Window(), then maps with Map().
#pragma once

#include <bit>
#include <cstdint>

#include "base/assert.hpp"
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
  // True when the box [xLo, xHi] x [yLo, yHi] has no point in the columns xMin..xMax or the rows
  // yMin..bottom. An inverted rectangle may let a box through: its callers clip afterwards.
  constexpr bool Misses(std::int32_t xLo, std::int32_t yLo, std::int32_t xHi, std::int32_t yHi,
                        std::int32_t bottom) const {
    return xLo > xMax || xHi < xMin || yLo > bottom || yHi < yMin;
  }
  constexpr bool Misses(std::int32_t xLo, std::int32_t yLo, std::int32_t xHi,
                        std::int32_t yHi) const {
    return Misses(xLo, yLo, xHi, yHi, yMax);
  }
};

// The ClipWindow, origin and zoom divisor as the host set them: what a map is built from, and
// all that an operation placing by its own rule (the grid's dots) reads.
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

// One axis of the window at divisor 1, where the offset u = c - clipMin lands on u + origin: the
// coordinates of [clipMin, clipMax] that land on 0..screenMax, in 32 bits (a sum that the 16-bit
// addition would wrap back onto the screen counts as off it). False when there are none.
inline bool NarrowUnzoomedAxis(std::int16_t clipMin, std::int16_t clipMax, std::int16_t origin,
                               std::int32_t screenMax, std::int16_t& lo, std::int16_t& hi) {
  const std::int32_t uLo = std::int32_t{origin} < 0 ? -std::int32_t{origin} : 0;
  const std::int32_t uHi =
      std::int32_t{clipMax} - clipMin < screenMax - origin ? std::int32_t{clipMax} - clipMin
                                                            : screenMax - origin;
  if (clipMin > clipMax || uLo > uHi) return false;
  lo = static_cast<std::int16_t>(clipMin + uLo);
  hi = static_cast<std::int16_t>(clipMin + uHi);
  return true;
}

// Host coordinate c's screen coordinate on one axis at divisor 1, ORing into `outside` a value
// whose sign bit is set when c lies outside that axis of the window: c is inside when it lies in
// [clipMin, clipMax] and its offset from clipMin plus the origin, in 32 bits, lands on
// 0..screenMax (NarrowUnzoomedAxis's coordinates), and there that sum is what Map()'s 16-bit sum
// gives.
inline std::int32_t UnzoomedCoordinate(std::int16_t c, std::int16_t clipMin, std::int16_t clipMax,
                                       std::int16_t origin, std::int32_t screenMax,
                                       std::int32_t& outside) {
  const std::int32_t screen = std::int32_t{c} - clipMin + origin;
  outside |= (std::int32_t{c} - clipMin) | (std::int32_t{clipMax} - c) | screen |
             (screenMax - screen);
  return screen;
}

// The Window() of the map of a state at divisor 1, without building the map; false when it is
// empty. Operations that test a state for zoom 1 first use it to skip the map.
inline bool UnzoomedWindow(const DriverState& s, HostRect& window) {
  return NarrowUnzoomedAxis(s.clipXMin, s.clipXMax, s.originX, kMaxX, window.xMin, window.xMax) &&
         NarrowUnzoomedAxis(s.clipYMin, s.clipYMax, s.originY, kMaxY, window.yMin, window.yMax);
}

// A coordinate's place on the screen at divisor 1: its offset from the ClipWindow's low edge
// `low` plus the origin, with 16-bit sums.
constexpr std::int16_t UnzoomedPlace(std::int16_t c, std::int16_t low, std::int16_t origin) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(c - low) + origin);
}

// What Map() does at divisor 1.
inline ScreenPoint MapUnzoomed(const DriverState& s, std::int16_t x, std::int16_t y) {
  return {UnzoomedPlace(x, s.clipXMin, s.originX), UnzoomedPlace(y, s.clipYMin, s.originY)};
}

// Map() taken apart into its columns and rows, for a shape that maps each of its columns and rows
// once and makes many points of them, as values its loop keeps in registers (frame writes cannot
// be taken to change them). Only for coordinates inside the window they came from.
//
// At divisor 1: the offset from the window's corner plus the origin.
class UnzoomedAxes {
 public:
  UnzoomedAxes(HostPoint low, std::int16_t originX, std::int16_t originY)
      : low_(low), originX_(originX), originY_(originY) {}

  std::int16_t Column(std::int16_t x) const { return UnzoomedPlace(x, low_.x, originX_); }
  std::int16_t Row(std::int16_t y) const { return UnzoomedPlace(y, low_.y, originY_); }

 private:
  HostPoint low_;
  std::int16_t originX_;
  std::int16_t originY_;
};

// At any other divisor: one table read, the origin and the hold to the screen. The window's
// offsets all have entries SetZoom filled.
class ZoomedAxes {
 public:
  ZoomedAxes(BlockBytes table, std::uint32_t filled, HostPoint low, std::int16_t originX,
             std::int16_t originY)
      : table_(table), filled_(filled), low_(low), originX_(originX), originY_(originY) {}

  std::int16_t Column(std::int16_t x) const {
    return Placed(Entry(static_cast<std::uint16_t>(x - low_.x)), originX_, kMaxX);
  }
  std::int16_t Row(std::int16_t y) const {
    return Placed(Entry(static_cast<std::uint16_t>(y - low_.y)), originY_, kMaxY);
  }

 private:
  std::uint16_t Entry(std::uint16_t u) const {
    T2K_ASSERT(u < filled_);
    const BlockBytes at = table_ + std::uint32_t{u} * 2u;
#if !defined(T2K_REAL_MODE)
    if constexpr (std::endian::native == std::endian::little) {
      std::uint16_t v;
      __builtin_memcpy(&v, at, 2);
      return v;
    }
#endif
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
  }
  // The table lies in memory the host can reach, so a changed entry may send a point off the
  // screen: held to it as MapZoomed holds it, one unsigned compare on the way that is taken.
  static std::int16_t Placed(std::uint16_t q, std::int16_t origin, std::int16_t screenMax) {
    const auto s = static_cast<std::int16_t>(q + origin);
    if (static_cast<std::uint16_t>(s) > static_cast<std::uint16_t>(screenMax)) [[unlikely]] {
      return s < 0 ? 0 : screenMax;
    }
    return s;
  }

  BlockBytes table_;
  std::uint32_t filled_;
  HostPoint low_;
  std::int16_t originX_;
  std::int16_t originY_;
};

class ScreenMap {
 public:
  explicit ScreenMap(const Driver& driver);

  // The part of the ClipWindow whose points Map() puts on the screen while reading only the
  // ZoomTable entries SetZoom filled. A host that keeps its view on the screen and inside the
  // table gets its ClipWindow back unchanged, so it sees the plain pipeline's pixels; for any
  // other host the window shrinks, so nothing lands outside the frame buffer and no column past
  // 639 wraps into the next row. Empty when the ClipWindow is inverted, misses the screen, or
  // the mapping is unavailable.
  const HostRect& Window() const { return window_; }
  const HostRect& Clip() const { return clip_; }

  // False when the divisor is not 1 and no ZoomTable holds its quotients.
  bool Available() const { return available_; }
  std::uint16_t Divisor() const { return divisor_; }
  std::int16_t OriginX() const { return originX_; }
  std::int16_t OriginY() const { return originY_; }
  // The ZoomTable entries SetZoom filled for the divisor (0 at divisor 1 and while unavailable).
  std::uint32_t FilledEntries() const { return divisor_ == 1 ? 0 : filled_; }

  // A point inside Window(), with 16-bit sums. The offset is taken from the ClipWindow's own low
  // corner, which fixes the grid of host units per pixel.
  ScreenPoint Map(std::int16_t x, std::int16_t y) const {
    if (divisor_ != 1) return MapZoomed(x, y);
    return {UnzoomedPlace(x, clip_.xMin, originX_), UnzoomedPlace(y, clip_.yMin, originY_)};
  }
  ScreenPoint Map(HostPoint p) const { return Map(p.x, p.y); }

  // Whether the box of half-sizes (rx, ry) round (x, y) lies inside Window(): then no point of
  // it is clipped, and its columns and rows map by Unzoomed() or Zoomed(). HoldsAtZoomOne: the
  // same at zoom 1, where every point of the box maps by one offset from the mapped centre,
  // without a wrap, since the window lies on the screen. (Written out apart: the image takes
  // HoldsAtZoomOne alone, and in these words it is the smaller.)
  bool Holds(std::int16_t x, std::int16_t y, std::int32_t rx, std::int32_t ry) const {
    if (window_.Empty()) return false;
    return x - rx >= window_.xMin && x + rx <= window_.xMax && y - ry >= window_.yMin &&
           y + ry <= window_.yMax;
  }
  bool HoldsAtZoomOne(std::int16_t x, std::int16_t y, std::int32_t rx, std::int32_t ry) const {
    if (divisor_ != 1 || window_.Empty()) return false;
    return x - rx >= window_.xMin && x + rx <= window_.xMax && y - ry >= window_.yMin &&
           y + ry <= window_.yMax;
  }

  // Map()'s columns and rows inside Window(), at divisor 1 and at any other.
  UnzoomedAxes Unzoomed() const {
    T2K_ASSERT(divisor_ == 1);
    return UnzoomedAxes({clip_.xMin, clip_.yMin}, originX_, originY_);
  }
  ZoomedAxes Zoomed() const {
    T2K_ASSERT(divisor_ != 1 && available_);
    return ZoomedAxes(table_.Data(), filled_, {clip_.xMin, clip_.yMin}, originX_, originY_);
  }

  // The quotient of an offset u from the window's corner: u itself at divisor 1, else the entry
  // SetZoom wrote. False when the table cannot give it (unavailable, or u past FilledEntries()).
  bool Quotient(std::uint32_t u, std::uint16_t& q) const;
  // u / divisor for any u: the table's entry where there is one, else the same quotient worked
  // out (a bitmap reaching far outside a zoomed window). Divisor not 0.
  std::uint32_t QuotientOrDivide(std::uint32_t u) const;

  // Points that may lie outside Window(), placed by the same formula:
  //  - Place: any host point, the sums wrapping as the host's do; past the entries SetZoom
  //    filled the quotient is worked out, rounded toward zero for a negative offset. The point
  //    may land off the screen (a bitmap's corner left of or above the window).
  //  - PlaceInTable: a point right of and below the window's corner whose offsets have entries,
  //    the sums in 32 bits so that a point off the screen stays off it; false for any other.
  ScreenPoint Place(std::int16_t x, std::int16_t y) const {
    return divisor_ == 1 ? Map(x, y) : PlaceZoomed(x, y);
  }
  bool PlaceInTable(std::int16_t x, std::int16_t y, std::int32_t& sx, std::int32_t& sy) const;

  // The unzoomed placement of scan-converted spans, in 32 bits (the host's word is the low 16).
  std::int32_t UnzoomedX(std::int32_t x) const { return x - clip_.xMin + originX_; }
  std::int32_t UnzoomedY(std::int32_t y) const { return y - clip_.yMin + originY_; }

  // The host rows of an EdgeTable, reckoned at zoom 1: from the window's top, less the rows that
  // would land above screen row 0, down to clipYMin + min(clipYMax - clipYMin, 399 - originY).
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

// Plots host (x, y) when the drawable window contains it.
inline void PlotPoint(Driver& driver, const ScreenMap& map, std::int16_t x, std::int16_t y) {
  if (!map.Window().Contains(x, y)) return;
  const ScreenPoint p = map.Map(x, y);
  RasterPoint(driver, p.x, p.y);
}

}  // namespace t2k
