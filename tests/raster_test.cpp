// The raster primitives in screen coordinates, called directly, against a slow per-pixel
// reference and small pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "raster/raster.hpp"
#include "raster/tables.hpp"
#include "support/direct_driver.hpp"
#include "support/picture.hpp"
#include "support/reference_raster.hpp"

namespace t2k::test {
namespace {

using I = std::int16_t;

void Line(DirectDriver& d, int x1, int y1, int x2, int y2) {
  RasterLine(d.driver(), static_cast<I>(x1), static_cast<I>(y1), static_cast<I>(x2),
             static_cast<I>(y2));
}

// The kinds of line the fast paths and the walks split into, each drawn at random places.
enum class LineKind { Row, Column, Diagonal, XMajor, YMajor, Short };

struct Ends {
  int x1, y1, x2, y2;
};

Ends RandomLine(std::mt19937& random, LineKind kind) {
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  for (;;) {
    Ends e{pick(0, 639), pick(0, 399), pick(0, 639), pick(0, 399)};
    const int adx = std::abs(e.x2 - e.x1);
    const int ady = std::abs(e.y2 - e.y1);
    switch (kind) {
      case LineKind::Row:
        e.y2 = e.y1;
        if (e.x1 > e.x2) std::swap(e.x1, e.x2);
        return e;
      case LineKind::Column:
        e.x2 = e.x1;
        if (e.y1 > e.y2) std::swap(e.y1, e.y2);
        if (e.y1 == e.y2) continue;
        return e;
      case LineKind::Diagonal: {
        const int n = std::min({ady, e.x1, 639 - e.x1});
        if (n == 0) continue;
        e.x2 = e.x1 + (pick(0, 1) != 0 ? n : -n);
        e.y2 = e.y1 + (e.y2 > e.y1 ? n : -n);
        return e;
      }
      case LineKind::XMajor:
        if (adx > ady && ady != 0) return e;
        continue;
      case LineKind::YMajor:
        if (ady > adx && adx != 0) return e;
        continue;
      case LineKind::Short:  // within a few pixels, so byte boundaries and k matter
        e.x2 = std::clamp(e.x1 + pick(-9, 9), 0, 639);
        e.y2 = std::clamp(e.y1 + pick(-3, 3), 0, 399);
        if (e.y1 == e.y2 && e.x1 > e.x2) std::swap(e.x1, e.x2);
        if (e.x1 == e.x2 && e.y1 > e.y2) std::swap(e.y1, e.y2);
        return e;
    }
  }
}

constexpr LineKind kAllKinds[] = {LineKind::Row,    LineKind::Column, LineKind::Diagonal,
                                  LineKind::XMajor, LineKind::YMajor, LineKind::Short};
constexpr CombineOp kBothModes[] = {CombineOp::Or, CombineOp::Xor};

TEST(RasterLine, MatchesReferenceOnRandomLines) {
  for (const CombineOp op : kBothModes) {
    for (const LineKind kind : kAllKinds) {
      const std::uint32_t seed =
          1000 * static_cast<std::uint32_t>(kind) + static_cast<std::uint32_t>(op);
      std::mt19937 random(seed);
      DirectDriver d;
      d.Scribble(seed);
      d.SetMode(op);
      ReferenceScreen reference(d.frame());
      for (int i = 0; i < 200; ++i) {
        const Ends e = RandomLine(random, kind);
        Line(d, e.x1, e.y1, e.x2, e.y2);
        reference.Line(op, e.x1, e.y1, e.x2, e.y2);
        // Around the line after each one, the whole screen at the end.
        ASSERT_EQ(reference.Diff(d.frame(), std::min(e.x1, e.x2) - 8, std::min(e.y1, e.y2) - 1,
                                 std::max(e.x1, e.x2) + 8, std::max(e.y1, e.y2) + 1),
                  "")
            << "seed " << seed << " line " << i << ": (" << e.x1 << "," << e.y1 << ")-(" << e.x2
            << "," << e.y2 << ")";
      }
      ASSERT_EQ(reference.Diff(d.frame()), "") << "seed " << seed;
    }
  }
}

TEST(RasterLine, EdgeCasesAsPictures) {
  DirectDriver d;
  Line(d, 5, 7, 5, 7);
  Line(d, 0, 0, 4, 2);
  EXPECT_EQ(Picture(d.frame(), 0, 0, 8, 8), Art(R"(
      ##......
      ..##....
      ....#...
      ........
      ........
      ........
      ........
      .....#..
  )"));
}

}  // namespace
}  // namespace t2k::test
