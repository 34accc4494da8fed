// The graphics cursor: the arrow, drawn over a saved background and removed by writing it back,
// and the crosshair, two bars inverted through InvertRect.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "support/host_view.hpp"
#include "support/picture.hpp"

namespace t2k::test {
namespace {

constexpr std::size_t kMemory = 0x100000;
constexpr std::size_t kFrame = 0xE0000;

// The arrow as the host sees it: # set, o cleared, . left alone.
constexpr std::array<const char*, 15> kArrow = {
    "#o......", "##o.....", "###o....", "####o...", "#####o..", "######o.", "#######o", "####oooo",
    "##o##o..", "#oo##o..", "o..o##o.", "...o##o.", "....o##o", "....o##o", "....oooo"};

// A background with every bit pattern in it, so a wrong mask or a shifted byte shows.
void FillPattern(std::uint8_t* frame) {
  for (int i = 0; i < 32000; ++i) frame[i] = static_cast<std::uint8_t>(i * 37 + i / 80 * 11);
}

void SetPixel(std::uint8_t* frame, int x, int y, bool on) {
  std::uint8_t& byte = frame[y * 80 + x / 8];
  const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
  byte = static_cast<std::uint8_t>(on ? byte | bit : byte & ~bit);
}

// `before` with the arrow's `rows` rows drawn pixel by pixel with its tip at (sx, sy).
std::vector<std::uint8_t> WithArrow(const std::uint8_t* before, int sx, int sy, int rows) {
  std::vector<std::uint8_t> out(before, before + 32000);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 8; ++c) {
      const char p = kArrow[static_cast<std::size_t>(r)][c];
      if (p != '.') SetPixel(out.data(), sx + c, sy + r, p == '#');
    }
  }
  return out;
}

// A copy of all of the PC's memory, to show that nothing beyond the frame buffer changed.
std::vector<std::uint8_t> Snapshot(const HostSession& host) {
  return {host.memory(), host.memory() + kMemory};
}

std::string OutsideFrameDiff(const HostSession& host, const std::vector<std::uint8_t>& before) {
  for (std::size_t i = 0; i < kMemory; ++i) {
    if (i >= kFrame && i < kFrame + 32000) continue;
    if (host.memory()[i] != before[i]) return "memory changed at " + std::to_string(i);
  }
  return "";
}

TEST(Cursor, ArrowOnEmptyAndFilledGround) {
  for (const std::uint8_t ground : {0x00, 0xFF}) {
    for (const bool xorMode : {false, true}) {
      SCOPED_TRACE(testing::Message() << "ground " << int{ground} << (xorMode ? " XOR" : " OR"));
      HostSession host;
      OpenView(host, {});
      if (xorMode) host.Call("SetXorMode", {});
      std::memset(host.frame(), ground, 32000);
      host.Call("DrawCursor", {1, 13, 0});  // k = 5: two bytes per row
      const std::string empty = R"(
          .....#o.......
          .....##o......
          .....###o.....
          .....####o....
          .....#####o...
          .....######o..
          .....#######o.
          .....####oooo.
          .....##o##o...
          .....#oo##o...
          .....o..o##o..
          ........o##o..
          .........o##o.
          .........o##o.
          ..............
          ..............
      )";
      const std::string filled = R"(
          ######o#######
          #######o######
          ########o#####
          #########o####
          ##########o###
          ###########o##
          ############o#
          #########oooo#
          #######o##o###
          ######oo##o###
          #####o##o##o##
          ########o##o##
          #########o##o#
          #########o##o#
          #########oooo#
          ##############
      )";
      std::string expected = ground == 0 ? empty : filled;
      std::replace(expected.begin(), expected.end(), 'o', '.');
      EXPECT_EQ(Picture(host.frame(), 8, 0, 14, 16), Art(expected));
      EXPECT_EQ(StateField(host, "cursorDrawn"), 1);
      host.Call("DrawCursor", {0, 0, 0});
      EXPECT_TRUE(std::all_of(host.frame(), host.frame() + 32000,
                              [&](std::uint8_t b) { return b == ground; }));
      EXPECT_EQ(StateField(host, "cursorDrawn"), 0);
    }
  }
}

struct ArrowCase {
  const char* name;
  View view;
  int x, y;
  bool drawn;
  int sx = 0, sy = 0, rows = 15;  // where it lands, when drawn
};

