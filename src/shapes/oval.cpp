#include "shapes/oval.hpp"

#include "lines/lines.hpp"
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
    DrawLine(driver, Sub16(x, d), Add16(y, ry), Add16(x, d), Add16(y, ry));
    DrawLine(driver, Sub16(x, d), Sub16(y, ry), Add16(x, d), Sub16(y, ry));
  } else if (kind == Kind::Tall) {
    DrawLine(driver, Add16(x, rx), Sub16(y, d), Add16(x, rx), Add16(y, d));
    DrawLine(driver, Sub16(x, rx), Sub16(y, d), Sub16(x, rx), Add16(y, d));
  }
  s.currentX = x;
  s.currentY = y;

  Midpoint m(r);
  do {
    PlotEightWay(driver, map, kind, d, m.px, m.py);
    m.Step();
  } while (m.px < m.py);
  if (m.px == m.py) PlotEightWay(driver, map, kind, d, m.px, m.py);
}

// Spans are scaled by the zoom divisor before the pipeline divides by it, so the filled circle
// keeps r pixels of radius on the screen at every zoom.
void DrawFilledCircle(Driver& driver, std::int16_t x, std::int16_t y, std::int16_t r) {
  const auto z = static_cast<std::int16_t>(driver.state.zoomDivisor);
  const auto scale = [z](std::int16_t v) { return Mul16(v, z); };
  const auto across = [&](std::int16_t px, std::int16_t py) {
    const std::int16_t a = scale(px);
    const std::int16_t b = scale(py);
    DrawLine(driver, Sub16(x, b), Add16(y, a), Add16(x, b), Add16(y, a));
    DrawLine(driver, Sub16(x, b), Sub16(y, a), Add16(x, b), Sub16(y, a));
  };
  const auto cap = [&](std::int16_t px, std::int16_t py) {
    const std::int16_t a = scale(px);
    const std::int16_t b = scale(py);
    DrawLine(driver, Sub16(x, a), Add16(y, b), Add16(x, a), Add16(y, b));
    DrawLine(driver, Sub16(x, a), Sub16(y, b), Add16(x, a), Sub16(y, b));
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
    DrawFilledCircle(driver, x, y, r);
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
