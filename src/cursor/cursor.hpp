// The graphics cursor: an arrow or a crosshair that the host shows, moves and removes; it moves
// only when the host calls.
//
// Call tree:
//   SetCursorShape -> DrawCursor
//   DrawCursor     -> DrawCrosshair -> InvertRect                      (crosshair)
//                  -> RestoreUnderCursor -> RasterPutRows             (arrow)
//                  -> DrawArrowCursor    -> RasterMaskRows
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

// show 0: only remove the cursor; otherwise remove it and draw it at host (x, y).
void DrawCursor(Driver& driver, std::uint8_t show, std::int16_t x, std::int16_t y);
// Removes the cursor (with the form that drew it) and chooses the form: kind 0 the arrow, any
// other value the crosshair with bars reaching `size` host units from the centre. The cursor stays
// off until the next DrawCursor.
void SetCursorShape(Driver& driver, std::uint8_t kind, std::int16_t size);

}  // namespace t2k