// Whether the arrow shows, where, and with how many rows; it changes nothing but the pixels of
// its mask, on the screen, and its removal gives back the background exactly. Positions the
// host may pass anywhere: nothing outside the frame buffer is ever written.
TEST(Cursor, ArrowPlacementAndEdges) {
  const View window{100, 50, 200, 150};
  const View zoom2{0, 0, 1279, 799, 0, 0, 2};
  // clang-format off
  const ArrowCase cases[] = {
      {"aligned: one byte per row", {}, 8, 0, true, 8, 0},
      {"last column that fits", {}, 632, 10, true, 632, 10},
      {"one column too far right", {}, 633, 10, false},
      {"full height at row 384", {}, 40, 384, true, 40, 384, 15},
      {"row 390: cut to 9 rows, never row 399", {}, 41, 390, true, 41, 390, 9},
      {"row 398: one row", {}, 42, 398, true, 42, 398, 1},
      {"row 399: none", {}, 43, 399, false},
      {"bottom-right corner", {}, 632, 398, true, 632, 398, 1},
      {"left of the window", window, 99, 60, false},
      {"above the window", window, 120, 49, false},
      {"on the window's low corner", window, 100, 50, true, 0, 0},
      {"right of and below the window, still on the screen", window, 400, 300, true, 300, 250},
      {"zoom 2: offsets halved, size unchanged", zoom2, 101, 51, true, 50, 25},
      {"zoom 2: beyond the zoomed offsets", zoom2, 20000, 10, false},
      {"zoom 2: far below", zoom2, 10, 30000, false},
      // Hosts that break the limits: a negative origin or one that carries the arrow off.
      {"origin left of the screen", {0, 0, 639, 399, -5, 0}, 0, 0, false},
      {"origin above the screen", {0, 0, 639, 399, 0, -1}, 0, 0, false},
      {"negative origin brought back",
       {0, 0, 639, 399, -30000, -30000}, 30100, 30010, true, 100, 10},
      {"origin far right", {0, 0, 639, 399, 32767, 0}, 0, 0, false},
      {"offset that wraps 16 bits", {-32768, 0, 639, 399}, 32767, 0, false},
      {"largest offset", {}, 32767, 32767, false},
      {"smallest position", {}, -32768, -32768, false},
  };
  // clang-format on
  for (const ArrowCase& c : cases) {
    for (const bool xorMode : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (xorMode ? " XOR" : " OR"));
      HostSession host;
      OpenView(host, c.view);
      if (xorMode) host.Call("SetXorMode", {});
      FillPattern(host.frame());
      const std::vector<std::uint8_t> before = Snapshot(host);
      host.Call("DrawCursor", {1, c.x, c.y});
      const std::vector<std::uint8_t> expected =
          c.drawn
              ? WithArrow(before.data() + kFrame, c.sx, c.sy, c.rows)
              : std::vector<std::uint8_t>(before.data() + kFrame, before.data() + kFrame + 32000);
      EXPECT_EQ(FrameDiff(host.frame(), expected.data()), "");
      EXPECT_EQ(OutsideFrameDiff(host, before), "");
      EXPECT_EQ(StateField(host, "cursorDrawn"), c.drawn ? 1 : 0);
      host.Call("DrawCursor", {0, 0, 0});
      EXPECT_EQ(FrameDiff(host.frame(), before.data() + kFrame), "") << "after removal";
      EXPECT_EQ(StateField(host, "cursorX"), 0);  // the arrow keeps no position
    }
  }
}

// The removal writes back what lay under the arrow, over anything drawn there meanwhile; moving
// the arrow leaves only the second image.
TEST(Cursor, ArrowMovesAndOverwritesWhatWasDrawnUnderIt) {
  HostSession host;
  OpenView(host, {});
  FillPattern(host.frame());
  const std::vector<std::uint8_t> before(host.frame(), host.frame() + 32000);
  host.Call("DrawCursor", {1, 100, 100});
  host.Call("DrawCursor", {1, 203, 120});
  EXPECT_EQ(FrameDiff(host.frame(), WithArrow(before.data(), 203, 120, 15).data()), "");
  host.Call("FillRect", {200, 120, 215, 130});
  host.Call("DrawCursor", {0, 0, 0});
  std::vector<std::uint8_t> expected = before;
  for (int y = 120; y <= 130; ++y) {
    for (int x = 200; x <= 215; ++x) SetPixel(expected.data(), x, y, true);
  }
  // Bytes 25 and 26 of rows 120..134 are the ones the arrow covered: they come back as they were.
  for (int y = 120; y < 135; ++y) {
    for (int b = 25; b <= 26; ++b)
      expected[static_cast<std::size_t>(y * 80 + b)] = before[static_cast<std::size_t>(y * 80 + b)];
  }
  EXPECT_EQ(FrameDiff(host.frame(), expected.data()), "");
  // A second removal writes nothing.
  host.Call("FillRect", {200, 120, 215, 130});
  const std::vector<std::uint8_t> filled(host.frame(), host.frame() + 32000);
  host.Call("DrawCursor", {0, 0, 0});
  EXPECT_EQ(FrameDiff(host.frame(), filled.data()), "");
}

