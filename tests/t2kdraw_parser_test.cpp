// The t2kdraw script language: good lines and what they pass, bad lines and what they say.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "host_data.hpp"
#include "parser.hpp"
#include "slots.hpp"
#include "t2kdrv/t2kdrv.h"

namespace t2k::draw {
namespace {

// A call as "Name#slot arg ...": integers as their word in decimal, cells as @name, other
// literals as {hex bytes as placed}.
std::string Render(const Script& script, const Call& call) {
  // The number is shown beside the name because two slots share the name SetXorMode, and the name
  // alone would not tell 46 from 48.
  std::string out = fmt::format("{}#{}", t2k_slot_name(call.slot), call.slot);
  for (const Argument& arg : script.Args(call)) {
    // An integer is printed as the unsigned word that is passed, so -1 appears as 65535.
    if (!IsFarPointer(arg.kind)) {
      out += fmt::format(" {}", arg.word);
    } else if (arg.cell) {
      out += " @" + script.CellName(arg);
    } else {
      out += " {";
      // These are the bytes as they will be placed, including a count byte or closing zero that
      // the parser added.
      const std::span<const std::uint8_t> data = script.Data(arg);
      for (std::size_t i = 0; i < data.size(); ++i) {
        out += fmt::format("{}{:02X}", i == 0 ? "" : " ", data[i]);
      }
      out += "}";
    }
  }
  return out;
}

// The argument `index` of the script's call `call`.
const Argument& ArgOf(const Script& script, std::size_t call, std::size_t index) {
  // at() throws when the call does not exist, but the argument index is not checked and must be in
  // range.
  return script.Args(script.calls.at(call))[index];
}

// In this spelling '@' marks a pointer the driver writes through, a suffix such as ":string" or
// ":counted" tells how input data is laid out, and a bare name is an integer. Slot 52 is one past
// the last and is described like a slot without arguments.
TEST(T2kdrawSlots, SpelledFromTheDispatchTable) {
  EXPECT_EQ(SpellArgs(28), "x1 y1 x2 y2");
  EXPECT_EQ(SpellArgs(0), "@workSegmentOut maxZoom @status");
  EXPECT_EQ(SpellArgs(33), "maxLength text:string x y");
  EXPECT_EQ(SpellArgs(39), "text:counted x y size");
  EXPECT_EQ(SpellArgs(32), "bitmap:data rows bytesPerRow dx dy lastColumn lastRow transform");
  EXPECT_EQ(SpellArgs(51), "firstRow count @result");
  EXPECT_EQ(SpellArgs(1), "no arguments");
  EXPECT_EQ(SpellArgs(52), "no arguments");
}

struct GoodLine {
  const char* line;
  const char* call;
};

TEST(T2kdrawParser, GoodLines) {
  // An integer may be written signed or unsigned: -32768 and 32768 are the same word. words(...)
  // stores the low byte first, so 100 becomes 64 00 and 0x8000 becomes 00 80. A quoted text gets a
  // closing zero, or a leading count for a counted argument, while bytes(...) is taken as it
  // stands. Inside quotes '#' is text and \0 does not end the string. The name SetXorMode selects
  // slot 46; 48 is reached by number.
  const GoodLine cases[] = {
      {"DrawLine 10 10 200 100", "DrawLine#28 10 10 200 100"},
      {"28 -1 0x7fff 65535 -32768", "DrawLine#28 65535 32767 65535 32768"},
      {"  SetOrMode\t  # a comment", "SetOrMode#47"},
      {"48", "SetXorMode#48"},
      {"SetXorMode", "SetXorMode#46"},
      {"OpenDisplay @work 4 @status#comment", "OpenDisplay#0 @work 4 @status"},
      {"DrawText 40 \"Hi #1\" 10 30", "DrawText#33 40 {48 69 20 23 31 00} 10 30"},
      {R"(DrawText 9 "\"\\\t\r\n\0\x7f\xFF" 0 0)",
       "DrawText#33 9 {22 5C 09 0D 0A 00 7F FF 00} 0 0"},
      {"DrawCountedText \"AB\" 0 7", "DrawCountedText#37 {02 41 42} 0 7"},
      {"DrawCountedStrokeText \"\" 0 0 2", "DrawCountedStrokeText#39 {00} 0 0 2"},
      {"DrawCountedStrokeText bytes(00 FF) 0 0 2", "DrawCountedStrokeText#39 {00 FF} 0 0 2"},
      {"DrawPointList 4 words(100 100 1 0 0 0 2 0)",
       "DrawPointList#27 4 {64 00 64 00 01 00 00 00 00 00 00 00 02 00 00 00}"},
      {"DrawPointList 2 words( -1 0x8000 )", "DrawPointList#27 2 {FF FF 00 80}"},
      {"DrawBitmap bytes(F0 0f 5) 2 1 8 10 0 0 0", "DrawBitmap#32 {F0 0F 05} 2 1 8 10 0 0 0"},
      {"DrawBitmap bytes() 0 0 0 0 0 0 0", "DrawBitmap#32 {} 0 0 0 0 0 0 0"},
      {"DrawPointList 1 \"AB\"", "DrawPointList#27 1 {41 42 00}"},
      {"ReadRows 0 10 words(0 0 0)", "ReadRows#51 0 10 {00 00 00 00 00 00}"},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      const Script script = ParseScript(c.line);
      ASSERT_EQ(script.calls.size(), 1u);
      EXPECT_EQ(Render(script, script.calls[0]), c.call);
    } catch (const ScriptError& e) {
      // Catching here reports the column and message under the traced line, and the loop goes on
      // with the remaining cases.
      ADD_FAILURE() << e.column() << ": " << e.what();
    }
  }
}

