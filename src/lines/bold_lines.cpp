// Bold lines: three parallel solid lines one screen pixel apart, drawn with DrawLine and
// DrawLineRel so that they clip, zoom, combine and move the CurrentPosition like solid lines.
#include <array>

#include "base/fast_paths.hpp"
#include "lines/lines.hpp"
#include "raster/raster.hpp"
#include "screen/screen_map.hpp"
#include "screen/word16.hpp"

namespace t2k {
namespace {

struct BoldOffset {
  std::int8_t x;
  std::int8_t y;
};

// Host-unit offsets of the two side strokes of a sloped line, by direction class: stroke A's
// start and end, then stroke B's start and end. Rows 0..3 serve zoom 1; rows 4..7 hold the same
// offsets doubled for zoom 2, so the strokes still land one screen pixel away.
//
// In the 45-degree classes each side stroke runs on the neighbouring diagonal: one pixel longer
// than the centre line when dx > 0, one shorter when dx < 0.
enum BoldClass : std::uint8_t { kShallow, kSteep, kDiagonalOpposite, kDiagonalSame };
using BoldRow = std::array<BoldOffset, 4>;
constexpr std::array<BoldRow, 8> BoldOffsetTable{{
    {{{0, -1}, {0, -1}, {0, +1}, {0, +1}}},  // shallow: |dx| > |dy|
    {{{-1, 0}, {-1, 0}, {+1, 0}, {+1, 0}}},  // steep: |dx| < |dy|
    {{{-1, 0}, {0, -1}, {0, +1}, {+1, 0}}},  // 45 degrees, dx and dy of opposite signs
    {{{0, -1}, {+1, 0}, {-1, 0}, {0, +1}}},  // 45 degrees, dx and dy of the same sign
    {{{0, -2}, {0, -2}, {0, +2}, {0, +2}}},  // the same four rows for zoom 2
    {{{-2, 0}, {-2, 0}, {+2, 0}, {+2, 0}}},
    {{{-2, 0}, {0, -2}, {0, +2}, {+2, 0}}},
    {{{0, -2}, {+2, 0}, {-2, 0}, {0, +2}}},
}};

constexpr bool ZoomRowsAreDoubled() {
  for (std::size_t row = 0; row < 4; ++row) {
    for (std::size_t i = 0; i < 4; ++i) {
      const BoldOffset one = BoldOffsetTable[row][i];
      const BoldOffset two = BoldOffsetTable[row + 4][i];
      if (two.x != 2 * one.x || two.y != 2 * one.y) return false;
    }
  }
  return true;
}
static_assert(ZoomRowsAreDoubled());

// The class of the line from (x, y) to (x2, y2). Taken from the end points' own difference, so
// that ends more than 32,767 apart, which DrawLine joins exactly, are classed as that line.
BoldClass ClassOf(std::int16_t x, std::int16_t y, std::int16_t x2, std::int16_t y2) {
  const std::int32_t dx = std::int32_t{x2} - x;
  const std::int32_t dy = std::int32_t{y2} - y;
  if (Abs32(dx) > Abs32(dy)) return kShallow;
  if (Abs32(dx) < Abs32(dy)) return kSteep;
  return (dx < 0) != (dy < 0) ? kDiagonalOpposite : kDiagonalSame;
}

// Whether the ends of a shallow or steep line's three strokes, the side ones `apart` host units
// across it, all lie inside `w`, in one test: no difference to an edge is negative, so no sign
// bit is set in any of them.
[[gnu::always_inline]] inline bool StrokesInside(const HostRect& w, BoldClass cls,
                                                 std::int32_t apart, std::int16_t x, std::int16_t y,
                                                 std::int16_t x2, std::int16_t y2) {
  const std::int32_t ox = cls == kSteep ? apart : 0;
  const std::int32_t oy = cls == kShallow ? apart : 0;
  const auto margins = [&w, ox, oy](std::int32_t px, std::int32_t py) {
    return (px - ox - w.xMin) | (w.xMax - px - ox) | (py - oy - w.yMin) | (w.yMax - py - oy);
  };
  return (margins(x, y) | margins(x2, y2)) >= 0;
}

// The three strokes of a shallow or steep line at zoom 1 as one walk, when the ends of all three
// lie inside the window. The side strokes are then the centre line moved by one row (shallow) or
// one column (steep), none of the three is clipped, and the map moves them alike, so
// RasterLineTriple draws exactly their pixels. True when it drew them.
bool DrawThreeAsOne(Driver& driver, BoldClass cls, std::int16_t x, std::int16_t y, std::int16_t x2,
                    std::int16_t y2) {
  if ((cls != kShallow && cls != kSteep) || driver.state.zoomDivisor != 1) return false;
  HostRect w;  // the window of the state's screen map, at divisor 1
  if (!UnzoomedWindow(driver.state, w) || !StrokesInside(w, cls, 1, x, y, x2, y2)) return false;
  const ScreenPoint a = MapUnzoomed(driver.state, x, y);
  const ScreenPoint b = MapUnzoomed(driver.state, x2, y2);
  RasterLineTriple(driver, a.x, a.y, b.x, b.y);
  driver.state.currentX = x2;  // where the centre stroke, drawn last, leaves it
  driver.state.currentY = y2;
  return true;
}

// The same at divisor 2, where the side strokes lie 2 host units from the centre line, for a
// shallow or steep line whose three strokes lie inside the window: none is clipped, so each is
// the screen line between its mapped ends (DrawLineRelWith). When the map puts the side strokes'
// ends one pixel to either side of the centre's, across the screen line's major axis (the
// ZoomTable decides that, so the mapped ends are compared, not assumed), and the screen line is
// sloped and no exact diagonal, the three are RasterLineTriple's walk. Otherwise the three strokes
// are drawn as DrawLine draws them, through the one map. `map` is ScreenMap(driver).
void DrawThreeZoomed(Driver& driver, const ScreenMap& map, BoldClass cls, const BoldRow& row,
                     std::int16_t x, std::int16_t y, std::int16_t x2, std::int16_t y2) {
  if ((cls == kShallow || cls == kSteep) && !map.Window().Empty() &&
      StrokesInside(map.Window(), cls, 2, x, y, x2, y2)) {
    const ScreenPoint a = map.Map(x, y);
    const ScreenPoint b = map.Map(x2, y2);
    const ScreenPoint a1 = map.Map(Add16(x, row[0].x), Add16(y, row[0].y));
    const ScreenPoint b1 = map.Map(Add16(x2, row[1].x), Add16(y2, row[1].y));
    const ScreenPoint a2 = map.Map(Add16(x, row[2].x), Add16(y, row[2].y));
    const ScreenPoint b2 = map.Map(Add16(x2, row[3].x), Add16(y2, row[3].y));
    const std::int32_t sdx = Abs32(std::int32_t{b.x} - a.x);
    const std::int32_t sdy = Abs32(std::int32_t{b.y} - a.y);
    // The first side stroke's move from the centre, which the second must undo.
    const std::int32_t tx = std::int32_t{a1.x} - a.x;
    const std::int32_t ty = std::int32_t{a1.y} - a.y;
    const bool across = sdx > sdy ? tx == 0 && Abs32(ty) == 1 : ty == 0 && Abs32(tx) == 1;
    if (sdx != 0 && sdy != 0 && sdx != sdy && across && b1.x - b.x == tx && b1.y - b.y == ty &&
        a.x - a2.x == tx && a.y - a2.y == ty && b.x - b2.x == tx && b.y - b2.y == ty) {
      RasterLineTriple(driver, a.x, a.y, b.x, b.y);
      driver.state.currentX = x2;  // where the centre stroke, drawn last, leaves it
      driver.state.currentY = y2;
      return;
    }
  }
  DrawLineWith(driver, map, Add16(x, row[0].x), Add16(y, row[0].y), Add16(x2, row[1].x),
               Add16(y2, row[1].y));
  DrawLineWith(driver, map, Add16(x, row[2].x), Add16(y, row[2].y), Add16(x2, row[3].x),
               Add16(y2, row[3].y));
  DrawLineWith(driver, map, x, y, x2, y2);
}

}  // namespace

void DrawBoldLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                  std::int16_t y2) {
  driver.state.currentX = x1;
  driver.state.currentY = y1;
  DrawBoldLineRel(driver, Sub16(x2, x1), Sub16(y2, y1));
}

