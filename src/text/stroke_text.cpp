#include "text/stroke_text.hpp"

#include "base/fast_paths.hpp"
#include "lines/lines.hpp"
#include "screen/word16.hpp"
#include "text/stroke_font.hpp"

namespace t2k {
namespace {

constexpr std::int32_t kAdvance = 8;      // glyph units from one character to the next
constexpr std::int32_t kColumnStep = 10;  // glyph units between the rows of vertical text
constexpr std::int32_t kBarRise = 8;      // the bar of a code with bit 7 set: 8 units up
constexpr std::uint8_t kBarBit = 0x80;
constexpr std::uint8_t kAltCodes = 32;  // codes the AltStrokeGlyphTable has entries for

bool IsAltGlyphCommand(CountedText text) { return text.Length() == 0 && text.Character(0) == 0xFF; }

// Size 1 at zoom 1 is bitmap text, except a single character of code 20h or below.
bool HandsOverToBitmapFont(const Driver& driver, CountedText text, std::int16_t size) {
  if (size != 1 || driver.state.zoomDivisor != 1) return false;
  return text.Length() != 1 || text.Character(0) > 0x20;
}

// The strokes of the glyph at `start`, scaled: draw(dx, dy) for each the pen draws, move(dx, dy)
// for each it only moves. The walk ends at the glyph's end word and in any case at the end of the
// stroke data, so even a broken table could not make it run on.
template <typename Draw, typename Move>
void WalkGlyph(std::uint16_t start, std::int32_t scale, Draw draw, Move move) {
  for (std::size_t k = start; k < StrokeData.size(); ++k) {
    const StrokeWord word = StrokeData[k];
    if (word == kStrokeEnd) break;
    const StrokeStep step = DecodeStrokeWord(word);
    const std::int16_t ddx = Mul16(step.dx, scale);
    const std::int16_t ddy = Mul16(step.dy, scale);
    if (step.penDown) {
      draw(ddx, ddy);
    } else {
      move(ddx, ddy);
    }
  }
}

// One glyph from the pen, the CurrentPosition. The strokes move only the CurrentPosition, which
// the screen map does not read: the string's one map serves every stroke.
void DrawGlyph(Driver& driver, const ScreenMap& map, std::uint16_t start, std::int32_t scale) {
  DriverState& s = driver.state;
  WalkGlyph(
      start, scale, [&](std::int16_t dx, std::int16_t dy) { DrawLineRelWith(driver, map, dx, dy); },
      [&](std::int16_t dx, std::int16_t dy) {
        s.currentX = Add16(s.currentX, dx);
        s.currentY = Add16(s.currentY, dy);
      });
}

// The glyph that character c of the string takes: the alternate one for the first character while
// the host has asked for it.
struct GlyphChoice {
  std::uint16_t start;
  const StrokeGlyphBox* box;
};
GlyphChoice ChooseGlyph(std::uint8_t g, bool alternate) {
  if (alternate && g < kAltCodes) return {AltStrokeGlyphTable[g], &AltStrokeGlyphBoxes[g]};
  return {StrokeGlyphTable[g], &StrokeGlyphBoxes[g]};
}

// True when every pen position of a horizontal string (size > 0) at the CurrentPosition, its
// bars included, lies inside the window. Reckoned in 64 bits from the glyphs' boxes, so no 16-bit
// sum of the stroke path wraps either: then clipping leaves every stroke as it is.
bool StringInside(const Driver& driver, const HostRect& w, CountedText text, std::int32_t scale) {
  const DriverState& s = driver.state;
  std::int64_t x = s.currentX;
  std::int64_t y = s.currentY;
  const auto inside = [&w](std::int64_t lx, std::int64_t hx, std::int64_t ly, std::int64_t hy) {
    return lx >= w.xMin && hx <= w.xMax && ly >= w.yMin && hy <= w.yMax;
  };
  for (unsigned i = 0; i < text.Length(); ++i) {
    const std::uint8_t c = text.Character(i);
    if ((c & kBarBit) != 0 && !inside(x, x + kAdvance * scale, y - kBarRise * scale, y)) {
      return false;
    }
    const StrokeGlyphBox& b =
        *ChooseGlyph(static_cast<std::uint8_t>(c & 0x7F), i == 0 && s.altGlyphPending != 0).box;
    if (!inside(x + b.minX * scale, x + b.maxX * scale, y + b.minY * scale, y + b.maxY * scale)) {
      return false;
    }
    x += b.endX * scale;
    y += b.endY * scale;
  }
  return true;
}

// The stroke path of a string StringInside passed: each stroke goes to the screen as the line of
// DrawLineRel would after its clip, which leaves it unchanged, from its mapped start to its mapped
// end. Only the CurrentPosition is not moved stroke by stroke; the stroke path puts it back at
// the end. The pen moves with Line (drawing) and Move, and At and Jump keep and restore it round
// a bar.
template <class Pen>
void DrawStringThrough(Driver& driver, Pen& pen, CountedText text, std::int32_t scale) {
  const DriverState& s = driver.state;
  for (unsigned i = 0; i < text.Length(); ++i) {
    const std::uint8_t c = text.Character(i);
    if ((c & kBarBit) != 0) {
      const auto kept = pen.At();
      pen.Move(0, Sub16(0, Mul16(kBarRise, scale)));
      pen.Line(Mul16(kAdvance, scale), 0);
      pen.Jump(kept);
    }
    const std::uint16_t start =
        ChooseGlyph(static_cast<std::uint8_t>(c & 0x7F), i == 0 && s.altGlyphPending != 0).start;
    WalkGlyph(
        start, scale, [&](std::int16_t dx, std::int16_t dy) { pen.Line(dx, dy); },
        [&](std::int16_t dx, std::int16_t dy) { pen.Move(dx, dy); });
  }
}

// At zoom 1 the pen is kept in screen coordinates: the map of a point inside the window is the
// plain offset, so a stroke's end is its start plus the stroke.
struct ScreenPen {
  Driver& driver;
  ScreenPoint at;

