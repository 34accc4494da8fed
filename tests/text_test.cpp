// Bitmap-font text and the identification line, through the slots as a host calls them: which
// cells land where, how many characters a NUL-terminated string gives, and where the
// CurrentPosition ends up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "driver/image.hpp"
#include "support/host_view.hpp"
#include "support/memory_check.hpp"
#include "support/pc_session.hpp"
#include "support/picture.hpp"
#include "support/reference_raster.hpp"
#include "text/bitmap_font.hpp"

namespace t2k::test {
namespace {

constexpr int kSeg = HostSession::kHostSegment;
constexpr std::uint16_t kText = 0x1000;  // host offset of the string under test

// A cell as RasterGlyph draws it: code (bit 7 for the bar) with its bottom-left pixel at (x, y).
struct Cell {
  int code, x, y;
};

// The screen with exactly these cells drawn on a clear one.
ReferenceScreen Cells(const std::vector<Cell>& cells, CombineOp op = CombineOp::Or) {
  ReferenceScreen screen;
  for (const Cell& c : cells) {
    if ((c.code & 0x7F) < 0x20) continue;
    screen.Cell(op, BitmapFont[static_cast<std::size_t>((c.code & 0x7F) - 0x20)],
                (c.code & 0x80) != 0, c.x, c.y);
  }
  return screen;
}

// "" when no byte of the 1 MiB outside the frame buffer differs from `before`.
std::string OutsideFrameChanges(const HostSession& host, const std::vector<std::uint8_t>& before) {
  return ChangedOutside(host.memory(), before, {kFrameRegion});
}

// --- Counted strings against the window -----------------------------------------------------

struct PlaceCase {
  const char* name;
  View view;
  std::string text;  // the counted string's characters
  int x, y;
  std::vector<Cell> cells;  // screen cells drawn
};

// DrawCountedText on a clear screen draws exactly `cells`, writes nothing outside the frame
// buffer, and leaves the CurrentPosition at (x, y).
TEST(DrawCountedText, DrawsWholeCellsInsideTheWindow) {
  const View full{};
  const View kept32767{32128, 0, 32767, 399};  // a window on the screen, at the top of x
  // clang-format off
  const PlaceCase cases[] = {
      {"AB at (0, 7)", full, "AB", 0, 7, {{'A', 0, 7}, {'B', 8, 7}}},
      {"AB at (0, 6): the top row would lie above the window", full, "AB", 0, 6, {}},
      {"empty string", full, "", 0, 7, {}},
      {"unaligned column", full, "AB", 3, 20, {{'A', 3, 20}, {'B', 11, 20}}},
      {"bottom row on clipYMax", {0, 0, 639, 100}, "A", 0, 100, {{'A', 0, 100}}},
      {"bottom row below clipYMax", {0, 0, 639, 100}, "A", 0, 101, {}},
      {"top row on clipYMin", {0, 50, 639, 399}, "A", 0, 57, {{'A', 0, 7}}},
      {"top row above clipYMin", {0, 50, 639, 399}, "A", 0, 56, {}},
      {"clipXMax 15: 8 + 8 > 15 stops at B", {0, 0, 15, 399}, "AB", 0, 7, {{'A', 0, 7}}},
      {"clipXMax 16: B ends one column left of it",
       {0, 0, 16, 399}, "AB", 0, 7, {{'A', 0, 7}, {'B', 8, 7}}},
      {"the screen's last cell is not drawn: 632 + 8 > 639",
       full, "AB", 624, 399, {{'A', 624, 399}}},
      {"first cell already past the right edge", {0, 0, 100, 399}, "A", 93, 7, {}},
      {"clipXMin 10: X and Y start left of it, Z lands on column 6",
       {10, 0, 639, 399}, "XYZ", 0, 7, {{'Z', 6, 7}}},
      {"whole string left of the window", {10, 0, 639, 399}, "X", 0, 7, {}},
      {"window moved: its corner lands on the origin",
       {100, 50, 739, 449}, "A", 100, 57, {{'A', 0, 7}}},
      {"origin", {0, 0, 199, 99, 300, 200}, "A", 5, 10, {{'A', 305, 210}}},
      {"C1h: A and a bar on y - 9, above the window",
       {0, 20, 639, 399, 0, 20}, "\xC1", 0, 27, {{0xC1, 0, 27}}},
      {"bar on row -1 is left out, the glyph drawn", full, "\xC1", 0, 8, {{0xC1, 0, 8}}},
      {"bar on row -2 is left out", full, "\xC1\xC2", 0, 7, {{0xC1, 0, 7}, {0xC2, 8, 7}}},
      {"blank codes take their cells",
       full, std::string{'\x00', 'A', '\x1F', 'B', '\x80', '\x9F', 'C'}, 0, 7,
       {{'A', 8, 7}, {'B', 24, 7}, {'C', 48, 7}}},
      {"the top of x: cells up to 32,767",
       kept32767, "AB", 32751, 7, {{'A', 623, 7}, {'B', 631, 7}}},
      // x + 8n wraps to -32,768, below clipXMin: the whole string is rejected, although the
      // first cell would fit.
      {"x + 8n wraps: rejected whole", kept32767, "AB", 32752, 7, {}},
      {"a single cell at 32,760 wraps too", kept32767, "A", 32760, 7, {}},
      // y - 7 wraps to 32,767 and passes; the cell lands on rows 9..16, on the screen.
      {"y - 7 wraps onto the screen",
       {0, -32768, 639, -32369, 0, 10}, "A", 0, -32762, {{'A', 0, 16}}},
      // The same cell with origin 0 would cover rows -1..6: nothing is drawn.
      {"y - 7 wraps off the screen", {0, -32768, 639, -32369}, "A\xC1", 0, -32762, {}},
      // Hosts whose view reaches off the screen: only what lands on it is drawn.
      {"window wider than the screen",
       {0, 0, 1000, 1000}, std::string(100, 'W'), 0, 399,
       [] {
         std::vector<Cell> row;
         for (int k = 0; k < 79; ++k) row.push_back({'W', 8 * k, 399});
         return row;
       }()},
      {"window past the bottom right corner", {0, 0, 100, 100, 600, 395}, "AAAAAA", 0, 7, {}},
      {"window past the right edge",
       {0, 0, 100, 100, 600, 300}, "AAAAAA", 0, 7,
       {{'A', 600, 307}, {'A', 608, 307}, {'A', 616, 307}, {'A', 624, 307}}},
      {"origin above and left of the screen", {0, 0, 639, 399, -4, -4}, "AB", 0, 11, {{'B', 4, 7}}},
      {"window off the screen", {0, 0, 100, 100, 640, 0}, "A", 0, 7, {}},
  };
  // clang-format on
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession host;
    OpenView(host, c.view);
    PutCounted(host, kText, c.text);
    const std::vector<std::uint8_t> before(host.memory(), host.memory() + kMemorySize);
    host.Call("DrawCountedText", {kSeg, kText, c.x, c.y});
    EXPECT_EQ(Cells(c.cells).Diff(host.frame()), "");
    EXPECT_EQ(OutsideFrameChanges(host, before), "");
    EXPECT_EQ(CurrentPosition(host), (Pixel{c.x, c.y}));
  }
}

TEST(DrawCountedText, AbAtTheCorner) {
  HostSession host;
  OpenView(host, View{});
  PutCounted(host, kText, "AB");
  host.Call("DrawCountedText", {kSeg, kText, 0, 7});
  EXPECT_EQ(Picture(host.frame(), 0, 0, 17, 9), Art(R"(
      ..###...######...
      .#...#..#.....#..
      #.....#.#.....#..
      #.....#.######...
      #######.#.....#..
      #.....#.#.....#..
      #.....#.######...
      .................
      .................
  )"));
}

// --- NUL-terminated strings ------------------------------------------------------------------

// DrawText copies at most maxLength + 1 characters, never more than 255, and none when maxLength
// is negative. Each string is drawn far enough left that its last cells show at the screen's
// left edge and the cell after the last one shows whether another character was taken.
TEST(DrawText, TakesAtMostMaxLengthPlusOneCharacters) {
  struct CountCase {
    int maxLength, length, count;
  };
  const CountCase cases[] = {
      {10, 3, 3},      {10, 20, 11},      {0, 2, 1},  {0, 0, 0},  {300, 400, 255}, {254, 400, 255},
      {253, 400, 254}, {32767, 400, 255}, {-1, 5, 0}, {-2, 5, 0}, {-32768, 5, 0},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE("maxLength " + std::to_string(c.maxLength) + ", " + std::to_string(c.length) +
                 " characters");
    HostSession host;
    OpenView(host, View{});
    std::string text;
    for (int k = 0; k < c.length; ++k) text += static_cast<char>('A' + k % 26);
    PutNulTerminated(host, kText, text);
    const int x = -8 * std::max(0, c.count - 4);
    host.Call("DrawText", {c.maxLength, kSeg, kText, x, 7});
    std::vector<Cell> cells;
    for (int k = 0; k < c.count; ++k) {
      if (x + 8 * k >= 0 && x + 8 * k <= 624) cells.push_back({'A' + k % 26, x + 8 * k, 7});
    }
    EXPECT_EQ(Cells(cells).Diff(host.frame()), "");
    EXPECT_EQ(CurrentPosition(host), (Pixel{x, 7}));
  }
}

// Host strings are read with the offset wrapping inside their segment.
TEST(DrawText, HostStringsWrapInsideTheirSegment) {
  HostSession host;
  OpenView(host, View{});
  // A counted string from FFFEh: the length 3 there, C at FFFFh, D and E at 0 and 1; then a NUL.
  PutBytes(host, 0xFFFE,
           std::string("\x03"
                       "CDE",
                       5));
  host.memory()[kSeg * 16u + 0x10000] = 'X';        // where a flat address would run on
  host.Call("DrawText", {10, kSeg, 0xFFFF, 0, 7});  // the same bytes as a NUL-terminated string
  host.Call("DrawCountedText", {kSeg, 0xFFFE, 0, 20});
  EXPECT_EQ(
      Cells({{'C', 0, 7}, {'D', 8, 7}, {'E', 16, 7}, {'C', 0, 20}, {'D', 8, 20}, {'E', 16, 20}})
          .Diff(host.frame()),
      "");
}

// The textBuffer holds the copy; the bytes behind it keep what they held, and at a zoom other
// than 1 DrawText leaves it alone.
TEST(DrawText, LoadsTheTextBufferOnlyAtZoom1) {
  PcSession s;
  ASSERT_EQ(s.Open(0, 2), 0);
  const unsigned drawText = SlotNumber("DrawText");
  std::memcpy(s.Host(kText), "ABCDEFGH", 9);
  s.Call(drawText, {20, PcSession::kHost, kText, 0, 7});
  std::memcpy(s.Host(kText), "xy", 3);
  s.Call(drawText, {20, PcSession::kHost, kText, 0, 7});
  const auto& buffer = s.driver.state.textBuffer;
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 9), std::string("\x02xyCDEFGH"));
  s.Call(SlotNumber("SetZoom"), {2});
  std::memcpy(s.Host(kText), "Q", 2);
  s.Call(drawText, {20, PcSession::kHost, kText, 30, 40});
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 9), std::string("\x02xyCDEFGH"));
  EXPECT_EQ(s.driver.state.currentX, 30);
  EXPECT_EQ(s.driver.state.currentY, 40);
}

