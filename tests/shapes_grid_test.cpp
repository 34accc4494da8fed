// Dot grids and point lists, through the slots as a host calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/host_view.hpp"
#include "support/memory_check.hpp"

namespace t2k::test {
namespace {

constexpr std::size_t kMemoryBytes = 0x100000;

std::vector<int> Every(int first, int last, int step) {
  std::vector<int> values;
  for (int v = first; v <= last; v += step) values.push_back(v);
  return values;
}

// The dots of a grid, in the order SetPixels reports them: row by row, left to right.
std::vector<Pixel> Dots(const std::vector<int>& xs, const std::vector<int>& ys) {
  std::vector<Pixel> dots;
  for (int y : ys) {
    for (int x : xs) dots.push_back({x, y});
  }
  return dots;
}

// Everything but the frame buffer is the same in both copies of the 1 MiB.
void ExpectOutsideFrameUnchanged(const HostSession& host, const std::vector<std::uint8_t>& before) {
  EXPECT_EQ(ChangedOutside(host.memory(), before,
                           {kFrameRegion, DriverDataRegion(host.driver(), host.memory())}),
            "");
}

// ---- Grids ---------------------------------------------------------------------------------

struct GridCase {
  const char* name;
  View view;
  int spacing, offsetX, offsetY;  // offsetX < 0: DrawGrid(spacing)
  std::vector<Pixel> dots;
};

TEST(DrawGrid, PlacesItsDotsByTheTruncatedStep) {
  const View window{0, 0, 100, 50};
  // clang-format off
  const GridCase cases[] = {
      {"11 x 6 at zoom 1", window, 10, -1, 0, Dots(Every(0, 100, 10), Every(0, 50, 10))},
      // The host spacing 5 becomes 2 pixels; the ZoomTable would have put the dots at 0, 2, 5, 7.
      {"zoom 2, spacing 5: 21 x 11",
       {0, 0, 100, 50, 0, 0, 2}, 5, -1, 0, Dots(Every(0, 40, 2), Every(0, 20, 2))},
      {"offset 5: 10 columns from host x 5", window, 10, 5, 0,
       Dots(Every(5, 95, 10), Every(0, 50, 10))},
      // Offsets are divided by the zoom on their own: 5 / 2 = 2 and 9 / 2 = 4 pixels.
      {"zoom 2, both offsets, origin",
       {0, 0, 60, 40, 10, 20, 2}, 6, 5, 9, Dots(Every(12, 39, 3), Every(24, 39, 3))},
      {"window moved: dots from its low corner",
       {-30, 200, 70, 250, 100, 50}, 25, -1, 0, Dots(Every(100, 200, 25), Every(50, 100, 25))},
      {"offset on the high edge: one column", window, 10, 100, 50, {{100, 50}}},
      {"offset past the high edge: no grid", window, 10, 101, 0, {}},
      {"xMax < xMin: no grid", {100, 0, 0, 50}, 10, -1, 0, {}},
      {"yMax < yMin: no grid", {0, 50, 100, 0}, 10, -1, 0, {}},
      {"spacing 0 draws nothing", window, 0, -1, 0, {}},
      {"spacing 0 with offsets", window, 0, 5, 5, {}},
  };
  // clang-format on
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession host;
    OpenView(host, c.view);
    host.Call("MoveTo", {7, 9});
    if (c.offsetX < 0) {
      host.Call("DrawGrid", {c.spacing});
    } else {
      host.Call("DrawGridOffset", {c.spacing, c.offsetX, c.offsetY});
    }
    EXPECT_EQ(SetPixels(host.frame()), c.dots);
    EXPECT_EQ(CurrentPosition(host), (Pixel{7, 9}));
  }
}

// Below one pixel per spacing every dot falls on (x0, y0): XOR leaves it inverted only when the
// number of dots is odd, OR sets it in any case.
struct OnePixelCase {
  const char* name;
  View view;
  int spacing;
  bool xorMode;
  bool set;
};

TEST(DrawGrid, SpacingBelowTheZoomPutsEveryDotOnOnePixel) {
  const OnePixelCase cases[] = {
      {"3 x 1 dots, XOR", {0, 0, 8, 0, 20, 30, 4}, 3, true, true},
      {"4 x 2 dots, XOR", {0, 0, 9, 3, 20, 30, 4}, 3, true, false},
      {"4 x 2 dots, OR", {0, 0, 9, 3, 20, 30, 4}, 3, false, true},
      // Hosts within the limits can ask for 31,951 x 19,951 dots on one pixel this way.
      {"31,951 x 19,951 dots, XOR", {0, 0, 31950, 19950, 20, 30, 50}, 1, true, true},
      {"31,950 x 19,951 dots, XOR", {0, 0, 31949, 19950, 20, 30, 50}, 1, true, false},
  };
  for (const OnePixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession host;
    OpenView(host, c.view);
    if (c.xorMode) host.Call("SetXorMode", {});
    host.Call("DrawGrid", {c.spacing});
    const std::vector<Pixel> expected = c.set ? std::vector<Pixel>{{20, 30}} : std::vector<Pixel>{};
    EXPECT_EQ(SetPixels(host.frame()), expected);
  }
}

TEST(DrawGrid, TwiceInXorModeRestoresTheScreen) {
  HostSession host;
  OpenView(host, {3, 5, 203, 105, 30, 40, 3});
  host.Call("FillRect", {50, 20, 150, 60});
  const std::vector<std::uint8_t> before(host.frame(), host.frame() + 32000);
  host.Call("SetXorMode", {});
  host.Call("DrawGridOffset", {7, 2, 4});
  EXPECT_NE(FrameDiff(host.frame(), before.data()), "");
  host.Call("DrawGridOffset", {7, 2, 4});
  EXPECT_EQ(FrameDiff(host.frame(), before.data()), "");
}

// Hosts that put the grid off the screen: the dots that land on it are drawn, the others are
// skipped, nothing outside the frame buffer changes, and a grid of 2^30 dots costs no more than
// the screen's 256,000.
TEST(DrawGrid, SkipsDotsOffTheScreenAndWritesNothingElse) {
  // clang-format off
  const GridCase cases[] = {
      {"past the right and bottom edges",
       {0, 0, 100, 50, 600, 380}, 10, -1, 0, Dots(Every(600, 630, 10), Every(380, 390, 10))},
      {"before the left and top edges",
       {0, 0, 100, 50, -25, -15}, 10, -1, 0, Dots(Every(5, 75, 10), Every(5, 35, 10))},
      {"the last pixel only", {0, 0, 100, 100, 639, 399}, 10, -1, 0, {{639, 399}}},
      {"the step jumps over the screen", {0, 0, 1000, 0, -5, 0}, 1000, -1, 0, {}},
      {"wholly right of the screen", {0, 0, 100, 50, 640, 0}, 10, -1, 0, {}},
      // x0 = 32,769 + 32,767 = 65,536: a 16-bit sum would wrap it onto column 0.
      {"a wrapped sum stays off the screen", {-32768, 0, 32767, 50, 32767, 0}, 1, 32769, 0, {}},
      // 32,768 x 32,768 dots one pixel apart from (0, 0): the whole screen and nothing beyond it.
      {"the widest window, spacing 1",
       {-32768, -32768, 32767, 32767, -32768, -32768}, 1, 32768, 32768,
       Dots(Every(0, 639, 1), Every(0, 399, 1))},
      {"32,768 x 32,768 dots from the last pixel",
       {-32768, -32768, -1, -1, 639, 399}, 1, -1, 0, {{639, 399}}},
      // 32,767 - (-32,768) is 65,535, which as a 16-bit difference is -1: no grid at all.
      {"the widest window without an offset", {-32768, 0, 32767, 50}, 1, -1, 0, {}},
  };
  // clang-format on
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession host;
    OpenView(host, c.view);
    const std::vector<std::uint8_t> before(host.memory(), host.memory() + kMemoryBytes);
    if (c.offsetX < 0) {
      host.Call("DrawGrid", {c.spacing});
    } else {
      host.Call("DrawGridOffset", {c.spacing, c.offsetX, c.offsetY});
    }
    ExpectOutsideFrameUnchanged(host, before);
    EXPECT_EQ(SetPixels(host.frame()), c.dots);
  }
}

