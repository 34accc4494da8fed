#include "lines/lines.hpp"

#include <algorithm>
#include <utility>

#include "base/fast_paths.hpp"
#include "lines/clip_line.hpp"
#include "raster/raster.hpp"
#include "screen/screen_map.hpp"

namespace t2k {
namespace {

struct Segment {
  HostPoint p1;
  HostPoint p2;
};

// The line from the CurrentPosition by (dx, dy), after moving the CurrentPosition to its far end:
// the position moves even when nothing of the line is visible.
Segment StartRelative(DriverState& s, std::int16_t dx, std::int16_t dy) {
  const HostPoint p1{s.currentX, s.currentY};
  const HostPoint p2 = Moved(p1, dx, dy);
  s.currentX = p2.x;
  s.currentY = p2.y;
  return {p1, p2};
}

// Clips a column (x fixed, ends a and b in either order) or, with the axes exchanged, a row:
// rejects it when the fixed coordinate or the whole run lies outside the window, else leaves the
// run ordered (a <= b) and clamped to the window.
bool ClampRun(std::int16_t fixed, std::int16_t fixedMin, std::int16_t fixedMax, std::int16_t& a,
              std::int16_t& b, std::int16_t runMin, std::int16_t runMax) {
  if (fixed < fixedMin || fixed > fixedMax) return false;
  const std::int16_t lo = std::min(a, b);
  const std::int16_t hi = std::max(a, b);
  if (lo > runMax || hi < runMin) return false;
  a = std::max(lo, runMin);
  b = std::min(hi, runMax);
  return true;
}

// Both ends inside the window (not empty), in one test: every difference to an edge is at least
// 0, so no sign bit is set in any of them.
bool BothInside(const HostRect& w, HostPoint a, HostPoint b) {
  const std::int32_t signs = (std::int32_t{a.x} - w.xMin) | (std::int32_t{w.xMax} - a.x) |
                             (std::int32_t{a.y} - w.yMin) | (std::int32_t{w.yMax} - a.y) |
                             (std::int32_t{b.x} - w.xMin) | (std::int32_t{w.xMax} - b.x) |
                             (std::int32_t{b.y} - w.yMin) | (std::int32_t{w.yMax} - b.y);
  return signs >= 0;
}

// Both ends' screen points at zoom 1 when both lie inside the window: each end's test and screen
// point are the divisor-1 map's (UnzoomedCoordinate), without building the map. True with `a`
// and `b` set then.
[[gnu::always_inline]] inline bool UnzoomedEndsInside(const DriverState& s, std::int16_t x1,
                                                      std::int16_t y1, std::int16_t x2,
                                                      std::int16_t y2, ScreenPoint& a,
                                                      ScreenPoint& b) {
  std::int32_t outside = 0;
  const auto x = [&s, &outside](std::int16_t c) {
    return static_cast<std::int16_t>(
        UnzoomedCoordinate(c, s.clipXMin, s.clipXMax, s.originX, kMaxX, outside));
  };
  const auto y = [&s, &outside](std::int16_t c) {
    return static_cast<std::int16_t>(
        UnzoomedCoordinate(c, s.clipYMin, s.clipYMax, s.originY, kMaxY, outside));
  };
  a = {x(x1), y(y1)};
  b = {x(x2), y(y2)};
  return outside >= 0;
}

// A sloped line at zoom 1 with both ends inside the window, drawn without building the screen
// map: the line needs no clipping, and DrawLineRel would leave the CurrentPosition at (x2, y2).
// The mapped ends differ in both coordinates, as the host's do, so RasterLine takes them in
// either order. True when it drew the line.
bool DrawUnzoomedInside(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                        std::int16_t y2) {
  DriverState& s = driver.state;
  if (s.zoomDivisor != 1 || x1 == x2 || y1 == y2) return false;
  ScreenPoint a, b;
  if (!UnzoomedEndsInside(s, x1, y1, x2, y2, a, b)) return false;
  s.currentX = x2;
  s.currentY = y2;
  RasterLine(driver, a.x, a.y, b.x, b.y);
  return true;
}

// The same for a dashed line, of any slope: RasterDashedLine orders its ends itself, and the
// divisor-1 map sends distinct ends to distinct points.
bool DrawDashedUnzoomedInside(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                              std::int16_t y2) {
  DriverState& s = driver.state;
  if (s.zoomDivisor != 1) return false;
  ScreenPoint a, b;
  if (!UnzoomedEndsInside(s, x1, y1, x2, y2, a, b)) return false;
  s.currentX = x2;
  s.currentY = y2;
  if (a == b) {
    RasterPoint(driver, a.x, a.y);  // one pixel, whatever the pattern
  } else {
    RasterDashedLine(driver, a.x, a.y, b.x, b.y);
  }
  return true;
}

// DrawDashedLineRel past its zoom-1 test.
void DrawDashedLineRelMapped(Driver& driver, std::int16_t dx, std::int16_t dy) {
  Segment line = StartRelative(driver.state, dx, dy);
  const ScreenMap map(driver);
  if (map.Window().Empty()) return;
  if (!(kNativeFastPaths && BothInside(map.Window(), line.p1, line.p2)) &&
      !ClipLine(map.Window(), line.p1, line.p2)) {
    return;
  }
  const ScreenPoint a = map.Map(line.p1);
  const ScreenPoint b = map.Map(line.p2);
  if (a == b) {
    RasterPoint(driver, a.x, a.y);  // one pixel, whatever the pattern
    return;
  }
  RasterDashedLine(driver, a.x, a.y, b.x, b.y);
}

}  // namespace

void DrawLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (kNativeFastPaths && DrawUnzoomedInside(driver, x1, y1, x2, y2)) return;
  driver.state.currentX = x1;
  driver.state.currentY = y1;
  if constexpr (kNativeFastPaths) {  // past DrawLineRel's test, which this line just failed
    DrawLineRelWith(driver, ScreenMap(driver), Sub16(x2, x1), Sub16(y2, y1));
  } else {
    DrawLineRel(driver, Sub16(x2, x1), Sub16(y2, y1));
  }
}

