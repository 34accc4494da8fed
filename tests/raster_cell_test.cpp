// The glyph and bitmap primitives and the font, called directly, against a slow per-pixel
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
#include "raster/raster.hpp"
#include "raster/tables.hpp"
#include "support/direct_driver.hpp"
#include "support/picture.hpp"
#include "support/raster_calls.hpp"
#include "support/reference_raster.hpp"
#include "text/bitmap_font.hpp"

namespace t2k::test {
namespace {

// --- Glyph cells --------------------------------------------------------------------------------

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

// A run of cells draws what one RasterGlyph per cell draws: every shift, both modes, blank codes
// and bars among the cells, runs from one cell to a full row, on the screen's top text row (the
// bar above the screen) and its bottom row, up to the right edge.
TEST(RasterGlyphRun, EqualsOneCellAtATime) {
  std::mt19937 random(31);
  for (const CombineOp op : kBothModes) {
    for (int k = 0; k < 8; ++k) {
      for (const int count : {1, 2, 3, 10, 79}) {
        for (const int y : {7, 9, 200, 399}) {
          std::vector<std::uint8_t> codes(static_cast<std::size_t>(count));
          for (auto& c : codes) c = static_cast<std::uint8_t>(random());
          const int x = std::min(k + 8 * (count % 5), 640 - 8 * count - (k != 0 ? 1 : 0));
          DirectDriver one;
          DirectDriver run;
          one.Scribble(static_cast<std::uint32_t>(k * 100 + count));
          run.Scribble(static_cast<std::uint32_t>(k * 100 + count));
          one.SetMode(op);
          run.SetMode(op);
          std::vector<GlyphCell> cells;
          for (int i = 0; i < count; ++i) {
            const std::uint8_t c = codes[static_cast<std::size_t>(i)];
            DrawGlyph(one, c, x + 8 * i, y);
            cells.push_back({(c & 0x7F) < 0x20 ? nullptr : FontGlyph(c).data(), (c & 0x80) != 0});
          }
          RasterGlyphRun(run.driver(), cells, static_cast<I>(x), static_cast<I>(y));
          ASSERT_EQ(std::memcmp(one.frame(), run.frame(), 32000), 0)
              << "k " << k << " count " << count << " y " << y << " mode " << static_cast<int>(op);
        }
      }
    }
  }
}

// --- Bitmap rows --------------------------------------------------------------------------------

// Every shift, in rows of up to 7 bytes (combined as one word each) and longer ones (eight bytes
// at a time, then what is left: none, some, or all but one of a word; up to a whole screen row),
// placed in the middle of the screen and in the bottom-right corner (the last row ends at the
// frame buffer's last byte), with a source in one piece and one whose offset wraps inside its
// segment.
TEST(RasterBitmap, EveryShiftMatchesTheSourceBits) {
  std::mt19937 random(99);
  enum class Place { Middle, BottomRight, SourceWraps };
  constexpr std::pair<int, int> kSizes[] = {{1, 1},  {3, 2},  {5, 4},  {2, 7},  {3, 8},  {2, 9},
                                            {4, 12}, {2, 15}, {3, 16}, {2, 17}, {2, 24}, {2, 79}};
  for (const CombineOp op : kBothModes) {
    for (int k = 0; k < 8; ++k) {
      for (const auto& [rows, width] : kSizes) {
        for (const Place place : {Place::Middle, Place::BottomRight, Place::SourceWraps}) {
          DirectDriver d;
          d.Scribble(static_cast<std::uint32_t>(k + 10 * rows));
          d.SetMode(op);
          std::vector<std::uint8_t> source(static_cast<std::size_t>(rows * width));
          for (auto& b : source) b = static_cast<std::uint8_t>(random());
          const std::uint16_t offset = place == Place::SourceWraps ? 0xFFFA : 0x0040;
          PutSource(d, offset, source);
          const int right = 640 - 8 * (width + (k != 0 ? 1 : 0)) + k;
          const int x = place == Place::BottomRight ? right : std::min(64 + k, right);
          const int y = place == Place::BottomRight ? 400 - rows : 100;
          ReferenceScreen reference(d.frame());
          Bitmap(d, offset, rows, width, x, y);
          reference.Bitmap(op, source, rows, width, x, y);
          ASSERT_EQ(reference.Diff(d.frame()), "")
              << "k " << k << " rows " << rows << " width " << width << " mode "
              << static_cast<int>(op) << " place " << static_cast<int>(place);
        }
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

}  // namespace
}  // namespace t2k::test