// Grids over pixels already on the screen, in both modes, against each dot combined on its own:
// first dots at every bit of a byte, steps below, at and above a byte and a word, rows ending at
// the screen's last byte, one dot and one row.
TEST(DrawGrid, CombinesEachDotOnceOverWhatTheScreenHolds) {
  struct Case {
    int originX, originY, xMax, yMax, spacing;
  };
  const Case cases[] = {{0, 0, 639, 399, 1},  {1, 2, 638, 397, 2},  {3, 0, 600, 30, 3},
                        {5, 7, 300, 392, 7},  {6, 1, 633, 80, 8},   {7, 9, 632, 100, 9},
                        {2, 3, 637, 396, 13}, {4, 0, 560, 399, 64}, {9, 5, 630, 394, 70},
                        {639, 0, 0, 0, 5},    {0, 399, 639, 0, 1},  {100, 100, 0, 200, 3}};
  for (const Case& c : cases) {
    for (const bool xorMode : {false, true}) {
      SCOPED_TRACE("origin " + std::to_string(c.originX) + ", spacing " +
                   std::to_string(c.spacing) + (xorMode ? ", XOR" : ", OR"));
      HostSession host;
      OpenView(host, {0, 0, c.xMax, c.yMax, c.originX, c.originY});
      host.Call("FillRect", {0, 0, 319, 399});
      host.Call("FillRect", {330, 100, 639, 200});
      std::vector<std::uint8_t> expected(host.frame(), host.frame() + 32000);
      for (int y = c.originY; y <= c.originY + c.yMax; y += c.spacing) {
        for (int x = c.originX; x <= c.originX + c.xMax; x += c.spacing) {
          const auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
          std::uint8_t& byte = expected[static_cast<std::size_t>(y * 80 + x / 8)];
          byte = static_cast<std::uint8_t>(xorMode ? byte ^ bit : byte | bit);
        }
      }
      if (xorMode) host.Call("SetXorMode", {});
      host.Call("DrawGrid", {c.spacing});
      EXPECT_EQ(FrameDiff(host.frame(), expected.data()), "");
    }
  }
}

