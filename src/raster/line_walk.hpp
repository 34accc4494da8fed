// The Bresenham walks the line primitives and the scan-line edge table share. Each puts its ends
// in a fixed order first (low x for the x-major walk, low y for the y-major one), so a line and
// its reverse visit the same points, and steps the minor axis only when the error is strictly
// positive. plot(x, y) sees every point once, from the low end on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "t2kdrv/geometry.hpp"

namespace t2k {

struct WalkEnds {
  std::int32_t x1, y1, x2, y2;
};

constexpr std::int32_t WalkAbs(std::int32_t v) { return v < 0 ? -v : v; }

// Entry a is ceil(2^40 / (2a)) for a = 1..399, the differences of a line on the screen: n / (2a)
// for 0 <= n < 2^20 is then (n * entry) >> 40, exactly. The product exceeds n / (2a) by less than
// n / 2^40 < 2^-20, while the fraction of n / (2a) stays at least 1 / (2a) > 2^-10 below the next
// integer, so the floor does not change. The line paths and the edge table divide with it and not
// with a division.
inline constexpr int kQuotientShift = 40;
constexpr std::array<std::uint64_t, kScreenHeight> MakeHalfReciprocals() {
  std::array<std::uint64_t, kScreenHeight> table{};
  for (std::size_t a = 1; a < table.size(); ++a) {
    table[a] =
        ((std::uint64_t{1} << kQuotientShift) + 2 * std::uint64_t{a} - 1) / (2 * std::uint64_t{a});
  }
  return table;
}
inline constexpr std::array<std::uint64_t, kScreenHeight> HalfReciprocal = MakeHalfReciprocals();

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

// WalkYMajor with each row's column worked out on its own rather than carried by the error
// term. After i rows the walk has taken m(i) minor steps, where
// m(i) = ceil((2 adx i - ady) / (2 ady)) = floor((2 adx i + ady - 1) / (2 ady)): by induction,
// the error before row i's step is 2 adx i - ady - 2 ady m(i - 1), the step is taken when that
// is positive, and adx < ady keeps m rising by at most one. For ady <= 399 the numerators stay
// below 2 * 399 * 399 + 399 < 2^20, so the quotient is a multiply by HalfReciprocal[ady] and
// exact, and the product (below 2^60) grows by the same amount each row: it is carried instead
// of multiplied, and m(i) is its bits from kQuotientShift up. No branch follows the error, whose
// steps a branch predictor cannot learn.
struct YMajorProduct {
  std::uint64_t first;      // row 0's: (ady - 1) * HalfReciprocal[ady]
  std::uint64_t increment;  // added each row: 2 adx * HalfReciprocal[ady]
};
inline YMajorProduct YMajorProductOf(std::int32_t adx, std::int32_t ady) {
  const std::uint64_t r = HalfReciprocal[static_cast<std::size_t>(ady)];
  return {static_cast<std::uint64_t>(ady - 1) * r, 2 * static_cast<std::uint64_t>(adx) * r};
}

// WalkYMajor's points for a walk of at most 399 rows by YMajorProduct. plot(x, y) from the low y
// end on.
template <class Plot>
void WalkYMajorByQuotients(WalkEnds e, Plot plot) {
  if (e.y1 > e.y2) e = {e.x2, e.y2, e.x1, e.y1};
  const std::int32_t ady = e.y2 - e.y1;  // 1..399, more than adx
  const YMajorProduct m = YMajorProductOf(WalkAbs(e.x2 - e.x1), ady);
  const std::int32_t step = e.x1 <= e.x2 ? 1 : -1;
  std::uint64_t product = m.first;
  for (std::int32_t y = e.y1; y <= e.y2; ++y, product += m.increment) {
    plot(e.x1 + step * static_cast<std::int32_t>(product >> kQuotientShift), y);
  }
}

// The x-major walk row by row. The walk (error e, straight increment s = 2 ady, diagonal s - 2 adx)
// stays on its row while e <= 0, adding s, and steps a row when e > 0. From a point with error
// e <= 0 it therefore takes k = floor(-e / s) + 1 more points on that row, and k = 0 when e > 0.
// With the error f = e + k s (0 < f <= s) that leaves the row, and 2 adx = Q s + R (0 <= R < s),
// the next row's point after the diagonal step has e' = f + s - Q s - R, so its
// k' = Q + floor((R - f) / s): Q when f <= R, else Q - 1, and its f' = f + s - R or f - R. So only
// the first row needs a quotient; the runs cover exactly the walk's points, each once, and the
// walk ends at x2.
//
// XMajorRunSteps carries k from row to row: Extra() is the current row's k (its run is the point
// the walk enters the row at and k more). The next row's k is chosen without a branch (the choice
// follows the slope's remainder, which a branch predictor cannot learn), with d = R - f carried
// instead of f: f' = f - R + (s when f <= R) is d' = d + (R - s) + (s when f > R), and f > R is
// d < 0. `half(n)` gives n / (2 ady) for 0 <= n <= 2 adx; adx > ady >= 1.
class XMajorRunSteps {
 public:
  template <class HalfQuotient>
  XMajorRunSteps(std::int32_t adx, std::int32_t ady, HalfQuotient half) : s_(2 * ady) {
    q_ = static_cast<std::int32_t>(half(static_cast<std::uint32_t>(2 * adx)));
    const std::int32_t r = 2 * adx - q_ * s_;
    rMinusS_ = r - s_;
    const std::int32_t e0 = 2 * ady - adx;
    k_ = e0 > 0 ? 0 : static_cast<std::int32_t>(half(static_cast<std::uint32_t>(-e0))) + 1;
    d_ = r - (e0 + k_ * s_);
  }

