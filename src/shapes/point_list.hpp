// Single points relative to the CurrentPosition, and the host's point lists.
//
// Call tree:
//   DrawPointList -> ScreenMap (once), PlotRelativePoint -> PlotPoint, or natively
//                    RasterPoints (each point clipped and mapped in one loop)
//   (the oval outlines call PlotRelativePoint the same way)
#pragma once

#include <cstdint>

#include "screen/screen_map.hpp"
#include "t2kdrv/driver.hpp"

namespace t2k {

// A point list holds at most this many pairs: the 64 KB of one segment, 4 bytes a pair.
inline constexpr std::int32_t kMaxPointPairs = 16384;

// Plots the host point CurrentPosition + (dx, dy) (16-bit sums) with PlotPoint; `map` is built
// once by the caller's loop.
void PlotRelativePoint(Driver& driver, const ScreenMap& map, std::int16_t dx, std::int16_t dy);

// The list at `points` in host memory: pair 0 is the anchor, an absolute host point that is
// always plotted; every later pair is an offset from the anchor. The list ends after `count`
// pairs (signed: a count below 2 plots the anchor alone) or at an offset (0, 0). The
// CurrentPosition is the same afterwards as before.
void DrawPointList(Driver& driver, std::int16_t count, FarPtr points);

}  // namespace t2k