void DrawBoldLineRel(Driver& driver, std::int16_t dx, std::int16_t dy) {
  DriverState& s = driver.state;
  const std::uint16_t z = s.zoomDivisor;
  // Zoomed out by more than 2 (as a signed word), a bold line is a plain line.
  if (static_cast<std::int16_t>(z) > 2) {
    DrawLineRel(driver, dx, dy);
    return;
  }
  const std::int16_t x = s.currentX;
  const std::int16_t y = s.currentY;
  const auto back = static_cast<std::int16_t>(-dx);
  const auto up = static_cast<std::int16_t>(-dy);
  // Rows and columns: side strokes z host units away, the second drawn back to the start, and
  // the CurrentPosition moved between the strokes so the centre stroke comes last.
  if (dx == 0) {
    s.currentX = Sub16(x, z);
    DrawLineRel(driver, 0, dy);
    s.currentX = Add16(s.currentX, 2 * z);
    DrawLineRel(driver, 0, up);
    s.currentX = Sub16(s.currentX, z);
    DrawLineRel(driver, 0, dy);
    return;
  }
  if (dy == 0) {
    s.currentY = Sub16(y, z);
    DrawLineRel(driver, dx, 0);
    s.currentY = Add16(s.currentY, 2 * z);
    DrawLineRel(driver, back, 0);
    s.currentY = Sub16(s.currentY, z);
    DrawLineRel(driver, dx, 0);
    return;
  }
  const std::int16_t x2 = Add16(x, dx);
  const std::int16_t y2 = Add16(y, dy);
  const BoldClass cls = ClassOf(x, y, x2, y2);
  if (kNativeFastPaths && DrawThreeAsOne(driver, cls, x, y, x2, y2)) return;
  const BoldRow& row = BoldOffsetTable[cls + (z != 1 ? 4u : 0u)];
  if (kNativeFastPaths && z == 2) {
    DrawThreeZoomed(driver, ScreenMap(driver), cls, row, x, y, x2, y2);
    return;
  }
  DrawLine(driver, Add16(x, row[0].x), Add16(y, row[0].y), Add16(x2, row[1].x),
           Add16(y2, row[1].y));
  DrawLine(driver, Add16(x, row[2].x), Add16(y, row[2].y), Add16(x2, row[3].x),
           Add16(y2, row[3].y));
  DrawLine(driver, x, y, x2, y2);  // the centre line last: the CurrentPosition ends at (x2, y2)
}

}  // namespace t2k