// ---- Point lists ---------------------------------------------------------------------------

using Pair = std::pair<int, int>;

void PutPairs(HostSession& host, std::uint16_t offset, const std::vector<Pair>& pairs) {
  for (const Pair& p : pairs) {
    host.SetHostWord(offset, static_cast<std::uint16_t>(p.first));
    host.SetHostWord(static_cast<std::uint16_t>(offset + 2), static_cast<std::uint16_t>(p.second));
    offset = static_cast<std::uint16_t>(offset + 4);
  }
}

constexpr std::uint16_t kListOffset = 0x1000;

struct ListCase {
  const char* name;
  View view;
  int count;
  std::vector<Pair> pairs;
  std::vector<Pixel> plotted;
};

TEST(DrawPointList, PlotsTheAnchorAndItsOffsetsAndGivesThePositionBack) {
  const View screen{};
  // clang-format off
  const ListCase cases[] = {
      {"the (0, 0) offset ends the list",
       screen, 4, {{100, 100}, {1, 0}, {0, 0}, {2, 0}}, {{100, 100}, {101, 100}}},
      {"count 1: the anchor alone", screen, 1, {{100, 100}, {1, 0}}, {{100, 100}}},
      {"count 0: still the anchor", screen, 0, {{100, 100}, {1, 0}}, {{100, 100}}},
      {"negative count: still the anchor", screen, -5, {{100, 100}, {1, 0}}, {{100, 100}}},
      {"count -32768", screen, -32768, {{100, 100}, {1, 0}}, {{100, 100}}},
      {"count 2: one offset", screen, 2, {{100, 100}, {1, 0}, {2, 0}}, {{100, 100}, {101, 100}}},
      {"offsets count from the anchor, not the pair before",
       screen, 9, {{10, 10}, {5, 0}, {0, 5}, {-3, -3}, {0, 0}},
       {{7, 7}, {10, 10}, {15, 10}, {10, 15}}},
      {"points outside the window are dropped, the rest plotted",
       {0, 0, 50, 50},
       7,
       {{45, 45}, {10, 0}, {5, 0}, {0, -50}, {0, 5}, {-46, 0}, {-45, -45}},
       {{0, 0}, {45, 45}, {50, 45}, {45, 50}}},
      {"an anchor outside the window still anchors",
       {0, 0, 50, 50},
       2,
       {{60, 10}, {-20, 0}},
       {{40, 10}}},
      // 32,767 + 2 wraps to -32,767, the second column of this window.
      {"16-bit sums", {-32768, 0, -32129, 399}, 2, {{32767, 5}, {2, 0}}, {{1, 5}}},
      {"zoom 2 and an origin",
       {10, 20, 409, 219, 100, 50, 2},
       3,
       {{10, 20}, {3, 1}, {5, 3}},
       {{100, 50}, {101, 50}, {102, 51}}},
      // Columns past 639 would run on into the next row: they are dropped like any point outside.
      {"points beyond the screen are dropped",
       {0, 0, 100, 100, 600, 0},
       3,
       {{39, 0}, {1, 1}, {0, 1}},
       {{639, 0}, {639, 1}}},
  };
  // clang-format on
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession host;
    OpenView(host, c.view);
    PutPairs(host, kListOffset, c.pairs);
    host.Call("MoveTo", {-7, 9});
    const std::vector<std::uint8_t> before(host.memory(), host.memory() + kMemoryBytes);
    host.Call("DrawPointList", {c.count, HostSession::kHostSegment, kListOffset});
    EXPECT_EQ(SetPixels(host.frame()), c.plotted);
    EXPECT_EQ(CurrentPosition(host), (Pixel{-7, 9}));
    ExpectOutsideFrameUnchanged(host, before);
  }
}

