// Circles and stadiums (two half-circles joined by straight sides), outlined or filled.
//
// Call tree:
//   DrawOval / DrawOvalRel -> DrawOvalStyled
//   DrawOvalStyled         -> outline: DrawLine (the sides), ScreenMap (once),
//                                      PlotRelativePoint (eight per midpoint step), or
//                                      RasterPointsAround when nothing is clipped at zoom 1,
//                                      or natively RasterPoints (the step's columns and rows
//                                      clipped and mapped once)
//                          -> filled circle: DrawLine (two or four spans per midpoint step), or
//                                            RasterSpanPairs when nothing is clipped at zoom 1,
//                                            or natively RasterSpanPairs or RasterSpans (each
//                                            span cut and mapped by its ends)
//                          -> filled stadium: DrawTrackStyled (round ends)
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

enum class OvalFill : std::uint8_t { Outline, Filled };

// The host's fill byte: 0 outline, any other value filled.
constexpr OvalFill OvalFillOf(std::uint8_t fill) {
  return fill == 0 ? OvalFill::Outline : OvalFill::Filled;
}

// The shape centred on (x, y) with half-width rx and half-height ry: a circle when they are
// equal, else a stadium whose half-circles have the smaller radius, outlined or filled. The
// CurrentPosition becomes the centre first.
void DrawOvalStyled(Driver& driver, std::int16_t x, std::int16_t y, std::int16_t rx,
                    std::int16_t ry, OvalFill fill);
// The slot form: the fill byte read once with OvalFillOf.
void DrawOval(Driver& driver, std::int16_t x, std::int16_t y, std::int16_t rx, std::int16_t ry,
              std::uint8_t fill);
// The same, centred on CurrentPosition + (dx, dy).
void DrawOvalRel(Driver& driver, std::int16_t dx, std::int16_t dy, std::int16_t rx, std::int16_t ry,
                 std::uint8_t fill);

}  // namespace t2k
