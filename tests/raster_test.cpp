// The raster primitives in screen coordinates, called directly, against a slow per-pixel
// reference and small pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "base/assert.hpp"
#include "raster/line_walk.hpp"
#include "raster/raster.hpp"
#include "raster/span.hpp"
#include "raster/tables.hpp"
#include "support/direct_driver.hpp"
#include "support/memory_check.hpp"
#include "support/picture.hpp"
#include "support/raster_calls.hpp"
#include "support/reference_raster.hpp"
#include "text/bitmap_font.hpp"

namespace t2k::test {
namespace {

// --- Addressing ---------------------------------------------------------------------------------

TEST(PixelAddress, OffsetsAndMasks) {
  struct Case {
    std::uint16_t x, y, offset;
    std::uint8_t mask;
  };
  const Case cases[] = {
      {0, 0, 0, 0x80},         {639, 0, 79, 0x01}, {0, 1, 80, 0x80},
      {639, 399, 31999, 0x01},  // the last byte of the buffer
      {8, 0, 1, 0x80},         {15, 0, 1, 0x01},   {13, 10, 801, 0x04},
  };
  for (const Case& c : cases) {
    const PixelPosition at = PixelAddress(c.x, c.y);
    EXPECT_EQ(at.offset, c.offset) << c.x << "," << c.y;
    EXPECT_EQ(BitMask[at.k], c.mask) << c.x << "," << c.y;
  }
  for (unsigned k = 0; k < 8; ++k) {
    EXPECT_EQ(LeftMask[k], 0xFF >> k);
    EXPECT_EQ(RightMask[k], (0xFF00 >> (k + 1)) & 0xFF);
    EXPECT_EQ(BitMask[k], 0x80 >> k);
  }
  EXPECT_EQ(LeftMask[3] & RightMask[5], 0x1C);  // pixels 3..5 of one byte
}

// --- Solid lines --------------------------------------------------------------------------------

TEST(RasterLine, RowSpansByByte) {
  struct Case {
    int x1, x2;
    std::string changed;  // on a clear row 3, "offset:value" of every byte written
  };
  const Case cases[] = {
      {5, 5, "240:04 "},          // one pixel
      {3, 5, "240:1C "},          // inside one byte
      {0, 7, "240:FF "},          // one full byte, through the last-byte step
      {0, 8, "240:FF 241:80 "},   // a full byte, then the last byte's mask
      {3, 10, "240:1F 241:E0 "},  // first partial byte, no whole byte, last mask
      {3, 15, "240:1F 241:FF "},  // the last byte's mask is full
      {7, 24, "240:01 241:FF 242:FF 243:80 "},
      {632, 639, "319:FF "},  // the row's last byte
  };
  for (const Case& c : cases) {
    DirectDriver d;
    const auto before = FrameCopy(d);
    Line(d, c.x1, 3, c.x2, 3);
    EXPECT_EQ(ChangedBytes(before, d.frame()), c.changed) << c.x1 << ".." << c.x2;
  }
  DirectDriver d;
  Line(d, 0, 0, 639, 0);
  EXPECT_EQ(std::count(d.frame(), d.frame() + 80, 0xFF), 80);
  EXPECT_EQ(std::count(d.frame() + 80, d.frame() + 32000, 0), 32000 - 80);
}

TEST(RasterLine, DiagonalsAndSlopesAsPictures) {
  struct Case {
    Ends ends;
    const char* picture;  // the 8 x 8 pixels at the top-left corner
  };
  const char* down = R"(
      #.......
      .#......
      ..#.....
      ...#....
      ....#...
      .....#..
      ......#.
      .......#
  )";
  const char* up = R"(
      .......#
      ......#.
      .....#..
      ....#...
      ...#....
      ..#.....
      .#......
      #.......
  )";
  const char* slope = R"(
      ##......
      ..##....
      ....#...
      ........
      ........
      ........
      ........
      ........
  )";
  const Case cases[] = {
      {{0, 0, 7, 7}, down},
      {{7, 7, 0, 0}, down},
      {{7, 0, 0, 7}, up},
      {{0, 7, 7, 0}, up},
      {{5, 7, 5, 7}, R"(
          ........
          ........
          ........
          ........
          ........
          ........
          ........
          .....#..
      )"},
      // x-major: the minor axis steps only when the error is strictly positive.
      {{0, 0, 4, 2}, slope},
      {{4, 2, 0, 0}, slope},
      // y-major, the same with the axes exchanged.
      {{6, 0, 4, 4}, R"(
          ......#.
          ......#.
          .....#..
          .....#..
          ....#...
          ........
          ........
          ........
      )"},
  };
  for (const Case& c : cases) {
    DirectDriver d;
    Line(d, c.ends.x1, c.ends.y1, c.ends.x2, c.ends.y2);
    EXPECT_EQ(Picture(d.frame(), 0, 0, 8, 8), Art(c.picture))
        << c.ends.x1 << "," << c.ends.y1 << " " << c.ends.x2 << "," << c.ends.y2;
    EXPECT_EQ(std::count(d.frame() + 8 * 80, d.frame() + 32000, 0), 32000 - 8 * 80);
  }
}

