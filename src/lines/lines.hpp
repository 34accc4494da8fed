// Solid, dashed and bold lines in host coordinates: move the CurrentPosition, clip to the
// ClipWindow, map to the screen and hand the ends to the raster primitives.
//
// Call tree:
//   DrawLine --------> DrawLineRel --> DrawLineRelWith (a ScreenMap built for the one line)
//                      (natively, a sloped line inside the window at zoom 1 goes from either
//                      straight to RasterLine, the window and mapping the divisor-1 map's)
//   DrawLineWith ----> DrawLineRelWith (the caller's map)
//   DrawLineRelWith -> rows and columns clamped to the window, any other line ClipLine; then
//                      RasterPoint (ends on one pixel) or RasterLine
//   DrawDashedLine --> DrawDashedLineRel -> ScreenMap, ClipLine, RasterPoint or RasterDashedLine
//   DrawBoldLine[Rel] -> DrawLine, DrawLineRel (natively at zoom 2: DrawLineWith, one map)
#pragma once

#include <cstdint>
#include <utility>

#include "screen/screen_map.hpp"
#include "t2kdrv/driver.hpp"

namespace t2k {

void DrawLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void DrawLineRel(Driver& driver, std::int16_t dx, std::int16_t dy);
// DrawLine and DrawLineRel with the screen map an operation that draws many lines built once:
// `map` is ScreenMap(driver) for the state as it stands. The lines change only the
// CurrentPosition, which the map does not read, so each draws exactly what DrawLine draws.
void DrawLineWith(Driver& driver, const ScreenMap& map, std::int16_t x1, std::int16_t y1,
                  std::int16_t x2, std::int16_t y2);
void DrawLineRelWith(Driver& driver, const ScreenMap& map, std::int16_t dx, std::int16_t dy);
void DrawDashedLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2);
void DrawDashedLineRel(Driver& driver, std::int16_t dx, std::int16_t dy);
void DrawBoldLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                  std::int16_t y2);
void DrawBoldLineRel(Driver& driver, std::int16_t dx, std::int16_t dy);

// The last step of every solid line: the mapped ends (both on the screen) to RasterPoint or, in
// the order RasterLine takes, to RasterLine.
inline void DrawScreenSegment(Driver& driver, ScreenPoint a, ScreenPoint b) {
  if (a == b) {
    RasterPoint(driver, a.x, a.y);
    return;
  }
  // RasterLine takes rows left to right and columns top to bottom. Clipping or zooming can turn a
  // sloped line into either, so the order is settled on the mapped ends.
  if (a.x == b.x && a.y > b.y) std::swap(a.y, b.y);
  if (a.y == b.y && a.x > b.x) std::swap(a.x, b.x);
  RasterLine(driver, a.x, a.y, b.x, b.y);
}

}  // namespace t2k
