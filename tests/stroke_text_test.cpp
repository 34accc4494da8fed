// Stroke-font text through the slots as a host calls them: the strokes are lines from the pen,
// text of size 1 at zoom 1 goes to the bitmap font, the alternate-glyph request lasts for one
// character, and the CurrentPosition ends at the first character's origin.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/host_view.hpp"
#include "support/memory_check.hpp"
#include "support/picture.hpp"
#include "t2kdrv/platform.hpp"
#include "text/stroke_font.hpp"

namespace t2k::test {
namespace {

constexpr int kSeg = HostSession::kHostSegment;
constexpr std::uint16_t kText = 0x1000;        // host offset of the string under test
constexpr std::uint16_t kAltCommand = 0x2000;  // the two bytes 00h FFh

// A session with the view open and the alternate-glyph command in host memory.
struct Session {
  explicit Session(const View& view) {
    OpenView(host, view);
    PutBytes(host, kAltCommand, std::string("\x00\xFF", 2));
  }
  void Stroke(std::string_view chars, int x, int y, int size) {
    PutCounted(host, kText, chars);
    host.Call("DrawCountedStrokeText", {kSeg, kText, x, y, size});
  }
  void StrokeRel(std::string_view chars, int dx, int dy, int size) {
    PutCounted(host, kText, chars);
    host.Call("DrawCountedStrokeTextRel", {kSeg, kText, dx, dy, size});
  }
  void AskForAltGlyph() { host.Call("DrawCountedStrokeText", {kSeg, kAltCommand, 7, 9, 2}); }
  int AltGlyphPending() const { return StateField(host, "altGlyphPending"); }
  const std::uint8_t* frame() const { return host.frame(); }

