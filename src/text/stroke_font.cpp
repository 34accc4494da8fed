#include "text/stroke_font.hpp"

namespace t2k {

// Never defined and only called at compile time: a constant evaluation that reaches it is not a
// constant, so a fault in the font data stops the build.
void StrokeFontDataError();

namespace {

// The two kinds of StrokeWord, built at compile time. A step that does not fit its field is an
// error in the data and stops the build. How a word decodes, for two words of the capital A:
//   D(0, -6) = 8000h | (-6 & 7Fh) << 8 | (0 & FFh)  = 8000h | 7A00h | 00h = FA00h
//   M(8, 3)  = 0000h | ( 3 & 7Fh) << 8 | (8 & FFh)  = 0000h | 0300h | 08h = 0308h
consteval StrokeWord Encode(bool penDown, int dx, int dy) {
  if (dx < -128 || dx > 127 || dy < -64 || dy > 63) StrokeFontDataError();
  if (!penDown && dx == 0 && dy == 0) StrokeFontDataError();  // would read as the end word
  return static_cast<StrokeWord>((penDown ? 0x8000 : 0) | (dy & 0x7F) << 8 | (dx & 0xFF));
}
consteval StrokeWord D(int dx, int dy) { return Encode(true, dx, dy); }   // pen down: a stroke
consteval StrokeWord M(int dx, int dy) { return Encode(false, dx, dy); }  // pen up: a move
constexpr StrokeWord kEnd = kStrokeEnd;

// Where the glyphs stand in the data, in order: the symbols, the printable codes, the alternates.
constexpr std::size_t kSymbolCount = 0x16;     // codes 00h..15h
constexpr std::size_t kPrintableCount = 0x60;  // codes 20h..7Fh
constexpr std::size_t kAltCount = 0x1B;        // alternate codes 00h..1Ah
constexpr std::size_t kFirstPrintable = kSymbolCount;
constexpr std::size_t kFirstAlt = kFirstPrintable + kPrintableCount;
constexpr std::size_t kGlyphCount = kFirstAlt + kAltCount;

}  // namespace

// clang-format off
constexpr std::array<StrokeWord, kStrokeDataWords> StrokeData = {{
    // Codes 00h..15h: small symbols; each ends where its last stroke leaves the pen.
    D(8, 0), D(-8, -3), D(0, 3), kEnd,  // 00h right triangle, right angle at the origin
    D(8, 0), D(0, -3), D(-8, 3), kEnd,  // 01h right triangle, right angle at the right
    D(8, 0), D(-4, -6), D(-4, 6), kEnd,  // 02h triangle pointing up
    M(0, -6), D(8, 0), D(-4, 6), D(-4, -6), kEnd,  // 03h triangle pointing down
    D(0, -6), D(6, 3), D(-6, 3), kEnd,  // 04h triangle pointing right
    M(6, 0), D(0, -6), D(-6, 3), D(6, 3), kEnd,  // 05h triangle pointing left
    M(0, -6), D(4, 3), D(-4, 3), kEnd,  // 06h chevron right
    M(4, -6), D(-4, 3), D(4, 3), kEnd,  // 07h chevron left
    D(4, -4), D(4, 4), kEnd,  // 08h chevron up
    M(0, -4), D(4, 4), D(4, -4), kEnd,  // 09h chevron down
    M(0, -3), D(8, 0), M(-2, -2), D(2, 2), D(-2, 2), kEnd,  // 0Ah arrow right
    M(8, -3), D(-8, 0), M(2, -2), D(-2, 2), D(2, 2), kEnd,  // 0Bh arrow left
    M(4, 0), D(0, -8), M(-2, 2), D(2, -2), D(2, 2), kEnd,  // 0Ch arrow up
    M(4, -8), D(0, 8), M(-2, -2), D(2, 2), D(2, -2), kEnd,  // 0Dh arrow down
    D(6, -6), M(-6, 0), D(6, 6), kEnd,  // 0Eh cross
    D(0, -4), D(2, -2), D(4, 0), D(2, 2), D(0, 4), kEnd,  // 0Fh arch
    // 10h diamond, horizontal line through
    M(0, -3), D(8, 0), M(-2, 0), D(-2, -3), D(-2, 3), D(2, 3), D(2, -3), kEnd,
    // 11h diamond, vertical line through
    M(4, 2), D(0, -10), M(0, 2), D(-2, 3), D(2, 3), D(2, -3), D(-2, -3), kEnd,
    // 12h diamond, slanted line through
    D(8, -6), M(-6, 3), D(2, -3), D(2, 3), D(-2, 3), D(-2, -3), kEnd,
    D(6, 0), D(0, -6), D(6, 0), D(0, 6), D(6, 0), kEnd,  // 13h pulse
    M(0, -6), D(0, 6), D(6, 0), kEnd,  // 14h corner
    D(4, 0), D(0, -4), D(4, 0), kEnd,  // 15h step
    // Codes 20h..7Fh: each ends on the baseline 8 units right of its origin (comma and
    // semicolon 9).
    M(8, 0), kEnd,  // 20h space
    M(2, -7), D(0, 4), M(0, 2), D(0, 1), M(6, 0), kEnd,  // 21h exclamation mark
    M(1, -7), D(0, 2), M(2, -2), D(0, 2), M(5, 5), kEnd,  // 22h quotation mark
    // 23h number sign
    M(1, -6), D(0, 5), M(2, -5), D(0, 5), M(-3, -4), D(4, 0), M(0, 3), D(-4, 0), M(8, 2), kEnd,
    // 24h dollar sign
    M(4, -6), D(-3, 0), D(-1, 1), D(1, 1), D(2, 0), D(1, 1), D(0, 1), D(-1, 1), D(-3, 0), M(2, -6),
        D(0, 7), M(6, 0), kEnd,
    // 25h percent sign
    M(0, -7), D(1, 0), D(0, 1), D(-1, 0), D(0, -1), M(0, 7), D(4, -7), M(-1, 6), D(1, 0), D(0, 1),
        D(-1, 0), D(0, -1), M(5, 1), kEnd,
    // 26h ampersand
    M(4, 0), D(-3, -4), D(0, -2), D(1, -1), D(1, 1), D(0, 1), D(-3, 3), D(0, 1), D(1, 1), D(1, 0),
        D(2, -2), M(4, 2), kEnd,
    M(2, -7), D(0, 2), M(6, 5), kEnd,  // 27h apostrophe
    M(3, -7), D(-2, 2), D(0, 3), D(2, 2), M(5, 0), kEnd,  // 28h left parenthesis
    M(1, -7), D(2, 2), D(0, 3), D(-2, 2), M(7, 0), kEnd,  // 29h right parenthesis
    M(2, -6), D(0, 4), M(-2, -3), D(4, 2), M(-4, 0), D(4, -2), M(4, 5), kEnd,  // 2Ah asterisk
    M(2, -5), D(0, 4), M(-2, -2), D(4, 0), M(4, 3), kEnd,  // 2Bh plus sign
    M(2, -1), D(0, 1), D(-1, 1), M(8, -1), kEnd,  // 2Ch comma
    M(0, -3), D(4, 0), M(4, 3), kEnd,  // 2Dh hyphen
    M(2, -1), D(0, 1), M(6, 0), kEnd,  // 2Eh full stop
    D(4, -7), M(4, 7), kEnd,  // 2Fh slash
    // 30h digit 0
    M(1, -7), D(2, 0), D(1, 1), D(0, 5), D(-1, 1), D(-2, 0), D(-1, -1), D(0, -5), D(1, -1),
        M(-1, 6), D(4, -5), M(4, 6), kEnd,
    M(1, 0), D(2, 0), M(-1, 0), D(0, -7), D(-1, 1), M(7, 6), kEnd,  // 31h digit 1
    M(0, -6), D(1, -1), D(2, 0), D(1, 1), D(0, 1), D(-4, 5), D(4, 0), M(4, 0), kEnd,  // 32h digit 2
    // 33h digit 3
    M(0, -6), D(1, -1), D(2, 0), D(1, 1), D(0, 1), D(-1, 1), D(1, 1), D(0, 2), D(-1, 1), D(-2, 0),
        D(-1, -1), M(1, -3), D(2, 0), M(5, 4), kEnd,
    M(3, 0), D(0, -7), D(-3, 5), D(4, 0), M(4, 2), kEnd,  // 34h digit 4
    // 35h digit 5
    M(4, -7), D(-4, 0), D(0, 3), D(3, 0), D(1, 1), D(0, 2), D(-1, 1), D(-3, 0), M(8, 0), kEnd,
    // 36h digit 6
    M(3, -7), D(-2, 0), D(-1, 1), D(0, 5), D(1, 1), D(2, 0), D(1, -1), D(0, -2), D(-1, -1),
        D(-3, 0), M(8, 4), kEnd,
    M(0, -7), D(4, 0), D(0, 1), D(-3, 6), M(7, 0), kEnd,  // 37h digit 7
    // 38h digit 8
    M(1, -4), D(-1, -1), D(0, -1), D(1, -1), D(2, 0), D(1, 1), D(0, 1), D(-1, 1), D(-2, 0),
        D(-1, 1), D(0, 2), D(1, 1), D(2, 0), D(1, -1), D(0, -2), D(-1, -1), M(5, 4), kEnd,
    // 39h digit 9
    M(4, -4), D(-3, 0), D(-1, -1), D(0, -1), D(1, -1), D(2, 0), D(1, 1), D(0, 5), D(-1, 1),
        D(-2, 0), M(7, 0), kEnd,
    M(2, -5), D(0, 1), M(0, 3), D(0, 1), M(6, 0), kEnd,  // 3Ah colon
    M(2, -5), D(0, 1), M(0, 3), D(0, 1), D(-1, 1), M(8, -1), kEnd,  // 3Bh semicolon
    M(4, -6), D(-4, 3), D(4, 3), M(4, 0), kEnd,  // 3Ch less-than sign
    M(0, -4), D(4, 0), M(0, 2), D(-4, 0), M(8, 2), kEnd,  // 3Dh equals sign
    M(0, -6), D(4, 3), D(-4, 3), M(8, 0), kEnd,  // 3Eh greater-than sign
    // 3Fh question mark
    M(0, -6), D(1, -1), D(2, 0), D(1, 1), D(0, 1), D(-2, 2), M(0, 2), D(0, 1), M(6, 0), kEnd,
    // 40h at sign
    M(3, -2), D(0, -3), D(-2, 0), D(0, 3), D(3, 0), D(0, -4), D(-1, -1), D(-2, 0), D(-1, 1),
        D(0, 5), D(1, 1), D(3, 0), M(4, 0), kEnd,
    // 41h capital A
    D(0, -6), D(1, -1), D(2, 0), D(1, 1), D(0, 6), M(0, -3), D(-4, 0), M(8, 3), kEnd,
    // 42h capital B
    D(0, -7), D(3, 0), D(1, 1), D(0, 1), D(-1, 1), D(-3, 0), M(3, 0), D(1, 1), D(0, 2), D(-1, 1),
        D(-3, 0), M(8, 0), kEnd,
    // 43h capital C
    M(4, -6), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 5), D(1, 1), D(2, 0), D(1, -1), M(4, 1), kEnd,
    D(0, -7), D(2, 0), D(2, 2), D(0, 3), D(-2, 2), D(-2, 0), M(8, 0), kEnd,  // 44h capital D
    M(4, -7), D(-4, 0), D(0, 7), D(4, 0), M(-4, -4), D(3, 0), M(5, 4), kEnd,  // 45h capital E
    D(0, -7), D(4, 0), M(-4, 3), D(3, 0), M(5, 4), kEnd,  // 46h capital F
    // 47h capital G
    M(4, -6), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 5), D(1, 1), D(2, 0), D(1, -1), D(0, -2),
        D(-2, 0), M(6, 3), kEnd,
    D(0, -7), M(0, 3), D(4, 0), M(0, -3), D(0, 7), M(4, 0), kEnd,  // 48h capital H
    M(1, -7), D(2, 0), M(-1, 0), D(0, 7), M(-1, 0), D(2, 0), M(5, 0), kEnd,  // 49h capital I
    // 4Ah capital J
    M(2, -7), D(2, 0), M(-1, 0), D(0, 6), D(-1, 1), D(-1, 0), D(-1, -1), M(8, 1), kEnd,
    D(0, -7), M(4, 0), D(-4, 4), M(1, -1), D(3, 4), M(4, 0), kEnd,  // 4Bh capital K
    M(0, -7), D(0, 7), D(4, 0), M(4, 0), kEnd,  // 4Ch capital L
    D(0, -7), D(2, 3), D(2, -3), D(0, 7), M(4, 0), kEnd,  // 4Dh capital M
    D(0, -7), D(4, 7), D(0, -7), M(4, 7), kEnd,  // 4Eh capital N
    // 4Fh capital O
    M(1, -7), D(2, 0), D(1, 1), D(0, 5), D(-1, 1), D(-2, 0), D(-1, -1), D(0, -5), D(1, -1), M(7, 7),
        kEnd,
    D(0, -7), D(3, 0), D(1, 1), D(0, 2), D(-1, 1), D(-3, 0), M(8, 3), kEnd,  // 50h capital P
    // 51h capital Q
    M(1, -7), D(2, 0), D(1, 1), D(0, 5), D(-1, 1), D(-2, 0), D(-1, -1), D(0, -5), D(1, -1), M(1, 5),
        D(2, 2), M(4, 0), kEnd,
    // 52h capital R
    D(0, -7), D(3, 0), D(1, 1), D(0, 1), D(-1, 1), D(-3, 0), M(2, 0), D(2, 4), M(4, 0), kEnd,
    // 53h capital S
    M(4, -6), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 1), D(1, 1), D(2, 0), D(1, 1), D(0, 2), D(-1, 1),
        D(-2, 0), D(-1, -1), M(8, 1), kEnd,
    M(0, -7), D(4, 0), M(-2, 0), D(0, 7), M(6, 0), kEnd,  // 54h capital T
    M(0, -7), D(0, 6), D(1, 1), D(2, 0), D(1, -1), D(0, -6), M(4, 7), kEnd,  // 55h capital U
    M(0, -7), D(0, 4), D(2, 3), D(2, -3), D(0, -4), M(4, 7), kEnd,  // 56h capital V
    M(0, -7), D(0, 7), D(2, -3), D(2, 3), D(0, -7), M(4, 7), kEnd,  // 57h capital W
    M(0, -7), D(4, 7), M(-4, 0), D(4, -7), M(4, 7), kEnd,  // 58h capital X
    M(0, -7), D(2, 3), D(2, -3), M(-2, 3), D(0, 4), M(6, 0), kEnd,  // 59h capital Y
    M(0, -7), D(4, 0), D(-4, 7), D(4, 0), M(4, 0), kEnd,  // 5Ah capital Z
    M(3, -7), D(-2, 0), D(0, 7), D(2, 0), M(5, 0), kEnd,  // 5Bh left bracket
    M(0, -7), D(4, 7), M(4, 0), kEnd,  // 5Ch backslash
    M(1, -7), D(2, 0), D(0, 7), D(-2, 0), M(7, 0), kEnd,  // 5Dh right bracket
    M(0, -4), D(2, -3), D(2, 3), M(4, 4), kEnd,  // 5Eh circumflex
    D(8, 0), kEnd,  // 5Fh underscore: one stroke of 8
    M(1, -7), D(2, 2), M(5, 5), kEnd,  // 60h grave accent
    // 61h small a
    M(0, -4), D(3, 0), D(1, 1), D(0, 3), M(0, -2), D(-3, 0), D(-1, 1), D(1, 1), D(2, 0), D(1, -1),
        M(4, 1), kEnd,
    // 62h small b
    M(0, -7), D(0, 7), D(3, 0), D(1, -1), D(0, -2), D(-1, -1), D(-3, 0), M(8, 4), kEnd,
    M(4, -4), D(-3, 0), D(-1, 1), D(0, 2), D(1, 1), D(3, 0), M(4, 0), kEnd,  // 63h small c
    // 64h small d
    M(4, -7), D(0, 7), D(-3, 0), D(-1, -1), D(0, -2), D(1, -1), D(3, 0), M(4, 4), kEnd,
    // 65h small e
    M(0, -2), D(4, 0), D(0, -1), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 2), D(1, 1), D(3, 0), M(4, 0),
        kEnd,
    M(1, 0), D(0, -6), D(1, -1), D(2, 0), M(-4, 3), D(3, 0), M(5, 4), kEnd,  // 66h small f
    // 67h small g
    M(4, 0), D(-3, 0), D(-1, -1), D(0, -2), D(1, -1), D(3, 0), D(0, 5), D(-1, 1), D(-3, 0),
        M(8, -2), kEnd,
    M(0, -7), D(0, 7), M(0, -3), D(1, -1), D(2, 0), D(1, 1), D(0, 3), M(4, 0), kEnd,  // 68h small h
    M(2, -6), D(0, 1), M(0, 1), D(0, 4), M(6, 0), kEnd,  // 69h small i
    M(3, -6), D(0, 1), M(0, 1), D(0, 5), D(-1, 1), D(-2, 0), M(8, -2), kEnd,  // 6Ah small j
    M(0, -7), D(0, 7), M(4, -4), D(-4, 2), D(4, 2), M(4, 0), kEnd,  // 6Bh small k
    M(1, -7), D(1, 0), D(0, 7), M(-1, 0), D(2, 0), M(5, 0), kEnd,  // 6Ch small l
    // 6Dh small m
    D(0, -4), D(1, 0), D(1, 1), D(0, 3), M(0, -3), D(1, -1), D(1, 1), D(0, 3), M(4, 0), kEnd,
    M(0, -4), D(0, 4), M(0, -3), D(1, -1), D(2, 0), D(1, 1), D(0, 3), M(4, 0), kEnd,  // 6Eh small n
    // 6Fh small o
    M(1, -4), D(2, 0), D(1, 1), D(0, 2), D(-1, 1), D(-2, 0), D(-1, -1), D(0, -2), D(1, -1), M(7, 4),
        kEnd,
    M(0, 2), D(0, -6), D(3, 0), D(1, 1), D(0, 2), D(-1, 1), D(-3, 0), M(8, 0), kEnd,  // 70h small p
    M(4, 2), D(0, -6), D(-3, 0), D(-1, 1), D(0, 2), D(1, 1), D(3, 0), M(4, 0), kEnd,  // 71h small q
    M(0, -4), D(0, 4), M(0, -2), D(2, -2), D(2, 0), M(4, 4), kEnd,  // 72h small r
    // 73h small s
    M(4, -4), D(-3, 0), D(-1, 1), D(1, 1), D(2, 0), D(1, 1), D(-1, 1), D(-3, 0), M(8, 0), kEnd,
    M(0, -4), D(3, 0), M(-2, -2), D(0, 5), D(1, 1), D(1, 0), M(5, 0), kEnd,  // 74h small t
    M(0, -4), D(0, 3), D(1, 1), D(2, 0), D(1, -1), M(0, -3), D(0, 4), M(4, 0), kEnd,  // 75h small u
    M(0, -4), D(2, 4), D(2, -4), M(4, 4), kEnd,  // 76h small v
    M(0, -4), D(1, 4), D(1, -2), D(1, 2), D(1, -4), M(4, 4), kEnd,  // 77h small w
    M(0, -4), D(4, 4), M(-4, 0), D(4, -4), M(4, 4), kEnd,  // 78h small x
    M(0, -4), D(2, 4), M(2, -4), D(-3, 6), M(7, -2), kEnd,  // 79h small y
    M(0, -4), D(4, 0), D(-4, 4), D(4, 0), M(4, 0), kEnd,  // 7Ah small z
    // 7Bh left brace
    M(3, -7), D(-1, 1), D(0, 2), D(-1, 1), D(1, 1), D(0, 1), D(1, 1), M(5, 0), kEnd,
    M(2, -7), D(0, 7), M(6, 0), kEnd,  // 7Ch vertical bar
    // 7Dh right brace
    M(1, -7), D(1, 1), D(0, 2), D(1, 1), D(-1, 1), D(0, 1), D(-1, 1), M(7, 0), kEnd,
    M(0, -3), D(1, -1), D(2, 2), D(1, -1), M(4, 3), kEnd,  // 7Eh tilde
    // 7Fh rectangular spiral
    D(0, -7), D(6, 0), D(0, 7), D(-4, 0), D(0, -5), D(2, 0), D(0, 3), M(4, 2), kEnd,
    // The alternate glyphs 00h..1Ah: larger symbols, then five signs.
    D(12, 0), D(-12, -6), D(0, 6), kEnd,  // 00h large right triangle, right angle at the origin
    D(12, 0), D(0, -4), D(-12, 4), kEnd,  // 01h large right triangle, right angle at the right
    D(12, 0), D(-6, -9), D(-6, 9), kEnd,  // 02h large triangle pointing up
    M(0, -9), D(12, 0), D(-6, 9), D(-6, -9), kEnd,  // 03h large triangle pointing down
    D(0, -9), D(9, 5), D(-9, 4), kEnd,  // 04h large triangle pointing right
    M(9, 0), D(0, -9), D(-9, 5), D(9, 4), kEnd,  // 05h large triangle pointing left
    M(0, -9), D(6, 5), D(-6, 4), kEnd,  // 06h large chevron right
    M(6, -9), D(-6, 5), D(6, 4), kEnd,  // 07h large chevron left
    D(6, -6), D(6, 6), kEnd,  // 08h large chevron up
    M(0, -6), D(6, 6), D(6, -6), kEnd,  // 09h large chevron down
    M(0, -4), D(12, 0), M(-3, -3), D(3, 3), D(-3, 3), kEnd,  // 0Ah large arrow right
    M(12, -4), D(-12, 0), M(3, -3), D(-3, 3), D(3, 3), kEnd,  // 0Bh large arrow left
    M(6, 0), D(0, -12), M(-3, 3), D(3, -3), D(3, 3), kEnd,  // 0Ch large arrow up
    M(6, -12), D(0, 12), M(-3, -3), D(3, 3), D(3, -3), kEnd,  // 0Dh large arrow down
    D(9, -9), M(-9, 0), D(9, 9), kEnd,  // 0Eh large cross
    D(0, -6), D(3, -3), D(6, 0), D(3, 3), D(0, 6), kEnd,  // 0Fh large arch
    // 10h large diamond, horizontal line through
    M(0, -4), D(12, 0), M(-3, 0), D(-3, -5), D(-3, 5), D(3, 4), D(3, -4), kEnd,
    // 11h large diamond, vertical line through
    M(6, 3), D(0, -15), M(0, 3), D(-3, 5), D(3, 4), D(3, -4), D(-3, -5), kEnd,
    // 12h large diamond, slanted line through
    D(12, -9), M(-9, 5), D(3, -5), D(3, 5), D(-3, 4), D(-3, -4), kEnd,
    D(9, 0), D(0, -9), D(9, 0), D(0, 9), D(9, 0), kEnd,  // 13h large pulse
    M(0, -9), D(0, 9), D(9, 0), kEnd,  // 14h large corner
    D(6, 0), D(0, -6), D(6, 0), kEnd,  // 15h large step
    M(4, -7), D(-4, 2), D(4, 2), M(-4, 2), D(4, 0), M(4, 1), kEnd,  // 16h less-or-equal
    M(0, -7), D(4, 2), D(-4, 2), M(0, 2), D(4, 0), M(4, 1), kEnd,  // 17h greater-or-equal
    M(0, -4), D(4, 0), M(-4, 2), D(4, 0), M(-3, 2), D(2, -6), M(5, 6), kEnd,  // 18h not-equal
    // 19h capital sigma
    M(4, -6), D(0, -1), D(-4, 0), D(2, 3), D(-2, 4), D(4, 0), D(0, -1), M(4, 1), kEnd,
    M(0, -4), D(4, 0), M(-3, 0), D(0, 4), M(2, -4), D(0, 3), D(1, 1), M(4, 0), kEnd,  // 1Ah pi
}};
// clang-format on

