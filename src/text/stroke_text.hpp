// Stroke-font text: strings drawn with the StrokeFont at an integer scale (host units per glyph
// unit), horizontally or as a column of upright characters. Every stroke is a DrawLineRel from
// the pen, which is the CurrentPosition, so stroke text is clipped, zoomed and combined like any
// line; pen moves are plain 16-bit additions to the CurrentPosition.
//
// size > 0 draws horizontally at scale size, size < 0 a column downwards at scale -size (each
// character 10 x scale below the one before), size 0 nothing. Text of size 1 at zoom 1 goes to
// the bitmap font instead (same 8-unit advance), unless it is a single character of code 20h or
// below, which the bitmap font has no glyph for.
//
// After every call the CurrentPosition is the first character's origin: (x, y) for the absolute
// forms, the old position plus (dx, dy) for the relative ones.
//
// Call tree:
//   DrawStrokeText / DrawStrokeTextRel -----------> LoadTextBuffer, DrawCountedStrokeText
//   DrawCountedStrokeText / DrawCountedStrokeTextRel -> DrawCountedText[Rel] (size 1, zoom 1)
//                                                   -> the stroke path -> DrawLineRel
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"
#include "text/bitmap_text.hpp"

namespace t2k {

// The counted string of length 0 whose next byte is FFh is the alternate-glyph command: it draws
// nothing, keeps the CurrentPosition and makes the first character of the next stroke text come
// from the AltStrokeGlyphTable. Every other stroke-text call clears that request, whatever it
// draws; the relative form has no command (the same bytes are an empty string there).
void DrawCountedStrokeText(Driver& driver, CountedText text, std::int16_t x, std::int16_t y,
                           std::int16_t size);
void DrawCountedStrokeTextRel(Driver& driver, CountedText text, std::int16_t dx, std::int16_t dy,
                              std::int16_t size);

// The NUL-terminated forms: set or move the CurrentPosition, copy the string into the textBuffer
// (at most maxLength + 1 characters, LoadTextBuffer) and draw it as the counted absolute form.
// An empty string draws nothing and is never the alternate-glyph command: it leaves
// altGlyphPending 0 and the CurrentPosition at the string's origin.
void DrawStrokeText(Driver& driver, std::int16_t maxLength, FarPtr text, std::int16_t x,
                    std::int16_t y, std::int16_t size);
void DrawStrokeTextRel(Driver& driver, std::int16_t maxLength, FarPtr text, std::int16_t dx,
                       std::int16_t dy, std::int16_t size);

}  // namespace t2k