// The kinds of line the fast paths and the walks split into, each drawn at random places.
enum class LineKind { Row, Column, Diagonal, XMajor, YMajor, Short };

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

// A line and its reverse set the same pixels, and a line sets max(adx, ady) + 1 of them.
// x-major lines are drawn a row's run at a time: short runs through a two-byte mask, long ones
// through the span writer. Lines whose runs end in the last byte of a row, down to the last byte
// of the frame buffer, in both directions and modes, with slopes giving runs of 1 to 640 pixels.
TEST(RasterLine, XMajorRunsAtTheScreenEdgesMatchReference) {
  const Ends lines[] = {
      {600, 399, 639, 398}, {630, 395, 639, 399}, {0, 0, 639, 1},       {0, 399, 639, 0},
      {632, 0, 639, 1},     {0, 0, 17, 8},        {625, 390, 639, 397}, {1, 398, 638, 399},
      {560, 300, 639, 309}, {7, 10, 72, 18},      {633, 2, 639, 5},     {0, 200, 639, 203},
  };
  for (const CombineOp op : kBothModes) {
    for (const Ends& l : lines) {
      for (const bool reverse : {false, true}) {
        const Ends e = reverse ? Ends{l.x2, l.y2, l.x1, l.y1} : l;
        DirectDriver d;
        d.Scribble(static_cast<std::uint32_t>(e.x1 + 3 * e.y2));
        d.SetMode(op);
        ReferenceScreen reference(d.frame());
        const std::vector<std::uint8_t> before(d.memory(), d.memory() + kMemorySize);
        Line(d, e.x1, e.y1, e.x2, e.y2);
        reference.Line(op, e.x1, e.y1, e.x2, e.y2);
        ASSERT_EQ(reference.Diff(d.frame()), "")
            << "mode " << static_cast<int>(op) << ": (" << e.x1 << "," << e.y1 << ")-(" << e.x2
            << "," << e.y2 << ")";
        ASSERT_EQ(ChangedOutside(d.memory(), before, {kFrameRegion}), "");
      }
    }
  }
}

// Every line of up to 20 pixels each way, in every direction, from starts at the screen's left,
// right and bottom edges and its last byte: each slope's runs at every bit of a byte, the runs
// that end in a row's last byte, and the ends of the frame buffer, in both modes.
TEST(RasterLine, ShortLinesInEveryDirectionAtTheEdgesMatchReference) {
  const Ends starts[] = {
      {0, 0, 0, 0}, {3, 200, 0, 0}, {636, 100, 0, 0}, {320, 396, 0, 0}, {631, 399, 0, 0}};
  for (const CombineOp op : kBothModes) {
    DirectDriver d;
    d.Scribble(77 + static_cast<std::uint32_t>(op));
    d.SetMode(op);
    ReferenceScreen reference(d.frame());
    const std::vector<std::uint8_t> before(d.memory(), d.memory() + kMemorySize);
    for (const Ends& start : starts) {
      for (int dy = -20; dy <= 20; ++dy) {
        for (int dx = -20; dx <= 20; ++dx) {
          Ends e{start.x1, start.y1, start.x1 + dx, start.y1 + dy};
          if (e.x2 < 0 || e.x2 > 639 || e.y2 < 0 || e.y2 > 399) continue;
          if (e.y1 == e.y2 && e.x1 > e.x2) std::swap(e.x1, e.x2);  // rows left to right
          if (e.x1 == e.x2 && e.y1 > e.y2) std::swap(e.y1, e.y2);  // columns top to bottom
          Line(d, e.x1, e.y1, e.x2, e.y2);
          reference.Line(op, e.x1, e.y1, e.x2, e.y2);
          ASSERT_EQ(reference.Diff(d.frame(), std::min(e.x1, e.x2) - 8, std::min(e.y1, e.y2) - 1,
                                   std::max(e.x1, e.x2) + 8, std::max(e.y1, e.y2) + 1),
                    "")
              << "mode " << static_cast<int>(op) << ": (" << e.x1 << "," << e.y1 << ")-(" << e.x2
              << "," << e.y2 << ")";
        }
      }
    }
    ASSERT_EQ(reference.Diff(d.frame()), "");
    ASSERT_EQ(ChangedOutside(d.memory(), before, {kFrameRegion}), "");
  }
}

