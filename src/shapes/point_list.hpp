// Single points relative to the CurrentPosition, and the host's point lists.
//
// Call tree:
//   DrawPointList -> DrawableWindow (once), PlotRelativePoint -> MapToScreen, RasterPointPrepared
//   (the oval outlines call PlotRelativePoint the same way)
#pragma once

#include <cstdint>

#include "lines/pipeline.hpp"
#include "t2kdrv/driver.hpp"

namespace t2k {

// A point list holds at most this many pairs: the 64 KB of one segment, 4 bytes a pair.
inline constexpr std::int32_t kMaxPointPairs = 16384;

// Plots the host point CurrentPosition + (dx, dy) (16-bit sums), or drops it when it lies outside
// `window`: first against the high corner, then against the low one. A kept point is mapped from
// the ClipWindow's low corner (ZoomTable when zoomed, then the origin) and combined with
// RasterPointPrepared. `window` is DrawableWindow(driver), taken once by the caller's loop: for a
// host that keeps its view on the screen it is the ClipWindow itself, and for any other host it
// keeps every point on the screen.
void PlotRelativePoint(Driver& driver, const DrawWindow& window, std::int16_t dx, std::int16_t dy);

// The list at `points` in host memory: pair 0 is the anchor, an absolute host point that is
// always plotted; every later pair is an offset from the anchor. The list ends after `count`
// pairs (signed: a count below 2 plots the anchor alone) or at an offset (0, 0). The
// CurrentPosition is the same afterwards as before.
void DrawPointList(Driver& driver, std::int16_t count, FarPtr points);

}  // namespace t2k
