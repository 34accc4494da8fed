#include "bitmaps/bitmap.hpp"

#include <algorithm>

#include "bitmaps/transform.hpp"
#include "raster/raster.hpp"
#include "screen/screen_map.hpp"
#include "screen/word16.hpp"

namespace t2k {
namespace {

// The cuts of a bitmap through the screen map's quotients. The table holds quotients only for
// the offsets SetZoom filled; an offset beyond them (a bitmap reaching far outside a zoomed
// window) gets the quotient the table would hold, worked out once.
class ZoomQuotients {
 public:
  explicit ZoomQuotients(const ScreenMap& map) : map_(map) {}

  // ceil(w): the image pixels that a positive host overflow w covers, 0 when w is not positive.
  std::int16_t Cut(std::int16_t w) const {
    if (w <= 0) return 0;
    if (map_.Divisor() == 1) return w;
    return static_cast<std::int16_t>(Quotient(std::int32_t{w} + map_.Divisor() - 1));
  }

 private:
  // i / z for 0 <= i.
  std::int32_t Quotient(std::int32_t i) const {
    return static_cast<std::int32_t>(map_.QuotientOrDivide(static_cast<std::uint32_t>(i)));
  }

  const ScreenMap& map_;
};

// The block RasterBitmap is given: `rows` rows of `widthBytes` bytes with the top-left pixel at
// (x, y). True when all of it, with the spill byte a non-aligned x adds at the right of each row,
// lies on the screen.
bool BlockOnScreen(std::int16_t x, std::int16_t y, std::int32_t rows, std::int32_t widthBytes) {
  if (rows < 1 || widthBytes < 1 || x < 0 || x > kMaxX || y < 0) return false;
  if (std::int32_t{y} + rows - 1 > kMaxY) return false;
  const std::int32_t spill = (x & 7) != 0 ? 1 : 0;
  return (x >> 3) + widthBytes + spill <= kRowBytes;
}

}  // namespace

// The tests and cuts follow the host's 16-bit arithmetic: sums wrap, products keep their low 16
// bits and comparisons are signed. They are made against the screen map's drawable window, which
// equals the
// ClipWindow for a host that keeps its limits and otherwise is the part of it on the screen.
//
// Once per call, before the WorkBuffer is touched, two guards keep every host value inside the
// memory the driver was given, and change nothing for a host within the limits:
//  - the block handed to RasterBitmap, spill byte included, must lie on the screen; this also
//    bounds the drawing to at most 400 rows of 80 bytes;
//  - a transformed image is read from the WorkBuffer only: the rows and bytes the host's sizes
//    ask for must end inside it.
// A call that fails either draws nothing (the CurrentPosition has still moved).
void DrawBitmap(Driver& driver, FarPtr bitmap, std::int16_t rows, std::int16_t bytesPerRow,
                std::int16_t dx, std::int16_t dy, std::int16_t lastColumn, std::int16_t lastRow,
                std::uint16_t transform) {
  DriverState& s = driver.state;
  const std::int16_t x = Add16(s.currentX, dx);
  const std::int16_t y = Add16(s.currentY, dy);
  s.currentX = x;
  s.currentY = y;

  const ScreenMap map(driver);
  const HostRect& window = map.Window();
  if (window.Empty()) return;
  const ZoomQuotients zoom(map);
  const std::int32_t z = map.Divisor();
  const std::int16_t hostWidth = Mul16(Mul16(8, bytesPerRow), z);  // host columns covered
  const std::int16_t hostHeight = Mul16(rows, z);                  // host rows covered

  if (x > window.xMax || y > window.yMax || Add16(x, hostWidth) < window.xMin ||
      Add16(y, hostHeight) < window.yMin) {
    return;
  }
  const std::int16_t bottomCut = zoom.Cut(Sub16(Add16(y, hostHeight - 1), window.yMax));
  const std::int16_t topCut = zoom.Cut(Sub16(window.yMin, y));
  const std::int16_t rightCut = zoom.Cut(Sub16(Add16(x, hostWidth - 1), window.xMax));
  const std::int16_t leftCut = zoom.Cut(Sub16(window.xMin, x));

  const ScreenPoint corner = map.Place(x, y);  // the top-left pixel, perhaps off the screen
  const std::int16_t sy = Add16(corner.y, topCut);

  // The part drawn: rows topCut .. topCut + n - 1, bytes leftBytes .. leftBytes + drawBytes - 1.
  std::int16_t n = 0;
  std::int16_t leftBytes = 0;
  std::int16_t drawBytes = bytesPerRow;
  const bool horizontalCut = leftCut != 0 || rightCut != 0;
  if (!horizontalCut) {
    n = Sub16(rows, Add16(topCut, bottomCut));
    if (n <= 0) return;
  } else {
    leftBytes = static_cast<std::int16_t>((leftCut + 7) >> 3);
    const auto rightBytes = static_cast<std::int16_t>((rightCut + 7) >> 3);
    drawBytes = Sub16(Sub16(bytesPerRow, leftBytes), rightBytes);
    if (drawBytes <= 0) return;
    n = Sub16(rows, bottomCut);
    if (n <= 0) return;
    n = Sub16(n, topCut);
    if (n <= 0) return;
  }
  const std::int16_t sx = Add16(corner.x, 8 * leftBytes);
  if (!BlockOnScreen(sx, sy, n, drawBytes)) return;

  // Offset of the first byte drawn from the image's start: 16-bit, as the host's pointer wraps.
  const auto first = static_cast<std::uint16_t>(Mul16(topCut, bytesPerRow) + leftBytes);
  FarPtr source = bitmap;
  const auto t = static_cast<std::uint8_t>(transform);
  if (t != 0) {
    const std::uint32_t end =
        TransformedImageOffset(t) + std::uint32_t{first} +
        static_cast<std::uint32_t>(n - 1) * static_cast<std::uint16_t>(bytesPerRow) +
        static_cast<std::uint32_t>(drawBytes);
    if (end > kWorkBufferSize) return;
    if (!TransformBitmap(driver, bitmap, lastRow, lastColumn, t, source)) return;
  }
  source = Advance(source, first);

  if (!horizontalCut) {
    RasterBitmap(driver, source, n, drawBytes, sx, sy);  // the whole block in one call
    return;
  }
  // Source rows are longer than the part drawn: one row per call.
  std::int16_t row = sy;
  for (std::int16_t i = 0; i < n; ++i, ++row) {
    RasterBitmap(driver, source, 1, drawBytes, sx, row);
    source = Advance(source, static_cast<std::uint16_t>(bytesPerRow));
  }
}

}  // namespace t2k
