#include "shapes/track.hpp"

#include <algorithm>

#include "lines/lines.hpp"
#include "lines/rectangles.hpp"
#include "screen/screen_map.hpp"
#include "screen/word16.hpp"
#include "shapes/edge_table.hpp"
#include "shapes/oval.hpp"
#include "shapes/roots.hpp"

namespace t2k {
namespace {

// rnd(p, L) div 2: the quotient rounded up when twice the remainder reaches L (signed 16-bit
// test), then halved with an arithmetic shift.
std::int16_t HalfRounded(std::int32_t p, std::uint16_t length) {
  const std::int32_t l = length;
  std::int32_t q = p / l;
  const auto twiceRemainder = static_cast<std::int16_t>((p % l) * 2);
  if (twiceRemainder >= static_cast<std::int16_t>(length)) ++q;
  return static_cast<std::int16_t>(static_cast<std::int16_t>(q) >> 1);
}

struct Corners {
  HostPoint p0, p1, p2, p3;
};

// DrawLineWith, left out when the segment is a 45-degree diagonal (or a point) whose line has no
// point in the window. Clipping such a segment moves its ends only to points of its own line (the
// slope of +-1 makes every intersection exact), so it would be rejected and draw nothing; the
// CurrentPosition it would have left is overwritten by the lines that follow.
[[gnu::noinline]] void DrawDiagonalSide(Driver& driver, const ScreenMap& map, std::int16_t xa,
                                        std::int16_t ya, std::int16_t xb, std::int16_t yb) {
  const HostRect& w = map.Window();
  const std::int32_t ex = xb - xa;
  const std::int32_t ey = yb - ya;
  // c = xa -+ ya against the least and greatest x -+ y of the window.
  std::int32_t c = xa;
  std::int32_t lo = w.xMin;
  std::int32_t hi = w.xMax;
  if (ex == ey) {
    c -= ya;
    lo -= w.yMax;
    hi -= w.yMin;
  } else if (ex == -ey) {
    c += ya;
    lo += w.yMin;
    hi += w.yMax;
  } else {
    lo = c;
    hi = c;
  }
  if (c < lo || c > hi) return;
  DrawLineWith(driver, map, xa, ya, xb, yb);
}

void DrawDiagonalBody(Driver& driver, const ScreenMap& map, std::int16_t x1, std::int16_t y1,
                      std::int16_t x2, std::int16_t y2, std::int16_t ox, std::int16_t oy) {
  const std::int16_t sx = Sub16(0, Sign16(ox));
  const std::int16_t sy = Sub16(0, Sign16(oy));
  std::int16_t u = ox;
  std::int16_t v = oy;
  // v starts at +-k and moves one unit towards 0 each pass: k passes, or one when k is 0. Only the
  // sides that can meet the window are clipped and drawn.
  do {
    DrawDiagonalSide(driver, map, Sub16(x1, u), Sub16(Sub16(y1, v), sy), Sub16(Sub16(x2, u), sx),
                     Sub16(y2, v));
    DrawDiagonalSide(driver, map, Sub16(x1, u), Sub16(y1, v), Sub16(x2, u), Sub16(y2, v));
    DrawDiagonalSide(driver, map, Add16(Add16(x1, u), sx), Add16(y1, v), Add16(x2, u),
                     Add16(Add16(y2, v), sy));
    DrawDiagonalSide(driver, map, Add16(x1, u), Add16(y1, v), Add16(x2, u), Add16(y2, v));
    u = Add16(u, sx);
    v = Add16(v, sy);
  } while (v != 0);
  DrawLineWith(driver, map, x1, y1, x2, y2);
}

void ScanConvert(Driver& driver, const ScreenMap& map, const Corners& c) {
  EdgeTable table(driver, map);
  if (table.Empty()) return;
  table.Clear();
  table.WalkEdge(c.p0.x, c.p0.y, c.p2.x, c.p2.y);
  table.WalkEdge(c.p0.x, c.p0.y, c.p1.x, c.p1.y);
  table.WalkEdge(c.p1.x, c.p1.y, c.p3.x, c.p3.y);
  table.WalkEdge(c.p2.x, c.p2.y, c.p3.x, c.p3.y);
  table.DrawSpans();
}

// The corner box against the window's columns and its rows down to the last table row.
bool OutsideWindow(const ScreenMap& map, const Corners& c) {
  const std::int16_t xs[] = {c.p0.x, c.p1.x, c.p2.x, c.p3.x};
  const std::int16_t ys[] = {c.p0.y, c.p1.y, c.p2.y, c.p3.y};
  return map.Clip().Misses(*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
                           *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4),
                           map.LastTableRow());
}

void DrawTrackShape(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2, std::int16_t width, TrackStyle style) {
  const auto w = static_cast<std::int16_t>(width | 1);
  const auto h = static_cast<std::int16_t>(w >> 1);
  const std::int16_t dx = Sub16(x2, x1);
  const std::int16_t dy = Sub16(y2, y1);

  enum class Form { Straight, Diagonal45, General } form = Form::General;
  Corners c;
  const ScreenMap map(driver);
  std::int16_t ox = 0;
  std::int16_t oy = 0;
  if (dy == 0) {
    form = Form::Straight;
    c = {{x1, Add16(y1, h)}, {x1, Sub16(y1, h)}, {x2, Add16(y1, h)}, {x2, Sub16(y1, h)}};
  } else if (dx == 0) {
    form = Form::Straight;
    c = {{Sub16(x1, h), y1}, {Add16(x1, h), y1}, {Sub16(x1, h), y2}, {Add16(x1, h), y2}};
  } else {
    if (Abs16(dx) == Abs16(dy)) {
      form = Form::Diagonal45;
      // 7071 / 10000 stands for 1 / sqrt(2).
      const std::uint32_t wide = static_cast<std::uint16_t>(w);
      const auto k = static_cast<std::int16_t>(
          static_cast<std::int16_t>((wide * 7071u + 5000u) / 10000u) >> 1);
      ox = dy > 0 ? k : Sub16(0, k);
      oy = dx > 0 ? Sub16(0, k) : k;
    } else {
      const std::uint16_t length = TrackLength(dx, dy);
      const std::int16_t a = HalfRounded(std::int32_t{w} * Abs16(dy), length);
      const std::int16_t b = HalfRounded(std::int32_t{w} * Abs16(dx), length);
      ox = dy > 0 ? a : Sub16(0, a);
      oy = dx > 0 ? Sub16(0, b) : b;
    }
    c = {{Add16(x1, ox), Add16(y1, oy)},
         {Sub16(x1, ox), Sub16(y1, oy)},
         {Add16(x2, ox), Add16(y2, oy)},
         {Sub16(x2, ox), Sub16(y2, oy)}};
    if (OutsideWindow(map, c)) return;
  }

  if (style == TrackStyle::Outline) {
    DrawLineWith(driver, map, c.p0.x, c.p0.y, c.p1.x, c.p1.y);
    DrawLineWith(driver, map, c.p0.x, c.p0.y, c.p2.x, c.p2.y);
    DrawLineWith(driver, map, c.p3.x, c.p3.y, c.p1.x, c.p1.y);
    DrawLineWith(driver, map, c.p3.x, c.p3.y, c.p2.x, c.p2.y);
    return;
  }
  switch (form) {
    case Form::Straight:
      FillRect(driver, std::min(c.p0.x, c.p3.x), std::min(c.p0.y, c.p3.y), std::max(c.p0.x, c.p3.x),
               std::max(c.p0.y, c.p3.y));
      break;
    case Form::Diagonal45:
      DrawDiagonalBody(driver, map, x1, y1, x2, y2, ox, oy);
      break;
    case Form::General:
      ScanConvert(driver, map, c);
      break;
  }
  if (style == TrackStyle::RoundEnds) {
    const auto r = static_cast<std::int16_t>(static_cast<std::uint16_t>(w) >> 1);
    if (r >= 2) {
      DrawOvalStyled(driver, x2, y2, r, r, OvalFill::Filled);
      DrawOvalStyled(driver, x1, y1, r, r, OvalFill::Filled);
    }
  }
}

}  // namespace

void DrawTrackStyled(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                     std::int16_t y2, std::int16_t width, TrackStyle style) {
  DrawTrackShape(driver, x1, y1, x2, y2, width, style);
  driver.state.currentX = x2;
  driver.state.currentY = y2;
}

// A negative width is no band: nothing is drawn, as for a negative radius or crosshair size. The
// CurrentPosition still becomes (x2, y2), as after every track, drawn or rejected. (Filled
// stadiums call DrawTrackStyled directly, so their widths of 2r + 1 are drawn as before.)
void DrawTrack(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               std::int16_t width, std::uint8_t flags) {
  if (width < 0) {
    driver.state.currentX = x2;
    driver.state.currentY = y2;
    return;
  }
  DrawTrackStyled(driver, x1, y1, x2, y2, width, TrackStyleOf(flags));
}

void DrawTrackRel(Driver& driver, std::int16_t dx, std::int16_t dy, std::int16_t width,
                  std::uint8_t flags) {
  const std::int16_t x = driver.state.currentX;
  const std::int16_t y = driver.state.currentY;
  DrawTrack(driver, x, y, Add16(x, dx), Add16(y, dy), width, flags);
}

}  // namespace t2k