namespace {

// The index of the first word of each glyph: glyph 0 starts the data, every later one follows
// an end word.
constexpr std::array<std::uint16_t, kGlyphCount> FindGlyphStarts() {
  std::array<std::uint16_t, kGlyphCount> starts{};
  std::size_t glyph = 0;
  starts[glyph++] = 0;
  for (std::size_t k = 0; k + 1 < StrokeData.size(); ++k) {
    if (StrokeData[k] != kStrokeEnd) continue;
    if (glyph == kGlyphCount) StrokeFontDataError();  // more glyphs than the tables name
    starts[glyph++] = static_cast<std::uint16_t>(k + 1);
  }
  if (glyph != kGlyphCount || StrokeData.back() != kStrokeEnd) StrokeFontDataError();
  return starts;
}
constexpr std::array<std::uint16_t, kGlyphCount> kGlyphStarts = FindGlyphStarts();

constexpr std::uint16_t kSpace = kGlyphStarts[kFirstPrintable];

}  // namespace

constexpr std::array<std::uint16_t, 128> StrokeGlyphTable = [] {
  std::array<std::uint16_t, 128> table{};
  for (std::size_t code = 0; code < table.size(); ++code) {
    if (code < kSymbolCount) {
      table[code] = kGlyphStarts[code];
    } else if (code <= 0x20) {
      table[code] = kSpace;  // 16h..1Fh are blank, like the space itself
    } else {
      table[code] = kGlyphStarts[kFirstPrintable + code - 0x20];
    }
  }
  return table;
}();

