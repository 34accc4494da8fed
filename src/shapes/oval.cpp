#include "shapes/oval.hpp"

#include <algorithm>

#include "base/fast_paths.hpp"
#include "lines/lines.hpp"
#include "raster/batches.hpp"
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

// The first octant of the midpoint circle of radius r: visit(px, py, southEast) for the point of
// each step, southEast telling whether the step from it goes south-east, and once more for the
// point on the diagonal when the walk ends there (southEast false).
template <class Visit>
void WalkOctant(std::int16_t r, Visit visit) {
  Midpoint m(r);
  do {
    visit(m.px, m.py, m.d >= 0);
    m.Step();
  } while (m.px < m.py);
  if (m.px == m.py) visit(m.px, m.py, false);
}

// The outline's points as offsets from the centre, in the order they are plotted: the eight
// reflections of each octant point, the wide stadium shifting every point outward along x by d,
// the tall one along y. The order and the repeats matter in XOR mode.
template <class Plot>
void OutlineOffsets(Kind kind, std::int16_t d, std::int16_t r, Plot plot) {
  const std::int32_t sx = kind == Kind::Wide ? d : 0;
  const std::int32_t sy = kind == Kind::Tall ? d : 0;
  WalkOctant(r, [&](std::int32_t px, std::int32_t py, bool) {
    plot(px + sx, py + sy);
    plot(py + sx, px + sy);
    plot(py + sx, -px - sy);
    plot(-py - sx, -px - sy);
    plot(-py - sx, px + sy);
    plot(px + sx, -py - sy);
    plot(-px - sx, -py - sy);
    plot(-px - sx, py + sy);
  });
}

// The same points on the screen, for the native driver: each step's four columns and four rows
// are clipped and mapped once and make its eight points, in the order and with the repeats of
// OutlineOffsets. Clipped, a column or row outside the window drops every point on it, as
// PlotRelativePoint drops each point outside it; unclipped, the whole oval lies inside.
struct Outline {
  std::int16_t x, y;  // the centre
  Kind kind;
  std::int16_t r, d;
};

template <bool kClipped, class Axes, class Plot>
void MappedOutlinePoints(const HostRect& window, const Axes& axes, Outline o, Plot plot) {
  const std::int32_t sx = o.kind == Kind::Wide ? o.d : 0;
  const std::int32_t sy = o.kind == Kind::Tall ? o.d : 0;
  const auto column = [&](std::int32_t ox) -> std::int32_t {
    const std::int16_t c = Add16(o.x, ox);
    if (kClipped && (c < window.xMin || c > window.xMax)) return -1;
    return axes.Column(c);
  };
  const auto row = [&](std::int32_t oy) -> std::int32_t {
    const std::int16_t c = Add16(o.y, oy);
    if (kClipped && (c < window.yMin || c > window.yMax)) return -1;
    return axes.Row(c);
  };
  const auto put = [&](std::int32_t c, std::int32_t rr) {
    if (!kClipped || (c | rr) >= 0) plot(c, rr);
  };
  WalkOctant(o.r, [&](std::int32_t px, std::int32_t py, bool) {
    const std::int32_t right = column(px + sx), farRight = column(py + sx);
    const std::int32_t left = column(-px - sx), farLeft = column(-py - sx);
    const std::int32_t low = row(py + sy), nearLow = row(px + sy);
    const std::int32_t high = row(-py - sy), nearHigh = row(-px - sy);
    put(right, low);
    put(farRight, nearLow);
    put(farRight, nearHigh);
    put(farLeft, nearHigh);
    put(farLeft, nearLow);
    put(right, high);
    put(left, high);
    put(left, low);
  });
}

template <bool kClipped, class Axes>
void PlotMappedOutline(Driver& driver, const HostRect& window, const Axes& axes, Outline o) {
  RasterPoints(driver, [&](auto plot) { MappedOutlinePoints<kClipped>(window, axes, o, plot); });
}