// The row-by-row form of the x-major walk gives each row's run of exactly the points the
// point-by-point walk visits, for screen-sized and host-sized (16-bit) lines alike.
TEST(LineWalk, RunsAreThePointWalksRows) {
  std::mt19937 random(515);
  for (int i = 0; i < 3000; ++i) {
    const int span = i % 3 == 0 ? 32767 : (i % 3 == 1 ? 700 : 20);
    const auto pick = [&] { return std::uniform_int_distribution<int>(-span, span)(random); };
    WalkEnds e{pick(), pick(), pick(), pick()};
    if (i % 7 == 0) e.y2 = e.y1;  // one row
    if (WalkAbs(e.x2 - e.x1) <= WalkAbs(e.y2 - e.y1)) std::swap(e.x2, e.y2);
    if (WalkAbs(e.x2 - e.x1) <= WalkAbs(e.y2 - e.y1)) continue;
    std::vector<std::array<int, 3>> expected;  // {xStart, xEnd, y}, in walk order
    WalkXMajor(e, [&](int x, int y) {
      if (!expected.empty() && expected.back()[2] == y && expected.back()[1] == x - 1) {
        expected.back()[1] = x;
      } else {
        expected.push_back({x, x, y});
      }
    });
    std::vector<std::array<int, 3>> runs;
    WalkXMajorRuns(e, [&](int xa, int xb, int y) { runs.push_back({xa, xb, y}); });
    ASSERT_EQ(runs, expected) << "(" << e.x1 << "," << e.y1 << ")-(" << e.x2 << "," << e.y2 << ")";
  }
}

// The quotient form of the y-major walk visits the point walk's points for every height up to
// 399 rows and every width below it that decides a tie (0, 1, each third and half, one short of
// the height, and more), in both directions and from either end, at host coordinates off the
// screen.
TEST(LineWalk, QuotientColumnsAreThePointWalksColumns) {
  for (int ady = 1; ady <= 399; ++ady) {
    for (const int adx : {0, 1, 2, ady / 3, ady / 2, (ady + 1) / 2, 2 * ady / 3, ady - 2, ady - 1}) {
      if (adx < 0 || adx >= ady) continue;
      for (const WalkEnds e : {WalkEnds{-5000, 300, -5000 + adx, 300 + ady},
                               WalkEnds{700 + adx, -20, 700, -20 + ady},
                               WalkEnds{10, 10 + ady, 10 + adx, 10}}) {
        std::vector<std::array<int, 2>> expected, got;
        WalkYMajor(e, [&](int x, int y) { expected.push_back({x, y}); });
        WalkYMajorByQuotients(e, [&](int x, int y) { got.push_back({x, y}); });
        ASSERT_EQ(got, expected) << "(" << e.x1 << "," << e.y1 << ")-(" << e.x2 << "," << e.y2
                                 << ")";
      }
    }
  }
}

TEST(RasterLine, ReverseSetsTheSamePixels) {
  const std::uint32_t seed = 77;
  std::mt19937 random(seed);
  for (const LineKind kind : {LineKind::Diagonal, LineKind::XMajor, LineKind::YMajor}) {
    for (int i = 0; i < 100; ++i) {
      const Ends e = RandomLine(random, kind);
      DirectDriver forward, backward;
      Line(forward, e.x1, e.y1, e.x2, e.y2);
      Line(backward, e.x2, e.y2, e.x1, e.y1);
      ASSERT_EQ(std::memcmp(forward.frame(), backward.frame(), 32000), 0)
          << "seed " << seed << ": (" << e.x1 << "," << e.y1 << ")-(" << e.x2 << "," << e.y2 << ")";
      const int count = std::max(std::abs(e.x2 - e.x1), std::abs(e.y2 - e.y1)) + 1;
      int set = 0;
      for (int b = 0; b < 32000; ++b) set += std::popcount(forward.frame()[b]);
      ASSERT_EQ(set, count) << "seed " << seed;
    }
  }
}