struct BadLine {
  const char* line;
  int column;
  const char* message;
};

TEST(T2kdrawParser, BadLines) {
  // The column points at the start of the offending token. For a missing argument it is one past
  // the text, or the place where a comment begins: 16 in "DrawLine 1 2 3 # four". Inside a literal
  // it points at the bad element, but an unclosed string or words( is reported at its opening.
  // Integers run from -32768 to 65535, the union of the signed and unsigned ranges.
  const BadLine cases[] = {
      {"DrawLine 1 2 3", 15, "expected y2, found end of line; DrawLine takes x1 y1 x2 y2"},
      {"DrawLine 1 2 3 # four", 16, "expected y2, found end of line; DrawLine takes x1 y1 x2 y2"},
      {"DrawLine 1 2 3 4 5", 18, "expected end of line, found '5'; DrawLine takes x1 y1 x2 y2"},
      {"CloseDisplay 0", 14, "expected end of line, found '0'; CloseDisplay takes no arguments"},
      {"DrawLine 1 \"a\" 3 4", 12,
       "expected an integer for y1, found a string; DrawLine takes x1 y1 x2 y2"},
      {"SetColor bytes(0F)", 10,
       "expected an integer for color, found bytes(...); SetColor takes color"},
      {"MoveTo @x 0", 8, "expected an integer for x, found a cell; MoveTo takes x y"},
      {"OpenDisplay 0 4 @status", 13,
       "expected a far pointer (\"...\", bytes(...), words(...) or @name) for workSegmentOut, "
       "found '0'; OpenDisplay takes @workSegmentOut maxZoom @status"},
      {"DrawText 5 6 0 0", 12,
       "expected a far pointer (\"...\", bytes(...), words(...) or @name) for text, found '6'; "
       "DrawText takes maxLength text:string x y"},
      {"DrawLine 1 2 3 4x", 16,
       "expected an integer for y2, found '4x'; DrawLine takes x1 y1 x2 y2"},
      {"MoveTo 0x 1", 8, "expected an integer for x, found '0x'; MoveTo takes x y"},
      {"MoveTo 65536 1", 8, "integer 65536 is out of range (-32768 to 65535)"},
      {"MoveTo -32769 1", 8, "integer -32769 is out of range (-32768 to 65535)"},
      {"MoveTo 99999999999999999999 1", 8,
       "integer 99999999999999999999 is out of range (-32768 to 65535)"},
      {"MoveTo 0x10000 1", 8, "integer 0x10000 is out of range (-32768 to 65535)"},
      {"Foo 1", 1, "unknown slot 'Foo'; --list-slots shows them all"},
      {"drawline 1 2 3 4", 1, "unknown slot 'drawline' (did you mean DrawLine?)"},
      {"52", 1, "there is no slot 52: slots are numbered 0 to 51"},
      {"-1", 1, "expected a slot name or number, found '-1'"},
      {"  \"x\"", 3, "expected a slot name or number, found '\"x\"'"},
      {"DrawText 4 \"ab\\q\" 1 2", 15,
       "unknown escape '\\q' (use \\n \\r \\t \\\\ \\\" \\0 or \\xNN)"},
      {"DrawText 4 \"a\\x4\" 1 2", 14, "expected two hex digits after \\x"},
      {"DrawText 4 \"ab 1 2", 12, "unterminated string: expected '\"'"},
      {"DrawText 3 \"a\"b 1 2", 15, "expected a blank between arguments, found 'b'"},
      {"DrawPointList 1 bytes(0 1 FFF)", 27,
       "expected a hex byte (00 to FF) in bytes(...), found 'FFF'"},
      {"DrawPointList 1 bytes(0 G)", 25, "expected a hex byte (00 to FF) in bytes(...), found 'G'"},
      {"DrawPointList 1 words(1 2", 17, "expected ')' to close words("},
      {"DrawPointList 1 words(1 x)", 25, "expected an integer in words(...), found 'x'"},
      {"DrawPointList 1 words(70000)", 23, "integer 70000 is out of range (-32768 to 65535)"},
      // Control characters and bytes that are no UTF-8 are shown escaped, never sent raw.
      {"Draw\x01Line 1 2 3 4", 1, "unknown slot 'Draw\\x01Line' (did you mean DrawLine?)"},
      {"DrawLine 1 2 3 \x1b[2J", 16,
       "expected an integer for y2, found '\\x1B[2J'; DrawLine takes x1 y1 x2 y2"},
      {"DrawLine 1 2 3 4\xff\xfe", 16,
       "expected an integer for y2, found '4\\xFF\\xFE'; DrawLine takes x1 y1 x2 y2"},
      {"DrawText 3 \"a\"\x7f 1 2", 15, "expected a blank between arguments, found '\\x7F'"},
      {"DrawLine 1 2 3 \xc3\xa9\xc2\x85", 16,
       "expected an integer for y2, found '\xc3\xa9\\xC2\\x85'; DrawLine takes x1 y1 x2 y2"},
      {"DrawText 4 \"a\\\x07\" 1 2", 14,
       "unknown escape '\\\\x07' (use \\n \\r \\t \\\\ \\\" \\0 or \\xNN)"},
      {"DrawPointList 1 @", 17,
       "expected a cell name after '@' (a letter, then letters, digits or '_')"},
      {"DrawPointList 1 @9", 17,
       "expected a cell name after '@' (a letter, then letters, digits or '_')"},
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      ParseScript(c.line);
      // Reached only when the line was accepted, since a bad line leaves the try block by the
      // exception.
      ADD_FAILURE() << "parsed";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line(), 1);
      EXPECT_EQ(e.column(), c.column);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(T2kdrawParser, HugeTokensFailFastWithShortMessages) {
  // One slot-like word of more than a million characters. The message must cut it short, and no
  // similar name is suggested for it.
  const std::string word = "Draw" + std::string(1 << 20, 'L');
  // A steady clock is not moved by changes to the system time, so the limit below measures elapsed
  // time alone.
  const auto start = std::chrono::steady_clock::now();
  try {
    ParseScript(word + " 1 2 3 4");
    ADD_FAILURE() << "parsed";
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()),
              "unknown slot 'DrawLLLLLLLLLLLLLLLLLLLLLLLLLLLL...'; --list-slots shows them all");
  }
  // Comparing such a word with every slot name once took seconds and hundreds of megabytes.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(T2kdrawParser, ByteOrderMarkIsSkipped) {
  const Script script = ParseScript("\xEF\xBB\xBFSetOrMode\n");
  ASSERT_EQ(script.calls.size(), 1u);
  EXPECT_EQ(Render(script, script.calls[0]), "SetOrMode#47");
  try {
    // The mark is three bytes long; if it were counted, the column would be 11 instead of 8.
    ParseScript("\xEF\xBB\xBFMoveTo x 1");
    ADD_FAILURE() << "parsed";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.column(), 8);  // columns count from after the mark
  }
  EXPECT_THROW(ParseScript("SetOrMode\n\xEF\xBB\xBFSetOrMode"), ScriptError);  // only at the start
}

