// The Bresenham walks the line primitives and the scan-line edge table share. Each puts its ends
// in a fixed order first (low x for the x-major walk, low y for the y-major one), so a line and
// its reverse visit the same points, and steps the minor axis only when the error is strictly
// positive. plot(x, y) sees every point once, from the low end on.
#pragma once

#include <cstdint>

namespace t2k {

struct WalkEnds {
  std::int32_t x1, y1, x2, y2;
};

constexpr std::int32_t WalkAbs(std::int32_t v) { return v < 0 ? -v : v; }

// i1 = 2*ady, e = 2*ady - adx, i2 = 2*ady - 2*adx.
template <class Plot>
void WalkXMajor(WalkEnds e, Plot plot) {
  if (e.x1 > e.x2) e = {e.x2, e.y2, e.x1, e.y1};
  const std::int32_t adx = e.x2 - e.x1;
  const std::int32_t ady = WalkAbs(e.y2 - e.y1);
  const std::int32_t straight = 2 * ady;
  const std::int32_t diagonal = 2 * ady - 2 * adx;
  const std::int32_t step = e.y1 <= e.y2 ? 1 : -1;
  std::int32_t error = 2 * ady - adx;
  std::int32_t x = e.x1;
  std::int32_t y = e.y1;
  plot(x, y);
  while (x < e.x2) {
    ++x;
    if (error > 0) {
      y += step;
      error += diagonal;
    } else {
      error += straight;
    }
    plot(x, y);
  }
}

// The same walk with the axes exchanged.
template <class Plot>
void WalkYMajor(WalkEnds e, Plot plot) {
  if (e.y1 > e.y2) e = {e.x2, e.y2, e.x1, e.y1};
  const std::int32_t ady = e.y2 - e.y1;
  const std::int32_t adx = WalkAbs(e.x2 - e.x1);
  const std::int32_t straight = 2 * adx;
  const std::int32_t diagonal = 2 * adx - 2 * ady;
  const std::int32_t step = e.x1 <= e.x2 ? 1 : -1;
  std::int32_t error = 2 * adx - ady;
  std::int32_t x = e.x1;
  std::int32_t y = e.y1;
  plot(x, y);
  while (y < e.y2) {
    ++y;
    if (error > 0) {
      x += step;
      error += diagonal;
    } else {
      error += straight;
    }
    plot(x, y);
  }
}

// The x-major walk row by row: run(xStart, xEnd, y) for each row's run of points, from the low x
// end on; the points are exactly WalkXMajor's. The walk (error e, straight increment s = 2 ady,
// diagonal s - 2 adx) stays on its row while e <= 0, adding s, and steps a row when e > 0; from a
// point with error e <= 0 it takes k = floor(-e / s) + 1 more points on that row, none when
// e > 0. With f = e + k s (0 < f <= s) the error leaving the row and 2 adx = Q s + R
// (0 <= R < s), the next row's first point has k' = Q when f <= R, else Q - 1, and
// f' = f + s - R or f - R: one division for the first row only. A walk with ady = 0 is one run.
template <class Run>
void WalkXMajorRuns(WalkEnds e, Run run) {
  if (e.x1 > e.x2) e = {e.x2, e.y2, e.x1, e.y1};
  const std::int32_t adx = e.x2 - e.x1;
  const std::int32_t ady = WalkAbs(e.y2 - e.y1);
  if (ady == 0) {
    run(e.x1, e.x2, e.y1);
    return;
  }
  const std::int32_t s = 2 * ady;
  const std::int32_t q = (2 * adx) / s;
  const std::int32_t r = (2 * adx) % s;
  const std::int32_t step = e.y1 <= e.y2 ? 1 : -1;
  const std::int32_t e0 = 2 * ady - adx;
  std::int32_t k = e0 > 0 ? 0 : -e0 / s + 1;
  std::int32_t f = e0 + k * s;
  std::int32_t x = e.x1;
  std::int32_t y = e.y1;
  for (;;) {
    const std::int32_t end = x + k < e.x2 ? x + k : e.x2;
    run(x, end, y);
    if (end == e.x2) return;
    x = end + 1;
    y += step;
    const bool shorter = f > r;
    k = shorter ? q - 1 : q;
    f = shorter ? f - r : f + s - r;
  }
}

}  // namespace t2k