constexpr std::array<std::uint16_t, 32> AltStrokeGlyphTable = [] {
  std::array<std::uint16_t, 32> table{};
  for (std::size_t code = 0; code < table.size(); ++code) {
    table[code] = code < kAltCount ? kGlyphStarts[kFirstAlt + code] : kSpace;
  }
  return table;
}();

namespace {

// The walk of the glyph that starts at word `start`, as DrawGlyph walks it: up to the end word or
// the end of the data.
constexpr StrokeGlyphBox BoxOf(std::size_t start) {
  StrokeGlyphBox box{0, 0, 0, 0, 0, 0};
  int x = 0;
  int y = 0;
  for (std::size_t k = start; k < StrokeData.size() && StrokeData[k] != kStrokeEnd; ++k) {
    const StrokeStep step = DecodeStrokeWord(StrokeData[k]);
    x += step.dx;
    y += step.dy;
    if (x < box.minX) box.minX = static_cast<std::int16_t>(x);
    if (x > box.maxX) box.maxX = static_cast<std::int16_t>(x);
    if (y < box.minY) box.minY = static_cast<std::int16_t>(y);
    if (y > box.maxY) box.maxY = static_cast<std::int16_t>(y);
  }
  box.endX = static_cast<std::int16_t>(x);
  box.endY = static_cast<std::int16_t>(y);
  return box;
}

template <std::size_t N>
constexpr std::array<StrokeGlyphBox, N> BoxesOf(const std::array<std::uint16_t, N>& table) {
  std::array<StrokeGlyphBox, N> boxes{};
  for (std::size_t code = 0; code < N; ++code) boxes[code] = BoxOf(table[code]);
  return boxes;
}

}  // namespace