  std::int32_t Extra() const { return k_; }
  // Q: no row's run but the first has more than Q + 1 points.
  std::int32_t Quotient() const { return q_; }
  // NextRow's state, for a loop that carries it itself: d, and what d gains when the next row
  // has Q + 1 points (R - s) or Q (R).
  std::int32_t Error() const { return d_; }
  std::int32_t LongGain() const { return rMinusS_; }
  std::int32_t ShortGain() const { return rMinusS_ + s_; }
  void NextRow() {
    const std::int32_t shorter = d_ >> 31;  // all ones when f > R
    k_ = q_ + shorter;
    d_ += rMinusS_ + (s_ & shorter);
  }

 private:
  std::int32_t s_;
  std::int32_t q_ = 0;
  std::int32_t rMinusS_ = 0;
  std::int32_t k_ = 0;
  std::int32_t d_ = 0;
};

// run(xStart, xEnd, y) for each row's run of points, from the low x end on; the points are
// exactly WalkXMajor's. A walk with ady = 0 is one run.
template <class Run>
void WalkXMajorRuns(WalkEnds e, Run run) {
  if (e.x1 > e.x2) e = {e.x2, e.y2, e.x1, e.y1};
  const std::int32_t adx = e.x2 - e.x1;
  const std::int32_t ady = WalkAbs(e.y2 - e.y1);
  if (ady == 0) {
    run(e.x1, e.x2, e.y1);
    return;
  }
  const std::int32_t twiceAdy = 2 * ady;
  XMajorRunSteps steps(
      adx, ady, [twiceAdy](std::uint32_t n) { return n / static_cast<std::uint32_t>(twiceAdy); });
  const std::int32_t step = e.y1 <= e.y2 ? 1 : -1;
  std::int32_t x = e.x1;
  std::int32_t y = e.y1;
  // ady row steps, so ady + 1 rows: the first ady runs end before x2, the last one at x2.
  for (std::int32_t rows = ady; rows != 0; --rows) {
    const std::int32_t end = x + steps.Extra();
    run(x, end, y);
    x = end + 1;
    y += step;
    steps.NextRow();
  }
  run(x, e.x2, y);
}

}  // namespace t2k
