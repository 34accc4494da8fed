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
#include <vector>

#include "driver/assert.hpp"
#include "raster/raster.hpp"
#include "raster/tables.hpp"
#include "support/direct_driver.hpp"
#include "support/picture.hpp"
#include "support/reference_raster.hpp"
#include "text/bitmap_font.hpp"

namespace t2k::test {
namespace {

using I = std::int16_t;

struct Ends {
  int x1, y1, x2, y2;
};

void Line(DirectDriver& d, int x1, int y1, int x2, int y2) {
  RasterLine(d.driver(), static_cast<I>(x1), static_cast<I>(y1), static_cast<I>(x2),
             static_cast<I>(y2));
}
void DashedLine(DirectDriver& d, int x1, int y1, int x2, int y2) {
  RasterDashedLine(d.driver(), static_cast<I>(x1), static_cast<I>(y1), static_cast<I>(x2),
                   static_cast<I>(y2));
}
void DrawGlyph(DirectDriver& d, int code, int x, int y) {
  RasterGlyph(d.driver(), static_cast<std::uint8_t>(code), static_cast<I>(x), static_cast<I>(y));
}

std::vector<std::uint8_t> FrameCopy(DirectDriver& d) { return {d.frame(), d.frame() + 32000}; }

// The frame-buffer bytes that differ from `before`, as "offset:value" pairs.
std::string ChangedBytes(const std::vector<std::uint8_t>& before, const std::uint8_t* frame) {
  std::string out;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == frame[i]) continue;
    char text[32];
    std::snprintf(text, sizeof text, "%zu:%02X ", i, frame[i]);
    out += text;
  }
  return out;
}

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

// A line and its reverse set the same pixels, and a line sets max(adx, ady) + 1 of them.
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

// --- Glyph cells --------------------------------------------------------------------------------

const Glyph& FontGlyph(int code) {
  return BitmapFont[static_cast<std::size_t>((code & 0x7F) - 0x20)];
}

// Every glyph, with and without its bar, at every bit offset k, in both modes.
TEST(RasterGlyph, EveryGlyphAtEveryShiftMatchesItsBits) {
  for (const CombineOp op : kBothModes) {
    for (int k = 0; k < 8; ++k) {
      DirectDriver d;
      d.Scribble(static_cast<std::uint32_t>(k));
      d.SetMode(op);
      ReferenceScreen reference(d.frame());
      for (int code = 0x20; code < 0x80; ++code) {
        // Each code twice, 16 to a line: plain, and with its bar in a cell 12 rows lower.
        const int index = code - 0x20;
        const int x = (index % 16) * 36 + k;
        const int y = 20 + (index / 16) * 24;
        DrawGlyph(d, code, x, y);
        DrawGlyph(d, code | 0x80, x + 16, y + 12);
        reference.Cell(op, FontGlyph(code), false, x, y);
        reference.Cell(op, FontGlyph(code), true, x + 16, y + 12);
      }
      ASSERT_EQ(reference.Diff(d.frame()), "") << "k " << k << " mode " << static_cast<int>(op);
    }
  }
}

TEST(RasterGlyph, BlankCodesAndTheBar) {
  // Codes whose low seven bits are below 20h draw nothing, bar or no bar.
  for (int code = 0; code < 0x100; ++code) {
    if ((code & 0x7F) >= 0x20) continue;
    DirectDriver d;
    DrawGlyph(d, code, 13, 20);
    EXPECT_EQ(ChangedBytes(std::vector<std::uint8_t>(32000), d.frame()), "") << code;
  }
  struct Case {
    int code, x, y;
    const char* picture;  // 10 columns from x - 1, rows y - 10 .. y
  };
  const Case cases[] = {
      {0xA0, 16, 20, R"(
          ..........
          .########.
          ..........
          ..........
          ..........
          ..........
          ..........
          ..........
          ..........
          ..........
          ..........
      )"},  // the blank glyph: only its bar
      {0xC1, 13, 20, R"(
          ..........
          .########.
          ..........
          ...###....
          ..#...#...
          .#.....#..
          .#.....#..
          .#######..
          .#.....#..
          .#.....#..
          ..........
      )"},
      // Near the top of the screen the bar's row is off the frame buffer: only the glyph.
      {0xD4, 21, 8, R"(
          ----------
          ----------
          ..........
          .#######..
          ....#.....
          ....#.....
          ....#.....
          ....#.....
          ....#.....
          ....#.....
          ..........
      )"},
      {0xDF, 0, 7, R"(
          ----------
          ----------
          ----------
          -.........
          -.........
          -.........
          -.........
          -.........
          -.........
          -.........
          -########.
      )"},
  };
  for (const Case& c : cases) {
    DirectDriver d;
    DrawGlyph(d, c.code, c.x, c.y);
    EXPECT_EQ(Picture(d.frame(), c.x - 1, c.y - 10, 10, 11), Art(c.picture)) << c.code;
    int set = 0;
    for (int b = 0; b < 32000; ++b) set += std::popcount(d.frame()[b]);
    int expected = 0;
    for (const std::uint8_t g : FontGlyph(c.code)) expected += std::popcount(g);
    EXPECT_EQ(set, expected + (c.y >= 9 ? 8 : 0)) << c.code;  // nothing outside the picture
  }
}

