// Dot grids over the ClipWindow.
//
// A grid maps its first dot once and then steps across the screen by spacing / zoomDivisor
// pixels (remainder dropped), row after row from the top, each row from the left. The dots do not
// go through the ZoomTable, so at a zoom that does not divide the spacing they drift from the
// host points they stand for.
//
// Call tree:
//   DrawGrid -> DrawGridOffset -> RasterPoint
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

// The same as DrawGridOffset(spacing, 0, 0).
void DrawGrid(Driver& driver, std::uint16_t spacing);

// Dots for the host points clipXMin + offsetX + i * spacing, clipYMin + offsetY + j * spacing
// inside the ClipWindow, at screen (x0 + i * step, y0 + j * step) with step = spacing /
// zoomDivisor and x0 = offsetX / zoomDivisor + originX, y0 likewise.
void DrawGridOffset(Driver& driver, std::uint16_t spacing, std::uint16_t offsetX,
                    std::uint16_t offsetY);

}  // namespace t2k
