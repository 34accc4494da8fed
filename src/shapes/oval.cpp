#include "shapes/oval.hpp"

#include "lines/lines.hpp"
#include "raster/span.hpp"
#include "raster/tables.hpp"
#include "screen/screen_map.hpp"
#include "screen/word16.hpp"
#include "shapes/point_list.hpp"
#include "shapes/track.hpp"

namespace t2k {
namespace {

enum class Kind { Circle, Wide, Tall };

// The midpoint circle state of the first octant, all in 16-bit arithmetic. The loop ends after
// at most r steps (px grows by one a step and py never grows), so every call is bounded.
struct Midpoint {
  std::int16_t px = 0;
  std::int16_t py = 0;
  std::int16_t d = 0;      // decision value
  std::int16_t incE = 3;   // 2 px + 3
  std::int16_t incSE = 0;  // 2 (px - py) + 5

  explicit Midpoint(std::int16_t r)
      : py(r), d(Sub16(1, r)), incSE(static_cast<std::int16_t>(5 - 2 * std::int32_t{r})) {}

  // Takes one step; returns true for a south-east step.
  bool Step() {
    const bool southEast = d >= 0;
    if (!southEast) {
      d = Add16(d, incE);
      incE = Add16(incE, 2);
      incSE = Add16(incSE, 2);
    } else {
      d = Add16(d, incSE);
      incE = Add16(incE, 2);
      incSE = Add16(incSE, 4);
      py = Sub16(py, 1);
    }
    px = Add16(px, 1);
    return southEast;
  }
};

// Whether the box of half-sizes (rx, ry) round (x, y) lies inside the drawable window at zoom 1.
// Every point an oval of these radii plots, and every span a filled circle draws, lies in that
// box, so nothing of it is clipped: each point and span maps to the screen by one offset from
// the mapped centre, with no 16-bit wrap (the window lies on the screen).
bool InsideAtZoomOne(const ScreenMap& map, std::int16_t x, std::int16_t y, std::int16_t rx,
                     std::int16_t ry) {
  const DrawWindow& w = map.Window();
  if (map.Divisor() != 1 || w.empty) return false;
  const std::int32_t cx = x;
  const std::int32_t cy = y;
  return cx - rx >= w.xMin && cx + rx <= w.xMax && cy - ry >= w.yMin && cy + ry <= w.yMax;
}

// The outline's points written straight into the frame buffer, when the whole oval is inside the
// window at zoom 1 (InsideAtZoomOne). It plots the same points in the same order as
// PlotEightWay through PlotRelativePoint: no point would be dropped, and each maps to the mapped
// centre plus its offset. The order and the repeats matter in XOR mode, and are kept.
template <CombineOp Op>
void FastOutlinePoints(FrameBytes frame, ScreenPoint c, Kind kind, std::int16_t d, std::int16_t r) {
  const int sx = kind == Kind::Wide ? d : 0;
  const int sy = kind == Kind::Tall ? d : 0;
  const auto plot = [&](int ox, int oy) {
    const auto px = static_cast<unsigned>(c.x + ox);
    const auto py = static_cast<unsigned>(c.y + oy);
    Combine<Op>(frame[RowTable[py] + (px >> 3)], BitMask[px & 7]);
  };
  const auto eight = [&](int px, int py) {
    plot(px + sx, py + sy);
    plot(py + sx, px + sy);
    plot(py + sx, -px - sy);
    plot(-py - sx, -px - sy);
    plot(-py - sx, px + sy);
    plot(px + sx, -py - sy);
    plot(-px - sx, -py - sy);
    plot(-px - sx, py + sy);
  };
  Midpoint m(r);
  do {
    eight(m.px, m.py);
    m.Step();
  } while (m.px < m.py);
  if (m.px == m.py) eight(m.px, m.py);
}

void PlotEightWay(Driver& driver, const ScreenMap& map, Kind kind, std::int16_t d, std::int16_t px,
                  std::int16_t py) {
  const std::int16_t sx = kind == Kind::Wide ? d : std::int16_t{0};
  const std::int16_t sy = kind == Kind::Tall ? d : std::int16_t{0};
  const auto neg = [](std::int16_t v) { return Sub16(0, v); };
  // The wide stadium shifts every point outward along x, the tall one along y.
  const auto plot = [&](std::int16_t ox, std::int16_t oy, bool right, bool down) {
    PlotRelativePoint(driver, map, right ? Add16(ox, sx) : Sub16(ox, sx),
                      down ? Add16(oy, sy) : Sub16(oy, sy));
  };
  plot(px, py, true, true);
  plot(py, px, true, true);
  plot(py, neg(px), true, false);
  plot(neg(py), neg(px), false, false);
  plot(neg(py), px, false, true);
  plot(px, neg(py), true, false);
  plot(neg(px), neg(py), false, false);
  plot(neg(px), py, false, true);
}

void DrawOutline(Driver& driver, const ScreenMap& map, std::int16_t x, std::int16_t y,
                 std::int16_t rx, std::int16_t ry, Kind kind, std::int16_t r, std::int16_t d) {
  DriverState& s = driver.state;
  if (kind == Kind::Wide) {
    DrawLineMapped(driver, map, Sub16(x, d), Add16(y, ry), Add16(x, d), Add16(y, ry));
    DrawLineMapped(driver, map, Sub16(x, d), Sub16(y, ry), Add16(x, d), Sub16(y, ry));
  } else if (kind == Kind::Tall) {
    DrawLineMapped(driver, map, Add16(x, rx), Sub16(y, d), Add16(x, rx), Add16(y, d));
    DrawLineMapped(driver, map, Sub16(x, rx), Sub16(y, d), Sub16(x, rx), Add16(y, d));
  }
  s.currentX = x;
  s.currentY = y;

  if (kNativeFastPaths && InsideAtZoomOne(map, x, y, rx, ry)) {
    const ScreenPoint c = map.Map(x, y);
    WithCombineOp(driver.state.combineOp, [&](auto op) {
      FastOutlinePoints<decltype(op)::value>(driver.FrameBuffer(), c, kind, d, r);
    });
    return;
  }
  Midpoint m(r);
  do {
    PlotEightWay(driver, map, kind, d, m.px, m.py);
    m.Step();
  } while (m.px < m.py);
  if (m.px == m.py) PlotEightWay(driver, map, kind, d, m.px, m.py);
}

// The filled circle's spans written straight into the frame buffer, when the whole circle is
// inside the window at zoom 1 (InsideAtZoomOne). DrawFilledCircle draws each span with DrawLine:
// a row, which nothing clips and which maps to the mapped centre's row and columns plus the
// span's offsets, handed to RasterLine's row path (a span of one pixel is RasterPoint's pixel).
// This writes the same spans in the same order, repeats included (they matter in XOR mode), and
// leaves the CurrentPosition where the last DrawLine leaves it: that span's right end.
template <CombineOp Op>
HostPoint FastFilledCircle(FrameBytes frame, ScreenPoint c, std::int16_t x, std::int16_t y,
                           std::int16_t r) {
  HostPoint last{};
  const auto span = [&](int half, int dy) {
    const auto row = static_cast<unsigned>(c.y + dy);
    const auto left = static_cast<unsigned>(c.x - half);
    WriteSpan<CombineWriter<Op>>(frame, RowTable[row] + (left >> 3), left,
                                 static_cast<unsigned>(c.x + half));
    last = {Add16(x, half), Add16(y, dy)};
  };
  Midpoint m(r);
  do {
    const std::int16_t px = m.px;
    const std::int16_t py = m.py;
    span(py, px);
    span(py, -px);
    if (m.d >= 0) {
      span(px, py);
      span(px, -py);
    }
    m.Step();
  } while (m.px < m.py);
  if (m.px == m.py) {
    span(m.py, m.px);
    span(m.py, -m.px);
  }
  return last;
}

// Spans are scaled by the zoom divisor before the pipeline divides by it, so the filled circle
// keeps r pixels of radius on the screen at every zoom.
void DrawFilledCircle(Driver& driver, const ScreenMap& map, std::int16_t x, std::int16_t y,
                      std::int16_t r) {
  if (kFastPaths && InsideAtZoomOne(map, x, y, r, r)) {
    const ScreenPoint c = map.Map(x, y);
    HostPoint last{};
    WithCombineOp(driver.state.combineOp, [&](auto op) {
      last = FastFilledCircle<decltype(op)::value>(driver.FrameBuffer(), c, x, y, r);
    });
    driver.state.currentX = last.x;
    driver.state.currentY = last.y;
    return;
  }
  const auto z = static_cast<std::int16_t>(driver.state.zoomDivisor);
  const auto scale = [z](std::int16_t v) { return Mul16(v, z); };
  const auto across = [&](std::int16_t px, std::int16_t py) {
    const std::int16_t a = scale(px);
    const std::int16_t b = scale(py);
    DrawLineMapped(driver, map, Sub16(x, b), Add16(y, a), Add16(x, b), Add16(y, a));
    DrawLineMapped(driver, map, Sub16(x, b), Sub16(y, a), Add16(x, b), Sub16(y, a));
  };
  const auto cap = [&](std::int16_t px, std::int16_t py) {
    const std::int16_t a = scale(px);
    const std::int16_t b = scale(py);
    DrawLineMapped(driver, map, Sub16(x, a), Add16(y, b), Add16(x, a), Add16(y, b));
    DrawLineMapped(driver, map, Sub16(x, a), Sub16(y, b), Add16(x, a), Sub16(y, b));
  };
  Midpoint m(r);
  do {
    const std::int16_t px = m.px;
    const std::int16_t py = m.py;
    across(px, py);
    if (m.d >= 0) cap(px, py);
    m.Step();
  } while (m.px < m.py);
  if (m.px == m.py) across(m.px, m.py);
}

}  // namespace

void DrawOvalStyled(Driver& driver, std::int16_t x, std::int16_t y, std::int16_t rx,
                    std::int16_t ry, OvalFill fill) {
  DriverState& s = driver.state;
  s.currentX = x;
  s.currentY = y;
  const ScreenMap map(driver);
  if (map.Clip().Misses(Sub16(x, rx), Sub16(y, ry), Add16(x, rx), Add16(y, ry))) return;
  // A negative radius means no shape: it is drawn as nothing, like a zero radius.
  if (rx <= 0 || ry <= 0) return;

  const Kind kind = rx == ry ? Kind::Circle : (rx > ry ? Kind::Wide : Kind::Tall);
  const std::int16_t r = kind == Kind::Wide ? ry : rx;
  const std::int16_t d = kind == Kind::Wide ? Sub16(rx, ry) : Sub16(ry, rx);

  if (fill == OvalFill::Outline) {
    DrawOutline(driver, map, x, y, rx, ry, kind, r, d);
  } else if (kind == Kind::Circle) {
    DrawFilledCircle(driver, map, x, y, r);
  } else if (kind == Kind::Wide) {
    DrawTrackStyled(driver, Sub16(x, d), y, Add16(x, d), y, Add16(Add16(ry, ry), 1),
                    TrackStyle::RoundEnds);
  } else {
    DrawTrackStyled(driver, x, Sub16(y, d), x, Add16(y, d), Add16(Add16(rx, rx), 1),
                    TrackStyle::RoundEnds);
  }
}

void DrawOval(Driver& driver, std::int16_t x, std::int16_t y, std::int16_t rx, std::int16_t ry,
              std::uint8_t fill) {
  DrawOvalStyled(driver, x, y, rx, ry, OvalFillOf(fill));
}

void DrawOvalRel(Driver& driver, std::int16_t dx, std::int16_t dy, std::int16_t rx, std::int16_t ry,
                 std::uint8_t fill) {
  const DriverState& s = driver.state;
  DrawOval(driver, Add16(s.currentX, dx), Add16(s.currentY, dy), rx, ry, fill);
}

}  // namespace t2k