void DrawLineRel(Driver& driver, std::int16_t dx, std::int16_t dy) {
  const std::int16_t x = driver.state.currentX;
  const std::int16_t y = driver.state.currentY;
  if (kNativeFastPaths && DrawUnzoomedInside(driver, x, y, Add16(x, dx), Add16(y, dy))) return;
  DrawLineRelWith(driver, ScreenMap(driver), dx, dy);
}

void DrawLineWith(Driver& driver, const ScreenMap& map, std::int16_t x1, std::int16_t y1,
                  std::int16_t x2, std::int16_t y2) {
  driver.state.currentX = x1;
  driver.state.currentY = y1;
  DrawLineRelWith(driver, map, Sub16(x2, x1), Sub16(y2, y1));
}

void DrawLineRelWith(Driver& driver, const ScreenMap& map, std::int16_t dx, std::int16_t dy) {
  Segment line = StartRelative(driver.state, dx, dy);
  const HostRect& window = map.Window();
  if (window.Empty()) return;
  HostPoint& p1 = line.p1;
  HostPoint& p2 = line.p2;
  if (dx == 0) {
    if (!ClampRun(p1.x, window.xMin, window.xMax, p1.y, p2.y, window.yMin, window.yMax)) return;
  } else if (dy == 0) {
    if (!ClampRun(p1.y, window.yMin, window.yMax, p1.x, p2.x, window.xMin, window.xMax)) return;
  } else if (!(kNativeFastPaths && BothInside(window, p1, p2)) && !ClipLine(window, p1, p2)) {
    // A sloped line with both ends inside needs no clipping (ClipLine would leave it as it is):
    // natively one test stands for the passes of ClipLine; the image clips every line.
    return;
  }
  DrawScreenSegment(driver, map.Map(p1), map.Map(p2));
}

void DrawDashedLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2) {
  if (kNativeFastPaths && DrawDashedUnzoomedInside(driver, x1, y1, x2, y2)) return;
  driver.state.currentX = x1;
  driver.state.currentY = y1;
  if constexpr (kNativeFastPaths) {  // past DrawDashedLineRel's test, which this line just failed
    DrawDashedLineRelMapped(driver, Sub16(x2, x1), Sub16(y2, y1));
  } else {
    DrawDashedLineRel(driver, Sub16(x2, x1), Sub16(y2, y1));
  }
}

// Every dashed line, rows and columns included, is clipped as a sloped line is (ClipLine, or
// nothing when both ends are inside); RasterDashedLine orders its ends itself and starts the
// pattern at the visible end with the smaller major coordinate.
void DrawDashedLineRel(Driver& driver, std::int16_t dx, std::int16_t dy) {
  const std::int16_t x = driver.state.currentX;
  const std::int16_t y = driver.state.currentY;
  if (kNativeFastPaths && DrawDashedUnzoomedInside(driver, x, y, Add16(x, dx), Add16(y, dy))) {
    return;
  }
  DrawDashedLineRelMapped(driver, dx, dy);
}

}  // namespace t2k
