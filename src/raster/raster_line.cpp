// Points, solid lines and dashed lines. Callers must do clipping: every coordinate is on the
// screen here, and debug builds trap a caller that breaks that.
//
// Each entry reads combineOp once and runs the OR or the XOR instance of its body, so the mode is
// never tested inside a pixel loop.
#include "driver/assert.hpp"
#include "raster/line_walk.hpp"
#include "raster/raster.hpp"
#include "raster/span.hpp"

namespace t2k {
namespace {

// Coordinates as the pixel loops use them. They are on the screen, so every difference and every
// error term below fits comfortably in an int.
using Ends = WalkEnds;

Ends Widen(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  return {x1, y1, x2, y2};
}

template <CombineOp Op>
void PlotPixel(FrameBytes frame, int x, int y, std::uint8_t pattern = 0xFF) {
  const auto ux = static_cast<unsigned>(x);
  Combine<Op>(frame[RowTable[static_cast<unsigned>(y)] + (ux >> 3)],
              static_cast<std::uint8_t>(BitMask[ux & 7] & pattern));
}

// Pixels y1..y2 of one column, y1 <= y2: one mask, 80 bytes apart.
template <CombineOp Op>
void Column(FrameBytes frame, int x, int y1, int y2) {
  const PixelPosition at =
      PixelAddress(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y1));
  const std::uint8_t mask = BitMask[at.k];
  std::size_t offset = at.offset;
  for (int count = y2 - y1 + 1; count != 0; --count, offset += kRowBytes) {
    Combine<Op>(frame[offset], mask);
  }
}

// An exact 45-degree line, walked by the bit index instead of an error term: each pixel is one
// row down and one bit left or right of the one before.
template <CombineOp Op>
void Diagonal(FrameBytes frame, Ends e) {
  if (e.y2 < e.y1) e = {e.x2, e.y2, e.x1, e.y1};  // run downwards
  const bool right = e.x2 > e.x1;
  const PixelPosition at =
      PixelAddress(static_cast<std::uint16_t>(e.x1), static_cast<std::uint16_t>(e.y1));
  std::size_t offset = at.offset;
  unsigned bit = at.k;
  for (int count = e.y2 - e.y1 + 1; count != 0; --count) {
    Combine<Op>(frame[offset], BitMask[bit]);
    offset += kRowBytes;
    if (right) {
      bit = (bit + 1) & 7;
      if (bit == 0) ++offset;  // crossed into the next byte
    } else {
      bit = (bit - 1) & 7;
      if (bit == 7) --offset;  // crossed into the byte before
    }
  }
}

template <CombineOp Op>
void Line(FrameBytes frame, Ends e) {
  if (e.y1 == e.y2) {
    const PixelPosition at =
        PixelAddress(static_cast<std::uint16_t>(e.x1), static_cast<std::uint16_t>(e.y1));
    WriteSpan<CombineWriter<Op>>(frame, at.offset, static_cast<unsigned>(e.x1),
                                 static_cast<unsigned>(e.x2));
    return;
  }
  if (e.x1 == e.x2) {
    Column<Op>(frame, e.x1, e.y1, e.y2);
    return;
  }
  const int adx = WalkAbs(e.x2 - e.x1);
  const int ady = WalkAbs(e.y2 - e.y1);
  const auto plot = [frame](int x, int y) { PlotPixel<Op>(frame, x, y); };
  if (adx == ady) {
    Diagonal<Op>(frame, e);
  } else if (adx > ady) {
    WalkXMajor(e, plot);
  } else {
    WalkYMajor(e, plot);
  }
}

// No fast paths: ties, the exact diagonal and the single point included, go to the x-major walk.
// The phase starts at 0 on every call, so the low end always begins with a drawn pair.
template <CombineOp Op>
void DashedLine(FrameBytes frame, Ends e) {
  unsigned phase = 0;
  const auto plot = [frame, &phase](int x, int y) {
    PlotPixel<Op>(frame, x, y, DashPattern[phase]);
    phase = (phase + 1) & 3;
  };
  if (WalkAbs(e.x2 - e.x1) >= WalkAbs(e.y2 - e.y1)) {
    WalkXMajor(e, plot);
  } else {
    WalkYMajor(e, plot);
  }
}

}  // namespace

void RasterPoint(Driver& driver, std::int16_t x, std::int16_t y) {
  T2K_ASSERT(OnScreen(x, y));
  const PixelPosition at =
      PixelAddress(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
  FrameByte& byte = driver.FrameBuffer()[at.offset];
  WithCombineOp(driver.state.combineOp,
                [&](auto op) { Combine<decltype(op)::value>(byte, BitMask[at.k]); });
}

void RasterLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                std::int16_t y2) {
  T2K_ASSERT(OnScreen(x1, y1) && OnScreen(x2, y2));
  T2K_ASSERT(y1 != y2 || x1 <= x2);  // rows come left to right
  T2K_ASSERT(x1 != x2 || y1 <= y2);  // columns come top to bottom
  const Ends ends = Widen(x1, y1, x2, y2);
  WithCombineOp(driver.state.combineOp,
                [&](auto op) { Line<decltype(op)::value>(driver.FrameBuffer(), ends); });
}

void RasterDashedLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                      std::int16_t y2) {
  T2K_ASSERT(OnScreen(x1, y1) && OnScreen(x2, y2));
  const Ends ends = Widen(x1, y1, x2, y2);
  WithCombineOp(driver.state.combineOp,
                [&](auto op) { DashedLine<decltype(op)::value>(driver.FrameBuffer(), ends); });
}

}  // namespace t2k
