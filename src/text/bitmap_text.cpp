#include "text/bitmap_text.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "base/assert.hpp"
#include "raster/raster.hpp"
#include "screen/screen_map.hpp"
#include "screen/word16.hpp"
#include "text/bitmap_font.hpp"

namespace t2k {
namespace {

constexpr std::int16_t kCellWidth = 8;
constexpr std::int16_t kCellRowsAbove = 7;  // top row above the bottom row
constexpr std::int32_t kMaxCount = 255;     // characters the buffer holds
constexpr std::size_t kMaxCells = 80;       // cells side by side on a 640-pixel row

}  // namespace

std::uint8_t LoadTextBuffer(Driver& driver, std::int16_t maxLength, FarPtr text) {
  // The bound is maxLength + 1, taken without a 16-bit wrap: a maxLength of 32,767 is a large
  // bound like any other and gives up to 255 characters. A negative maxLength makes the bound 0
  // or negative; such a string copies nothing: count 0, so the string draws nothing and no byte
  // of it is read.
  const std::int32_t limit = std::min(std::int32_t{maxLength} + 1, kMaxCount);
  std::uint16_t count = 0;
  std::uint8_t* const characters = driver.state.textBuffer.data() + 1;
  const HostMemory host = driver.Host();
  while (count < limit) {
    const std::uint8_t c = host.ReadByte(Advance(text, count));
    if (c == 0) break;
    characters[count] = c;
    ++count;
  }
  const auto length = static_cast<std::uint8_t>(count);  // 0..255
  driver.state.textBuffer[0] = length;
  return length;
}

// All comparisons are signed 16-bit, and the sums x + 8n, y - 7 and xk + 8 wrap at 16 bits like
// every host coordinate sum, so a host that keeps its limits gets exactly the pixels they give.
// The window is the screen map's drawable window, which equals the ClipWindow for such a host and
// otherwise is the part of it that lands on the screen: at zoom 1 it spans at most 640 columns and
// 400 rows.
//
// Horizontally that is enough to keep every cell on the screen. While x + 8n does not wrap,
// neither does x + 8k nor xk + 8 for k < n, so a drawn cell lies inside the window. If x + 8n
// wrapped, then x > 30,727 (n <= 255) and x <= xMax put xMin above 30,000, and the wrapped
// negative sum fails the first test: the string is rejected whole.
//
// Vertically y - 7 wraps for y near -32,768 and then passes its test for a cell whose rows are
// not in the window, so the screen row is checked once per string. A cell the tests pass that
// lies on the screen is still drawn where they put it.
void DrawBitmapText(Driver& driver, const CountedText& text, std::int16_t x, std::int16_t y) {
  if (driver.state.zoomDivisor != 1) return;
  const std::int32_t n = text.Length();
  if (n == 0) return;
  const ScreenMap map(driver);
  const HostRect& window = map.Window();
  if (window.Empty()) return;
  // Whole-string rejection, before any character is looked at. Vertically there is no partial
  // clipping: all eight rows lie in the window or the string is not drawn.
  if (Add16(x, kCellWidth * n) < window.xMin || x > window.xMax || y > window.yMax ||
      Sub16(y, kCellRowsAbove) < window.yMin) {
    return;
  }
  // Screen position of the first cell: the unzoomed placement, as the host's words leave it.
  const auto sx = static_cast<std::int16_t>(map.UnzoomedX(x));
  const auto sy = static_cast<std::int16_t>(map.UnzoomedY(y));
  if (sy < kCellRowsAbove || sy > kMaxY) return;  // only a wrapped y - 7 gets here
  // The cells drawn are one run: those from the first that starts inside the window up to the
  // last that ends inside it (x + 8k rises with k and does not wrap, see above).
  std::int32_t first = 0;
  while (first < n && Add16(x, kCellWidth * first) < window.xMin) ++first;  // left of the window
  std::int32_t end = first;
  while (end < n && Add16(Add16(x, kCellWidth * end), kCellWidth) <= window.xMax) ++end;
  if (first == end) return;
  T2K_ASSERT(end - first <= static_cast<std::int32_t>(kMaxCells));  // the window is on the screen
  // A blank code (low seven bits below 20h) draws nothing but still takes its cell. The bar of
  // bit 7 lies two rows above the cell and is not tested against the window; the glyph run
  // leaves it out when that row is above the screen. The run draws what DrawFontCell draws for
  // each of its cells in turn (see RasterGlyphRun).
  const auto count = static_cast<std::size_t>(end - first);
  std::array<std::uint8_t, kMaxCells> codes;
  text.Characters(static_cast<unsigned>(first), static_cast<unsigned>(count), codes.data());
  std::array<GlyphCell, kMaxCells> cells;
  for (std::size_t k = 0; k < count; ++k) cells[k] = FontCell(codes[k]);
  RasterGlyphRun(driver, std::span<const GlyphCell>(cells.data(), count),
                 Add16(sx, kCellWidth * first), sy);
}

void DrawCountedText(Driver& driver, const CountedText& text, std::int16_t x, std::int16_t y) {
  driver.state.currentX = x;
  driver.state.currentY = y;
  DrawBitmapText(driver, text, x, y);
}

void DrawCountedTextRel(Driver& driver, const CountedText& text, std::int16_t dx, std::int16_t dy) {
  DriverState& s = driver.state;
  DrawCountedText(driver, text, Add16(s.currentX, dx), Add16(s.currentY, dy));
}

void DrawText(Driver& driver, std::int16_t maxLength, FarPtr text, std::int16_t x, std::int16_t y) {
  DriverState& s = driver.state;
  s.currentX = x;
  s.currentY = y;
  if (s.zoomDivisor != 1) return;  // the textBuffer is left as it is
  LoadTextBuffer(driver, maxLength, text);
  DrawCountedText(driver, CountedText::InTextBuffer(s), s.currentX, s.currentY);
}

void DrawTextRel(Driver& driver, std::int16_t maxLength, FarPtr text, std::int16_t dx,
                 std::int16_t dy) {
  const DriverState& s = driver.state;
  DrawText(driver, maxLength, text, Add16(s.currentX, dx), Add16(s.currentY, dy));
}

}  // namespace t2k
