#include "shapes/grid.hpp"

#include <algorithm>

#include "base/fast_paths.hpp"
#include "raster/raster.hpp"
#include "screen/screen_map.hpp"

namespace t2k {
namespace {

// How many dots fit along one axis: w = clipMax - clipMin - offset as a 16-bit difference; none
// when w is negative as a signed number, else w / spacing + 1 (unsigned), at most 32,768.
std::uint32_t DotCount(std::int16_t clipMin, std::int16_t clipMax, std::uint16_t offset,
                       std::uint16_t spacing) {
  const auto w = static_cast<std::uint16_t>(clipMax - clipMin - offset);
  if (static_cast<std::int16_t>(w) < 0) return 0;
  return std::uint32_t{w} / spacing + 1;
}

// The dots first + i * step for i = 0 .. count - 1 along one axis, in screen coordinates.
struct AxisRun {
  std::int32_t first = 0;
  std::uint32_t count = 0;
};

// The part of a run that lands on screen coordinates 0 .. screenMax. `first` comes without the
// 16-bit wrap of the screen sums, so a dot that a wrapped sum would bring back onto the screen
// stays off it. A host that keeps its grid on the screen gets its whole run back after two
// compares; only a run that reaches off the screen pays two more divisions, once per call.
AxisRun OnScreenRun(AxisRun run, std::uint32_t step, std::int32_t screenMax) {
  const AxisRun none{run.first, 0};
  if (run.count == 0) return none;
  if (step == 0) return run.first >= 0 && run.first <= screenMax ? run : none;
  const std::int64_t last = run.first + std::int64_t{run.count - 1} * step;
  if (run.first >= 0 && last <= screenMax) return run;
  if (last < 0 || run.first > screenMax) return none;
  // Skip the dots left of (or above) the screen, then keep those up to screenMax.
  const std::uint32_t skip =
      run.first < 0 ? (static_cast<std::uint32_t>(-run.first) + step - 1) / step : 0;
  const std::int32_t first = run.first + static_cast<std::int32_t>(skip * step);
  if (first > screenMax) return none;  // the step jumps over the whole screen
  const std::uint32_t fit = static_cast<std::uint32_t>(screenMax - first) / step + 1;
  return {first, std::min(fit, run.count - skip)};
}

// The same dots a row's pattern at a time: with a step of at least 1 no two dots of the grid
// share a pixel, so each is combined once whichever order they come in, and one row's dots are
// the same columns on every row. The pattern covers the bytes from the first dot's to the last's.
void DrawDotRows(Driver& driver, AxisRun across, AxisRun down, std::uint32_t step) {
  std::uint8_t pattern[kRowBytes] = {};
  const auto firstByte = static_cast<std::uint32_t>(across.first) >> 3;
  std::uint32_t x = static_cast<std::uint32_t>(across.first);
  for (std::uint32_t dot = 0; dot < across.count; ++dot, x += step)
    pattern[(x >> 3) - firstByte] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
  const std::uint32_t bytes = ((x - step) >> 3) - firstByte + 1;
  RasterRowPattern(driver, std::span<const std::uint8_t>(pattern, bytes),
                   static_cast<std::int16_t>(firstByte * 8), static_cast<std::int16_t>(down.first),
                   static_cast<std::int16_t>(down.count),
                   static_cast<std::int16_t>(down.count > 1 ? step : 1));  // one row: any step
}

}  // namespace

void DrawGrid(Driver& driver, std::uint16_t spacing) { DrawGridOffset(driver, spacing, 0, 0); }

// The host keeps spacing and divisor above 0 and every dot on the screen; the driver does not
// rely on it. A spacing or divisor of 0 draws nothing, and dots that would land off the screen
// (columns 0..639, rows 0..399, reckoned without 16-bit wrap) are skipped, so nothing is written
// outside the frame buffer. The on-screen columns and rows are worked out once per call, so the
// loops below only ever visit dots that are drawn.
void DrawGridOffset(Driver& driver, std::uint16_t spacing, std::uint16_t offsetX,
                    std::uint16_t offsetY) {
  const HostView view = HostView::Of(driver);
  const std::uint16_t z = view.divisor;
  if (spacing == 0 || z == 0) return;
  const HostRect& clip = view.clip;
  const std::uint32_t columns = DotCount(clip.xMin, clip.xMax, offsetX, spacing);
  const std::uint32_t rows = DotCount(clip.yMin, clip.yMax, offsetY, spacing);
  const std::uint32_t step = spacing / z;
  const AxisRun across = OnScreenRun({offsetX / z + view.originX, columns}, step, kMaxX);
  const AxisRun down = OnScreenRun({offsetY / z + view.originY, rows}, step, kMaxY);
  if (across.count == 0 || down.count == 0) return;

  if (step == 0) {
    // Every dot falls on the one pixel (x0, y0). Combining a pixel twice gives what combining it
    // any even number of times gives, in OR and in XOR mode, so the columns x rows dots (up to
    // 2^30) come down to one combine when their number is odd and two when it is even.
    const auto x = static_cast<std::int16_t>(across.first);
    const auto y = static_cast<std::int16_t>(down.first);
    RasterPoint(driver, x, y);
    if ((columns * rows) % 2 == 0) RasterPoint(driver, x, y);
    return;
  }

  if (kNativeFastPaths) {
    DrawDotRows(driver, across, down, step);
    return;
  }
  // Rows top to bottom, each row's dots left to right, `step` pixels apart.
  std::int32_t y = down.first;
  for (std::uint32_t row = 0; row < down.count; ++row, y += static_cast<std::int32_t>(step)) {
    std::int32_t x = across.first;
    for (std::uint32_t dot = 0; dot < across.count; ++dot, x += static_cast<std::int32_t>(step)) {
      RasterPoint(driver, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    }
  }
}

}  // namespace t2k
