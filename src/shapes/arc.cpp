#include "shapes/arc.hpp"

#include <algorithm>

#include "base/fast_paths.hpp"
#include "lines/lines.hpp"
#include "raster/batches.hpp"
#include "screen/screen_map.hpp"
#include "screen/word16.hpp"
#include "shapes/edge_table.hpp"
#include "shapes/roots.hpp"

namespace t2k {
namespace {

// |v| * m / d rounded to nearest, halves away from zero, with the sign of v. Needs |v| <= d.
std::int32_t Scale(std::int32_t v, std::uint32_t m, std::uint32_t d) {
  const auto magnitude = static_cast<std::uint32_t>(v < 0 ? -v : v);
  const auto q = static_cast<std::int32_t>((2u * magnitude * m / d + 1u) / 2u);
  return v < 0 ? -q : q;
}

struct Offset {
  std::int32_t x;
  std::int32_t y;
};

class ArcTable {
 public:
  ArcTable(EdgeTable& table, std::int16_t cx, std::int16_t cy) : table_(table), cx_(cx), cy_(cy) {}

  void Record(std::int32_t x, std::int32_t y) { table_.Record(Add16(cx_, x), Add16(cy_, y)); }

  // A straight edge from a to b by a DDA that rounds with half the major step; one point per
  // column (x-major) or per row (y-major, ties included). Both ends lie on the same ray, so they
  // share a side and a sign of y and the walk has at most 32,768 points.
  void WalkRadialEdge(Offset a, Offset b) {
    const std::int32_t ax = b.x > a.x ? b.x - a.x : a.x - b.x;
    const std::int32_t ay = b.y > a.y ? b.y - a.y : a.y - b.y;
    if (ax > ay) {
      if (a.x > b.x) std::swap(a, b);
      const std::int32_t ddy = b.y - a.y;
      const std::int32_t ddx = b.x - a.x;
      const std::int32_t h = ddx / 2;
      for (std::int32_t x = a.x; x <= b.x; ++x) Record(x, a.y + ((x - a.x) * ddy + h) / ddx);
    } else {
      if (a.y > b.y) std::swap(a, b);
      const std::int32_t ddx = b.x - a.x;
      const std::int32_t ddy = b.y - a.y == 0 ? 1 : b.y - a.y;
      const std::int32_t h = ddy / 2;
      for (std::int32_t y = a.y; y <= b.y; ++y) Record(a.x + ((y - a.y) * ddx + h) / ddy, y);
    }
  }

  // The circle of radius rho on one side, for every y from ya to yb (either order). Only rows of
  // the table can take a point, so the loop runs over them, at most 400, and not over the up to
  // 65,535 values of y: host row cy + y (16-bit) belongs to exactly one y of the range.
  //
  // Entry i is host row FirstRow() + i, whose y = (FirstRow() + i - cy) as a 16-bit value rises
  // by one from entry to entry and wraps at most once in 400 entries (from 32,767 to -32,768).
  // So the entries with y in the range are at most two runs of consecutive entries, found by
  // subtraction, and visited in the same order as entry by entry. Along a run, rho^2 - y^2 moves
  // by 2|y| + 1 a row, so its rounded root (IntSqrt, which gives the g >= 1 with
  // g (g - 1) <= n < g (g + 1) for every n the arcs pass) is carried from row to row by moving g
  // until that holds again: the same value, found without a division.
  void RecordCircle(std::int32_t side, std::uint32_t rho2, std::int32_t ya, std::int32_t yb) {
    const std::int32_t low = std::min(ya, yb);
    const std::int32_t high = std::max(ya, yb);
    const std::int32_t rows = table_.Rows();
    const auto y0 = static_cast<std::int16_t>(table_.FirstRow() - cy_);  // y of entry 0
    const std::int32_t wrapAt = 32768 - std::int32_t{y0};  // the first entry whose y wrapped
    const auto visit = [&](std::int32_t from, std::int32_t to, std::int32_t yOfZero) {
      from = std::max<std::int32_t>(from, 0);
      to = std::min(to, rows - 1);
      std::uint32_t g = 0;  // the root of the last row, 0 before the first
      // g (g - 1) and g (g + 1), the bounds n must keep to, carried with g: a step of g moves them
      // by 2g, so no step multiplies. n < 2^30 keeps g at most 32,768, so both fit 32 bits.
      std::uint32_t lo = 0;
      std::uint32_t hi = 0;
      for (std::int32_t i = from; i <= to; ++i) {
        const std::int32_t y = yOfZero + i;
        const auto y2 = static_cast<std::uint32_t>(y * y);
        const std::uint32_t n = rho2 - std::min(y2, rho2);
        if (g == 0) {
          g = IntSqrt(n);
          lo = g * (g - 1);
          hi = g * (g + 1);
        } else if constexpr (!kNativeFastPaths) {  // the image: fewer bytes, a multiply a step
          while (g * (g - 1) > n) --g;
          while (n >= g * (g + 1)) ++g;
        } else {
          while (lo > n) {
            --g;
            hi = lo;
            lo -= 2 * g;
          }
          while (n >= hi) {
            ++g;
            lo = hi;
            hi += 2 * g;
          }
        }
        table_.Record(static_cast<std::int16_t>(cx_ + side * static_cast<std::int32_t>(g)),
                      static_cast<std::int16_t>(table_.FirstRow() + i));
      }
    };
    // Entries before the wrap have y = y0 + i, those from wrapAt on y = y0 + i - 65,536.
    visit(std::max(low - y0, std::int32_t{0}), std::min(high - y0, wrapAt - 1), y0);
    visit(std::max(low - y0 + 65536, wrapAt), high - y0 + 65536, y0 - 65536);
  }

