// A run of 8 x 8 cells side by side on one text row: what RasterGlyph draws for each cell in
// turn, written row by row across the run.
//
// Why it equals one RasterGlyph per cell: at a byte-aligned x each cell owns one byte per row,
// and the run combines the same byte with the same value. At a shift k = 1..7 a cell puts g >> k
// into its own byte and its low k bits, (g << (8 - k)) & FFh, into the next one, where they meet
// the next cell's g >> k. The two parts occupy different bits of that byte (the k leftmost and the
// 8 - k rightmost), so combining their union once sets, or toggles, exactly the bits the two
// separate combines do. A blank cell and a cell without a bar contribute nothing, and combining a
// zero part leaves its byte as it was. The bar row (y - 9) is left out above the screen, as
// RasterGlyph leaves it out.
#include "base/assert.hpp"
#include "raster/raster.hpp"
#include "raster/span.hpp"

namespace t2k {
namespace {

// One screen row of the run: part(i) is cell i's byte for this row (0 for nothing).
template <CombineOp Op, class Part>
inline void RunRow(FrameByte* out, std::size_t cells, unsigned k, Part part) {
  if (k == 0) {
    for (std::size_t i = 0; i < cells; ++i) Combine<Op>(out[i], part(i));
    return;
  }
  unsigned carry = 0;  // the low bits of the cell before, already in place
  for (std::size_t i = 0; i < cells; ++i) {
    const unsigned wide = static_cast<unsigned>(part(i)) << 8 >> k;
    Combine<Op>(out[i], static_cast<std::uint8_t>(carry | (wide >> 8)));
    carry = wide & 0xFFu;
  }
  Combine<Op>(out[cells], static_cast<std::uint8_t>(carry));
}

// The eight rows of a cell as one 64-bit value, row r (r rows above the bottom) in byte r.
inline std::uint64_t CellRows(const GlyphCell& cell) {
  if (cell.rows == nullptr) return 0;
  std::uint64_t g = 0;
  for (unsigned r = 0; r < 8; ++r) g |= std::uint64_t{cell.rows[r]} << (8 * r);
  return g;
}

// The glyph rows are taken a cell at a time, all eight rows at once: shifting the 64-bit value
// right by k and masking each byte to its low 8 - k bits gives every row's g >> k, and shifting it
// left by 8 - k and masking each byte to its top k bits gives every row's (g << (8 - k)) & FFh, no
// bit crossing from one row's byte into another's.
template <CombineOp Op>
void Run(FrameBytes frame, std::span<const GlyphCell> cells, unsigned x, unsigned y) {
  const PixelPosition at =
      PixelAddress(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
  const unsigned k = at.k;
  constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
  const std::uint64_t highParts = kEveryByte * (0xFFu >> k);
  const std::uint64_t lowParts = kEveryByte * ((0xFF00u >> k) & 0xFFu);
  FrameByte* column = frame.data() + at.offset;  // the cell's byte on the bottom row
  std::uint64_t carry = 0;                       // the cell before's low parts, row r in byte r
  const auto put = [](FrameByte* bottom, std::uint64_t rows) {
    for (unsigned r = 0; r < 8; ++r) {
      Combine<Op>(bottom[-static_cast<std::ptrdiff_t>(r * kRowBytes)],
                  static_cast<std::uint8_t>(rows >> (8 * r)));
    }
  };
  for (const GlyphCell& cell : cells) {
    const std::uint64_t g = CellRows(cell);
    put(column, ((g >> k) & highParts) | carry);
    carry = k != 0 ? (g << (8 - k)) & lowParts : 0;
    ++column;
  }
  if (k != 0) put(column, carry);
  if (y < kBarRowsAbove) return;
  bool anyBar = false;
  for (const GlyphCell& c : cells) anyBar = anyBar || (c.rows != nullptr && c.bar);
  if (!anyBar) return;
  RunRow<Op>(frame.data() + at.offset - kBarRowsAbove * kRowBytes, cells.size(), k,
             [&](std::size_t i) -> std::uint8_t {
               return cells[i].rows != nullptr && cells[i].bar ? 0xFF : 0;
             });
}

}  // namespace

void RasterGlyphRun(Driver& driver, std::span<const GlyphCell> cells, std::int16_t x,
                    std::int16_t y) {
  if (cells.empty()) return;
  T2K_ASSERT(x >= 0 && x + 8 * static_cast<std::int32_t>(cells.size()) <= kScreenWidth && y >= 7 &&
             y <= kMaxY);
  if constexpr (!kNativeFastPaths) {  // the general path: one RasterGlyph per cell
    for (const GlyphCell& cell : cells) {
      if (cell.rows != nullptr) {
        RasterGlyph(driver, std::span<const std::uint8_t, 8>(cell.rows, 8), cell.bar, x, y);
      }
      x = static_cast<std::int16_t>(x + 8);
    }
    return;
  }
  const auto ux = static_cast<unsigned>(x);
  const auto uy = static_cast<unsigned>(y);
  WithCombineOp(driver.state.combineOp,
                [&](auto op) { Run<decltype(op)::value>(driver.FrameBuffer(), cells, ux, uy); });
}

}  // namespace t2k