TEST(T2kdrawParser, ScriptsOfManyLinesStaySmall) {
  std::string text;
  // Each round adds two lines, 40,000 in all, which is the divisor below. One has integers alone
  // and the other also has a literal, so all three arrays grow.
  for (int i = 0; i < 20000; ++i) text += "DrawLine 1 2 3 4\nDrawText 9 \"abc\" 5 6\n";
  const Script script = ParseScript(text);
  // Capacity is counted instead of size, so the spare room from growing the vectors falls under
  // the limit too. At 128 bytes a line that allows 5,120,000 bytes.
  const std::size_t held = script.calls.capacity() * sizeof(Call) +
                           script.args.capacity() * sizeof(Argument) + script.data.capacity();
  // A call with its own vectors of arguments and literals took about 490 bytes a line.
  EXPECT_LE(held / 40000, 128u) << "bytes held per line";
}

// Two data literals of one call never share a byte, whatever their sizes, and lie in the host
// data block behind the cells.
TEST(T2kdrawParser, LiteralsOfOneCallDoNotOverlap) {
  // The sizes lie around the 16-byte paragraph, where rounding to a segment could go wrong by one,
  // and at the largest literal of 65536 bytes. Every ordered pair is tried, because the placement
  // may depend on which comes first.
  const std::size_t sizes[] = {1, 2, 15, 16, 17, 31, 33, 65535, 65536};
  for (const std::size_t first : sizes) {
    for (const std::size_t second : sizes) {
      SCOPED_TRACE(fmt::format("{} and {} bytes", first, second));
      auto bytes = [](std::size_t n) {
        std::string out = "bytes(";
        for (std::size_t i = 0; i < n; ++i) out += " 5A";
        return out + ")";
      };
      // GetScreenLimits serves here because it takes two far pointers. The first call defines two
      // cells, so the literals of the second must start behind both.
      const Script script = ParseScript("GetScreenLimits @x @y\nGetScreenLimits " + bytes(first) +
                                        " " + bytes(second));
      const Argument& a = ArgOf(script, 1, 0);
      const Argument& b = ArgOf(script, 1, 1);
      // The argument's word is a segment, and 16 times it is the linear address where the literal
      // begins. The unsigned 32-bit product has room for the highest segment.
      const std::uint32_t aStart = a.word * 16u, bStart = b.word * 16u;
      EXPECT_GE(aStart, CellSegment(script.cells.size()) * 16u);
      // Either literal may lie first; what matters is that one ends at or before the start of the
      // other.
      EXPECT_TRUE(aStart + first <= bStart || bStart + second <= aStart);
      EXPECT_LE(std::max(aStart + first, bStart + second), kHostDataEnd * 16u);
    }
  }
}