// A list near the end of its segment goes on at offset 0 of the same segment, a word split by
// the segment's end included (odd start); the bytes past the segment are never read.
TEST(DrawPointList, WrapsItsOffsetInsideTheSegment) {
  for (const std::uint16_t start : {std::uint16_t{0xFFF8}, std::uint16_t{0xFFFB}}) {
    SCOPED_TRACE("list at offset " + std::to_string(start));
    HostSession host;
    OpenView(host, {});
    // What a read past the segment would find: offsets (5, 5), which would plot (305, 205).
    std::uint8_t* past = host.memory() + HostSession::kHostSegment * 16u + 0x10000;
    for (int i = 0; i < 32; i += 2) past[i] = 5;
    PutPairs(host, start, {{300, 200}, {1, 0}, {2, 0}, {3, 0}, {0, 0}, {9, 9}});
    host.Call("DrawPointList", {100, HostSession::kHostSegment, start});
    EXPECT_EQ(SetPixels(host.frame()),
              (std::vector<Pixel>{{300, 200}, {301, 200}, {302, 200}, {303, 200}}));
  }
}

// With no (0, 0) offset and the largest count, the list ends after the 16,384 pairs its segment
// holds: every offset here is (1, 0), so in XOR mode the pixel beside the anchor is inverted
// 16,383 times and ends up set (32,766 times would have cleared it again).
TEST(DrawPointList, EndsAfterTheSegmentsPairsWithoutATerminator) {
  HostSession host;
  OpenView(host, {});
  std::vector<Pair> pairs(16384, {1, 0});
  pairs[0] = {100, 100};
  PutPairs(host, 0, pairs);
  host.Call("SetXorMode", {});
  host.Call("DrawPointList", {32767, HostSession::kHostSegment, 0});
  EXPECT_EQ(SetPixels(host.frame()), (std::vector<Pixel>{{100, 100}, {101, 100}}));
}

}  // namespace
}  // namespace t2k::test
