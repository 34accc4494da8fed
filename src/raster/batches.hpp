// The primitives of a shape drawn as many points or row spans at once: the write mode is read
// once for the whole shape, and the points and spans are written in the order the shape gives
// them (the order matters in XOR mode only through repeats, which are kept). Everything handed
// here lies on the screen; callers clip and map first.
#pragma once

#include <cstdint>

#include "base/assert.hpp"
#include "base/fast_paths.hpp"
#include "raster/raster.hpp"
#include "raster/span.hpp"

namespace t2k {

// The points (cx + ox, cy + oy) for every offset `offsets(plot)` hands to plot(ox, oy), each
// combined as RasterPoint combines it.
template <class Offsets>
void RasterPointsAround(Driver& driver, std::int16_t cx, std::int16_t cy, Offsets offsets) {
  if constexpr (!kFastPaths) {
    offsets([&](std::int32_t ox, std::int32_t oy) {
      RasterPoint(driver, static_cast<std::int16_t>(cx + ox), static_cast<std::int16_t>(cy + oy));
    });
  } else {
    const FrameBytes frame = driver.FrameBuffer();
    WithCombineOp(driver.state.combineOp, [&](auto op) {
      offsets([&](std::int32_t ox, std::int32_t oy) {
        const auto x = static_cast<unsigned>(cx + ox);
        const auto y = static_cast<unsigned>(cy + oy);
        T2K_ASSERT(x <= kMaxX && y <= kMaxY);
        Combine<decltype(op)::value>(frame[RowTable[y] + (x >> 3)], BitMask[x & 7]);
      });
    });
  }
}

// The points (x, y) `points(plot)` hands to plot(x, y), each combined as RasterPoint combines it.
template <class Points>
void RasterPoints(Driver& driver, Points points) {
  if constexpr (!kFastPaths) {
    points([&](std::int32_t x, std::int32_t y) {
      RasterPoint(driver, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    });
  } else {
    const FrameBytes frame = driver.FrameBuffer();
    WithCombineOp(driver.state.combineOp, [&](auto op) {
      points([&](std::int32_t x, std::int32_t y) {
        T2K_ASSERT(x >= 0 && x <= kMaxX && y >= 0 && y <= kMaxY);
        const auto ux = static_cast<unsigned>(x);
        Combine<decltype(op)::value>(frame[RowTable[static_cast<unsigned>(y)] + (ux >> 3)],
                                     BitMask[ux & 7]);
      });
    });
  }
}

// The row spans `spans(span)` hands to span(y, x1, x2) (x1 <= x2), each combined as RasterLine
// draws the row from (x1, y) to (x2, y). Without the fast paths each is drawn with RasterLine
// itself.
template <class Spans>
void RasterSpans(Driver& driver, Spans spans) {
  if constexpr (!kFastPaths) {
    spans([&](std::int32_t y, std::int32_t x1, std::int32_t x2) {
      RasterLine(driver, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y),
                 static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y));
    });
  } else {
    FrameByte* const screen = driver.FrameBuffer().data();
    WithCombineOp(driver.state.combineOp, [&](auto op) {
      spans([&](std::int32_t y, std::int32_t x1, std::int32_t x2) {
        T2K_ASSERT(x1 >= 0 && x1 <= x2 && x2 <= kMaxX && y >= 0 && y <= kMaxY);
        CombineSpan<decltype(op)::value>(screen + RowTable[static_cast<unsigned>(y)],
                                         static_cast<unsigned>(x1), static_cast<unsigned>(x2));
      });
    });
  }
}

// The same for spans that come in pairs of rows with the same columns: `pairs(pair)` hands
// pair(ya, yb, x1, x2) for the span on row ya and then the same span on row yb. The columns are
// split into bytes once for both rows.
template <class Pairs>
void RasterSpanPairs(Driver& driver, Pairs pairs) {
  if constexpr (!kFastPaths) {
    pairs([&](std::int32_t ya, std::int32_t yb, std::int32_t x1, std::int32_t x2) {
      RasterLine(driver, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(ya),
                 static_cast<std::int16_t>(x2), static_cast<std::int16_t>(ya));
      RasterLine(driver, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(yb),
                 static_cast<std::int16_t>(x2), static_cast<std::int16_t>(yb));
    });
  } else {
    FrameByte* const screen = driver.FrameBuffer().data();
    WithCombineOp(driver.state.combineOp, [&](auto op) {
      pairs([&](std::int32_t ya, std::int32_t yb, std::int32_t x1, std::int32_t x2) {
        T2K_ASSERT(x1 >= 0 && x1 <= x2 && x2 <= kMaxX && ya >= 0 && ya <= kMaxY && yb >= 0 &&
                   yb <= kMaxY);
        CombineSpanPair<decltype(op)::value>(screen + RowTable[static_cast<unsigned>(ya)],
                                             screen + RowTable[static_cast<unsigned>(yb)],
                                             static_cast<unsigned>(x1), static_cast<unsigned>(x2));
      });
    });
  }
}

}  // namespace t2k