constexpr std::array<StrokeGlyphBox, 128> StrokeGlyphBoxes = BoxesOf(StrokeGlyphTable);
constexpr std::array<StrokeGlyphBox, 32> AltStrokeGlyphBoxes = BoxesOf(AltStrokeGlyphTable);

namespace {

// The glyph that `table` gives `code`, from its first word up to and including its end word,
// equals `words`.
template <std::size_t N, typename... Words>
constexpr bool GlyphIs(const std::array<std::uint16_t, N>& table, std::size_t code,
                       Words... words) {
  const std::array<StrokeWord, sizeof...(Words)> expected{static_cast<StrokeWord>(words)...};
  std::size_t k = table[code];
  for (const StrokeWord w : expected) {
    if (k >= StrokeData.size() || StrokeData[k++] != w) return false;
  }
  return true;
}

// The glyphs whose words are fixed.
static_assert(GlyphIs(StrokeGlyphTable, 0x41, 0xFA00, 0xFF01, 0x8002, 0x8101, 0x8600, 0x7D00,
                      0x80FC, 0x0308, 0));
static_assert(GlyphIs(StrokeGlyphTable, 0x31, 0x0001, 0x8002, 0x00FF, 0xF900, 0x81FF, 0x0607, 0));
static_assert(GlyphIs(StrokeGlyphTable, 0x00, 0x8008, 0xFDF8, 0x8300, 0));
static_assert(GlyphIs(AltStrokeGlyphTable, 0x00, 0x800C, 0xFAF4, 0x8600, 0));
static_assert(GlyphIs(StrokeGlyphTable, 0x20, 0x0008, 0));
static_assert(StrokeGlyphTable[0x16] == kSpace && StrokeGlyphTable[0x1F] == kSpace &&
              AltStrokeGlyphTable[0x1B] == kSpace && AltStrokeGlyphTable[0x1F] == kSpace);
static_assert(DecodeStrokeWord(0xFA00).dy == -6 && DecodeStrokeWord(0xFA00).penDown &&
              DecodeStrokeWord(0x80FC).dx == -4 && !DecodeStrokeWord(0x7D00).penDown &&
              DecodeStrokeWord(0x7D00).dy == -3);

}  // namespace

}  // namespace t2k
