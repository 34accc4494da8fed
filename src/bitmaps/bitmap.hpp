// Bitmap drawing: a one-bit bitmap from host memory, one screen pixel per bitmap pixel whatever the
// zoom, placed relative to the CurrentPosition and optionally turned and mirrored first.
//
// Zooming out does not shrink a bitmap: an image of rows x bytesPerRow bytes covers
// 8 * bytesPerRow * z host columns and rows * z host rows, and that host extent is what the clip
// test and the placement use. The window cuts the image as drawn by whole rows at the top and
// bottom and by whole bytes at the left and right.
//
// Call tree:
//   DrawBitmap -> ScreenMap, TransformBitmap (transform != 0), RasterBitmap
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

// Moves the CurrentPosition by (dx, dy) before any test; the image's top-left pixel lies there.
// With transform 0 the host's bitmap is the image as drawn, rows x bytesPerRow bytes. Otherwise
// the host's bitmap is the stored image of lastRow + 1 rows of (lastColumn >> 3) + 1 bytes, and
// rows and bytesPerRow give the size of the transformed image (see transform.hpp).
void DrawBitmap(Driver& driver, FarPtr bitmap, std::int16_t rows, std::int16_t bytesPerRow,
                std::int16_t dx, std::int16_t dy, std::int16_t lastColumn, std::int16_t lastRow,
                std::uint16_t transform);

}  // namespace t2k
