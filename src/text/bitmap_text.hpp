// Bitmap-font text: strings drawn in the 8 x 8 BitmapFont, whole cells only, at zoom 1 only.
//
// (x, y) of a string is the bottom-left corner of its first cell: the cells cover host rows
// y - 7..y, and character k columns x + 8k..x + 8k + 7. No operation here moves the
// CurrentPosition past the text; afterwards it is the first cell's corner.
//
// Call tree:
//   DrawText / DrawTextRel ----------------> LoadTextBuffer, DrawCountedText
//   DrawCountedText / DrawCountedTextRel --> DrawBitmapText -> ScreenMap, DrawFontCell
//   DrawFontCell -> BitmapFont, RasterGlyph (the identity line uses it too)
// Stroke-font text copies its NUL-terminated strings with LoadTextBuffer as well, and hands text
// of size 1 at zoom 1 to the counted forms.
#pragma once

#include <cstdint>

#include "raster/raster.hpp"
#include "t2kdrv/driver.hpp"
#include "text/bitmap_font.hpp"

namespace t2k {

// A counted string: a length byte, then that many character bytes. It lies either in host memory
// at a far address (read with the 16-bit offset wrap of its segment) or in the driver's own
// textBuffer.
class CountedText {
 public:
  static CountedText InHost(HostMemory host, FarPtr at) { return CountedText(host, at, nullptr); }
  static CountedText InTextBuffer(const DriverState& state) {
    return CountedText(HostMemory{nullptr}, FarPtr{}, state.textBuffer.data());
  }

  std::uint8_t Length() const { return Byte(0); }
  // Character k, 0..254.
  std::uint8_t Character(unsigned k) const { return Byte(static_cast<std::uint16_t>(k + 1)); }
  // Characters first..first + count - 1 (first + count <= 255) into `out`, read at once.
  void Characters(unsigned first, unsigned count, std::uint8_t* out) const {
    if (local_ != nullptr) {
      for (unsigned i = 0; i < count; ++i) out[i] = local_[first + 1 + i];
    } else {
      host_.ReadBytes(Advance(at_, static_cast<std::uint16_t>(first + 1)), out,
                      static_cast<std::uint16_t>(count));
    }
  }

 private:
  CountedText(HostMemory host, FarPtr at, const std::uint8_t* local)
      : host_(host), at_(at), local_(local) {}
  // i is 0..255: always inside the 256-byte textBuffer.
  std::uint8_t Byte(std::uint16_t i) const {
    return local_ != nullptr ? local_[i] : host_.ReadByte(Advance(at_, i));
  }

  HostMemory host_;
  FarPtr at_;
  const std::uint8_t* local_;  // the textBuffer, or nullptr for a host string
};

// One cell of the BitmapFont for `code` at screen (x, y), its bottom-left pixel, with RasterGlyph:
// a code whose low seven bits are below 20h is blank (neither glyph nor bar); bit 7 adds the bar.
// Callers keep x <= 632 and y >= 7.
inline void DrawFontCell(Driver& driver, std::uint8_t code, std::int16_t x, std::int16_t y) {
  const unsigned c = code & 0x7Fu;
  if (c < kFirstGlyphCode) return;  // a blank cell: neither glyph nor bar
  RasterGlyph(driver, BitmapFont[c - kFirstGlyphCode], (code & 0x80) != 0, x, y);
}

// The cell DrawFontCell draws for `code`, for a run of cells (RasterGlyphRun): no rows for a
// blank code.
inline GlyphCell FontCell(std::uint8_t code) {
  const unsigned c = code & 0x7Fu;
  if (c < kFirstGlyphCode) return {nullptr, false};
  return {BitmapFont[c - kFirstGlyphCode].data(), (code & 0x80) != 0};
}

// Copies the NUL-terminated host string `text` into the textBuffer as a counted string and
// returns the count: at most maxLength + 1 characters (so a longer string gives maxLength + 1),
// never more than 255. No byte past the NUL or past that bound is read; the textBuffer bytes
// behind the copied characters keep what they held.
std::uint8_t LoadTextBuffer(Driver& driver, std::int16_t maxLength, FarPtr text);

// Draws a counted string at host (x, y) with RasterGlyph, at zoom 1 only. Vertically the string
// is drawn only when all eight rows lie in the window; horizontally each whole cell that starts
// at or right of the window's left edge is drawn, up to the first cell whose next column passes
// the right edge. The bar of a code with bit 7 set is not tested against the window.
void DrawBitmapText(Driver& driver, const CountedText& text, std::int16_t x, std::int16_t y);

// The slots. Each sets (absolute forms) or moves (relative forms) the CurrentPosition first, so a
// string that is not drawn still moves it. The counted forms take the string by reference: by
// value, its 32 bytes went through the stack in 16-byte loads of narrower stores just made, a
// stall that cost a string that is not drawn three times its call.
void DrawText(Driver& driver, std::int16_t maxLength, FarPtr text, std::int16_t x, std::int16_t y);
void DrawTextRel(Driver& driver, std::int16_t maxLength, FarPtr text, std::int16_t dx,
                 std::int16_t dy);
void DrawCountedText(Driver& driver, const CountedText& text, std::int16_t x, std::int16_t y);
void DrawCountedTextRel(Driver& driver, const CountedText& text, std::int16_t dx, std::int16_t dy);

}  // namespace t2k
