// The box routines under ClearRect, FillRect and InvertRect. The shared rectangle body has clipped
// and mapped the corners: x1 <= x2, y1 <= y2, all on the screen.
//
// Each row is one span, split like the row path of RasterLine. A single column needs no case of
// its own for clearing and inverting: its span is the one mask BitMask[x1 & 7] on every row.
#include "base/assert.hpp"
#include "raster/raster.hpp"
#include "raster/span.hpp"

namespace t2k {
namespace {

bool BoxOnScreen(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  return OnScreen(x1, y1) && OnScreen(x2, y2) && x1 <= x2 && y1 <= y2;
}

// The row's start address is found once and advanced by 80 per row; the split of the span into
// bytes is the same on every row, so it is worked out once.
//
// Rows of the full screen width follow each other with no gap (the pitch is the row width), so a
// box from column 0 to 639 is one contiguous run of 80 whole bytes per row, and writing it as one
// run touches the same bytes with the same whole-byte step (a whole first or last byte under the
// mask FFh comes to the same). Both special cases only buy speed (kFastPaths).
template <class Writer>
void Box(FrameBytes frame, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  FrameByte* row =
      frame.data() +
      PixelAddress(static_cast<std::uint16_t>(x1), static_cast<std::uint16_t>(y1)).offset;
  const auto rows = static_cast<unsigned>(y2 - y1 + 1);
  const SpanPlan plan = PlanSpan(static_cast<unsigned>(x1), static_cast<unsigned>(x2));
  if (kFastPaths && x1 == 0 && x2 == kMaxX) {
    Writer::Run(row, std::size_t{rows} * kRowBytes);
    return;
  }
  if (kFastPaths && plan.whole == 0) {
    // A box at most two bytes wide: the first mask and the last (when there is one) on each row,
    // the whole-byte run being empty.
    if (plan.last == 0) {
      for (unsigned r = rows; r != 0; --r, row += kRowBytes) Writer::Partial(row[0], plan.first);
    } else {
      for (unsigned r = rows; r != 0; --r, row += kRowBytes) {
        Writer::Partial(row[0], plan.first);
        Writer::Partial(row[1], plan.last);
      }
    }
    return;
  }
  for (unsigned r = rows; r != 0; --r, row += kRowBytes) WritePlanned<Writer>(row, plan);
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