TEST(RasterGlyph, ShiftedCellsWriteTwoBytesPerRow) {
  DirectDriver d;
  const auto before = FrameCopy(d);
  DrawGlyph(d, 0x7F, 13, 20);  // the solid block, k = 5
  std::string expected;
  for (int row = 13; row <= 19; ++row) {
    expected += std::to_string(row * 80 + 1) + ":07 " + std::to_string(row * 80 + 2) + ":F8 ";
  }
  EXPECT_EQ(ChangedBytes(before, d.frame()), expected);
  DirectDriver aligned;
  DrawGlyph(aligned, 0x7F, 16, 20);
  expected.clear();
  for (int row = 13; row <= 19; ++row) expected += std::to_string(row * 80 + 2) + ":FF ";
  EXPECT_EQ(ChangedBytes(before, aligned.frame()), expected);
}

// --- Bitmap rows --------------------------------------------------------------------------------

constexpr std::uint16_t kSourceSegment = 0x9000;

void PutSource(DirectDriver& d, std::uint16_t offset, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    d.memory()[kSourceSegment * 16u + static_cast<std::uint16_t>(offset + i)] = bytes[i];
  }
}

void Bitmap(DirectDriver& d, std::uint16_t offset, int rows, int width, int x, int y) {
  RasterBitmap(d.driver(), FarPtr{offset, kSourceSegment}, static_cast<I>(rows),
               static_cast<I>(width), static_cast<I>(x), static_cast<I>(y));
}

TEST(RasterBitmap, EveryShiftMatchesTheSourceBits) {
  std::mt19937 random(99);
  for (const CombineOp op : kBothModes) {
    for (int k = 0; k < 8; ++k) {
      for (const auto& [rows, width] : {std::pair{1, 1}, {3, 2}, {5, 4}}) {
        DirectDriver d;
        d.Scribble(static_cast<std::uint32_t>(k + 10 * rows));
        d.SetMode(op);
        std::vector<std::uint8_t> source(static_cast<std::size_t>(rows * width));
        for (auto& b : source) b = static_cast<std::uint8_t>(random());
        PutSource(d, 0x0040, source);
        ReferenceScreen reference(d.frame());
        Bitmap(d, 0x0040, rows, width, 64 + k, 100);
        reference.Bitmap(op, source, rows, width, 64 + k, 100);
        ASSERT_EQ(reference.Diff(d.frame()), "") << "k " << k << " rows " << rows << " width "
                                                 << width << " mode " << static_cast<int>(op);
      }
    }
  }
}

TEST(RasterBitmap, SpillByteAndSourceWrap) {
  DirectDriver d;
  const auto blank = FrameCopy(d);
  PutSource(d, 0x0000, {0x81});
  Bitmap(d, 0x0000, 1, 1, 4, 0);
  EXPECT_EQ(ChangedBytes(blank, d.frame()), "0:08 1:10 ");  // pixels 4 and 11

  // The source offset wraps inside its segment: after FFFFh comes 0000h of the same segment.
  DirectDriver wrap;
  PutSource(wrap, 0xFFFF, {0xF0, 0x0F});
  wrap.memory()[kSourceSegment * 16u + 0x10000] = 0xFF;  // the byte a linear walk would read
  Bitmap(wrap, 0xFFFF, 2, 1, 8, 10);
  EXPECT_EQ(ChangedBytes(blank, wrap.frame()), "801:F0 881:0F ");
}

// --- XOR ----------------------------------------------------------------------------------------

TEST(RasterPrimitives, XorTwiceRestoresTheScreen) {
  const std::vector<std::pair<const char*, std::function<void(DirectDriver&)>>> draws = {
      {"point", [](DirectDriver& d) { RasterPoint(d.driver(), 639, 399); }},
      {"prepared point", [](DirectDriver& d) { RasterPointPrepared(d.driver(), 7, 0); }},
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

// --- The font -----------------------------------------------------------------------------------

TEST(BitmapFont, GivenGlyphsAndLayout) {
  const std::pair<int, Glyph> given[] = {
      {0x41, {0x00, 0x82, 0x82, 0xFE, 0x82, 0x82, 0x44, 0x38}},
      {0x54, {0x00, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0xFE}},
      {0x67, {0x7C, 0x02, 0x7E, 0x82, 0x82, 0x7C, 0x00, 0x00}},
      {0x21, {0x00, 0x10, 0x00, 0x10, 0x10, 0x10, 0x10, 0x10}},
      {0x5F, {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {0x7F, {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {0x20, {}},
  };
  for (const auto& [code, glyph] : given) EXPECT_EQ(FontGlyph(code), glyph) << code;
  for (int code = 0x20; code < 0x80; ++code) {
    const Glyph& g = FontGlyph(code);
    const bool descends =
        std::string_view("gjpqy,;").find(static_cast<char>(code)) != std::string_view::npos;
    const bool capitalOrDigit = (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
    if (descends) {
      EXPECT_NE(g[0], 0) << static_cast<char>(code) << " reaches row 0";
    }
    if (capitalOrDigit) {
      EXPECT_EQ(g[0], 0) << static_cast<char>(code) << " stands on row 1";
    }
    if (code != 0x5F && code != 0x7F) {
      for (const std::uint8_t row : g) EXPECT_EQ(row & 1, 0) << code << ": column 7 stays empty";
    }
    if (code != 0x20) {
      EXPECT_NE(g, Glyph{}) << code;
    }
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