 private:
  EdgeTable& table_;
  std::int16_t cx_;
  std::int16_t cy_;
};

// The rows of the table that pass `meets`, as DrawLine draws each from its least to its greatest
// x, for the native driver: each row's ends mapped (and ordered, as DrawLine orders them after
// mapping: the mapping never decreases but the host may change the table) and handed to the
// raster. Unclipped when the ring lies inside the window; else a row off the window's rows is
// left out and the rest are cut to its columns, as DrawLine cuts a row. The CurrentPosition ends
// at the last row's right end.
template <bool kClipped, class Axes, class Meets>
void PutMappedRows(Driver& driver, const HostRect& window, const Axes& axes, const EdgeTable& table,
                   Meets meets) {
  DriverState& s = driver.state;
  RasterSpans(driver, [&](auto put) {
    table.ForEachRow(meets, [&](std::int32_t i, EdgeTable::Span span) {
      const auto row = static_cast<std::int16_t>(table.FirstRow() + i);
      s.currentX = span.maxX;
      s.currentY = row;
      std::int16_t lo = std::min(span.minX, span.maxX);
      std::int16_t hi = std::max(span.minX, span.maxX);
      if (kClipped) {
        if (row < window.yMin || row > window.yMax) return;
        lo = std::max(lo, window.xMin);
        hi = std::min(hi, window.xMax);
        if (lo > hi) return;
      }
      const std::int32_t a = axes.Column(lo);
      const std::int32_t b = axes.Column(hi);
      put(axes.Row(row), std::min(a, b), std::max(a, b));
    });
  });
}

template <class Meets>
[[gnu::noinline]] void DrawMappedRows(Driver& driver, const ScreenMap& map, const EdgeTable& table,
                                      Meets meets, bool inside) {
  const HostRect window = map.Window();
  if (map.Divisor() == 1) {
    if (inside) {
      PutMappedRows<false>(driver, window, map.Unzoomed(), table, meets);
    } else {
      PutMappedRows<true>(driver, window, map.Unzoomed(), table, meets);
    }
  } else if (inside) {
    PutMappedRows<false>(driver, window, map.Zoomed(), table, meets);
  } else {
    PutMappedRows<true>(driver, window, map.Zoomed(), table, meets);
  }
}

}  // namespace

void DrawArc(Driver& driver, std::int16_t cx, std::int16_t cy, std::int16_t sx, std::int16_t sy,
             std::int16_t ex, std::int16_t ey, std::int16_t r, std::int16_t width) {
  // A negative width is no ring: nothing is drawn, as for a radius of 0 or less. No row is
  // drawn, so the CurrentPosition stays where it was.
  if (width < 0) return;
  const auto w = static_cast<std::int16_t>(width | 1);
  const std::int16_t outer = Add16(r, w - 1);
  if (r <= 0 || outer <= 0) return;
  const ScreenMap map(driver);
  const HostRect& clip = map.Clip();
  if (clip.Misses(Sub16(cx, outer), Sub16(cy, outer), Add16(cx, outer), Add16(cy, outer))) return;

  const std::int32_t sdx = Sub16(sx, cx);
  const std::int32_t sdy = Sub16(sy, cy);
  const std::int32_t edx = Sub16(ex, cx);
  const std::int32_t edy = Sub16(ey, cy);
  std::int32_t side = 0;
  if (sdx > 0) {
    side = edx >= 0 ? 1 : 0;
  } else if (sdx < 0) {
    side = edx <= 0 ? -1 : 0;
  } else if (edx != 0) {
    side = edx > 0 ? 1 : -1;
  } else {
    side = sdy > edy ? -1 : 1;  // both rays vertical: the half passed clockwise
  }
  if (side == 0) return;  // the rays lie on opposite sides of the centre's vertical line

  // The squares are at most 2^30 each, so their sum fits 32 bits unsigned.
  const std::uint16_t ls =
      IntSqrt(static_cast<std::uint32_t>(sdx * sdx) + static_cast<std::uint32_t>(sdy * sdy));
  const std::uint16_t le =
      IntSqrt(static_cast<std::uint32_t>(edx * edx) + static_cast<std::uint32_t>(edy * edy));
  const auto meet = [&](std::int32_t v, std::uint32_t rho, std::uint16_t length) {
    const std::int32_t y = Scale(v, rho, length);
    const auto y2 = static_cast<std::uint32_t>(y * y);
    return Offset{side * IntSqrt(rho * rho - std::min(y2, rho * rho)), y};
  };
  const auto inner = static_cast<std::uint32_t>(r);
  const auto outerR = static_cast<std::uint32_t>(outer);
  const Offset innerStart = meet(sdy, inner, ls);
  const Offset innerEnd = meet(edy, inner, le);
  const Offset outerStart = meet(sdy, outerR, ls);
  const Offset outerEnd = meet(edy, outerR, le);

  // The table covers host rows clipYMin to clipYMin + min(clipYMax - clipYMin, 399 - originY),
  // reckoned at zoom 1 as for tracks: at a zoom divisor z above 1 the host rows below that are
  // not covered although they are on the screen (covering them would take up to 400 * z rows).
  // Rows that would land above screen row 0 (negative originY) are left out; DrawLine would cut
  // them anyway. Without a WorkBuffer, or with no row of the window on the screen, the table is
  // empty and nothing is drawn.
  EdgeTable table(driver, map);
  if (table.Empty()) return;
  table.Clear();
  ArcTable arc(table, cx, cy);
  arc.WalkRadialEdge(innerStart, outerStart);
  arc.WalkRadialEdge(innerEnd, outerEnd);
  arc.RecordCircle(side, inner * inner, innerStart.y, innerEnd.y);
  arc.RecordCircle(side, outerR * outerR, outerStart.y, outerEnd.y);

  // A row is drawn when its span meets the window's columns (an entry as Clear leaves it fails
  // that unless the 16-bit sums of Cleared() wrap), each with DrawLine, which leaves the
  // CurrentPosition at the last row's right end. Every point the circles and edges recorded lies
  // within the larger radius of the centre: when that box is inside the drawable window at zoom 1,
  // no row DrawLine would draw is cut, and each is its span mapped by the window offset and the
  // origin, as RasterLine's row path draws it, so the rows go to the raster at once. Natively the
  // other rows go to the raster too, each cut and mapped as DrawLine cuts and maps it.
  const auto meets = [&clip](EdgeTable::Span span) {
    return span.minX <= clip.xMax && span.maxX >= clip.xMin;
  };
  const std::int32_t reach = std::max(r, outer);
  if (kNativeFastPaths && !meets(table.Cleared()) && !map.Window().Empty()) {
    DrawMappedRows(driver, map, table, meets, map.Holds(cx, cy, reach, reach));
    return;
  }
  table.ForEachRow(meets, [&](std::int32_t i, EdgeTable::Span span) {
    const auto row = static_cast<std::int16_t>(table.FirstRow() + i);
    DrawLineWith(driver, map, span.minX, row, span.maxX, row);
  });
}

}  // namespace t2k