// Every outline but the zoom-1 one that nothing clips. Out of line, so that the zoom-1 outline's
// loop is compiled as it is without it.
[[gnu::noinline]] void DrawMappedOutline(Driver& driver, const ScreenMap& map, Outline o,
                                         std::int16_t rx, std::int16_t ry) {
  const HostRect window = map.Window();
  if (map.Divisor() == 1) {
    PlotMappedOutline<true>(driver, window, map.Unzoomed(), o);
  } else if (map.Holds(o.x, o.y, rx, ry)) {
    PlotMappedOutline<false>(driver, window, map.Zoomed(), o);
  } else {
    PlotMappedOutline<true>(driver, window, map.Zoomed(), o);
  }
}

// The filled circle's spans as pair(half, dy): the rows dy below and then dy above the centre,
// each from half left of it to half right, in the order they are drawn (one pair per step, one
// more before a south-east step). Rows repeat, which matters in XOR mode.
template <class Pair>
void FilledCircleSpans(std::int16_t r, Pair pair) {
  WalkOctant(r, [&](std::int32_t px, std::int32_t py, bool southEast) {
    pair(py, px);
    if (southEast) pair(px, py);
  });
}

// The offsets are at most 2 * 32,767 either way, so each 16-bit host sum is the offset's low 16
// bits added to the centre. When the whole oval is inside the window at zoom 1 no point is
// dropped and each maps to the mapped centre plus its offset, so the points go to the raster at
// once; otherwise each is clipped and mapped on its own.
void DrawOutline(Driver& driver, const ScreenMap& map, std::int16_t x, std::int16_t y,
                 std::int16_t rx, std::int16_t ry, Kind kind, std::int16_t r, std::int16_t d) {
  DriverState& s = driver.state;
  if (kind == Kind::Wide) {
    DrawLineWith(driver, map, Sub16(x, d), Add16(y, ry), Add16(x, d), Add16(y, ry));
    DrawLineWith(driver, map, Sub16(x, d), Sub16(y, ry), Add16(x, d), Sub16(y, ry));
  } else if (kind == Kind::Tall) {
    DrawLineWith(driver, map, Add16(x, rx), Sub16(y, d), Add16(x, rx), Add16(y, d));
    DrawLineWith(driver, map, Sub16(x, rx), Sub16(y, d), Sub16(x, rx), Add16(y, d));
  }
  s.currentX = x;
  s.currentY = y;

  if (kNativeFastPaths && map.HoldsAtZoomOne(x, y, rx, ry)) {
    const ScreenPoint c = map.Map(x, y);
    RasterPointsAround(driver, c.x, c.y, [&](auto plot) { OutlineOffsets(kind, d, r, plot); });
    return;
  }
  if (kNativeFastPaths && !map.Window().Empty()) {
    DrawMappedOutline(driver, map, {x, y, kind, r, d}, rx, ry);
    return;
  }
  OutlineOffsets(kind, d, r, [&](std::int32_t ox, std::int32_t oy) {
    PlotRelativePoint(driver, map, static_cast<std::int16_t>(ox), static_cast<std::int16_t>(oy));
  });
}

// The filled circle's rows as DrawLine draws them, for the native driver. Unclipped (zoomed,
// the whole circle inside the window) the offsets, at most r times the divisor, scale without a
// 16-bit wrap, and the two rows of a pair share their columns. Clipped, each row is the 16-bit
// host row and ends DrawLine is given, dropped when it misses the window and else cut to the
// window's columns. Either way a row's ends are mapped and ordered (the mapping never decreases
// but the host may change the table), as DrawLine orders them after mapping, and the
// CurrentPosition ends at the last row's right end.
template <class Axes>
void PutClippedCircle(Driver& driver, const HostRect& window, const Axes& axes, std::int16_t x,
                      std::int16_t y, std::int16_t r, std::int16_t z) {
  std::int16_t lastX = x;
  std::int16_t lastY = y;
  RasterSpans(driver, [&](auto put) {
    FilledCircleSpans(r, [&](std::int32_t half, std::int32_t dy) {
      const std::int16_t a = Mul16(static_cast<std::int16_t>(dy), z);
      const std::int16_t b = Mul16(static_cast<std::int16_t>(half), z);
      const std::int16_t x1 = Sub16(x, b);
      const std::int16_t x2 = Add16(x, b);
      const std::int16_t lo = std::max(std::min(x1, x2), window.xMin);
      const std::int16_t hi = std::min(std::max(x1, x2), window.xMax);
      if (lo <= hi) {
        const std::int32_t c1 = axes.Column(lo);
        const std::int32_t c2 = axes.Column(hi);
        for (const std::int16_t row : {Add16(y, a), Sub16(y, a)}) {
          if (row >= window.yMin && row <= window.yMax) {
            put(axes.Row(row), std::min(c1, c2), std::max(c1, c2));
          }
        }
      }
      lastX = x2;
      lastY = Sub16(y, a);
    });
  });
  driver.state.currentX = lastX;
  driver.state.currentY = lastY;
}

