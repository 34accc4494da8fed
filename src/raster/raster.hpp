// Raster primitives in screen coordinates (x 0..639, y 0..399). Callers clip and map; nothing
// here tests its arguments against the screen (debug builds assert the preconditions).
//
// Every combining step follows driver.state.combineOp (OR sets the mask's bits, XOR toggles them);
// the clear and invert boxes never do.
#pragma once

#include <cstdint>
#include <span>

#include "t2kdrv/driver.hpp"

namespace t2k {

// One pixel.
void RasterPoint(Driver& driver, std::int16_t x, std::int16_t y);

// A solid line including both ends. A row comes with x1 <= x2, a column with y1 < y2; any other
// line may come in either direction.
void RasterLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
// The sloped line x1,y1 - x2,y2 (neither a row, a column nor an exact diagonal) with its two
// copies one pixel to either side across its major axis: one row above and one below an x-major
// line, one column left and one right of a y-major one. Callers keep all three on the screen.
void RasterLineTriple(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                      std::int16_t y2);
// Two pixels on, two off, the phase starting at the end with the smaller major-axis coordinate.
void RasterDashedLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                      std::int16_t y2);

// One 8 x 8 cell with its bottom-left pixel at (x, y): rows y-7..y, columns x..x+7, rows[i] on
// row y - i with its most significant bit at x; `bar` adds an 8-pixel bar on row y - 9
// (kBarRowsAbove), left out where that row is above the screen. Callers keep x <= 632 and y >= 7.
inline constexpr unsigned kBarRowsAbove = 9;
void RasterGlyph(Driver& driver, std::span<const std::uint8_t, 8> rows, bool bar, std::int16_t x,
                 std::int16_t y);

// Cells side by side on one text row, the first with its bottom-left pixel at (x, y): cell i is
// drawn as RasterGlyph draws rows[i] (eight bytes, bottom row first; nullptr for a blank cell,
// which draws nothing) at x + 8i, with its bar when `bar` is set. Callers keep every cell on the
// screen: x + 8 * count <= 640, y >= 7.
struct GlyphCell {
  const std::uint8_t* rows;
  bool bar;
};
void RasterGlyphRun(Driver& driver, std::span<const GlyphCell> cells, std::int16_t x,
                    std::int16_t y);

// rows x widthBytes bytes of host memory from `source`, row after row, drawn from row y down.
// A non-aligned x touches one byte more at the right of each row; callers keep that on the screen.
void RasterBitmap(Driver& driver, FarPtr source, std::int16_t rows, std::int16_t widthBytes,
                  std::int16_t x, std::int16_t y);

// The pattern's bytes (the most significant bit leftmost) combined into `rows` rows from y,
// `step` rows apart, from the byte-aligned column x. Callers keep every row and byte on the
// screen: x + 8 * pattern.size() <= 640, y + (rows - 1) * step <= 399, step >= 1.
void RasterRowPattern(Driver& driver, std::span<const std::uint8_t> pattern, std::int16_t x,
                      std::int16_t y, std::int16_t rows, std::int16_t step);

// Boxes with inclusive corners, x1 <= x2 and y1 <= y2.
void RasterClearBox(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2);
void RasterFillBox(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                   std::int16_t y2);
void RasterInvertBox(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                     std::int16_t y2);

}  // namespace t2k