  ScreenPoint At() const { return at; }
  void Jump(ScreenPoint to) { at = to; }
  void Move(std::int16_t dx, std::int16_t dy) { at = {Add16(at.x, dx), Add16(at.y, dy)}; }
  void Line(std::int16_t dx, std::int16_t dy) {
    const ScreenPoint to{Add16(at.x, dx), Add16(at.y, dy)};
    DrawScreenSegment(driver, at, to);
    at = to;
  }
};

// At any other divisor the pen is kept in host coordinates, and each stroke's end is mapped
// through the ZoomTable once: its start is the last stroke's end, mapped already unless the pen
// only moved since.
struct ZoomedPen {
  Driver& driver;
  const ZoomedAxes& axes;
  HostPoint at;
  ScreenPoint mapped;
  bool current = false;  // whether `mapped` is the map of `at`

  HostPoint At() const { return at; }
  void Jump(HostPoint to) {
    at = to;
    current = false;
  }
  void Move(std::int16_t dx, std::int16_t dy) { Jump(Moved(at, dx, dy)); }
  void Line(std::int16_t dx, std::int16_t dy) {
    if (!current) mapped = Map(at);
    at = Moved(at, dx, dy);
    const ScreenPoint to = Map(at);
    DrawScreenSegment(driver, mapped, to);
    mapped = to;
    current = true;
  }
  ScreenPoint Map(HostPoint p) const { return {axes.Column(p.x), axes.Row(p.y)}; }
};

// The stroke path, from the pen at the first character's origin. Its work is bounded whatever
// the host passes: at most 255 characters, each a bar and one glyph of a few dozen words, and
// each stroke one DrawLineRel, which clips before it draws. A huge scale only makes the strokes
// long; the parts off the window cost one clip each.
void DrawStrokes(Driver& driver, CountedText text, std::int16_t size) {
  DriverState& s = driver.state;
  const std::int16_t startX = s.currentX;
  const std::int16_t startY = s.currentY;
  const std::uint8_t n = text.Length();
  if (n != 0 && size != 0) {
    const ScreenMap map(driver);
    if (kNativeFastPaths && size > 0 && !map.Window().Empty() &&
        StringInside(driver, map.Window(), text, size)) {
      if (map.Divisor() == 1) {
        ScreenPen pen{driver, map.Map(s.currentX, s.currentY)};
        DrawStringThrough(driver, pen, text, size);
      } else {
        const ZoomedAxes axes = map.Zoomed();
        ZoomedPen pen{driver, axes, {s.currentX, s.currentY}, {}};
        DrawStringThrough(driver, pen, text, size);
      }
      s.altGlyphPending = 0;
      return;
    }
    // The scale is taken in 32 bits: -(-32,768) is 32,768, whose products have the same low 16
    // bits as those of the 16-bit value.
    const std::int32_t scale = size > 0 ? size : -std::int32_t{size};
    std::int16_t stepX = 0;
    std::int16_t stepY = 0;
    if (size < 0) {
      // Each step takes back the glyph's advance and goes down a row. The pen starts one step
      // back so that the first step brings it to the start.
      stepX = Mul16(-kAdvance, scale);
      stepY = Mul16(kColumnStep, scale);
      s.currentX = Sub16(s.currentX, stepX);
      s.currentY = Sub16(s.currentY, stepY);
    }
    for (unsigned i = 0; i < n; ++i) {
      s.currentX = Add16(s.currentX, stepX);
      s.currentY = Add16(s.currentY, stepY);
      const std::uint8_t c = text.Character(i);
      const std::int16_t px = s.currentX;
      const std::int16_t py = s.currentY;
      if ((c & kBarBit) != 0) {
        s.currentY = Sub16(py, Mul16(kBarRise, scale));
        DrawLineRelWith(driver, map, Mul16(kAdvance, scale), 0);
        s.currentX = px;
        s.currentY = py;
      }
      const auto g = static_cast<std::uint8_t>(c & 0x7F);
      std::uint16_t start = StrokeGlyphTable[g];
      if (s.altGlyphPending != 0) {  // taken by the first character, whatever it is
        s.altGlyphPending = 0;
        if (g < kAltCodes) start = AltStrokeGlyphTable[g];
      }
      DrawGlyph(driver, map, start, scale);
    }
  }
  s.currentX = startX;
  s.currentY = startY;
  s.altGlyphPending = 0;
}

}  // namespace

void DrawCountedStrokeText(Driver& driver, CountedText text, std::int16_t x, std::int16_t y,
                           std::int16_t size) {
  DriverState& s = driver.state;
  if (IsAltGlyphCommand(text)) {
    s.altGlyphPending = 1;
    return;
  }
  if (HandsOverToBitmapFont(driver, text, size)) {
    DrawCountedText(driver, text, x, y);
    s.altGlyphPending = 0;
    return;
  }
  s.currentX = x;
  s.currentY = y;
  DrawStrokes(driver, text, size);
}

void DrawCountedStrokeTextRel(Driver& driver, CountedText text, std::int16_t dx, std::int16_t dy,
                              std::int16_t size) {
  DriverState& s = driver.state;
  if (HandsOverToBitmapFont(driver, text, size)) {
    DrawCountedTextRel(driver, text, dx, dy);
    s.altGlyphPending = 0;
    return;
  }
  s.currentX = Add16(s.currentX, dx);
  s.currentY = Add16(s.currentY, dy);
  DrawStrokes(driver, text, size);
}

// There is no zoom test here: the counted form decides between strokes and the bitmap font. An
// empty string copies nothing, so the textBuffer's byte after the length is whatever an earlier
// call left there; it is never read as the alternate-glyph command, which only a counted string
// of the host's is. The empty string draws nothing and clears a pending request, as the empty
// string of the counted form does, and the CurrentPosition stays at (x, y).
void DrawStrokeText(Driver& driver, std::int16_t maxLength, FarPtr text, std::int16_t x,
                    std::int16_t y, std::int16_t size) {
  DriverState& s = driver.state;
  s.currentX = x;
  s.currentY = y;
  if (LoadTextBuffer(driver, maxLength, text) == 0) {
    s.altGlyphPending = 0;
    return;
  }
  DrawCountedStrokeText(driver, CountedText::InTextBuffer(s), s.currentX, s.currentY, size);
}

void DrawStrokeTextRel(Driver& driver, std::int16_t maxLength, FarPtr text, std::int16_t dx,
                       std::int16_t dy, std::int16_t size) {
  const DriverState& s = driver.state;
  DrawStrokeText(driver, maxLength, text, Add16(s.currentX, dx), Add16(s.currentY, dy), size);
}

}  // namespace t2k