void PutZoomedCircle(Driver& driver, const ZoomedAxes& axes, std::int16_t x, std::int16_t y,
                     std::int16_t r, std::int32_t z) {
  std::int32_t lastHalf = 0;
  std::int32_t lastDy = 0;
  RasterSpanPairs(driver, [&](auto put) {
    FilledCircleSpans(r, [&](std::int32_t half, std::int32_t dy) {
      const std::int32_t a = dy * z;
      const std::int32_t b = half * z;
      const std::int32_t x1 = axes.Column(Add16(x, -b));
      const std::int32_t x2 = axes.Column(Add16(x, b));
      put(axes.Row(Add16(y, a)), axes.Row(Add16(y, -a)), std::min(x1, x2), std::max(x1, x2));
      lastHalf = b;
      lastDy = -a;
    });
  });
  driver.state.currentX = Add16(x, lastHalf);
  driver.state.currentY = Add16(y, lastDy);
}

// Every filled circle but the zoom-1 one that nothing clips. Out of line, so that the zoom-1
// circle is compiled as it is without it.
[[gnu::noinline]] void DrawMappedCircle(Driver& driver, const ScreenMap& map, std::int16_t x,
                                        std::int16_t y, std::int16_t r) {
  const HostRect window = map.Window();
  const std::int32_t z = map.Divisor();
  if (z == 1) {
    PutClippedCircle(driver, window, map.Unzoomed(), x, y, r, 1);
  } else if (map.Holds(x, y, r * z, r * z)) {
    PutZoomedCircle(driver, map.Zoomed(), x, y, r, z);
  } else {
    PutClippedCircle(driver, window, map.Zoomed(), x, y, r, static_cast<std::int16_t>(z));
  }
}

// Each span is drawn with DrawLine, its offsets scaled by the zoom divisor before the pipeline
// divides by it, so the filled circle keeps r pixels of radius on the screen at every zoom; the
// CurrentPosition ends at the last span's right end. When the whole circle is inside the window
// at zoom 1 each span is a row that nothing clips, mapping to the mapped centre's row and columns
// plus its offsets, so the spans go to the raster at once, as RasterLine's row path draws them,
// a pair of rows with the same columns at a time.
void DrawFilledCircle(Driver& driver, const ScreenMap& map, std::int16_t x, std::int16_t y,
                      std::int16_t r) {
  if (kFastPaths && map.HoldsAtZoomOne(x, y, r, r)) {
    const ScreenPoint c = map.Map(x, y);
    std::int32_t lastHalf = 0;
    std::int32_t lastDy = 0;
    RasterSpanPairs(driver, [&](auto put) {
      FilledCircleSpans(r, [&](std::int32_t half, std::int32_t dy) {
        put(c.y + dy, c.y - dy, c.x - half, c.x + half);
        lastHalf = half;
        lastDy = -dy;
      });
    });
    driver.state.currentX = Add16(x, lastHalf);
    driver.state.currentY = Add16(y, lastDy);
    return;
  }
  if (kNativeFastPaths && !map.Window().Empty()) {
    DrawMappedCircle(driver, map, x, y, r);
    return;
  }
  const auto z = static_cast<std::int16_t>(map.Divisor());
  FilledCircleSpans(r, [&](std::int32_t half, std::int32_t dy) {
    const std::int16_t a = Mul16(dy, z);
    const std::int16_t b = Mul16(half, z);
    DrawLineWith(driver, map, Sub16(x, b), Add16(y, a), Add16(x, b), Add16(y, a));
    DrawLineWith(driver, map, Sub16(x, b), Sub16(y, a), Add16(x, b), Sub16(y, a));
  });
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
