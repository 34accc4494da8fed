// Turning and mirroring a stored bitmap into the WorkBuffer before it is drawn.
//
// The stored image has lastRow + 1 rows of (lastColumn >> 3) + 1 bytes. Bit 2 of the transform
// asks for a mirror image first: the stored rows are copied upside down into the upper 8 KB half
// and the turn count becomes (t XOR 2) AND 3, which gives the same image as mirroring left to
// right and then turning. The turn writes into the lower half:
//
//   t = 1  (Q - c, r)          quarter turn counter-clockwise, Q + 1 rows of (P >> 3) + 1 bytes
//   t = 3  (c, P - r)          quarter turn clockwise,         Q + 1 rows of (P >> 3) + 1 bytes
//   else   (P - r, Q - c)      half turn,                      P + 1 rows of (Q >> 3) + 1 bytes
//
// where (r, c) is a stored pixel, P = lastRow and Q = lastColumn. With bit 2 set and a turn
// count of 0 the upside-down copy itself is the result.
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

// Where in the WorkBuffer the result of `transform` (not 0) starts: 0, or kWorkBufferHalf when
// the result is the mirrored copy in the upper half.
std::uint16_t TransformedImageOffset(std::uint8_t transform);

// Builds the transformed image and returns its far address in `image`. False, with nothing
// written, when there is no WorkBuffer or the image does not fit in a half (see transform.cpp).
// Natively a stored image that lies in one piece, apart from the WorkBuffer, is turned by
// vectors of rows with SSE2 (bitmaps/turn_vectors.hpp), or by 8 x 8 blocks and 64-bit rows
// (bitmaps/turn.hpp); otherwise every pixel is read through the host's memory view and set on
// its own. All write the same bytes.
bool TransformBitmap(Driver& driver, FarPtr source, std::int16_t lastRow, std::int16_t lastColumn,
                     std::uint8_t transform, FarPtr& image);
// The same, always pixel by pixel: the reference the tests hold the block turns to.
bool TransformBitmapByPixels(Driver& driver, FarPtr source, std::int16_t lastRow,
                             std::int16_t lastColumn, std::uint8_t transform, FarPtr& image);

}  // namespace t2k
