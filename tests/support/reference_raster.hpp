// A slow per-pixel reference of the line and box primitives: one bool per pixel of a 640 x 400
// screen and one SetPixel per drawn pixel, the algorithms written out in their plainest form.
// Tests draw the same thing with the fast primitives and compare the whole screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "t2kdrv/driver_state.hpp"
#include "t2kdrv/geometry.hpp"

namespace t2k::test {

class ReferenceScreen {
 public:
  static constexpr int kWidth = kScreenWidth;
  static constexpr int kHeight = kScreenHeight;

  ReferenceScreen() : pixels_(kWidth * kHeight, 0) {}
  // Takes the pixels of a 32,000-byte frame buffer.
  explicit ReferenceScreen(const std::uint8_t* frame);

  bool Get(int x, int y) const { return pixels_[Index(x, y)] != 0; }
  // Sets the pixel (OR) or toggles it (XOR).
  void Plot(CombineOp op, int x, int y);
  void Clear(int x, int y) { pixels_[Index(x, y)] = 0; }

  // Empty when the frame buffer holds exactly these pixels; otherwise the first differences.
  std::string Diff(const std::uint8_t* frame) const {
    return Diff(frame, 0, 0, kWidth - 1, kHeight - 1);
  }
  // The same for the pixels of one region only (corners inclusive, cut to the screen).
  std::string Diff(const std::uint8_t* frame, int x1, int y1, int x2, int y2) const;

  // RasterLine: rows and columns in their given order, any other line in either direction.
  void Line(CombineOp op, int x1, int y1, int x2, int y2);
  // RasterDashedLine: two on, two off from the low end of the major axis.
  void DashedLine(CombineOp op, int x1, int y1, int x2, int y2);
  void FillBox(CombineOp op, int x1, int y1, int x2, int y2);
  void ClearBox(int x1, int y1, int x2, int y2);
  void InvertBox(int x1, int y1, int x2, int y2);
  // RasterGlyph's cell: rows[i] on row y - i, its MSB at x; the bar on row y - 9 when it lies on
  // the screen.
  void Cell(CombineOp op, const std::array<std::uint8_t, 8>& rows, bool bar, int x, int y);
  // RasterBitmap: rows x widthBytes bytes, row r on screen row y + r, MSB of each byte leftmost.
  void Bitmap(CombineOp op, const std::vector<std::uint8_t>& bytes, int rows, int widthBytes, int x,
              int y);

  // The pixels of a general line from its low major-axis end on, in the order they are walked;
  // ties between the axes go to x. Exposed so tests can count and order pixels.
  static std::vector<std::pair<int, int>> WalkPixels(int x1, int y1, int x2, int y2);

 private:
  static std::size_t Index(int x, int y) { return static_cast<std::size_t>(y * kWidth + x); }
  std::vector<std::uint8_t> pixels_;  // 0 or 1 per pixel
};

}  // namespace t2k::test