  HostSession host;
};

using Drawing = std::function<void(Session&)>;

// "" when `drawing` and `expected`, each on a fresh session with `view`, leave the same screen.
std::string SameScreen(const View& view, const Drawing& drawing, const Drawing& expected) {
  Session actual(view);
  Session reference(view);
  drawing(actual);
  expected(reference);
  return FrameDiff(actual.frame(), reference.frame());
}

bool Blank(const std::uint8_t* frame) {
  for (int i = 0; i < 32000; ++i) {
    if (frame[i] != 0) return false;
  }
  return true;
}

struct Line {
  int x1, y1, x2, y2;
};

// --- Strokes are lines ------------------------------------------------------------------------

// Each pen-down word is one DrawLineRel from the pen, so stroke text gives what the same lines
// give: clipped, zoomed and placed by the pipeline.
TEST(StrokeText, StrokesAreTheGlyphsLines) {
  const std::vector<Line> capitalA = {{100, 100, 100, 88}, {100, 88, 102, 86},  {102, 86, 106, 86},
                                      {106, 86, 108, 88},  {108, 88, 108, 100}, {108, 94, 100, 94}};
  struct Case {
    const char* name;
    View view;
    std::string text;
    int x, y, size;
    std::vector<Line> lines;
  };
  // clang-format off
  const Case cases[] = {
      {"A at size 2", {}, "A", 100, 100, 2, capitalA},
      {"A at size -2: one character of vertical text", {}, "A", 100, 100, -2, capitalA},
      {"A cut by the window", {0, 0, 104, 95}, "A", 100, 100, 2, capitalA},
      {"A at zoom 2", {0, 0, 1279, 799, 0, 0, 2}, "A", 100, 100, 2, capitalA},
      {"A moved by the origin", {0, 0, 639, 399, 30, -20}, "A", 100, 100, 2, capitalA},
      {"C1h at size 1, zoom 2: the bar 8 units up, then A",
       {0, 0, 1279, 799, 0, 0, 2}, "\xC1", 100, 100, 1,
       {{100, 92, 108, 92}, {100, 100, 100, 94}, {100, 94, 101, 93}, {101, 93, 103, 93},
        {103, 93, 104, 94}, {104, 94, 104, 100}, {104, 97, 100, 97}}},
      {"symbol 0 returns to its origin",
       {}, std::string(1, '\0'), 20, 30, 3, {{20, 30, 44, 30}, {44, 30, 20, 21}, {20, 21, 20, 30}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SameScreen(
                  c.view, [&](Session& s) { s.Stroke(c.text, c.x, c.y, c.size); },
                  [&](Session& s) {
                    for (const Line& l : c.lines) s.host.Call("DrawLine", {l.x1, l.y1, l.x2, l.y2});
                  }),
              "");
  }
}

TEST(StrokeText, CapitalAAtSize2) {
  Session s(View{});
  s.host.Call("MoveTo", {1, 2});
  s.Stroke("A", 100, 100, 2);
  EXPECT_EQ(Picture(s.frame(), 99, 85, 11, 17), Art(R"(
      ...........
      ...#####...
      ..#.....#..
      .#.......#.
      .#.......#.
      .#.......#.
      .#.......#.
      .#.......#.
      .#.......#.
      .#########.
      .#.......#.
      .#.......#.
      .#.......#.
      .#.......#.
      .#.......#.
      .#.......#.
      ...........
  )"));
  EXPECT_EQ(CurrentPosition(s.host), (Pixel{100, 100}));
}

// In XOR mode the pixel where two strokes meet is toggled by both lines and keeps its old value.
// Every glyph, its bar, the alternates and the symbols' own advances, against the glyph's words
// drawn as DrawLineRel and MoveRel from the pen: a grid of characters whose last column and row
// the window cuts, in both modes and at two sizes, over pixels already on the screen.
TEST(StrokeText, EveryGlyphIsItsWordsAsLinesInsideAndAcrossTheWindow) {
  const auto at = [](int code) {
    return std::pair{20 + (code % 16) * 38, 20 + (code / 16 % 16) * 24};
  };
  for (const int size : {2, 3}) {
    for (const bool xorMode : {false, true}) {
      SCOPED_TRACE("size " + std::to_string(size) + (xorMode ? ", XOR" : ", OR"));
      const View view{0, 0, 20 + 15 * 38 + 5, 20 + 15 * 24 - 3};
      const auto setUp = [&](Session& s) {
        s.host.Call("FillRect", {0, 0, 200, 399});
        if (xorMode) s.host.Call("SetXorMode", {});
      };
      // From the pen where the last glyph left it, or from (x, y).
      const auto glyphAsLines = [&](Session& s, std::uint16_t start, int x = -1, int y = -1) {
        if (x >= 0) s.host.Call("MoveTo", {x, y});
        for (std::size_t k = start; StrokeData[k] != kStrokeEnd; ++k) {
          const StrokeStep step = DecodeStrokeWord(StrokeData[k]);
          s.host.Call(step.penDown ? "DrawLineRel" : "MoveRel", {step.dx * size, step.dy * size});
        }
      };
      EXPECT_EQ(
          SameScreen(
              view,
              [&](Session& s) {
                setUp(s);
                for (int code = 0; code < 256; ++code) {
                  const auto [x, y] = at(code);
                  s.Stroke(std::string(1, static_cast<char>(code)), x, y, size);
                }
                for (int code = 0; code < 32; ++code) {
                  const auto [x, y] = at(code + 128);
                  s.AskForAltGlyph();
                  s.Stroke(std::string(1, static_cast<char>(code)), x + 19, y, size);
                }
                s.Stroke(std::string("\x01\x05\x0B\x0D\x13\x15\x03", 7), 300, 180, size);
              },
              [&](Session& s) {
                setUp(s);
                for (int code = 0; code < 256; ++code) {
                  const auto [x, y] = at(code);
                  if (code >= 128) {
                    s.host.Call("MoveTo", {x, y - 8 * size});
                    s.host.Call("DrawLineRel", {8 * size, 0});
                  }
                  glyphAsLines(s, StrokeGlyphTable[static_cast<std::size_t>(code & 0x7F)], x, y);
                }
                for (int code = 0; code < 32; ++code) {
                  const auto [x, y] = at(code + 128);
                  glyphAsLines(s, AltStrokeGlyphTable[static_cast<std::size_t>(code)], x + 19, y);
                }
                s.host.Call("MoveTo", {300, 180});
                for (const int code : {0x01, 0x05, 0x0B, 0x0D, 0x13, 0x15, 0x03})
                  glyphAsLines(s, StrokeGlyphTable[static_cast<std::size_t>(code)]);
              }),
          "");
    }
  }
}

TEST(StrokeText, XorStrokesCancelWhereTheyMeet) {
  Session s(View{});
  s.host.Call("SetXorMode", {});
  s.Stroke("L", 10, 20, 2);
  EXPECT_EQ(Picture(s.frame(), 9, 5, 11, 17), Art(R"(
      ...........
      .#.........
      .#.........
      .#.........
      .#.........
      .#.........
      .#.........
      .#.........
      .#.........
      .#.........
      .#.........
      .#.........
      .#.........
      .#.........
      .#.........
      ..########.
      ...........
  )"));
}

// --- Where the characters go ------------------------------------------------------------------

// Horizontal text advances by each glyph's own final move (8, the comma 9, the symbols wherever
// their strokes end); vertical text puts each character 10 x scale below the one before.
TEST(StrokeText, CharactersFollowTheGlyphsAdvance) {
  struct Placed {
    char c;
    int x, y;
  };
  struct Case {
    const char* name;
    std::string text;
    int size;
    std::vector<Placed> chars;  // the same characters drawn one by one, at the same size
  };
  const Case cases[] = {
      {"AB at size 2", "AB", 2, {{'A', 50, 20}, {'B', 66, 20}}},
      {"the comma advances 9 units", ",A", 2, {{',', 50, 20}, {'A', 68, 20}}},
      {"the semicolon too", ";A", 3, {{';', 50, 20}, {'A', 77, 20}}},
      {"symbol 0 ends where it began", std::string("\0A", 2), 2, {{'\0', 50, 20}, {'A', 50, 20}}},
      {"symbol 19 ends 18 units to the right",
       "\x13"
       "A",
       2,
       {{'\x13', 50, 20}, {'A', 86, 20}}},
      {"codes 16h..1Fh are the space",
       "\x16\x1F"
       "A",
       2,
       {{'A', 82, 20}}},
      {"size -1: the next character 10 below", "AB", -1, {{'A', 50, 20}, {'B', 50, 30}}},
      // The comma leaves the pen 9 units on and the step takes 8 back: C stands 3 to the right.
      {"size -3", "AB,C", -3, {{'A', 50, 20}, {'B', 50, 50}, {',', 50, 80}, {'C', 53, 110}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SameScreen(
                  View{}, [&](Session& s) { s.Stroke(c.text, 50, 20, c.size); },
                  [&](Session& s) {
                    for (const Placed& p : c.chars) s.Stroke(std::string(1, p.c), p.x, p.y, c.size);
                  }),
              "");
  }
}

// Every form leaves the CurrentPosition at the first character's origin, also when it draws
// nothing; sums wrap at 16 bits.
TEST(StrokeText, PositionEndsAtTheFirstOrigin) {
  Session s(View{});
  PutNulTerminated(s.host, 0x3000, "Hello");
  s.host.Call("MoveTo", {10, 20});
  s.StrokeRel("AB", 5, 7, 2);
  EXPECT_EQ(CurrentPosition(s.host), (Pixel{15, 27}));
  s.StrokeRel("AB", 1, 1, -2);
  EXPECT_EQ(CurrentPosition(s.host), (Pixel{16, 28}));
  s.host.Call("DrawStrokeTextRel", {20, kSeg, 0x3000, 100, 0, 3});
  EXPECT_EQ(CurrentPosition(s.host), (Pixel{116, 28}));
  s.host.Call("DrawStrokeText", {20, kSeg, 0x3000, 200, 300, -2});
  EXPECT_EQ(CurrentPosition(s.host), (Pixel{200, 300}));
  s.Stroke("AB", 40, 50, 0);  // size 0 draws nothing but sets the position
  EXPECT_EQ(CurrentPosition(s.host), (Pixel{40, 50}));
  s.Stroke("", 60, 70, 2);
  EXPECT_EQ(CurrentPosition(s.host), (Pixel{60, 70}));
  s.StrokeRel("AB", 3, 4, 0);
  EXPECT_EQ(CurrentPosition(s.host), (Pixel{63, 74}));
  s.host.Call("MoveTo", {32767, -32768});
  s.StrokeRel("AB", 1, -1, 2);
  EXPECT_EQ(CurrentPosition(s.host), (Pixel{-32768, 32767}));

  Session blank(View{});
  blank.Stroke("AB", 40, 50, 0);
  blank.Stroke("", 60, 70, 2);
  EXPECT_TRUE(Blank(blank.frame()));
}

// The NUL-terminated forms copy at most maxLength + 1 characters into the textBuffer and draw
// them as the counted form does.
TEST(StrokeText, NulTerminatedStringsAreCopiedFirst) {
  const auto nul = [](int maxLength, int size) {
    return [=](Session& s) {
      PutNulTerminated(s.host, 0x3000, "ABCD");
      s.host.Call("MoveTo", {30, 10});
      s.host.Call("DrawStrokeTextRel", {maxLength, kSeg, 0x3000, 20, 30, size});
    };
  };
  const auto counted = [](std::string chars, int size) {
    return [=](Session& s) { s.Stroke(chars, 50, 40, size); };
  };
  EXPECT_EQ(SameScreen(View{}, nul(10, 2), counted("ABCD", 2)), "");
  EXPECT_EQ(SameScreen(View{}, nul(1, 2), counted("AB", 2)), "");
  EXPECT_EQ(SameScreen(View{}, nul(1, 1), counted("AB", 1)), "");  // the bitmap font
  EXPECT_EQ(SameScreen(View{}, nul(-1, 2), counted("", 2)), "");
}

// --- Hand-over to the bitmap font -------------------------------------------------------------

// Size 1 at zoom 1 is bitmap text, unless the string is one character of code 20h or below.
TEST(StrokeText, Size1AtZoom1IsBitmapText) {
  const View zoom1{};
  const View zoom2{0, 0, 1279, 799, 0, 0, 2};
  const auto bitmap = [](std::string chars) {
    return [=](Session& s) {
      PutCounted(s.host, 0x3000, chars);
      s.host.Call("DrawCountedText", {kSeg, 0x3000, 50, 20});
    };
  };
  // One character of the stroke path at size 1 draws as at size -1 (a column of one).
  const auto strokes = [](std::vector<std::pair<char, int>> chars) {
    return [=](Session& s) {
      for (const auto& [c, x] : chars) s.Stroke(std::string(1, c), x, 20, -1);
    };
  };
  struct Case {
    const char* name;
    View view;
    std::string text;
    int size;
    Drawing expected;
  };
  const Case cases[] = {
      {"letters at size 1, zoom 1", zoom1, "AB", 1, bitmap("AB")},
      {"letters at size 1, zoom 2", zoom2, "AB", 1, strokes({{'A', 50}, {'B', 58}})},
      {"letters at size 2, zoom 1", zoom1, "AB", 2,
       [](Session& s) {
         s.Stroke("A", 50, 20, -2);
         s.Stroke("B", 66, 20, -2);
       }},
      {"the single character 07h: strokes", zoom1, "\x07", 1, strokes({{'\x07', 50}})},
      {"the single character 20h: strokes", zoom1, " ", 1, strokes({{' ', 50}})},
      {"the single character 21h: bitmap", zoom1, "!", 1, bitmap("!")},
      {"the single character 41h: bitmap", zoom1, "A", 1, bitmap("A")},
      {"the single character C1h: bitmap, its bar too", zoom1, "\xC1", 1, bitmap("\xC1")},
      {"07h 41h: bitmap, 07h a blank cell", zoom1,
       "\x07"
       "A",
       1,
       bitmap("\x07"
              "A")},
      {"an empty string: bitmap, nothing", zoom1, "", 1, [](Session&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SameScreen(
                  c.view, [&](Session& s) { s.Stroke(c.text, 50, 20, c.size); }, c.expected),
              "");
  }
  Session symbol(zoom1);
  symbol.Stroke("\x07", 50, 20, 1);
  EXPECT_FALSE(Blank(symbol.frame()));

  // The relative form hands over the same way, from the moved position.
  EXPECT_EQ(SameScreen(
                zoom1,
                [](Session& s) {
                  s.host.Call("MoveTo", {40, 10});
                  s.StrokeRel("AB", 10, 10, 1);
                  EXPECT_EQ(CurrentPosition(s.host), (Pixel{50, 20}));
                },
                bitmap("AB")),
            "");
}

// --- Alternate glyphs -------------------------------------------------------------------------

TEST(StrokeText, AltGlyphCommandServesOneCharacter) {
  Session s(View{});
  s.host.Call("MoveTo", {30, 40});
  s.AskForAltGlyph();
  EXPECT_EQ(s.AltGlyphPending(), 1);
  EXPECT_EQ(CurrentPosition(s.host), (Pixel{30, 40}));
  EXPECT_TRUE(Blank(s.frame()));
  s.Stroke("\x18", 100, 100, 2);  // entry 24 of the alternate table: not-equal
  EXPECT_EQ(s.AltGlyphPending(), 0);
  EXPECT_EQ(Picture(s.frame(), 99, 87, 11, 15), Art(R"(
      ...........
      .......#...
      .......#...
      ......#....
      ......#....
      .#########.
      .....#.....
      .....#.....
      .....#.....
      .#########.
      ....#......
      ....#......
      ...#.......
      ...#.......
      ...........
  )"));
  const std::vector<std::uint8_t> notEqual(s.frame(), s.frame() + 32000);
  s.Stroke("\x18", 200, 100, 2);  // entry 24 of the plain table: a blank move
  EXPECT_EQ(FrameDiff(s.frame(), notEqual.data()), "");

  // Only the first character is an alternate.
  EXPECT_EQ(SameScreen(
                View{},
                [](Session& a) {
                  a.AskForAltGlyph();
                  a.Stroke("\x18\x18", 100, 100, 2);
                },
                [](Session& a) {
                  a.AskForAltGlyph();
                  a.Stroke("\x18", 100, 100, 2);
                }),
            "");
}

TEST(StrokeText, AltGlyphZeroIsTheLargeTriangle) {
  Session s(View{});
  s.Stroke(std::string(1, '\0'), 2, 10, 1);  // one character 00h: strokes even at size 1
  s.AskForAltGlyph();
  s.Stroke(std::string(1, '\0'), 2, 20, 1);
  EXPECT_EQ(Picture(s.frame(), 1, 3, 15, 19), Art(R"(
      ...............
      ...............
      ...............
      ...............
      .##............
      .#.###.........
      .#....##.......
      .#########.....
      ...............
      ...............
      ...............
      .##............
      .#.##..........
      .#...##........
      .#.....##......
      .#.......##....
      .#.........##..
      .#############.
      ...............
  )"));
}

// The request lasts until the next stroke-text call, whatever that call does; bitmap text does
// not touch it.
TEST(StrokeText, EveryStrokeCallClearsTheRequest) {
  struct Case {
    const char* name;
    Drawing between;
    int pending;  // afterwards
  };
  const Case cases[] = {
      {"bitmap text keeps it",
       [](Session& s) {
         PutCounted(s.host, 0x3000, "xy");
         s.host.Call("DrawCountedText", {kSeg, 0x3000, 300, 300});
         s.host.Call("DrawText", {5, kSeg, 0x3001, 300, 320});
       },
       1},
      {"size 0", [](Session& s) { s.Stroke("\x18", 300, 300, 0); }, 0},
      {"an empty string", [](Session& s) { s.Stroke("", 300, 300, 2); }, 0},
      {"the hand-over to the bitmap font", [](Session& s) { s.Stroke("AB", 300, 300, 1); }, 0},
      {"a first character of code 32 or more takes it",
       [](Session& s) { s.Stroke("A", 300, 300, 2); }, 0},
      {"the relative form: 00h FFh is an empty string",
       [](Session& s) {
         s.host.Call("MoveTo", {5, 6});
         s.host.Call("DrawCountedStrokeTextRel", {kSeg, kAltCommand, 10, 20, 2});
         EXPECT_EQ(CurrentPosition(s.host), (Pixel{15, 26}));
       },
       0},
      {"the relative form at size 1",
       [](Session& s) {
         s.host.Call("DrawCountedStrokeTextRel", {kSeg, kAltCommand, 0, 0, 1});
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(View{});
    s.AskForAltGlyph();
    c.between(s);
    EXPECT_EQ(s.AltGlyphPending(), c.pending);
    const std::vector<std::uint8_t> before(s.frame(), s.frame() + 32000);
    s.Stroke("\x18", 100, 100, 2);  // not-equal if the request is still there, else nothing
    EXPECT_EQ(FrameDiff(s.frame(), before.data()) == "", c.pending == 0);
  }
}

// An empty NUL-terminated string leaves the textBuffer's second byte as an earlier call left it.
// Even when that is FFh the copy is only an empty string: it draws nothing, arms no alternate
// glyph (or clears one asked for), leaves the position at its origin, and the next glyph is the
// host's own.
TEST(StrokeText, EmptyCopyOverAStaleFFhIsNotTheCommand) {
  struct Case {
    const char* name;
    Drawing leave;  // puts FFh at textBuffer[1]
    bool relative;  // the empty string goes to DrawStrokeTextRel (from (5, 6)) instead
  };
  const Drawing bitmapText = [](Session& s) { s.host.Call("DrawText", {5, kSeg, 0x3000, 10, 20}); };
  const Drawing strokeText = [](Session& s) {
    s.host.Call("DrawStrokeText", {5, kSeg, 0x3000, 10, 20, 2});
  };
  const Drawing strokeTextAsking = [strokeText](Session& s) {
    strokeText(s);
    s.AskForAltGlyph();
  };
  // clang-format off
  const Case cases[] = {
      {"after DrawText",                          bitmapText,       false},
      {"after DrawStrokeText",                    strokeText,       false},
      {"after DrawText, relative form",           bitmapText,       true},
      {"after DrawStrokeText, relative form",     strokeText,       true},
      {"a request pending, DrawStrokeText",       strokeTextAsking, false},
      {"a request pending, relative form",        strokeTextAsking, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(View{});
    PutNulTerminated(s.host, 0x3000, "\xFF");
    PutNulTerminated(s.host, 0x3010, "");
    c.leave(s);
    const std::vector<std::uint8_t> before(s.frame(), s.frame() + kFrameBufferSize);
    if (c.relative) {
      s.host.Call("MoveTo", {5, 6});
      s.host.Call("DrawStrokeTextRel", {5, kSeg, 0x3010, 25, 34, 2});
    } else {
      s.host.Call("DrawStrokeText", {5, kSeg, 0x3010, 30, 40, 2});
    }
    EXPECT_EQ(s.AltGlyphPending(), 0);
    EXPECT_EQ(CurrentPosition(s.host), (Pixel{30, 40}));
    EXPECT_EQ(FrameDiff(s.frame(), before.data()), "");
    s.Stroke("\x18", 100, 100, 2);  // code 18h has no glyph of its own: nothing
    EXPECT_EQ(FrameDiff(s.frame(), before.data()), "");
  }
}

// --- Any host words ---------------------------------------------------------------------------

// Huge scales wrap in the 16-bit products; every call still ends after its characters, writes
// nothing outside the frame buffer, and leaves the position at the origin.
TEST(StrokeText, HugeScalesStayInsideTheFrameBuffer) {
  std::string all;
  for (int c = 0; c < 255; ++c) all += static_cast<char>(c + 1);
  const View views[] = {
      {}, {-32768, -32768, 32767, 32767, -5000, -5000}, {0, 0, 1279, 799, 0, 0, 2}};
  for (const View& view : views) {
    for (const int size : {32767, -32768, 4096, -20000, 255}) {
      SCOPED_TRACE("size " + std::to_string(size) + ", zoom " + std::to_string(view.zoom));
      Session s(view);
      PutCounted(s.host, kText, all);
      const std::vector<std::uint8_t> before(s.host.memory(), s.host.memory() + kMemorySize);
      s.host.Call("DrawCountedStrokeText", {kSeg, kText, 300, 200, size});
      EXPECT_EQ(ChangedOutside(s.host.memory(), before,
                               {kFrameRegion, DriverDataRegion(s.host.driver(), s.host.memory())}),
                "");
      EXPECT_EQ(CurrentPosition(s.host), (Pixel{300, 200}));
    }
  }
}

}  // namespace
}  // namespace t2k::test