// --- Dashed lines -------------------------------------------------------------------------------

TEST(RasterDashedLine, PhaseStartsAtTheLowEndOfEachCall) {
  struct Case {
    std::vector<Ends> lines;
    const char* picture;  // the 12 x 6 pixels at the top-left corner
  };
  const Case cases[] = {
      {{{0, 0, 9, 0}}, R"(
          ##..##..##..
          ............
          ............
          ............
          ............
          ............
      )"},
      {{{9, 0, 0, 0}}, R"(
          ##..##..##..
          ............
          ............
          ............
          ............
          ............
      )"},
      {{{0, 0, 0, 5}, {3, 3, 3, 3}}, R"(
          #...........
          #...........
          ............
          ...#........
          #...........
          #...........
      )"},
      // The exact diagonal goes to the x-major walk; each segment starts a new phase.
      {{{0, 0, 5, 5}, {6, 0, 11, 0}}, R"(
          #.....##..##
          .#..........
          ............
          ............
          ....#.......
          .....#......
      )"},
      // y-major, counted from the smaller y whichever end comes first.
      {{{11, 5, 10, 0}}, R"(
          ..........#.
          ..........#.
          ............
          ............
          ...........#
          ...........#
      )"},
  };
  for (const Case& c : cases) {
    DirectDriver d;
    for (const Ends& e : c.lines) DashedLine(d, e.x1, e.y1, e.x2, e.y2);
    EXPECT_EQ(Picture(d.frame(), 0, 0, 12, 6), Art(c.picture)) << c.picture;
  }
}

// Flat lines, whose runs pass eight bytes (the masked span's byte loop) or fill a few bytes of
// one word, and steep ones, from every phase of the pattern and up to the screen's last byte.
TEST(RasterDashedLine, MatchesReferenceOnFlatAndSteepLines) {
  for (const CombineOp op : kBothModes) {
    DirectDriver d;
    d.Scribble(77);
    d.SetMode(op);
    ReferenceScreen reference(d.frame());
    int y = 0;
    for (const int x1 : {0, 1, 2, 3, 5, 8, 13}) {
      for (const Ends e : {Ends{x1, y, 639, y + 1}, Ends{639 - x1, y + 3, x1 + 100, y + 5},
                           Ends{x1, y + 8, x1 + 70, y + 9}, Ends{x1 + 9, y + 10, x1 + 3, y + 30}}) {
        DashedLine(d, e.x1, e.y1, e.x2, e.y2);
        reference.DashedLine(op, e.x1, e.y1, e.x2, e.y2);
      }
      y += 32;
    }
    ASSERT_EQ(reference.Diff(d.frame()), "");
  }
}

// Steep lines of 3 to 10 rows, so every count of rows past the last whole group of four, at the
// screen's first and last rows, drawn from either end.
TEST(RasterDashedLine, MatchesReferenceOnShortSteepLinesAtTheScreenEdges) {
  for (const CombineOp op : kBothModes) {
    DirectDriver d;
    d.Scribble(31);
    d.SetMode(op);
    ReferenceScreen reference(d.frame());
    for (int rows = 3; rows <= 10; ++rows) {
      const int x = 40 * rows;
      for (const Ends e : {Ends{x, 0, x + 1, rows - 1}, Ends{x + 20, 399, x + 21, 400 - rows},
                           Ends{x + 10, 400 - rows, x + 8, 399}}) {
        DashedLine(d, e.x1, e.y1, e.x2, e.y2);
        reference.DashedLine(op, e.x1, e.y1, e.x2, e.y2);
      }
    }
    ASSERT_EQ(reference.Diff(d.frame()), "");
  }
}

