// BitmapFont: the driver's fixed 8 x 8 font, 96 glyphs for the codes 20h..7Fh.
//
// Glyph c - 20h holds the cell of code c. Byte i is the cell row i rows above the bottom row:
// byte 0 is drawn on the text's y, byte 7 on y - 7. The most significant bit is the cell's left
// column. Capitals and digits stand on row 1, so byte 0 is empty; descenders (g j p q y) and the
// tails of comma and semicolon reach row 0. Column 7 (bit 0) stays empty, so characters keep a
// gap, in every glyph but the underscore 5Fh and the solid block 7Fh.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace t2k {

using Glyph = std::array<std::uint8_t, 8>;

inline constexpr std::uint8_t kFirstGlyphCode = 0x20;
inline constexpr std::size_t kGlyphCount = 96;

extern const std::array<Glyph, kGlyphCount> BitmapFont;

}  // namespace t2k
