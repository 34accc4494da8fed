// StrokeFont: the driver's vector font. Every glyph is a list of StrokeWords, each a pen move or
// a pen-down stroke on a grid of glyph units, ended by the word 0000h.
//
// StrokeWord, 16 bits:
//   bits 0-7   dx: signed 8-bit step in glyph units, positive to the right
//   bits 8-14  dy: signed 7-bit step, positive downwards (40h and above stand for value - 80h)
//   bit 15     pen: 1 draws a line from the pen to the new position, 0 only moves the pen
// Steps are relative to where the previous word left the pen; a glyph starts with the pen at the
// character's origin, the left end of its baseline. A pen-up move of (0, 0) would be the end word
// and so cannot be stored.
//
// Metrics of the printable glyphs 20h..7Fh: capitals and digits rise 7 units (y -7..0), small
// letters 4, descenders reach y = +2; the drawn part lies within x = 0..4 (the underscore, one
// stroke of 8 along the baseline, and the spiral 7Fh, 6 wide, excepted). Each leaves the pen on
// the baseline 8 units right of its origin, the comma and the semicolon 9. The symbols 00h..15h
// have no advance: they end where their last stroke leaves the pen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace t2k {

using StrokeWord = std::uint16_t;

inline constexpr StrokeWord kStrokeEnd = 0x0000;

// One StrokeWord taken apart.
struct StrokeStep {
  std::int16_t dx = 0;  // -128..127
  std::int16_t dy = 0;  // -64..63
  bool penDown = false;
};

constexpr StrokeStep DecodeStrokeWord(StrokeWord word) {
  const int low = word & 0xFF;
  const int dy7 = (word >> 8) & 0x7F;
  return {static_cast<std::int16_t>(low >= 0x80 ? low - 0x100 : low),
          static_cast<std::int16_t>(dy7 >= 0x40 ? dy7 - 0x80 : dy7), (word & 0x8000) != 0};
}

// The stroke data: every glyph, one after another, each ended by kStrokeEnd; the last word of
// the data is an end word.
inline constexpr std::size_t kStrokeDataWords = 1032;
extern const std::array<StrokeWord, kStrokeDataWords> StrokeData;

// Index into StrokeData of the first word of the glyph of each code 00h..7Fh. The entries 16h to
// 20h all lead to the blank glyph of the space.
extern const std::array<std::uint16_t, 128> StrokeGlyphTable;

// The same for the codes 00h..1Fh while the host has asked for an alternate glyph: larger forms
// of the symbols 00h..15h, then less-or-equal, greater-or-equal, not-equal, capital sigma and pi
// (16h..1Ah); 1Bh..1Fh lead to the space.
extern const std::array<std::uint16_t, 32> AltStrokeGlyphTable;

// Where a glyph takes the pen, in glyph units from its origin: the least and greatest x and y of
// every pen position its walk passes (the origin included), and where the walk leaves the pen.
struct StrokeGlyphBox {
  std::int16_t minX, maxX, minY, maxY, endX, endY;
};

// The boxes of the glyphs StrokeGlyphTable and AltStrokeGlyphTable give each code.
extern const std::array<StrokeGlyphBox, 128> StrokeGlyphBoxes;
extern const std::array<StrokeGlyphBox, 32> AltStrokeGlyphBoxes;

}  // namespace t2k