// --- The CurrentPosition ---------------------------------------------------------------------

// Every form sets or moves the position first and leaves it at the first cell's corner; at zoom
// 2 nothing is drawn, and the relative forms still move it.
TEST(TextSlots, SetOrMoveThePositionAndDrawOnlyAtZoom1) {
  for (const int zoom : {1, 2}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    HostSession host;
    OpenView(host, View{0, 0, 639 * zoom + zoom - 1, 399 * zoom + zoom - 1, 0, 0, zoom});
    PutCounted(host, kText, "A");
    PutNulTerminated(host, kText + 0x100, "B");
    host.Call("MoveTo", {10, 20});
    host.Call("DrawCountedTextRel", {kSeg, kText, 5, 7});
    EXPECT_EQ(CurrentPosition(host), (Pixel{15, 27}));
    host.Call("DrawTextRel", {5, kSeg, kText + 0x100, 8, 0});
    EXPECT_EQ(CurrentPosition(host), (Pixel{23, 27}));
    host.Call("DrawText", {5, kSeg, kText + 0x100, 100, 50});
    EXPECT_EQ(CurrentPosition(host), (Pixel{100, 50}));
    host.Call("DrawCountedText", {kSeg, kText, 200, 60});
    EXPECT_EQ(CurrentPosition(host), (Pixel{200, 60}));
    host.Call("MoveTo", {32767, -32768});
    host.Call("DrawTextRel", {5, kSeg, kText + 0x100, 1, -1});  // 16-bit sums wrap
    EXPECT_EQ(CurrentPosition(host), (Pixel{-32768, 32767}));
    const std::vector<Cell> atZoom1 = {
        {'A', 15, 27}, {'B', 23, 27}, {'B', 100, 50}, {'A', 200, 60}};
    EXPECT_EQ(Cells(zoom == 1 ? atZoom1 : std::vector<Cell>{}).Diff(host.frame()), "");
  }
}

