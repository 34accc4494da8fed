// Clipped solid and dashed lines, and bold lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "lines/clip_line.hpp"
#include "support/host_view.hpp"
#include "support/picture.hpp"

namespace t2k::test {
namespace {

// ---- ClipLine on its own -------------------------------------------------------------------

HostRect Window(int xMin, int yMin, int xMax, int yMax) {
  // The casts are required because HostRect is brace-initialised with 16-bit fields and braces
  // refuse a narrowing int. The order is left, top, right, bottom, with both maxima inside the
  // window, so Window(0, 0, 100, 100) holds 101 columns and 101 rows.
  return {static_cast<std::int16_t>(xMin), static_cast<std::int16_t>(yMin),
          static_cast<std::int16_t>(xMax), static_cast<std::int16_t>(yMax)};
}
HostPoint Point(int x, int y) {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

// For a rejected line q1 and q2 stay {} and are not compared, so a case says nothing about what
// ClipLine leaves in the ends when it returns false.
struct ClipCase {
  const char* name;
  HostRect window;
  HostPoint p1, p2;
  bool visible;
  HostPoint q1, q2;  // the ends as ClipLine leaves them
};

// Trace of "both ends cut": P1 (-10, 50) is cut at x = 0 to y = 50 + (-60 * 10) / 60 = 40. The
// ends are exchanged, and (50, -10) is cut at y = 0 to x = 50 + (-50 * 10) / 50 = 40. So q1 is
// (40, 0) and q2 is (0, 40), the reverse of the input direction. "Misses the corner" shares no
// outcode at first; its first cut gives (0, 105), below like P2, and only then is it rejected.
TEST(ClipLine, CutsToTheWindowWithTruncatedIntersections) {
  const HostRect w = Window(0, 0, 100, 100);
  const ClipCase cases[] = {
      {"inside stays", w, Point(10, 20), Point(90, 30), true, Point(10, 20), Point(90, 30)},
      {"2.5 truncates to 2", w, Point(-10, 0), Point(10, 5), true, Point(0, 2), Point(10, 5)},
      {"-2.5 truncates to -2", w, Point(-10, 5), Point(10, 0), true, Point(0, 3), Point(10, 0)},
      // P1 is cut first, then the ends are exchanged and P2 is cut.
      {"both ends cut", w, Point(-10, 50), Point(50, -10), true, Point(40, 0), Point(0, 40)},
      {"only the second end outside", w, Point(50, 50), Point(150, 100), true, Point(100, 75),
       Point(50, 50)},
      // Cut left first, the end would land on (31, 100).
      {"below is cut before left", w, Point(-22, 104), Point(63, 97), true, Point(26, 100),
       Point(63, 97)},
      {"both left", w, Point(-5, -5), Point(-1, 200), false, {}, {}},
      {"both below", w, Point(-50, 101), Point(150, 300), false, {}, {}},
      {"misses the corner", w, Point(-10, 95), Point(10, 115), false, {}, {}},
      // Ends 65,535 apart: the product of the differences needs more than 32 bits.
      {"far ends, exact", Window(24645, 22696, 25284, 23095), Point(-32768, -27310),
       Point(32767, 29727), true, Point(25147, 23095), Point(24688, 22696)},
      {"far ends of a row", w, Point(-30000, 5), Point(30000, 5), true, Point(100, 5), Point(0, 5)},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostPoint p1 = c.p1;
    HostPoint p2 = c.p2;
    ASSERT_EQ(ClipLine(c.window, p1, p2), c.visible);
    if (!c.visible) continue;
    EXPECT_EQ((std::vector<int>{p1.x, p1.y, p2.x, p2.y}),
              (std::vector<int>{c.q1.x, c.q1.y, c.q2.x, c.q2.y}));
  }
}

// The same algorithm with no bound on its passes, counting them: ClipLine stops after at most
// nine, so on any line the two must agree and the count must stay within nine.
bool UnboundedClip(const HostRect& w, HostPoint& p1, HostPoint& p2, int& passes) {
  // Truncation applies to the offset, not to the final coordinate: 5 + (-5 * 10) / 20 is 5 + -2 =
  // 3, where flooring the exact 2.5 would give 2. The divisor is never zero: the two ends share no
  // outside bit here, so they lie on different sides of the edge or one lies on it. For the same
  // reason the result lies between the two ends and fits 16 bits.
  auto cut = [](long from, long toOther, long fromAxis, long toAxis, long edge) {
    return static_cast<std::int16_t>(from +
                                     (toOther - from) * (edge - fromAxis) / (toAxis - fromAxis));
  };
  // P2's code is computed once, since P2 changes only in the exchange below, where its code moves
  // with it. P1's code is recomputed on each pass because each pass may cut P1.
  const std::uint8_t c2Start = Outcode(w, p2);
  std::uint8_t c2 = c2Start;
  for (passes = 1;; ++passes) {
    std::uint8_t c1 = Outcode(w, p1);
    if ((c1 & c2) != 0) return false;
    if ((c1 | c2) == 0) return true;
    // P1 is inside but P2 is not, so P2 becomes the end to cut. After this exchange c2 is 0, so
    // the line can no longer be rejected and no second exchange happens; the loop just cuts P1
    // until it is inside.
    if (c1 == 0) {
      std::swap(p1, p2);
      std::swap(c1, c2);
    }
    // The order of the edges is part of the result, because each cut truncates and the next one
    // starts from the truncated point. For (-22, 104) to (63, 97), cutting below first gives x =
    // -22 + (85 * -4) / -7 = 26, already inside; cutting left first gives (0, 103) and then (31,
    // 100).
    if (c1 & kOutBelow) {
      p1 = {cut(p1.x, p2.x, p1.y, p2.y, w.yMax), w.yMax};
    } else if (c1 & kOutAbove) {
      p1 = {cut(p1.x, p2.x, p1.y, p2.y, w.yMin), w.yMin};
    } else if (c1 & kOutRight) {
      p1 = {w.xMax, cut(p1.y, p2.y, p1.x, p2.x, w.xMax)};
    } else {
      p1 = {w.xMin, cut(p1.y, p2.y, p1.x, p2.x, w.xMin)};
    }
  }
}

// Besides agreement with the unbounded version, this checks the bound itself: a line needing a
// tenth pass would fail the final count even if both functions happened to agree on it.
TEST(ClipLine, EndsWithinItsPassBoundOnRandomLines) {
  const std::uint32_t seed = 20240611;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Covers the whole 16-bit range, -32,768 to 32,767, so differences between ends can reach
  // 65,535.
  auto any = [&] { return static_cast<int>(random() % 65536) - 32768; };
  // Gives lo - 40 to hi + 40 inclusive, so that ends fall inside the window, just outside it and
  // near its corners. It needs hi >= lo, which is why it is called on the window only after the
  // bounds are in order.
  auto near = [&](int lo, int hi) { return lo - 40 + static_cast<int>(random() % (hi - lo + 81)); };
  int most = 0;
  for (int i = 0; i < 200000; ++i) {
    int xMin = any(), xMax = any(), yMin = any(), yMax = any();
    if (i % 2 == 0) {  // small windows, with ends around them
      xMin = near(-20, 20), yMin = near(-20, 20);
      xMax = xMin + static_cast<int>(random() % 30), yMax = yMin + static_cast<int>(random() % 30);
    }
    // Only the full-range windows can need this exchange; the small ones add 0 to 29 to their
    // minimum and are already in order.
    if (xMin > xMax) std::swap(xMin, xMax);
    if (yMin > yMax) std::swap(yMin, yMax);
    const HostRect w = Window(xMin, yMin, xMax, yMax);
    // Three mixes result: i % 4 == 0 gives a small window with ends close by, i % 4 == 2 a small
    // window with ends from the full range, and odd i a full-range window and ends.
    const bool local = i % 4 == 0;
    HostPoint p1 = local ? Point(near(xMin, xMax), near(yMin, yMax)) : Point(any(), any());
    HostPoint p2 = local ? Point(near(xMin, xMax), near(yMin, yMax)) : Point(any(), any());
    HostPoint r1 = p1, r2 = p2;
    int passes = 0;
    const bool expected = UnboundedClip(w, r1, r2, passes);
    // Rejected lines are counted too, since a line may take several cuts before both ends share an
    // outside bit.
    most = std::max(most, passes);
    ASSERT_EQ(ClipLine(w, p1, p2), expected) << i;
    if (!expected) continue;
    ASSERT_TRUE(p1 == r1 && p2 == r2) << i;
    ASSERT_TRUE(w.Contains(p1.x, p1.y) && w.Contains(p2.x, p2.y)) << i;
  }
  EXPECT_LE(most, 9);
}

// ---- Solid and dashed lines through the slots ----------------------------------------------

const View kWindow100{0, 0, 100, 100};

// A line whose visible part is the same as another line drawn wholly inside the window.
struct LineCase {
  // When visible is false the v coordinates are unused and the expected screen is that of a
  // freshly opened view.
  const char* name;
  const char* slot;
  int x1, y1, x2, y2;
  bool visible;
  int vx1 = 0, vy1 = 0, vx2 = 0, vy2 = 0;  // drawn with the same slot
};

// The position is compared with the second point as passed, not as cut: after (-10, 50) to (50,
// -10) it is (50, -10), and it moves there even when the line is rejected and nothing is drawn.
TEST(DrawLine, DrawsTheVisiblePartAndEndsAtTheSecondPoint) {
  const LineCase cases[] = {
      {"cut, 2.5 truncated", "DrawLine", -10, 0, 10, 5, true, 0, 2, 10, 5},
      {"cut, -2.5 truncated", "DrawLine", -10, 5, 10, 0, true, 0, 3, 10, 0},
      {"both ends cut", "DrawLine", -10, 50, 50, -10, true, 40, 0, 0, 40},
      {"rejected at once", "DrawLine", -5, -5, -1, 200, false},
      {"column clamped", "DrawLine", 50, 120, 50, -20, true, 50, 0, 50, 100},
      {"column left of the window", "DrawLine", -1, 10, -1, 20, false},
      {"column below the window", "DrawLine", 10, 101, 10, 200, false},
      {"row clamped, drawn right to left", "DrawLine", 150, 30, -20, 30, true, 0, 30, 100, 30},
      {"row above the window", "DrawLine", 0, -1, 50, -1, false},
      {"row right of the window", "DrawLine", 101, 5, 300, 5, false},
      {"corner pixel", "DrawLine", 100, 100, 100, 100, true, 100, 100, 100, 100},
      {"one past the corner", "DrawLine", 101, 100, 101, 100, false},
      {"sloped, both ends inside", "DrawLine", 90, 10, 10, 40, true, 90, 10, 10, 40},
      {"dashed, cut", "DrawDashedLine", -10, 0, 10, 5, true, 0, 2, 10, 5},
      {"dashed, rejected", "DrawDashedLine", -5, -5, -1, 200, false},
      {"dashed column, clipped like any line", "DrawDashedLine", 50, 120, 50, -20, true, 50, 100,
       50, 0},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Two new sessions per case, so the compared frames differ only by the lines drawn here, and
    // no position or pixel carries over from an earlier case.
    HostSession host;
    OpenView(host, kWindow100);
    host.Call(c.slot, {c.x1, c.y1, c.x2, c.y2});
    EXPECT_EQ(CurrentPosition(host), (Pixel{c.x2, c.y2}));
    HostSession expected;
    OpenView(expected, kWindow100);
    if (c.visible) expected.Call(c.slot, {c.vx1, c.vy1, c.vx2, c.vy2});
    EXPECT_EQ(FrameDiff(host.frame(), expected.frame()), "");
  }
}

// The cut end (0, 2) starts the line; an error term of exactly 0 (at x = 5) steps straight.
TEST(DrawLine, CutLineRunsFromTheCutEnd) {
  // The slope is that of the cut line, 3 rows over 10 columns from (0, 2), not of the line as
  // passed: the original passes x = 1 at y = 2.75, yet that pixel is on row 2. At x = 5 the cut
  // line is exactly 1.5 rows down, and the tie stays on row 3.
  HostSession host;
  OpenView(host, kWindow100);
  host.Call("DrawLine", {-10, 0, 10, 5});
  EXPECT_EQ(Picture(host.frame(), 0, 1, 12, 6), Art(R"(
      ............
      ##..........
      ..####......
      ......###...
      .........##.
      ............
  )"));
}

TEST(DrawLineRel, ZeroLengthSetsOnePixelInsideAndNothingOutside) {
  // One point inside the window, one a single column past its right edge and one a single row
  // above its top. The test of inside below checks just those two edges, so a new point beyond the
  // left or bottom edge needs it extended.
  for (const Pixel at : {Pixel{40, 60}, Pixel{101, 60}, Pixel{40, -1}}) {
    SCOPED_TRACE(testing::PrintToString(at));
    HostSession host;
    OpenView(host, kWindow100);
    host.Call("MoveTo", {at.x, at.y});
    host.Call("DrawLineRel", {0, 0});
    const bool inside = at.x <= 100 && at.y >= 0;
    EXPECT_EQ(SetPixels(host.frame()), inside ? std::vector<Pixel>{at} : std::vector<Pixel>{});
    EXPECT_EQ(CurrentPosition(host), at);
  }
}

// The three relative lines go (10, 10), (30, 10), (30, 30) and back to (10, 10), so the position
// shows that each displacement was added to the end of the line before it, solid or dashed.
TEST(DrawLineRel, MovesThePositionFirstAndWrapsAt16Bits) {
  HostSession host;
  OpenView(host, kWindow100);
  host.Call("MoveTo", {10, 10});
  host.Call("DrawLineRel", {20, 0});
  host.Call("DrawLineRel", {0, 20});
  host.Call("DrawDashedLineRel", {-20, -20});
  EXPECT_EQ(CurrentPosition(host), (Pixel{10, 10}));
  // Picture takes a corner, a width and a height; the first 22 characters are the top row, x = 10
  // to 30, and its newline.
  EXPECT_EQ(Picture(host.frame(), 10, 10, 21, 21).substr(0, 22), "#####################\n");
  host.Call("MoveTo", {32767, 0});
  host.Call("DrawLineRel", {1, 0});  // the far end wraps to -32,768: a row through the window
  EXPECT_EQ(CurrentPosition(host), (Pixel{-32768, 0}));
  EXPECT_TRUE(PixelSet(host.frame(), 0, 0) && PixelSet(host.frame(), 100, 0));
}

// Pixels on rows 0.. of the screen, for lines whose pixels are known exactly.
struct PixelCase {
  // The pixels are compared as a vector, so they must be listed in the order of SetPixels: row by
  // row, left to right within a row, as Span produces them.
  const char* name;
  View view;
  const char* slot;
  int x1, y1, x2, y2;
  std::vector<Pixel> pixels;
};

std::vector<Pixel> Row(int y, std::initializer_list<int> xs) {
  std::vector<Pixel> out;
  for (const int x : xs) out.push_back({x, y});
  return out;
}
// Also yields a filled block: Span(0, 4, 20, 6) is 21 columns by 3 rows, 63 pixels.
std::vector<Pixel> Span(int x1, int y1, int x2, int y2) {  // a row or column, inclusive
  std::vector<Pixel> out;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) out.push_back({x, y});
  }
  return out;
}

TEST(DrawLine, PixelsAfterClippingAndZoom) {
  const View zoom4{0, 0, 1000, 1000, 0, 0, 4};
  const View zoom2{0, 0, 1279, 799, 0, 0, 2};
  // The far diagonal follows y = x + 5, so it enters the screen at (0, 5) and leaves on the last
  // row at (394, 399).
  std::vector<Pixel> diagonal;
  for (int i = 0; i <= 394; ++i) diagonal.push_back({i, i + 5});
  // Coordinates are divided by the zoom before the line is classed: at zoom 4, (3, 40) to (0, 0)
  // becomes the column (0, 10) to (0, 0). Dashes are two pixels on, two off. In the cut case from
  // x = -2, a pattern counted from the original end would set 2, 3, 6, 7 instead of 0, 1, 4, 5, 8,
  // 9.
  const PixelCase cases[] = {
      {"zoom 4, a sloped line on one pixel", zoom4, "DrawLine", 0, 0, 3, 1, {{0, 0}}},
      {"zoom 4, a sloped line becomes a column, drawn upwards", zoom4, "DrawLine", 3, 40, 0, 0,
       Span(0, 0, 0, 10)},
      {"zoom 4, a sloped line becomes a row, drawn leftwards", zoom4, "DrawLine", 40, 3, 0, 0,
       Span(0, 0, 10, 0)},
      {"dashed", kWindow100, "DrawDashedLine", 0, 0, 9, 0, Row(0, {0, 1, 4, 5, 8, 9})},
      {"dashed, reversed", kWindow100, "DrawDashedLine", 9, 0, 0, 0, Row(0, {0, 1, 4, 5, 8, 9})},
      {"dashed, cut: the pattern starts at the window", kWindow100, "DrawDashedLine", -2, 0, 9, 0,
       Row(0, {0, 1, 4, 5, 8, 9})},
      {"dashed, cut at the far end", kWindow100, "DrawDashedLine", 95, 0, 120, 0,
       Row(0, {95, 96, 99, 100})},
      {"dashed, the pattern counts screen pixels", zoom2, "DrawDashedLine", 0, 0, 19, 0,
       Row(0, {0, 1, 4, 5, 8, 9})},
      {"dashed, one pixel", kWindow100, "DrawDashedLine", 7, 7, 7, 7, {{7, 7}}},
      {"dashed, one pixel after zoom", zoom4, "DrawDashedLine", 0, 0, 3, 3, {{0, 0}}},
      // Ends more than 32,767 apart are cut exactly.
      {"far ends of a row", {}, "DrawLine", -30000, 5, 30000, 5, Span(0, 5, 639, 5)},
      {"far ends of a column", {}, "DrawLine", 5, 30000, 5, -30000, Span(5, 0, 5, 399)},
      {"far ends of a diagonal", {}, "DrawLine", -30000, -29995, 30000, 30005, diagonal},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession host;
    OpenView(host, c.view);
    host.Call(c.slot, {c.x1, c.y1, c.x2, c.y2});
    EXPECT_EQ(SetPixels(host.frame()), c.pixels);
    // The position stays in the caller's units: (3, 1) at zoom 4, although the pixel set is (0,
    // 0).
    EXPECT_EQ(CurrentPosition(host), (Pixel{c.x2, c.y2}));
  }
}

// The expected columns tell three starting points apart: counting from x = 0 sets x % 4 of 0 and
// 1, from the right edge 639 it would set 2 and 3, and from the passed end 30,000 it would set 0
// and 3.
TEST(DrawDashedLine, FarEndsKeepThePatternFromTheWindowEdge) {
  HostSession host;
  OpenView(host, View{});
  host.Call("DrawDashedLine", {30000, 7, -30000, 7});
  std::vector<Pixel> expected;
  for (int x = 0; x < 640; ++x) {
    if (x % 4 < 2) expected.push_back({x, 7});
  }
  EXPECT_EQ(SetPixels(host.frame()), expected);
}

// ---- Bold lines ----------------------------------------------------------------------------

struct BoldCase {
  // Strokes are in the caller's coordinates, before zoom: the two side strokes first, then the
  // line itself.
  const char* name;
  View view;
  int x1, y1, x2, y2;
  std::vector<std::vector<int>> strokes;  // the DrawLine calls whose pixels the bold line sets
};

// Shallow lines get side strokes one pixel up and down, steep ones left and right; a zero
// displacement counts as steep. At 45 degrees each side stroke is shifted along a different axis
// at its two ends: (10, 10) to (20, 20) has one from (x1, y1 - 1) to (x2 + 1, y2). The end shift
// is the same in either direction, so rightwards that stroke has 12 pixels against 11, and
// leftwards 10.
TEST(DrawBoldLine, DrawsThreeStrokesOnePixelApart) {
  // The windows span the whole screen at their zoom: 1279 / 2 and 1919 / 3 both give column 639.
  const View zoom2{0, 0, 1279, 799, 0, 0, 2};
  const View zoom3{0, 0, 1919, 1199, 0, 0, 3};
  // clang-format off
  const BoldCase cases[] = {
      {"horizontal", {}, 10, 10, 20, 10, {{10, 9, 20, 9}, {10, 11, 20, 11}, {10, 10, 20, 10}}},
      {"vertical", {}, 10, 10, 10, 20, {{9, 10, 9, 20}, {11, 10, 11, 20}, {10, 10, 10, 20}}},
      {"shallow", {}, 10, 10, 20, 12, {{10, 9, 20, 11}, {10, 11, 20, 13}, {10, 10, 20, 12}}},
      {"steep", {}, 10, 10, 12, 20, {{9, 10, 11, 20}, {11, 10, 13, 20}, {10, 10, 12, 20}}},
      {"45 degrees, same signs", {}, 10, 10, 20, 20,
       {{10, 9, 21, 20}, {9, 10, 20, 21}, {10, 10, 20, 20}}},
      {"45 degrees, opposite signs", {}, 10, 20, 20, 10,
       {{9, 20, 20, 9}, {10, 21, 21, 10}, {10, 20, 20, 10}}},
      {"45 degrees leftwards: side strokes one shorter", {}, 20, 20, 10, 10,
       {{20, 19, 11, 10}, {19, 20, 10, 11}, {20, 20, 10, 10}}},
      {"zero displacement", {}, 30, 30, 30, 30,
       {{29, 30, 29, 30}, {31, 30, 31, 30}, {30, 30, 30, 30}}},
      {"zoom 2, horizontal", zoom2, 0, 10, 40, 10,
       {{0, 8, 40, 8}, {0, 12, 40, 12}, {0, 10, 40, 10}}},
      {"zoom 2, shallow: doubled offsets", zoom2, 20, 20, 60, 30,
       {{20, 18, 60, 28}, {20, 22, 60, 32}, {20, 20, 60, 30}}},
      // 40,000 across and 30,000 down: shallow, although the 16-bit dx would say steep.
      {"far ends are classed by their own difference", {}, -30000, -22500, 10000, 7500,
       {{-30000, -22501, 10000, 7499}, {-30000, -22499, 10000, 7501}, {-30000, -22500, 10000, 7500}}},
      {"zoom 3 is a plain line", zoom3, 30, 30, 90, 60, {{30, 30, 90, 60}}},
  };
  // clang-format on
  for (const BoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession host;
    OpenView(host, c.view);
    host.Call("DrawBoldLine", {c.x1, c.y1, c.x2, c.y2});
    EXPECT_EQ(CurrentPosition(host), (Pixel{c.x2, c.y2}));
    HostSession strokes;
    OpenView(strokes, c.view);
    for (const std::vector<int>& s : c.strokes) strokes.Call("DrawLine", {s[0], s[1], s[2], s[3]});
    EXPECT_EQ(FrameDiff(host.frame(), strokes.frame()), "");
  }
}

TEST(DrawBoldLine, Zoom2RowLandsOnThreeScreenRows) {
  HostSession host;
  OpenView(host, View{0, 0, 1279, 799, 0, 0, 2});
  host.Call("DrawBoldLine", {0, 10, 40, 10});
  // The strokes are at y = 8, 10 and 12, which zoom 2 turns into rows 4, 5 and 6; x from 0 to 40
  // becomes 0 to 20.
  std::vector<Pixel> expected = Span(0, 4, 20, 6);
  EXPECT_EQ(SetPixels(host.frame()), expected);
}

// On an empty screen XOR and OR give the same picture only if no pixel is written twice, because a
// second XOR write would clear it. The line set covers each direction class, including both
// diagonals and a single point.
TEST(DrawBoldLine, StrokesShareNoPixelAndXorTwiceRestores) {
  const std::vector<int> lines[] = {{10, 10, 20, 10}, {10, 10, 10, 20}, {10, 10, 20, 12},
                                    {10, 10, 12, 20}, {10, 10, 20, 20}, {10, 20, 20, 10},
                                    {20, 20, 10, 10}, {30, 30, 30, 30}};
  for (const std::vector<int>& l : lines) {
    SCOPED_TRACE(testing::PrintToString(l));
    HostSession orMode;
    OpenView(orMode, View{});
    orMode.Call("DrawBoldLine", {l[0], l[1], l[2], l[3]});
    HostSession xorMode;
    OpenView(xorMode, View{});
    xorMode.Call("SetXorMode", {});
    xorMode.Call("DrawBoldLine", {l[0], l[1], l[2], l[3]});
    EXPECT_EQ(FrameDiff(xorMode.frame(), orMode.frame()), "");
  }
  // Zooms 1 and 2 take the three-stroke path and zoom 3 the plain one, so both must write the same
  // pixels on the second call.
  for (const int zoom : {1, 2, 3}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    HostSession host;
    OpenView(host, View{0, 0, 639 * zoom, 399 * zoom, 0, 0, zoom});
    host.Call("SetXorMode", {});
    host.Call("DrawBoldLine", {5, 5, 300, 80});
    host.Call("DrawBoldLine", {5, 5, 300, 80});
    EXPECT_EQ(SetPixels(host.frame()), std::vector<Pixel>{});
  }
}

// Random shallow and steep bold lines, short and long, in both modes over pixels already on the
// screen, against their three strokes drawn as DrawLine calls: lines inside the window, lines
// whose side strokes touch or cross its edges, and lines at the screen's first and last rows,
// columns and bytes.
TEST(DrawBoldLine, IsItsThreeStrokesOnRandomLines) {
  std::mt19937 random(19);
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  for (const bool xorMode : {false, true}) {
    SCOPED_TRACE(xorMode ? "XOR" : "OR");
    const View view{0, 0, 639, 399};
    HostSession bold;
    HostSession strokes;
    for (HostSession* host : {&bold, &strokes}) {
      OpenView(*host, view);
      // Filled before XOR is switched on, so both modes start from the same picture: a quarter of
      // the screen set and the rest clear. Lines then cross both kinds of background.
      host->Call("FillRect", {0, 0, 319, 199});
      if (xorMode) host->Call("SetXorMode", {});
    }
    for (int i = 0; i < 400; ++i) {
      // Every fourth line reaches at most 12 pixels each way, to exercise short runs; the others
      // may span the screen.
      const int reach = i % 4 == 0 ? 12 : 639;
      int x1 = pick(0, 639), y1 = pick(0, 399);
      if (i % 5 == 1) x1 = pick(630, 639);
      if (i % 5 == 2) y1 = pick(0, 2);
      // Clamping keeps the line itself on the screen while its side strokes may leave it: a
      // shallow line starting at y1 = 0 has a stroke starting at -1, which must be clipped as
      // DrawLine clips it.
      const int x2 = std::clamp(x1 + pick(-reach, reach), 0, 639);
      const int y2 = std::clamp(y1 + pick(-reach, reach), 0, 399);
      const int dx = x2 - x1, dy = y2 - y1;
      // At 45 degrees the side strokes do not have one constant offset, so ox and oy below could
      // not describe them.
      if (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy)) continue;
      const bool shallow = std::abs(dx) > std::abs(dy);
      const int ox = shallow ? 0 : 1, oy = shallow ? 1 : 0;
      bold.Call("DrawBoldLine", {x1, y1, x2, y2});
      strokes.Call("DrawLine", {x1 - ox, y1 - oy, x2 - ox, y2 - oy});
      strokes.Call("DrawLine", {x1 + ox, y1 + oy, x2 + ox, y2 + oy});
      strokes.Call("DrawLine", {x1, y1, x2, y2});
      ASSERT_EQ(CurrentPosition(bold), (Pixel{x2, y2}));
    }
    EXPECT_EQ(FrameDiff(bold.frame(), strokes.frame()), "");
  }
}

// The one-walk bold line writes each row's pixels of its three strokes as one mask over four
// bytes, and near a row's ends (the pixel's byte 0, 78 or 79, a span from byte 77 on) writes them
// otherwise: lines along both edges of the screen in every alignment, steep ones running either
// way, and shallow ones with runs short and long, against their three strokes, in both modes.
TEST(DrawBoldLine, IsItsThreeStrokesAtTheScreensSides) {
  std::vector<std::vector<int>> lines;
  // Seventeen steps pass through every position within a byte at least twice. Starting at 1 puts
  // the left side stroke on column 0 in the first case, and 638 puts the right one on column 639.
  for (int x = 1; x <= 17; ++x) {
    lines.push_back({x, 1, x + 3, 30});   // steep, rightwards from the left edge
    lines.push_back({x + 3, 40, x, 90});  // steep, leftwards
    // For the smallest x these ends pass the edge: x = 1 gives 641, so the line itself is clipped
    // as well as its side strokes.
    lines.push_back({638 - x, 100, 638 - x + 4, 140});
    lines.push_back({638 - x + 4, 150, 638 - x, 190});
    lines.push_back({560 + 3 * x, 200, 638, 200 + x});  // shallow, runs of 4 to 78
    lines.push_back({638, 300 + x, 600 - 2 * x, 301 + x + (x % 3)});
  }
  for (const bool xorMode : {false, true}) {
    SCOPED_TRACE(xorMode ? "XOR" : "OR");
    HostSession bold;
    HostSession strokes;
    for (HostSession* host : {&bold, &strokes}) {
      OpenView(*host, View{});
      // The fill ends at row 120, so the right-hand lines from row 100 to 140 cross from set to
      // clear pixels, and those further down start on a clear screen.
      host->Call("FillRect", {0, 0, 639, 120});
      if (xorMode) host->Call("SetXorMode", {});
    }
    for (const std::vector<int>& l : lines) {
      // No line in the list has equal differences; the closest, at x = 17, is 27 across and 17
      // down. One at 45 degrees would need the other stroke ends.
      const bool shallow = std::abs(l[2] - l[0]) > std::abs(l[3] - l[1]);
      const int ox = shallow ? 0 : 1, oy = shallow ? 1 : 0;
      bold.Call("DrawBoldLine", {l[0], l[1], l[2], l[3]});
      strokes.Call("DrawLine", {l[0] - ox, l[1] - oy, l[2] - ox, l[3] - oy});
      strokes.Call("DrawLine", {l[0] + ox, l[1] + oy, l[2] + ox, l[3] + oy});
      strokes.Call("DrawLine", {l[0], l[1], l[2], l[3]});
    }
    EXPECT_EQ(FrameDiff(bold.frame(), strokes.frame()), "");
  }
}

// At zoom 4 no side strokes are drawn, so the frame must match the plain relative line exactly.
// The position still advances in unzoomed units, from (100, 100) by (400, -60) to (500, 40).
TEST(DrawBoldLineRel, AboveZoom2IsDrawLineRel) {
  HostSession bold;
  HostSession plain;
  for (HostSession* host : {&bold, &plain}) {
    OpenView(*host, View{0, 0, 2559, 1599, 0, 0, 4});
    host->Call("MoveTo", {100, 100});
  }
  bold.Call("DrawBoldLineRel", {400, -60});
  plain.Call("DrawLineRel", {400, -60});
  EXPECT_EQ(FrameDiff(bold.frame(), plain.frame()), "");
  EXPECT_EQ(CurrentPosition(bold), (Pixel{500, 40}));
}

}  // namespace
}  // namespace t2k::test
