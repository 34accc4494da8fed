// A run from script text, as the browser playground makes it: the same session as t2kdraw's, and
// limits that turn any text into an error or a short run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "text_run.hpp"

namespace t2k::draw {
namespace {

// The top-left 16 x 2 pixels of a frame buffer, '#' for a lit pixel.
std::string Corner(const std::vector<std::uint8_t>& frame) {
  std::string out;
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 16; ++x) out += (frame[row * 80 + x / 8] >> (7 - x % 8)) & 1 ? '#' : '.';
    out += '\n';
  }
  return out;
}

TEST(T2kdrawTextRun, RunsTheScriptAsOneSession) {
  const TextRun run = RunScriptText(
      "OpenDisplay @work 1 @status\nSetClipWindow 0 0 639 399\nFillRect 2 0 9 0\nDrawLine 0 1 3 "
      "1\n",
      "s", TextLimits{});
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_EQ(Corner(run.frameBuffer),
            "..########......\n"
            "####............\n");
  EXPECT_EQ(run.trace.substr(0, 15), "s:0: handshake ");
  EXPECT_NE(run.trace.find("\ns:3: FillRect #44 [0002 0000 0009 0000]\n"), std::string::npos);
  EXPECT_NE(run.trace.find("\ns:4: DrawLine #28"), std::string::npos);
  EXPECT_EQ(run.state.front(), '{');
  EXPECT_TRUE(run.notes.empty());

  // The page shows the note t2kdraw writes for drawing before SetClipWindow, from the same run.
  const TextRun unclipped = RunScriptText("OpenDisplay @w 1 @s\nDrawLine 0 0 9 9\n", "s", {});
  ASSERT_TRUE(unclipped.ok) << unclipped.error;
  ASSERT_EQ(unclipped.notes.size(), 1u);
  EXPECT_EQ(unclipped.notes[0].rfind("the clip window is still 0 0 0 0, its value until", 0), 0u);
}

TEST(T2kdrawTextRun, MistakesAndLimitsSayWhere) {
  TextLimits small;
  small.maxBytes = 64;
  small.maxLines = 3;
  struct Case {
    const char* what;
    std::string text;
    TextLimits limits;
    int line, column;
    const char* message;  // the start of it
  };
  TextLimits stopped;
  stopped.maxMilliseconds = -1;  // the deadline has passed before the first call
  const Case cases[] = {
      {"parse error", "SetOrMode\n  DrawLine 1 2\n", {}, 2, 15, "expected x2"},
      {"lines", "SetOrMode\nSetOrMode\nSetOrMode\nSetOrMode\n", small, 4, 1,
       "the playground runs scripts of up to 3 lines"},
      {"three lines and a last newline", "#\n#\n#\n", small, 0, 0, ""},
      {"bytes", std::string(65, '#'), small, 0, 0, "the script has 65 bytes"},
      {"time", "# first\nSetOrMode\nSetOrMode\n", stopped, 2, 1, "the run took longer than"},
  };
  for (const Case& c : cases) {
    const TextRun run = RunScriptText(c.text, "s", c.limits);
    EXPECT_EQ(run.ok, c.message[0] == '\0') << c.what;
    EXPECT_EQ(run.line, c.line) << c.what;
    EXPECT_EQ(run.column, c.column) << c.what;
    EXPECT_EQ(run.error.substr(0, std::string(c.message).size()), c.message) << c.what;
  }
}

// Any text at all gives a run or an error with a place inside the text, never a crash: calls
// with extreme arguments, now and then a line of pieces and bytes of every kind.
TEST(T2kdrawTextRun, AnyTextRunsOrSaysWhy) {
  const std::vector<std::string> calls = {
      "OpenDisplay @w 4 @s",
      "SetClipWindow -32768 -32768 32767 32767",
      "SetZoom 65535",
      "SetOrigin -32768 32767",
      "DrawOval 320 200 32767 32767 1",
      "DrawArc 0 0 -32768 -32768 32767 32767 65535 65535",
      "DrawText 65535 \"\\xff\\x00x\" -32768 -32768",
      "DrawCountedStrokeText \"WW\" 0 0 65535",
      "DrawBitmap bytes(ff 00 ff) 65535 65535 65535 65535 65535 65535 65535",
      "DrawPointList 65535 words(1 2 3)",
      "DrawTrack -32768 0 32767 399 65535 65535",
      "SaveBlock -32768 -32768 32767 32767",
      "RestoreBlock",
      "ReadRows 0 32767 @r",
      "CloseDisplay",
  };
  const std::vector<std::string> junk = {
      "bytes(",  "words(",      "\"",   "@",        "0x",
      "-",       "99999999999", "\xff", "\xc3\xa9", std::string(1, '\0'),
      "\r",      " ",           "#",    "ff",       ")",
      "DrawLine"};
  std::uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  int ran = 0;
  for (int i = 0; i < 300; ++i) {
    std::string text;
    for (unsigned lines = next() % 12; lines != 0; --lines) {
      if (next() % 16 != 0) {
        text += calls[next() % calls.size()];
      } else {
        for (unsigned n = next() % 6; n != 0; --n) text += junk[next() % junk.size()];
      }
      text += '\n';
    }
    const TextRun run = RunScriptText(text, "s", TextLimits{});
    ran += run.ok ? 1 : 0;
    if (run.ok) {
      EXPECT_EQ(run.frameBuffer.size(), 32000u);
      EXPECT_EQ(run.state.front(), '{');
    } else {
      EXPECT_FALSE(run.error.empty()) << text;
      EXPECT_GE(run.line, 1) << text;
      EXPECT_GE(run.column, 1) << text;
    }
  }
  EXPECT_GT(ran, 100);  // most texts run, so the session is reached, not only the parser
}

// The help's slot list is JSON the page parses: every slot, every purpose, whatever it quotes.
TEST(T2kdrawTextRun, SlotListIsJsonOfEverySlot) {
  const nlohmann::json slots = nlohmann::json::parse(SlotListJson());
  ASSERT_EQ(slots.size(), 52u);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(slots[i]["slot"], i);
    EXPECT_FALSE(slots[i]["purpose"].get<std::string>().empty()) << i;
  }
  EXPECT_EQ(slots[28]["name"], "DrawLine");
  EXPECT_EQ(slots[28]["args"], "x1 y1 x2 y2");
  EXPECT_EQ(slots[28]["clipped"], true);
  EXPECT_EQ(slots[0]["args"], "@workSegmentOut maxZoom @status");
  EXPECT_EQ(slots[0]["clipped"], false);
}

}  // namespace
}  // namespace t2k::draw