TEST(RasterDashedLine, MatchesReferenceOnRandomLines) {
  for (const CombineOp op : kBothModes) {
    const std::uint32_t seed = 500 + static_cast<std::uint32_t>(op);
    std::mt19937 random(seed);
    DirectDriver d;
    d.Scribble(seed);
    d.SetMode(op);
    ReferenceScreen reference(d.frame());
    for (const LineKind kind : kAllKinds) {
      for (int i = 0; i < 100; ++i) {
        Ends e = RandomLine(random, kind);
        if (i % 2 != 0) e = {e.x2, e.y2, e.x1, e.y1};  // either direction
        DashedLine(d, e.x1, e.y1, e.x2, e.y2);
        reference.DashedLine(op, e.x1, e.y1, e.x2, e.y2);
        ASSERT_EQ(reference.Diff(d.frame(), std::min(e.x1, e.x2) - 8, std::min(e.y1, e.y2) - 1,
                                 std::max(e.x1, e.x2) + 8, std::max(e.y1, e.y2) + 1),
                  "")
            << "seed " << seed << ": (" << e.x1 << "," << e.y1 << ")-(" << e.x2 << "," << e.y2
            << ")";
      }
    }
    ASSERT_EQ(reference.Diff(d.frame()), "") << "seed " << seed;
  }
}

// --- Boxes --------------------------------------------------------------------------------------

enum class BoxKind { Clear, Fill, Invert };

void DrawBox(DirectDriver& d, BoxKind kind, int x1, int y1, int x2, int y2) {
  const auto f = kind == BoxKind::Clear  ? RasterClearBox
                 : kind == BoxKind::Fill ? RasterFillBox
                                         : RasterInvertBox;
  f(d.driver(), static_cast<I>(x1), static_cast<I>(y1), static_cast<I>(x2), static_cast<I>(y2));
}

void ReferenceBox(ReferenceScreen& r, CombineOp op, BoxKind kind, int x1, int y1, int x2, int y2) {
  switch (kind) {
    case BoxKind::Clear:
      return r.ClearBox(x1, y1, x2, y2);
    case BoxKind::Fill:
      return r.FillBox(op, x1, y1, x2, y2);
    case BoxKind::Invert:
      return r.InvertBox(x1, y1, x2, y2);
  }
}

// Clear and invert never follow the write mode; fill does.
TEST(RasterBoxes, SpanSplitsMatchReferenceInBothModes) {
  const Ends spans[] = {
      {3, 10, 5, 10},       {0, 0, 7, 3},     {0, 0, 8, 0},       {3, 5, 10, 9},
      {3, 0, 15, 2},        {8, 4, 15, 4},    {7, 0, 7, 3},       {0, 0, 0, 399},
      {639, 17, 639, 17},   {0, 0, 639, 399}, {1, 100, 638, 120}, {5, 200, 100, 203},
      {632, 390, 639, 399},
  };
  for (const CombineOp op : kBothModes) {
    for (const BoxKind kind : {BoxKind::Clear, BoxKind::Fill, BoxKind::Invert}) {
      for (const Ends& b : spans) {
        DirectDriver d;
        d.Scribble(static_cast<std::uint32_t>(b.x1 * 1000 + b.x2));
        d.SetMode(op);
        ReferenceScreen reference(d.frame());
        DrawBox(d, kind, b.x1, b.y1, b.x2, b.y2);
        ReferenceBox(reference, op, kind, b.x1, b.y1, b.x2, b.y2);
        ASSERT_EQ(reference.Diff(d.frame()), "")
            << "kind " << static_cast<int>(kind) << " mode " << static_cast<int>(op) << ": ("
            << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
      }
    }
  }
}

TEST(RasterBoxes, RandomBoxesMatchReference) {
  const std::uint32_t seed = 4242;
  std::mt19937 random(seed);
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  for (const CombineOp op : kBothModes) {
    DirectDriver d;
    d.Scribble(seed);
    d.SetMode(op);
    ReferenceScreen reference(d.frame());
    for (int i = 0; i < 150; ++i) {
      const int x1 = pick(0, 639), x2 = std::min(639, x1 + pick(0, i % 2 != 0 ? 20 : 639));
      const int y1 = pick(0, 399), y2 = std::min(399, y1 + pick(0, 12));
      const auto kind = static_cast<BoxKind>(i % 3);
      DrawBox(d, kind, x1, y1, x2, y2);
      ReferenceBox(reference, op, kind, x1, y1, x2, y2);
      ASSERT_EQ(reference.Diff(d.frame(), x1 - 8, y1 - 1, x2 + 8, y2 + 1), "")
          << "seed " << seed << " box " << i << ": (" << x1 << "," << y1 << ")-(" << x2 << "," << y2
          << ")";
    }
    ASSERT_EQ(reference.Diff(d.frame()), "") << "seed " << seed;
  }
}

