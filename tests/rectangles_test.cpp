// Clear, fill and invert rectangles: one clip-and-map per rectangle, then the box routine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/host_view.hpp"
#include "support/picture.hpp"
#include "support/reference_raster.hpp"

namespace t2k::test {
namespace {

struct Box {
  int x1, y1, x2, y2;  // screen pixels, inclusive
};

struct RectCase {
  const char* name;
  View view;
  int x1, y1, x2, y2;
  std::vector<Box> filled;  // what FillRect sets on a clear screen
};

// FillRect sets the boxes on a clear screen; ClearRect clears them from a full one; InvertRect
// sets them on a clear screen. All three share the clip and the mapping.
TEST(Rectangles, ClipClampAndMapTheirCorners) {
  const View zoom2{0, 0, 1279, 799, 0, 0, 2};
  const View zoom3{0, 0, 1000, 1000, 0, 0, 3};
  const View window10{10, 10, 20, 20};
  // clang-format off
  const RectCase cases[] = {
      {"whole screen", {}, 0, 0, 639, 399, {{0, 0, 639, 399}}},
      {"inside one byte", {}, 3, 10, 5, 10, {{3, 10, 5, 10}}},
      {"single column", {}, 7, 0, 7, 3, {{7, 0, 7, 3}}},
      {"single pixel", {}, 100, 200, 100, 200, {{100, 200, 100, 200}}},
      {"x corners out of order", {}, 5, 5, 4, 9, {}},
      {"y corners out of order", {}, 4, 9, 5, 5, {}},
      {"clamped to the window, placed at the origin", window10, 0, 0, 100, 100, {{0, 0, 10, 10}}},
      {"right of the window", window10, 21, 0, 30, 30, {}},
      {"below the window", window10, 0, 21, 30, 30, {}},
      {"touching the window's last column", window10, 20, 0, 30, 30, {{10, 0, 10, 10}}},
      {"clamped on two sides, with an origin",
       {100, 100, 200, 150, 10, 20}, 50, 120, 300, 400, {{10, 40, 110, 70}}},
      {"zoom 2", zoom2, 0, 0, 3, 1, {{0, 0, 1, 0}}},
      {"zoom 3, units sharing pixels", zoom3, 5, 5, 20, 11, {{1, 1, 6, 3}}},
      // A corner 40,000 units left of the window is clamped before its offset is taken, so a
      // 16-bit offset cannot wrap it back onto the screen.
      {"corner far left of the window",
       {10000, 0, 10639, 399}, -30000, 0, 10005, 5, {{0, 0, 5, 5}}},
  };
  // clang-format on
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      HostSession host;
      OpenView(host, c.view);
      host.Call("FillRect", {c.x1, c.y1, c.x2, c.y2});
      ReferenceScreen expected;
      for (const Box& b : c.filled) expected.FillBox(CombineOp::Or, b.x1, b.y1, b.x2, b.y2);
      EXPECT_EQ(expected.Diff(host.frame()), "") << "FillRect";
    }
    {
      HostSession host;
      OpenView(host, c.view);
      host.Call("InvertRect", {c.x1, c.y1, c.x2, c.y2});
      ReferenceScreen expected;
      for (const Box& b : c.filled) expected.InvertBox(b.x1, b.y1, b.x2, b.y2);
      EXPECT_EQ(expected.Diff(host.frame()), "") << "InvertRect";
    }
    {
      HostSession host;
      OpenView(host, c.view);
      std::fill(host.frame(), host.frame() + 32000, std::uint8_t{0xFF});
      ReferenceScreen expected(host.frame());
      host.Call("ClearRect", {c.x1, c.y1, c.x2, c.y2});
      for (const Box& b : c.filled) expected.ClearBox(b.x1, b.y1, b.x2, b.y2);
      EXPECT_EQ(expected.Diff(host.frame()), "") << "ClearRect";
    }
  }
}

TEST(Rectangles, OnlyFillRectFollowsTheWriteMode) {
  HostSession host;
  OpenView(host, View{});
  host.Call("FillRect", {0, 0, 7, 3});
  host.Call("SetXorMode", {});
  host.Call("FillRect", {4, 1, 11, 2});    // toggles
  host.Call("ClearRect", {0, 3, 2, 3});    // clears, in XOR mode too
  host.Call("InvertRect", {9, 0, 10, 3});  // toggles
  host.Call("InvertRect", {9, 0, 10, 3});  // and back
  EXPECT_EQ(Picture(host.frame(), 0, 0, 12, 4), Art(R"(
      ########....
      ####....####
      ####....####
      ...#####....
  )"));
  host.Call("SetOrMode", {});
  host.Call("InvertRect", {0, 0, 11, 0});
  host.Call("FillRect", {0, 3, 1, 3});
  EXPECT_EQ(Picture(host.frame(), 0, 0, 12, 4), Art(R"(
      ........####
      ####....####
      ####....####
      ##.#####....
  )"));
  EXPECT_EQ(CurrentPosition(host), (Pixel{0, 0}));
}

// Every length of whole-byte run from 0 to 40 bytes, after a partial first byte or none and
// before a partial last byte or none, for each box routine and mode, on a patterned screen:
// the runs are long and short string moves and loops in the image, word stores natively.
TEST(Rectangles, EveryRunLengthMatchesThePixelReference) {
  struct Op {
    const char* slot;
    bool xorMode;
  };
  for (const Op op : {Op{"FillRect", false}, Op{"FillRect", true}, Op{"ClearRect", false},
                      Op{"InvertRect", false}}) {
    SCOPED_TRACE(std::string(op.slot) + (op.xorMode ? " in XOR mode" : ""));
    HostSession host;
    OpenView(host, View{});
    for (std::size_t i = 0; i < kFrameBufferSize; ++i) {
      host.frame()[i] = static_cast<std::uint8_t>(i * 151 + (i >> 7));
    }
    ReferenceScreen expected(host.frame());
    if (op.xorMode) host.Call("SetXorMode", {});
    int y = 0;
    for (const int x1 : {0, 3, 8, 13}) {
      for (int bytes = 0; bytes <= 40; ++bytes) {
        for (const int tail : {7, 2}) {
          const int x2 = (x1 & ~7) + 8 * bytes + tail + ((x1 & 7) != 0 ? 8 : 0);
          host.Call(op.slot, {x1, y, x2, y + 1});
          if (op.slot == std::string("ClearRect")) {
            expected.ClearBox(x1, y, x2, y + 1);
          } else if (op.slot == std::string("InvertRect")) {
            expected.InvertBox(x1, y, x2, y + 1);
          } else {
            expected.FillBox(op.xorMode ? CombineOp::Xor : CombineOp::Or, x1, y, x2, y + 1);
          }
          y = (y + 2) % kScreenHeight;
        }
      }
    }
    EXPECT_EQ(expected.Diff(host.frame()), "");
  }
}

}  // namespace
}  // namespace t2k::test
