// The coordinate pipeline: where host points land, and the guard that keeps every operation's
// pixels on the screen whatever window, zoom and origin the host sets.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <vector>

#include "display/attributes.hpp"
#include "display/display.hpp"
#include "display/zoom.hpp"
#include "screen/screen_map.hpp"
#include "support/direct_driver.hpp"
#include "support/host_view.hpp"
#include "support/memory_check.hpp"

namespace t2k::test {
namespace {

// A single host point, drawn as a line whose ends coincide.
struct PointCase {
  const char* name;
  View view;
  int x, y;
  bool drawn;
  int sx, sy;
};

TEST(MapToScreen, HostPointsLandWhereTheViewPutsThem) {
  const View screen{};
  const View shifted{100, 50, 739, 449};
  const View zoom2{10, 0, 1289, 799, 0, 0, 2};
  const View zoom3{0, 0, 1000, 1000, 5, 0, 3};
  const View small{10, 20, 30, 40, 300, 200};
  const View initial{0, 0, 0, 0};
  const PointCase cases[] = {
      {"identity, low corner", screen, 0, 0, true, 0, 0},
      {"identity, high corner", screen, 639, 399, true, 639, 399},
      {"identity, inside", screen, 123, 45, true, 123, 45},
      {"window corner at the origin", shifted, 100, 50, true, 0, 0},
      {"window high corner", shifted, 739, 449, true, 639, 399},
      {"zoom 2, first unit of column 0", zoom2, 10, 0, true, 0, 0},
      {"zoom 2, second unit of column 0", zoom2, 11, 0, true, 0, 0},
      {"zoom 2, column 1", zoom2, 12, 0, true, 1, 0},
      {"zoom 2, both axes", zoom2, 15, 7, true, 2, 3},
      {"zoom 3 with origin", zoom3, 8, 0, true, 7, 0},
      {"on xMax and yMax", small, 30, 40, true, 320, 220},
      {"on xMin and yMin", small, 10, 20, true, 300, 200},
      {"past xMax", small, 31, 40, false, 0, 0},
      {"past yMax", small, 30, 41, false, 0, 0},
      {"before xMin", small, 9, 20, false, 0, 0},
      {"before yMin", small, 10, 19, false, 0, 0},
      {"initial window holds (0, 0)", initial, 0, 0, true, 0, 0},
      {"initial window only", initial, 1, 0, false, 0, 0},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession host;
    OpenView(host, c.view);
    host.Call("DrawLine", {c.x, c.y, c.x, c.y});
    const std::vector<Pixel> expected =
        c.drawn ? std::vector<Pixel>{{c.sx, c.sy}} : std::vector<Pixel>{};
    EXPECT_EQ(SetPixels(host.frame()), expected);
  }
}

// Sloped lines with both ends inside the window at zoom 1, ends on the window's edges included:
// the same pixels as the line between the mapped ends on the plain screen. Bold lines likewise,
// their side strokes inside the window too.
TEST(MapToScreen, SlopedLinesInsideTheWindowLandWhereTheViewPutsThem) {
  struct LineCase {
    const char* name;
    const char* call;
    View view;
    int x1, y1, x2, y2;
  };
  const View shifted{100, 50, 739, 449};
  const View offset{0, 0, 639, 399, -100, -50};
  const View small{10, 20, 30, 40, 300, 200};
  const View negative{-1000, -500, -361, -101};
  const LineCase cases[] = {
      {"shifted window", "DrawLine", shifted, 110, 60, 400, 300},
      {"shifted window, corner to corner", "DrawLine", shifted, 100, 449, 739, 50},
      {"origin left of and above the screen", "DrawLine", offset, 100, 50, 639, 399},
      {"small window with an origin", "DrawLine", small, 30, 20, 10, 40},
      {"negative coordinates", "DrawLine", negative, -900, -400, -500, -101},
      {"window at the far corner", "DrawLine", {0, 0, 100, 100, 600, 390}, 39, 0, 0, 9},
      {"bold, shifted window", "DrawBoldLine", shifted, 110, 60, 400, 300},
      {"bold, origin left of and above", "DrawBoldLine", offset, 101, 51, 300, 398},
      // The window narrowed by the origin leaves a side stroke's end outside: three cut strokes.
      {"bold, a side stroke off the screen", "DrawBoldLine", offset, 100, 60, 300, 398},
      {"bold, small window with an origin", "DrawBoldLine", small, 29, 21, 11, 39},
      {"bold, negative coordinates", "DrawBoldLine", negative, -999, -400, -800, -102},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession host;
    OpenView(host, c.view);
    host.Call(c.call, {c.x1, c.y1, c.x2, c.y2});
    EXPECT_EQ(CurrentPosition(host), (Pixel{c.x2, c.y2}));
    const auto sx = [&c](int x) { return x - c.view.xMin + c.view.originX; };
    const auto sy = [&c](int y) { return y - c.view.yMin + c.view.originY; };
    HostSession plain;
    OpenView(plain, View{});
    plain.Call(c.call, {sx(c.x1), sy(c.y1), sx(c.x2), sy(c.y2)});
    EXPECT_NE(SetPixels(plain.frame()), std::vector<Pixel>{});
    EXPECT_EQ(FrameDiff(host.frame(), plain.frame()), "");
  }
}

// The guard on its own: which part of the ClipWindow an operation may draw.
struct WindowCase {
  const char* name;
  View view;
  int maxZoom;
  bool empty;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

TEST(DrawableWindow, IsTheClipWindowForHostsOnTheScreenAndItsVisiblePartOtherwise) {
  // clang-format off
  const WindowCase cases[] = {
      {"screen", {0, 0, 639, 399}, 1, false, 0, 0, 639, 399},
      {"shifted window", {100, 50, 739, 449}, 1, false, 100, 50, 739, 449},
      {"window with room to spare", {10, 10, 20, 20, 30, 40}, 1, false, 10, 10, 20, 20},
      {"zoom 2, whole screen", {0, 0, 1279, 799, 0, 0, 2}, 2, false, 0, 0, 1279, 799},
      {"zoom 3, last column's units", {0, 0, 1904, 1199, 5, 0, 3}, 3, false, 0, 0, 1904, 1199},
      {"wider than the screen", {0, 0, 1000, 1000}, 1, false, 0, 0, 639, 399},
      {"origin left of and above the screen",
       {0, 0, 639, 399, -100, -50}, 1, false, 100, 50, 639, 399},
      {"origin near the far corner", {0, 0, 100, 100, 600, 390}, 1, false, 0, 0, 39, 9},
      {"origin past the last column", {0, 0, 100, 100, 640, 0}, 1, true},
      {"origin past the last row", {0, 0, 100, 100, 0, 400}, 1, true},
      {"window wholly left of the screen", {0, 0, 100, 100, -101, 0}, 1, true},
      // At origin 100 the offsets 65,436.. would wrap onto columns 0..99: they stay off.
      {"offsets that a 16-bit sum wraps",
       {-32768, 0, 32767, 0, 100, 0}, 1, false, -32768, 0, -32229, 0},
      {"zoom 2, origin left of the screen",
       {5, 0, 2000, 100, -10, 0, 2}, 2, false, 25, 0, 1284, 100},
      // 32,767 / 52 = 630 quotients in entries 0..32,759; the rest of the table is never read.
      {"zoom 52, past the filled entries",
       {0, 0, 32767, 32767, 0, 0, 52}, 52, false, 0, 0, 32759, 20799},
      {"inverted in x", {10, 0, 5, 100}, 1, true},
      {"inverted in y", {0, 10, 100, 5}, 1, true},
  };
  // clang-format on
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    DirectDriver pc;
    Driver& d = pc.driver();
    OpenDisplay(d, FarPtr{0, 0xB000}, static_cast<std::uint16_t>(c.maxZoom), FarPtr{2, 0xB000});
    SetClipWindow(d, static_cast<std::int16_t>(c.view.xMin), static_cast<std::int16_t>(c.view.yMin),
                  static_cast<std::int16_t>(c.view.xMax), static_cast<std::int16_t>(c.view.yMax));
    SetOrigin(d, static_cast<std::int16_t>(c.view.originX),
              static_cast<std::int16_t>(c.view.originY));
    SetZoom(d, static_cast<std::uint16_t>(c.view.zoom));
    ASSERT_EQ(d.state.zoomDivisor, c.view.zoom);
    const ScreenMap map(d);
    const HostRect w = map.Window();
    EXPECT_EQ(w.Empty(), c.empty);
    if (!c.empty && !w.Empty()) {
      EXPECT_EQ((std::vector<int>{w.xMin, w.yMin, w.xMax, w.yMax}),
                (std::vector<int>{c.xMin, c.yMin, c.xMax, c.yMax}));
      // Its corners are on the screen.
      for (const ScreenPoint p : {map.Map(w.xMin, w.yMin), map.Map(w.xMax, w.yMax)}) {
        EXPECT_TRUE(p.x >= 0 && p.x <= 639 && p.y >= 0 && p.y <= 399) << p.x << ", " << p.y;
      }
    }
  }
}

TEST(DrawableWindow, IsEmptyWhileTheZoomTableDoesNotServeTheDivisor) {
  DirectDriver pc;
  Driver& d = pc.driver();
  SetClipWindow(d, 0, 0, 639, 399);
  // A divisor with no table at all.
  d.state.zoomDivisor = 2;
  EXPECT_TRUE(ScreenMap(d).Window().Empty());
  // A table that holds another divisor's quotients.
  OpenDisplay(d, FarPtr{0, 0xB000}, 4, FarPtr{2, 0xB000});
  SetZoom(d, 2);
  d.state.zoomDivisor = 3;
  EXPECT_TRUE(ScreenMap(d).Window().Empty());
  d.state.zoomDivisor = 0;
  EXPECT_TRUE(ScreenMap(d).Window().Empty());
  d.state.zoomDivisor = 2;
  EXPECT_FALSE(ScreenMap(d).Window().Empty());
}

TEST(PlotPoint, DropsPointsOutsideTheDrawableWindow) {
  DirectDriver pc;
  Driver& d = pc.driver();
  SetClipWindow(d, 0, 0, 100, 100);
  SetOrigin(d, 630, 395);
  const ScreenMap map(d);
  for (const int x : {-1, 0, 9, 10, 50, 100, 101}) {
    for (const int y : {-1, 0, 4, 5, 100}) {
      PlotPoint(d, map, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    }
  }
  EXPECT_EQ(SetPixels(pc.frame()),
            (std::vector<Pixel>{{630, 395}, {639, 395}, {630, 399}, {639, 399}}));
}

// A host whose view puts drawing off the screen: what lands on the screen is drawn as if the
// host had drawn just that part with a plain view, and no byte outside the frame buffer changes.
struct Call {
  const char* slot;  // nullptr: nothing
  std::vector<int> args;
};
struct OffScreenCase {
  const char* name;
  View view;
  Call call;
  Call sameAs;  // with the plain screen view
};

void Perform(HostSession& host, const Call& call) {
  if (call.slot == nullptr) return;
  std::uint16_t words[4];
  for (std::size_t i = 0; i < call.args.size(); ++i)
    words[i] = static_cast<std::uint16_t>(call.args[i]);
  std::uint32_t result = 0;
  ASSERT_EQ(t2k_call(host.driver(), SlotNumber(call.slot), words, call.args.size(), &result),
            T2K_OK);
}

TEST(DrawableWindow, KeepsOffScreenHostsInsideTheFrameBuffer) {
  const View corner{0, 0, 100, 100, 630, 395};
  const View wrap{-32768, 0, 32767, 10, 100, 0};
  const View zoom52{0, 0, 32767, 20000, 0, 0, 52};
  const OffScreenCase cases[] = {
      {"window wider than the screen",
       {0, 0, 1000, 1000},
       {"FillRect", {0, 0, 1000, 1000}},
       {"FillRect", {0, 0, 639, 399}}},
      {"box past the far corner",
       corner,
       {"FillRect", {0, 0, 100, 100}},
       {"FillRect", {630, 395, 639, 399}}},
      {"line past the far corner",
       corner,
       {"DrawLine", {0, 0, 100, 100}},
       {"DrawLine", {630, 395, 634, 399}}},
      {"row past the last column does not wrap",
       corner,
       {"DrawLine", {0, 2, 100, 2}},
       {"DrawLine", {630, 397, 639, 397}}},
      {"dashed row past the last column",
       corner,
       {"DrawDashedLine", {0, 0, 100, 0}},
       {"DrawDashedLine", {630, 395, 639, 395}}},
      {"bold row whose lower stroke is off",
       corner,
       {"DrawBoldLine", {0, 4, 100, 4}},
       {"FillRect", {630, 398, 639, 399}}},
      {"origin above and left",
       {0, 0, 639, 399, -5, -5},
       {"DrawLine", {0, 0, 100, 100}},
       {"DrawLine", {0, 0, 95, 95}}},
      {"sum that 16 bits would wrap",
       wrap,
       {"DrawLine", {-32768, 5, 32767, 5}},
       {"DrawLine", {100, 5, 639, 5}}},
      {"zoom 52 row past the filled table",
       zoom52,
       {"DrawLine", {0, 0, 32767, 0}},
       {"DrawLine", {0, 0, 629, 0}}},
      {"zoom 52 box past the filled table",
       zoom52,
       {"FillRect", {32000, 0, 32767, 51}},
       {"FillRect", {615, 0, 629, 0}}},
      {"window off the screen", {0, 0, 100, 100, 640, 0}, {"FillRect", {0, 0, 100, 100}}, {}},
  };
  for (const OffScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession host;
    OpenView(host, c.view);
    const std::vector<std::uint8_t> before(host.memory(), host.memory() + kMemorySize);
    Perform(host, c.call);
    EXPECT_EQ(ChangedOutside(host.memory(), before,
                             {kFrameRegion, DriverDataRegion(host.driver(), host.memory())}),
              "");

    HostSession plain;
    OpenView(plain, View{});
    Perform(plain, c.sameAs);
    EXPECT_EQ(FrameDiff(host.frame(), plain.frame()), "");
  }
}

// The ZoomTable lies in memory the host can reach. Quotients changed behind the driver's back
// move pixels, but never off the screen.
TEST(MapToScreen, TamperedZoomTableStaysOnTheScreen) {
  HostSession host;
  OpenView(host, View{0, 0, 1279, 799, 0, 0, 2});
  const auto state = nlohmann::json::parse(host.StateJson());
  std::uint8_t* table = host.memory() + state["zoomTableSegment"].get<unsigned>() * 16u;
  for (int i = 0; i < 1280 * 2; i += 2) {
    table[i] = 0xF0;  // every quotient 0x7FF0
    table[i + 1] = 0x7F;
  }
  const std::vector<std::uint8_t> before(host.memory(), host.memory() + kMemorySize);
  Perform(host, {"DrawLine", {0, 0, 1279, 799}});
  Perform(host, {"FillRect", {0, 0, 9, 9}});
  EXPECT_EQ(ChangedOutside(host.memory(), before,
                           {kFrameRegion, DriverDataRegion(host.driver(), host.memory())}),
            "");
  EXPECT_NE(host.frame()[31999], 0);  // everything lands on the last pixel
}

// A host can aim a result record into the table through the slots alone; a table that no longer
// rises must not reverse a rectangle's mapped corners.
TEST(MapToScreen, RectangleOverAFallingZoomTableDrawsNothing) {
  HostSession host;
  OpenView(host, View{0, 0, 1279, 799, 0, 0, 2});
  const auto state = nlohmann::json::parse(host.StateJson());
  const int table = state["zoomTableSegment"].get<int>();
  Perform(host, {"ReadRows", {0, 1, table, 0x20}});  // entries 16 to 18 become 0, segment, 80
  const std::vector<std::uint8_t> before(host.memory(), host.memory() + kMemorySize);
  Perform(host, {"FillRect", {18, 0, 40, 1}});    // left corner maps to 80, right corner to 20
  Perform(host, {"InvertRect", {0, 18, 1, 40}});  // the same with the rows
  EXPECT_EQ(ChangedOutside(host.memory(), before, {DriverDataRegion(host.driver(), host.memory())}),
            "");
}

// An inverted window draws nothing with any operation, and every line still moves the position.
TEST(DrawableWindow, InvertedWindowDrawsNothing) {
  const View inverted[] = {{100, 0, 0, 100}, {0, 100, 100, 0}, {100, 100, 0, 0}};
  const Call calls[] = {
      {"DrawLine", {-50, -20, 150, 130}}, {"DrawLine", {50, 50, 60, 70}},
      {"DrawLine", {50, -10, 50, 200}},   {"DrawLine", {-10, 50, 200, 50}},
      {"DrawLineRel", {30, 40}},          {"DrawDashedLine", {-50, -20, 150, 130}},
      {"DrawDashedLineRel", {-30, 7}},    {"DrawBoldLine", {10, 10, 90, 60}},
      {"DrawBoldLine", {10, 10, 10, 90}}, {"DrawBoldLineRel", {25, 25}},
      {"FillRect", {0, 0, 100, 100}},     {"InvertRect", {-50, -50, 500, 500}},
  };
  for (const View& view : inverted) {
    for (const Call& call : calls) {
      SCOPED_TRACE(std::string(call.slot) + " in window " + std::to_string(view.xMin) + ", " +
                   std::to_string(view.yMin) + ", " + std::to_string(view.xMax) + ", " +
                   std::to_string(view.yMax));
      HostSession host;
      OpenView(host, view);
      host.Call("MoveTo", {5, 5});
      Perform(host, call);
      EXPECT_EQ(SetPixels(host.frame()), std::vector<Pixel>{});
      const std::string slot = call.slot;
      const bool rel = slot.ends_with("Rel");
      const bool rect = slot.ends_with("Rect");
      const Pixel end = rect  ? Pixel{5, 5}
                        : rel ? Pixel{5 + call.args[0], 5 + call.args[1]}
                              : Pixel{call.args[2], call.args[3]};
      EXPECT_EQ(CurrentPosition(host), end);
    }
  }
}

}  // namespace
}  // namespace t2k::test