// Every alignment of both ends of a span (x1 over two bytes, x2 - x1 from 0 to 90, so x2 meets
// every bit of its byte with 0 to 11 whole bytes between), on the top and bottom rows of the
// screen, in every box routine and mode. These reach each form of the row split: one mask, first
// and last partial bytes, whole bytes in short and long runs, and boxes one byte wide.
TEST(RasterBoxes, EveryAlignmentOfTheEndsMatchesReference) {
  for (const CombineOp op : kBothModes) {
    for (const BoxKind kind : {BoxKind::Clear, BoxKind::Fill, BoxKind::Invert}) {
      DirectDriver d;
      d.Scribble(77);
      d.SetMode(op);
      ReferenceScreen reference(d.frame());
      for (int x1 = 0; x1 < 16; ++x1) {
        for (int n = 0; n <= 90; ++n) {
          const bool top = (x1 + n) % 2 == 0;
          const int y1 = top ? 0 : 397;
          const int y2 = top ? n % 3 : 399;
          const int x = x1 + 8 * (n * 7 % 79);  // spread over the row, up to its last byte
          const int x2 = std::min(639, x + n);
          DrawBox(d, kind, x, y1, x2, y2);
          ReferenceBox(reference, op, kind, x, y1, x2, y2);
          ASSERT_EQ(reference.Diff(d.frame(), x - 8, y1 - 1, x2 + 8, y2 + 1), "")
              << "kind " << static_cast<int>(kind) << " mode " << static_cast<int>(op) << ": (" << x
              << "," << y1 << ")-(" << x2 << "," << y2 << ")";
        }
      }
      ASSERT_EQ(reference.Diff(d.frame()), "");
    }
  }
}

// Boxes of the full width are written as one run of whole rows: the run starts and stops at the
// box's own rows, down to the last byte of the frame buffer, and the boxes one pixel short of the
// full width on either side keep their partial bytes.
TEST(RasterBoxes, FullWidthRowsMatchReferenceUpToTheLastByte) {
  const Ends boxes[] = {
      {0, 0, 639, 399}, {0, 0, 639, 0},   {0, 399, 639, 399}, {0, 123, 639, 257},
      {1, 0, 639, 399}, {0, 0, 638, 399}, {1, 398, 638, 399}, {0, 390, 639, 399},
  };
  for (const CombineOp op : kBothModes) {
    for (const BoxKind kind : {BoxKind::Clear, BoxKind::Fill, BoxKind::Invert}) {
      for (const Ends& b : boxes) {
        DirectDriver d;
        d.Scribble(static_cast<std::uint32_t>(b.y1 * 7 + b.x2));
        d.SetMode(op);
        ReferenceScreen reference(d.frame());
        const std::vector<std::uint8_t> before(d.memory(), d.memory() + kMemorySize);
        DrawBox(d, kind, b.x1, b.y1, b.x2, b.y2);
        ReferenceBox(reference, op, kind, b.x1, b.y1, b.x2, b.y2);
        ASSERT_EQ(reference.Diff(d.frame()), "")
            << "kind " << static_cast<int>(kind) << " mode " << static_cast<int>(op) << ": ("
            << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
        ASSERT_EQ(ChangedOutside(d.memory(), before, {kFrameRegion}), "");
      }
    }
  }
}

// The span writer of scan-converted rows (one 16- or 64-bit mask for short spans) against the
// byte-by-byte span of the row path: every start on the row, every length up to 100 pixels, on
// the screen's last row (the frame buffer's last byte included), in both modes.
TEST(RasterSpans, CombineSpanMatchesTheRowSplit) {
  for (const CombineOp op : kBothModes) {
    DirectDriver a;
    DirectDriver b;
    a.Scribble(8);
    b.Scribble(8);
    std::uint8_t* const rowA = a.frame() + 399 * 80;
    std::uint8_t* const rowB = b.frame() + 399 * 80;
    for (unsigned x1 = 0; x1 < 640; ++x1) {
      for (unsigned n = 0; n <= 100 && x1 + n < 640; n += (n < 70 ? 1 : 7)) {
        if (op == CombineOp::Xor) {
          CombineSpan<CombineOp::Xor>(rowA, x1, x1 + n);
          WriteSpan<CombineWriter<CombineOp::Xor>>(b.driver().FrameBuffer(), 399 * 80 + (x1 >> 3),
                                                   x1, x1 + n);
        } else {
          // OR would soon fill the row: clear it again between spans.
          std::memset(rowA, 0x5A, 80);
          std::memset(rowB, 0x5A, 80);
          CombineSpan<CombineOp::Or>(rowA, x1, x1 + n);
          WriteSpan<CombineWriter<CombineOp::Or>>(b.driver().FrameBuffer(), 399 * 80 + (x1 >> 3),
                                                  x1, x1 + n);
        }
        ASSERT_EQ(std::memcmp(a.frame(), b.frame(), 32000), 0)
            << "x1 " << x1 << " n " << n << " mode " << static_cast<int>(op);
      }
    }
  }
}