TEST(Cursor, CrosshairTogglesTwoBarsAroundItsCentre) {
  HostSession host;
  OpenView(host, {});
  host.Call("SetCursorShape", {1, 10});
  FillPattern(host.frame());
  const std::vector<std::uint8_t> before(host.frame(), host.frame() + 32000);
  host.Call("DrawCursor", {1, 100, 100});
  std::vector<std::uint8_t> expected = before;
  for (int i = 90; i <= 110; ++i) {
    if (i == 100) continue;  // toggled by both bars
    SetPixel(expected.data(), 100, i, !PixelSet(before.data(), 100, i));
    SetPixel(expected.data(), i, 100, !PixelSet(before.data(), i, 100));
  }
  EXPECT_EQ(FrameDiff(host.frame(), expected.data()), "");
  EXPECT_EQ(CurrentPosition(host), (Pixel{0, 0}));  // InvertRect leaves it alone
  EXPECT_EQ(StateField(host, "cursorX"), 100);
  EXPECT_EQ(StateField(host, "cursorY"), 100);
  // Moving it removes the first image.
  host.Call("DrawCursor", {1, 300, 200});
  host.Call("DrawCursor", {0, 300, 200});
  EXPECT_EQ(FrameDiff(host.frame(), before.data()), "");
}

TEST(Cursor, CrosshairIsClippedAndZoomedLikeRectangles) {
  HostSession host;
  OpenView(host, {0, 0, 1279, 799, 0, 0, 2});
  host.Call("SetCursorShape", {1, 4});
  host.Call("DrawCursor", {1, 20, 20});
  // Host 16..24 at zoom 2 is screen 8..12; the centre's screen pixel keeps its value.
  EXPECT_EQ(Picture(host.frame(), 6, 6, 9, 9), Art(R"(
      .........
      .........
      ....#....
      ....#....
      ..##.##..
      ....#....
      ....#....
      .........
      .........
  )"));
  host.Call("DrawCursor", {0, 0, 0});
  EXPECT_TRUE(SetPixels(host.frame()).empty());
  // At the window's corner only the parts inside show, and removal toggles the same parts back.
  host.Call("DrawCursor", {1, 0, 0});
  EXPECT_EQ(Picture(host.frame(), 0, 0, 4, 4), Art(R"(
      .##.
      #...
      #...
      ....
  )"));
  host.Call("DrawCursor", {0, 0, 0});
  EXPECT_TRUE(SetPixels(host.frame()).empty());
}

struct SizeCase {
  const char* name;
  int size, x, y;
  std::vector<Pixel> pixels;  // what shows on a clear screen
};

// Sizes that draw nothing still count as a drawn cursor, and removing it shows nothing either.
TEST(Cursor, CrosshairSizes) {
  const SizeCase cases[] = {
      {"size 0", 0, 50, 50, {}},
      {"negative size", -3, 50, 50, {}},
      {"size 1", 1, 50, 50, {{50, 49}, {49, 50}, {51, 50}, {50, 51}}},
      // 32,767 units each way reach the whole column and row; the centre stays clear.
      {"largest size", 32767, 0, 0, {}},
      // y + size wraps past 32,767, so the corners come out of order: no bars at all.
      {"sum that wraps", 32700, 100, 100, {}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession host;
    OpenView(host, {});
    host.Call("SetCursorShape", {1, c.size});
    host.Call("DrawCursor", {1, c.x, c.y});
    EXPECT_EQ(StateField(host, "cursorDrawn"), 1);
    std::vector<Pixel> pixels = SetPixels(host.frame());
    if (c.size == 32767) {
      EXPECT_EQ(pixels.size(), 399u + 639u);
      EXPECT_FALSE(PixelSet(host.frame(), 0, 0));
      EXPECT_TRUE(PixelSet(host.frame(), 0, 399));
      EXPECT_TRUE(PixelSet(host.frame(), 639, 0));
    } else {
      EXPECT_EQ(pixels, c.pixels);
    }
    host.Call("DrawCursor", {0, 0, 0});
    EXPECT_TRUE(SetPixels(host.frame()).empty());
    EXPECT_EQ(StateField(host, "cursorDrawn"), 0);
  }
}

// Changing the form removes the cursor with the form and size that drew it, and draws nothing.
TEST(Cursor, SetCursorShapeRemovesTheOldForm) {
  HostSession host;
  OpenView(host, {});
  EXPECT_EQ(StateField(host, "cursorKind"), 0);
  EXPECT_EQ(StateField(host, "cursorSize"), 10);
  FillPattern(host.frame());
  const std::vector<std::uint8_t> before(host.frame(), host.frame() + 32000);
  host.Call("DrawCursor", {1, 300, 300});
  host.Call("SetCursorShape", {0x101, 20});  // the low byte of the kind
  EXPECT_EQ(FrameDiff(host.frame(), before.data()), "");
  EXPECT_EQ(StateField(host, "cursorDrawn"), 0);
  EXPECT_EQ(StateField(host, "cursorKind"), 1);
  EXPECT_EQ(StateField(host, "cursorSize"), 20);
  host.Call("DrawCursor", {1, 300, 300});
  EXPECT_NE(FrameDiff(host.frame(), before.data()), "");
  host.Call("SetCursorShape", {0, 5});  // removes the size-20 crosshair
  EXPECT_EQ(FrameDiff(host.frame(), before.data()), "");
  host.Call("DrawCursor", {1, 300, 300});
  EXPECT_EQ(FrameDiff(host.frame(), WithArrow(before.data(), 300, 300, 15).data()), "");
}

}  // namespace
}  // namespace t2k::test
