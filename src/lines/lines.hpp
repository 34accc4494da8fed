// Solid, dashed and bold lines in host coordinates: move the CurrentPosition, clip to the
// ClipWindow, map to the screen and hand the ends to the raster primitives.
//
// Call tree:
//   DrawLine / DrawLineRel / DrawDashedLine[Rel] -> ScreenMap (once), ClipLine, RasterPoint,
//                                                   RasterLine, RasterDashedLine
//   DrawBoldLine[Rel]                            -> DrawLine, DrawLineRel
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

void DrawLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void DrawLineRel(Driver& driver, std::int16_t dx, std::int16_t dy);
void DrawDashedLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2);
void DrawDashedLineRel(Driver& driver, std::int16_t dx, std::int16_t dy);
void DrawBoldLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                  std::int16_t y2);
void DrawBoldLineRel(Driver& driver, std::int16_t dx, std::int16_t dy);

}  // namespace t2k