// --- XOR ----------------------------------------------------------------------------------------

TEST(RasterPrimitives, XorTwiceRestoresTheScreen) {
  const std::vector<std::pair<const char*, std::function<void(DirectDriver&)>>> draws = {
      {"point", [](DirectDriver& d) { RasterPoint(d.driver(), 639, 399); }},
      {"prepared point", [](DirectDriver& d) { RasterPoint(d.driver(), 7, 0); }},
      {"row", [](DirectDriver& d) { Line(d, 3, 5, 600, 5); }},
      {"column", [](DirectDriver& d) { Line(d, 9, 0, 9, 399); }},
      {"diagonal", [](DirectDriver& d) { Line(d, 300, 10, 100, 210); }},
      {"x-major", [](DirectDriver& d) { Line(d, 0, 0, 639, 399); }},
      {"y-major", [](DirectDriver& d) { Line(d, 50, 399, 40, 0); }},
      {"dashed", [](DirectDriver& d) { DashedLine(d, 17, 3, 2, 300); }},
      {"glyph", [](DirectDriver& d) { DrawGlyph(d, 0xE7, 301, 30); }},
      {"bitmap",
       [](DirectDriver& d) {
         PutSource(d, 0, {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x80});
         Bitmap(d, 0, 2, 3, 77, 200);
       }},
      {"fill box", [](DirectDriver& d) { RasterFillBox(d.driver(), 3, 4, 300, 90); }},
      {"invert box", [](DirectDriver& d) { RasterInvertBox(d.driver(), 0, 0, 639, 399); }},
  };
  for (const auto& [name, draw] : draws) {
    DirectDriver d;
    d.Scribble(5);
    d.SetMode(CombineOp::Xor);
    const auto before = FrameCopy(d);
    draw(d);
    EXPECT_NE(ChangedBytes(before, d.frame()), "") << name;
    draw(d);
    EXPECT_EQ(ChangedBytes(before, d.frame()), "") << name;
  }
}

// --- Preconditions ------------------------------------------------------------------------------

#if T2K_ASSERTS_ENABLED
// A caller that breaks a primitive's contract is stopped before any byte is written.
TEST(RasterPreconditionsDeathTest, BrokenContractsTrap) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<std::pair<const char*, std::function<void(DirectDriver&)>>> calls = {
      {"point off the screen", [](DirectDriver& d) { RasterPoint(d.driver(), 640, 0); }},
      {"row right to left", [](DirectDriver& d) { Line(d, 9, 0, 2, 0); }},
      {"column bottom to top", [](DirectDriver& d) { Line(d, 2, 9, 2, 0); }},
      {"line below the screen", [](DirectDriver& d) { Line(d, 0, 0, 10, 400); }},
      {"dashed line left of it", [](DirectDriver& d) { DashedLine(d, -1, 0, 10, 10); }},
      {"glyph past x 632", [](DirectDriver& d) { DrawGlyph(d, 'A', 633, 20); }},
      {"glyph above row 7", [](DirectDriver& d) { DrawGlyph(d, 'A', 0, 6); }},
      {"bitmap spill off the row", [](DirectDriver& d) { Bitmap(d, 0, 1, 2, 627, 0); }},
      {"bitmap below the screen", [](DirectDriver& d) { Bitmap(d, 0, 2, 1, 0, 399); }},
      {"empty bitmap", [](DirectDriver& d) { Bitmap(d, 0, 0, 1, 0, 0); }},
      {"box corners out of order", [](DirectDriver& d) { RasterClearBox(d.driver(), 5, 5, 4, 9); }},
      {"box off the screen", [](DirectDriver& d) { RasterFillBox(d.driver(), 0, 0, 640, 3); }},
  };
  for (const auto& [name, call] : calls) {
    EXPECT_DEATH(
        {
          DirectDriver d;
          call(d);
        },
        "")
        << name;
  }
}
#endif

}  // namespace
}  // namespace t2k::test
