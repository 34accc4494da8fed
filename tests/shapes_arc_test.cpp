// Thick arcs through the slot as a host calls it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/host_view.hpp"
#include "support/memory_check.hpp"
#include "support/picture.hpp"

namespace t2k::test {
namespace {

// The runs of set pixels of every row that has any, as "row: first-last first-last ...".
std::vector<std::string> Runs(const std::uint8_t* frame) {
  std::vector<std::string> rows;
  for (int y = 0; y < 400; ++y) {
    std::string line;
    for (int x = 0; x < 640; ++x) {
      if (!PixelSet(frame, x, y) || (x > 0 && PixelSet(frame, x - 1, y))) continue;
      int last = x;
      while (last + 1 < 640 && PixelSet(frame, last + 1, y)) ++last;
      line.append(" ").append(std::to_string(x)).append("-").append(std::to_string(last));
    }
    if (line.empty()) continue;
    std::string row = std::to_string(y);
    row.append(":").append(line);
    rows.push_back(row);
  }
  return rows;
}

struct ArcCase {
  const char* name;
  std::vector<int> words;  // cx, cy, sx, sy, ex, ey, r, width
  std::vector<std::string> runs;
  Pixel position;  // the CurrentPosition after the call, from (0, 0)
};

TEST(DrawArc, DrawsTheRingBetweenTheRays) {
  const std::vector<std::string> quarter = {
      "93: 101-101", "94: 101-104", "95: 101-105", "96: 103-106",
      "97: 104-106", "98: 105-107", "99: 105-107", "100: 105-107",
  };
  const ArcCase cases[] = {
      {"quarter ring from straight up to straight right",
       {100, 100, 100, 50, 150, 100, 5, 3},
       quarter,
       {107, 100}},
      {"the length of a ray along an axis has no effect",
       {100, 100, 100, 99, 150, 100, 5, 3},
       quarter,
       {107, 100}},
      {"both rays vertical, start above: the right half",
       {100, 100, 100, 90, 100, 110, 3, 1},
       {"97: 101-101", "98: 102-102", "99: 103-103", "100: 103-103", "101: 103-103", "102: 102-102",
        "103: 101-101"},
       {101, 103}},
      {"both rays vertical, start below: the left half",
       {100, 100, 100, 110, 100, 90, 3, 1},
       {"97: 99-99", "98: 98-98", "99: 97-97", "100: 97-97", "101: 97-97", "102: 98-98",
        "103: 99-99"},
       {99, 103}},
      {"equal rays: a radial stroke",
       {100, 100, 130, 60, 130, 60, 10, 5},
       {"89: 109-109", "90: 109-109", "91: 108-108", "92: 106-107"},
       {107, 92}},
      {"a ray of more than 32767 units counts by its direction only",
       {100, 100, 100, -32668, 30100, 100, 5, 3},
       quarter,
       {107, 100}},
      {"rays on opposite sides of the centre's vertical",
       {100, 100, 120, 90, 80, 90, 10, 1},
       {},
       {0, 0}},
      {"right ray, left ray", {100, 100, 110, 90, 90, 110, 10, 1}, {}, {0, 0}},
      {"inner radius 0", {100, 100, 100, 50, 150, 100, 0, 3}, {}, {0, 0}},
      {"negative inner radius", {100, 100, 100, 50, 150, 100, -5, 9}, {}, {0, 0}},
      {"negative width", {100, 100, 100, 50, 150, 100, 5, -3}, {}, {0, 0}},
      {"width -1", {100, 100, 100, 50, 150, 100, 20, -1}, {}, {0, 0}},
      {"width -32768", {100, 100, 100, 50, 150, 100, 20, -32768}, {}, {0, 0}},
      {"outer radius wraps below 0", {100, 100, 100, 50, 150, 100, 32767, 3}, {}, {0, 0}},
      {"bounding box right of the window", {700, 100, 700, 50, 750, 100, 5, 3}, {}, {0, 0}},
      {"bounding box above the window", {100, -10, 100, -50, 150, -10, 5, 3}, {}, {0, 0}},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession host;
    OpenView(host, {});
    host.Call("MoveTo", {0, 0});
    const auto& v = c.words;
    host.Call("DrawArc", {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
    EXPECT_EQ(Runs(host.frame()), c.runs);
    EXPECT_EQ(CurrentPosition(host), c.position);
  }
}

struct PictureCase {
  const char* name;
  std::vector<std::vector<int>> arcs;  // each: cx, cy, sx, sy, ex, ey, r, width
  std::string picture;                 // 21 x 21 pixels from (0, 0)
};

TEST(DrawArc, Pictures) {
  const PictureCase cases[] = {
      {"thin quarter, up to right", {{10, 10, 10, 0, 20, 10, 8, 1}}, Art(R"(
           .....................
           .....................
           ...........#.........
           ..............#......
           ...............#.....
           ................#....
           .................#...
           .................#...
           ..................#..
           ..................#..
           ..................#..
           .....................
           .....................
           .....................
           .....................
           .....................
           .....................
           .....................
           .....................
           .....................
           .....................
       )")},
      {"thick half, the left one", {{10, 10, 10, 20, 10, 0, 6, 4}}, Art(R"(
           .........#...........
           ......####...........
           ....######...........
           ...#######...........
           ..########...........
           .#######.............
           .#####...............
           ######...............
           #####................
           #####................
           #####................
           #####................
           #####................
           ######...............
           .#####...............
           .#######.............
           ..########...........
           ...#######...........
           ....######...........
           ......####...........
           .........#...........
       )")},
      {"full ring from both halves",
       {{10, 10, 10, 0, 10, 20, 7, 3}, {10, 10, 10, 20, 10, 0, 7, 3}},
       Art(R"(
           .....................
           .........#.#.........
           ......####.####......
           ....######.######....
           ...####.......####...
           ..####.........####..
           ..###...........###..
           .####...........####.
           .###.............###.
           .###.............###.
           .###.............###.
           .###.............###.
           .###.............###.
           .####...........####.
           ..###...........###..
           ..####.........####..
           ...####.......####...
           ....######.######....
           ......####.####......
           .........#.#.........
           .....................
       )")},
      {"thick sector at 45 degrees", {{2, 10, 20, -8, 20, 28, 8, 7}}, Art(R"(
           ............#........
           ............##.......
           ..........#####......
           .........######......
           .......#########.....
           ........########.....
           .........#######.....
           .........########....
           ..........#######....
           ..........#######....
           ..........#######....
           ..........#######....
           ..........#######....
           .........########....
           .........#######.....
           ........########.....
           .......#########.....
           ........#######......
           .........######......
           ...........###.......
           ............#........
       )")},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession host;
    OpenView(host, {});
    for (const std::vector<int>& v : c.arcs) {
      host.Call("DrawArc", {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
    }
    EXPECT_EQ(Picture(host.frame(), 0, 0, 21, 21), c.picture);
  }
}

// Rows are drawn with DrawLine, so the window cuts them, and the CurrentPosition ends at the right
// end of the lowest row drawn.
TEST(DrawArc, RowsAreClippedByTheWindow) {
  HostSession host;
  OpenView(host, {0, 0, 103, 97});
  host.Call("MoveTo", {5, 5});
  // Row 97 (104-106) lies right of the window and is skipped; row 96 (103-106) is cut, and the
  // position is its uncut right end.
  host.Call("DrawArc", {100, 100, 100, 50, 150, 100, 5, 3});
  EXPECT_EQ(Runs(host.frame()),
            (std::vector<std::string>{"93: 101-101", "94: 101-103", "95: 101-103", "96: 103-103"}));
  EXPECT_EQ(CurrentPosition(host), (Pixel{106, 96}));
}

// The table's rows are reckoned at zoom 1: at zoom 2 the host rows from clipYMin + 400 on are not
// covered, although they are on the screen, and the rows that are covered are zoomed by DrawLine.
TEST(DrawArc, AtZoomTwoOnlyTheFirstFourHundredHostRowsAreCovered) {
  HostSession host;
  OpenView(host, {0, 0, 1279, 799, 0, 0, 2});
  host.Call("DrawArc", {200, 600, 200, 500, 300, 600, 40, 9});
  EXPECT_TRUE(SetPixels(host.frame()).empty());
  host.Call("DrawArc", {200, 200, 200, 100, 300, 200, 40, 9});
  HostSession plain;
  OpenView(plain, {});
  plain.Call("DrawArc", {100, 100, 100, 50, 150, 100, 20, 5});
  const std::vector<Pixel> zoomed = SetPixels(host.frame());
  ASSERT_FALSE(zoomed.empty());
  for (Pixel p : zoomed) {
    EXPECT_TRUE(p.x >= 100 && p.x <= 125 && p.y >= 75 && p.y <= 100) << p;
  }
}

// A ring that lies wholly inside the window is written without cutting each row; one whose top
// row lies above the window takes the cut path. Both must agree on every row inside the window,
// in both modes, and leave the CurrentPosition at the same place.
TEST(DrawArc, UnclippedRingsMatchTheClippedPath) {
  struct Ring {
    int sx, sy, ex, ey, r, width;  // rays as offsets from the centre
  };
  const Ring rings[] = {
      {0, -10, 0, 10, 30, 9},  {10, -17, 10, 17, 30, 9}, {-5, 9, -9, -2, 12, 4},
      {3, -1, 1, 4, 1, 1},     {7, 7, 1, -9, 40, 25},    {0, 10, 0, -10, 20, -7},
      {-8, -8, -8, 8, 5, 200}, {9, 0, 9, 1, 60, 3},
  };
  for (const bool xorMode : {false, true}) {
    for (const Ring& g : rings) {
      const int cx = 300, cy = 200;
      const int outer = g.r + (g.width | 1) - 1;
      const int reach = std::max(g.r, outer);
      HostSession inside;
      OpenView(inside, {});
      HostSession cut;
      OpenView(cut, {0, cy - reach + 1, 639, 399, 0, cy - reach + 1});
      for (HostSession* h : {&inside, &cut}) {
        if (xorMode) h->Call("SetXorMode", {});
        h->Call("DrawArc", {cx, cy, cx + g.sx, cy + g.sy, cx + g.ex, cy + g.ey, g.r, g.width});
      }
      std::vector<Pixel> expected;
      for (const Pixel p : SetPixels(inside.frame())) {
        if (p.y > cy - reach) expected.push_back(p);
      }
      EXPECT_EQ(SetPixels(cut.frame()), expected) << "r " << g.r << " width " << g.width;
      EXPECT_EQ(CurrentPosition(inside), CurrentPosition(cut)) << "r " << g.r;
    }
  }
}

// A ring round a centre far above the screen whose circles reach round the 16-bit range: host
// row r has y = r - cy as a 16-bit value, which passes 32,767 at row 68 and goes on from -32,768.
// Row 66 (y 32,766) and row 70 (y -32,766) hold the outer circle's two extremes; rows 67 to 69
// lie beyond it, and the rows on either side mirror each other.
TEST(DrawArc, RowsOnBothSidesOfTheSixteenBitWrap) {
  HostSession host;
  OpenView(host, {});
  host.Call("DrawArc", {1, -32700, 1, -32710, 1, -32690, 32700, 67});
  const std::vector<std::string> runs = Runs(host.frame());
  ASSERT_EQ(runs.size(), 140u);
  EXPECT_EQ(std::vector<std::string>(runs.begin() + 60, runs.begin() + 78),
            (std::vector<std::string>{
                "60: 2-628", "61: 2-573", "62: 2-513", "63: 2-444", "64: 2-363", "65: 2-257",
                "66: 2-2", "70: 2-2", "71: 2-257", "72: 2-363", "73: 2-444", "74: 2-513",
                "75: 2-573", "76: 2-628", "77: 2-639", "78: 2-639", "79: 2-639", "80: 2-639"}));
  EXPECT_EQ(runs.front(), "0: 2-639");
  EXPECT_EQ(runs.back(), "142: 627-639");
}

// With the origin above the screen the rows that would land above screen row 0 are left out; the
// rest is the arc moved up.
TEST(DrawArc, RowsAboveTheScreenAreNeverDrawn) {
  HostSession up;
  OpenView(up, {0, 0, 639, 399, 0, -5});
  up.Call("DrawArc", {20, 10, 20, 0, 40, 10, 6, 5});
  HostSession plain;
  OpenView(plain, {});
  plain.Call("DrawArc", {20, 10, 20, 0, 40, 10, 6, 5});
  EXPECT_EQ(Picture(up.frame(), 0, 0, 40, 20), Picture(plain.frame(), 0, 5, 40, 20));
}

TEST(DrawArc, WithoutAWorkBufferNothingIsDrawn) {
  HostSession host;
  OpenView(host, {});
  host.Call("CloseDisplay", {});
  host.Call("SetClipWindow", {0, 0, 639, 399});
  host.Call("MoveTo", {7, 8});
  host.Call("DrawArc", {100, 100, 100, 50, 150, 100, 5, 3});
  EXPECT_TRUE(SetPixels(host.frame()).empty());
  EXPECT_EQ(CurrentPosition(host), (Pixel{7, 8}));
}

// Whatever the view and the words, the table stays inside the WorkBuffer's 16 KB, nothing outside
// the frame buffer and the WorkBuffer changes, and every call ends (radii near 32767 included).
TEST(DrawArc, HostileWordsStayInsideTheDriversMemory) {
  const std::vector<std::vector<int>> calls = {
      {320, 200, 320, 0, 640, 200, 32000, 767},
      {0, 0, 0, -100, 0, 100, 32000, 767},
      {0, 0, 100, -30000, 1, 30000, 1, 32765},
      {320, 200, 320, 400, 320, 0, 32766, 1},
      {0, 0, 32767, -32768, 32767, 32767, 32767, -1},
      {-32768, -32768, 32767, 32767, 0, 32767, 1, 32767},
      {32767, 32767, -32768, -32768, -32768, 0, 16384, 16383},
      {100, 100, 100, 100, 100, 100, 5, 3},
      {0, 0, 1, -32768, 1, 32767, 32767, 0},
      {0, 0, -32768, 0, -32768, 0, 30000, -32768},
  };
  const View views[] = {{}, {0, 0, 32767, 32767, 0, -30000}, {-32768, -32768, 32767, 32767}};
  for (const View& view : views) {
    HostSession host;
    OpenView(host, view);
    const std::uint16_t work = host.HostWord(0);
    std::vector<std::uint8_t> before(host.memory(), host.memory() + 0x100000);
    for (const std::vector<int>& v : calls) {
      host.Call("DrawArc", {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
    }
    EXPECT_EQ(ChangedOutside(host.memory(), before,
                             {kFrameRegion, WorkBufferRegion(work),
                              DriverDataRegion(host.driver(), host.memory())}),
              "");
  }
}

}  // namespace
}  // namespace t2k::test