TEST(T2kdrawParser, CountedStringsAndLiteralsHaveLimits) {
  // 255 is the largest length that fits the leading count byte. One character more must be
  // refused, with the column at the opening quote.
  const std::string s255(255, 'x');
  const Script counted = ParseScript("DrawCountedText \"" + s255 + "\" 0 0");
  EXPECT_EQ(counted.Data(ArgOf(counted, 0, 0))[0], 255);
  try {
    ParseScript("DrawCountedText \"" + s255 + "y\" 0 0");
    ADD_FAILURE() << "parsed";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.column(), 17);
    EXPECT_STREQ(e.what(), "a counted string holds at most 255 characters, this one has 256");
  }
  std::string words;
  // 32,768 words of two bytes fill exactly 65536 bytes, the largest literal allowed; one more word
  // makes 65538.
  for (int i = 0; i < 32768; ++i) words += " 1";
  const Script most = ParseScript("DrawPointList 1 words(" + words + ")");
  EXPECT_EQ(most.Data(ArgOf(most, 0, 1)).size(), kMaxLiteralBytes);
  try {
    ParseScript("DrawPointList 1 words(" + words + " 2)");
    ADD_FAILURE() << "parsed";
  } catch (const ScriptError& e) {
    EXPECT_STREQ(e.what(),
                 "a data literal holds at most 65536 bytes (one segment), this one has 65538");
  }
}

TEST(T2kdrawParser, LinesCellsAndDataPlacement) {
  const Script script = ParseScript(
      "# a script\r\n"
      "OpenDisplay @work 1 @status\r\n"
      "\n"
      "DrawText 5 \"0123456789abcdefXYZ\" 0 7   # 20 bytes: two paragraphs\n"
      "GetScreenLimits @x @work\n"
      "DrawPointList 2 words(1 2 3 4)");
  ASSERT_EQ(script.calls.size(), 4u);
  EXPECT_EQ(script.calls[0].line, 2);
  EXPECT_EQ(script.calls[1].line, 4);
  EXPECT_EQ(script.calls[3].line, 6);
  // Cells are listed in order of first use. @work appears twice but gets one entry, so both calls
  // point at the same paragraph.
  EXPECT_EQ(script.cells, (std::vector<std::string>{"work", "status", "x"}));
  // The handshake block, then one paragraph per cell, then each call's data anew.
  EXPECT_EQ(ArgOf(script, 0, 0).word, 0xA001);
  EXPECT_EQ(ArgOf(script, 0, 2).word, 0xA002);
  EXPECT_EQ(ArgOf(script, 2, 0).word, 0xA003);
  EXPECT_EQ(ArgOf(script, 2, 1).word, 0xA001);
  EXPECT_EQ(ArgOf(script, 1, 1).word, 0xA004);
  EXPECT_EQ(ArgOf(script, 3, 1).word, 0xA004);

  try {
    ParseScript("SetOrMode\n\n  # nothing\nDrawLine 1 2 3 x\n");
    ADD_FAILURE() << "parsed";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.line(), 4);
    EXPECT_EQ(e.column(), 16);
  }
  EXPECT_TRUE(ParseScript("").calls.empty());
  EXPECT_TRUE(ParseScript("\n\n# only comments\n").calls.empty());
}

}  // namespace
}  // namespace t2k::draw