// --- The identification line -----------------------------------------------------------------

// The description and the version line on screen row 28 from column 0, one cell per byte (the
// CR and LF blank), whatever the view; in XOR mode a second call takes it off again.
TEST(ShowDriverIdentity, DrawsOneLineInScreenCoordinates) {
  std::vector<Cell> expected;
  int column = 0;
  for (const char c : std::string(kDescriptionString) + kVersionString) {
    expected.push_back({static_cast<unsigned char>(c), column, 28});
    column += 8;
  }
  ASSERT_EQ(column, 496);  // 62 cells: columns 0..495, the last two blank
  const View views[] = {{}, {100, 100, 120, 120, 300, 300}, {0, 0, 1279, 799, 50, 50, 2}};
  for (const View& view : views) {
    SCOPED_TRACE("zoom " + std::to_string(view.zoom) + ", origin " + std::to_string(view.originX));
    HostSession host;
    OpenView(host, view);
    host.Call("MoveTo", {5, 6});
    host.Call("ShowDriverIdentity", {});
    EXPECT_EQ(Cells(expected).Diff(host.frame()), "");
    EXPECT_EQ(CurrentPosition(host), (Pixel{5, 6}));
  }
  HostSession host;
  OpenView(host, View{});
  host.Call("FillRect", {0, 16, 639, 32});
  ReferenceScreen band;
  band.FillBox(CombineOp::Or, 0, 16, 639, 32);
  host.Call("SetXorMode", {});
  host.Call("ShowDriverIdentity", {});
  EXPECT_EQ(Picture(host.frame(), 0, 20, 16, 10), Art(R"(
      ################
      .......#########
      ###.############
      ###.#####.....##
      ###.##########.#
      ###.#####......#
      ###.####.#####.#
      ###.#####......#
      ################
      ################
  )"));  // "Ta" cut out of the band
  host.Call("ShowDriverIdentity", {});
  EXPECT_EQ(band.Diff(host.frame()), "");
}

}  // namespace
}  // namespace t2k::test
