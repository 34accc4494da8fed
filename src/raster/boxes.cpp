// The box routines under ClearRect, FillRect and InvertRect. The shared rectangle body has clipped
// and mapped the corners: x1 <= x2, y1 <= y2, all on the screen.
//
// Each row is one span, split like the row path of RasterLine. A single column needs no case of
// its own for clearing and inverting: its span is the one mask BitMask[x1 & 7] on every row.
#include "driver/assert.hpp"
#include "raster/raster.hpp"
#include "raster/span.hpp"

namespace t2k {
namespace {

bool BoxOnScreen(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  return OnScreen(x1, y1) && OnScreen(x2, y2) && x1 <= x2 && y1 <= y2;
}

// The row's start address is found once and advanced by 80 per row.
template <class Writer>
void Box(FrameBytes frame, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  std::size_t offset =
      PixelAddress(static_cast<std::uint16_t>(x1), static_cast<std::uint16_t>(y1)).offset;
  for (int rows = y2 - y1 + 1; rows != 0; --rows, offset += kRowBytes) {
    WriteSpan<Writer>(frame, offset, static_cast<unsigned>(x1), static_cast<unsigned>(x2));
  }
}

}  // namespace

// Always AND NOT, whatever the write mode.
void RasterClearBox(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2) {
  T2K_ASSERT(BoxOnScreen(x1, y1, x2, y2));
  Box<ClearWriter>(driver.FrameBuffer(), x1, y1, x2, y2);
}

// Follows combineOp; a single column is the line from its top to its bottom.
void RasterFillBox(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                   std::int16_t y2) {
  T2K_ASSERT(BoxOnScreen(x1, y1, x2, y2));
  if (x1 == x2) {
    RasterLine(driver, x1, y1, x1, y2);
  } else {
    WithCombineOp(driver.state.combineOp, [&](auto op) {
      Box<CombineWriter<decltype(op)::value>>(driver.FrameBuffer(), x1, y1, x2, y2);
    });
  }
}

// Always XOR, whatever the write mode.
void RasterInvertBox(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                     std::int16_t y2) {
  T2K_ASSERT(BoxOnScreen(x1, y1, x2, y2));
  Box<InvertWriter>(driver.FrameBuffer(), x1, y1, x2, y2);
}

}  // namespace t2k
