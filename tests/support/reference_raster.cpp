/*
 * Keeps one byte per pixel and draws each shape by calling Plot or Clear pixel by pixel, so the
 * result can be compared with a packed frame buffer. General and dashed lines take their pixels
 * from WalkPixels, while rows, columns and 45-degree lines are looped over directly. Drawing does
 * not clip: the caller must keep shapes on the screen, and only the region given to Diff is cut to
 * it. Under XOR a pixel plotted twice is restored, so each shape visits a pixel once.
 */
#include "support/reference_raster.hpp"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace t2k::test {

// Delegating to the default constructor sizes pixels_ before it is indexed. The leftmost pixel is
// the top bit: x = 10 is read from byte 1 of its row, shifted right by 5.
ReferenceScreen::ReferenceScreen(const std::uint8_t* frame) : ReferenceScreen() {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      pixels_[Index(x, y)] =
          static_cast<std::uint8_t>((frame[y * kRowBytes + x / 8] >> (7 - x % 8)) & 1);
  }
}

void ReferenceScreen::Plot(CombineOp op, int x, int y) {
  const std::size_t i = Index(x, y);
  pixels_[i] = op == CombineOp::Xor ? pixels_[i] ^ 1 : 1;
}

std::string ReferenceScreen::Diff(const std::uint8_t* frame, int x1, int y1, int x2, int y2) const {
  std::ostringstream out;
  int shown = 0;
  for (int y = std::max(y1, 0); y <= std::min(y2, kHeight - 1); ++y) {
    for (int x = std::max(x1, 0); x <= std::min(x2, kWidth - 1); ++x) {
      const bool actual = (frame[y * kRowBytes + x / 8] >> (7 - x % 8)) & 1;
      if (actual == Get(x, y)) continue;
      // The counter runs on past the eight differences that are printed, so the total added at the
      // end covers the whole region.
      if (shown++ < 8) out << "(" << x << "," << y << ") is " << (actual ? "set" : "clear") << "; ";
    }
  }
  if (shown > 8) out << shown << " pixels differ";
  return out.str();
}

// The Bresenham walk: the ends in order along the major axis, the error starting at
// 2*minor - major, the minor axis stepping only while the error is strictly positive.
std::vector<std::pair<int, int>> ReferenceScreen::WalkPixels(int x1, int y1, int x2, int y2) {
  const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
  // (major, minor) coordinates of both ends.
  int a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  int a2 = xMajor ? x2 : y2, b2 = xMajor ? y2 : x2;
  // Both coordinates are swapped together, so the line keeps its slope and gives the same pixels
  // whichever end comes first.
  if (a1 > a2) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const int major = a2 - a1;
  const int minor = std::abs(b2 - b1);
  const int step = b1 <= b2 ? 1 : -1;
  std::vector<std::pair<int, int>> pixels;
  // From (0,0) to (5,2) the error starts at -1 and then runs 3, -3, 1, -5, -1, which gives y = 0,
  // 0, 1, 1, 2, 2.
  int error = 2 * minor - major;
  int b = b1;
  for (int a = a1; a <= a2; ++a) {
    if (a != a1) {
      if (error > 0) {
        b += step;
        error += 2 * minor - 2 * major;
      } else {
        error += 2 * minor;
      }
    }
    pixels.push_back(xMajor ? std::pair{a, b} : std::pair{b, a});
  }
  return pixels;
}

void ReferenceScreen::Line(CombineOp op, int x1, int y1, int x2, int y2) {
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  if (dy == 0) {
    // A row with x1 > x2 draws nothing, and so does a column with y1 > y2. A single point has dy
    // == 0 and is plotted here once.
    for (int x = x1; x <= x2; ++x) Plot(op, x, y1);
  } else if (dx == 0) {
    for (int y = y1; y <= y2; ++y) Plot(op, x1, y);
  } else if (std::abs(dx) == std::abs(dy)) {
    for (int i = 0; i <= std::abs(dx); ++i)
      Plot(op, x1 + (dx > 0 ? i : -i), y1 + (dy > 0 ? i : -i));
  } else {
    for (const auto& [x, y] : WalkPixels(x1, y1, x2, y2)) Plot(op, x, y);
  }
}

void ReferenceScreen::DashedLine(CombineOp op, int x1, int y1, int x2, int y2) {
  const auto pixels = WalkPixels(x1, y1, x2, y2);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (i % 4 < 2) Plot(op, pixels[i].first, pixels[i].second);
  }
}

void ReferenceScreen::FillBox(CombineOp op, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) Plot(op, x, y);
  }
}

void ReferenceScreen::ClearBox(int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) Clear(x, y);
  }
}

void ReferenceScreen::InvertBox(int x1, int y1, int x2, int y2) {
  FillBox(CombineOp::Xor, x1, y1, x2, y2);
}

void ReferenceScreen::Cell(CombineOp op, const std::array<std::uint8_t, 8>& rows, bool bar, int x,
                           int y) {
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) {
      if ((rows[static_cast<std::size_t>(i)] >> (7 - j)) & 1) Plot(op, x + j, y - i);
    }
  }
  // The bar is dropped when it would lie above row 0, but the eight glyph rows are not tested, so
  // y must be at least 7.
  if (bar && y - 9 >= 0) {
    for (int j = 0; j < 8; ++j) Plot(op, x + j, y - 9);
  }
}

void ReferenceScreen::Bitmap(CombineOp op, const std::vector<std::uint8_t>& bytes, int rows,
                             int widthBytes, int x, int y) {
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 8 * widthBytes; ++c) {
      // `bytes` must hold rows * widthBytes entries. With widthBytes 2, column 9 of row 1 is in
      // byte 3, shifted right by 6.
      const std::uint8_t byte = bytes[static_cast<std::size_t>(r * widthBytes + c / 8)];
      if ((byte >> (7 - c % 8)) & 1) Plot(op, x + c, y + r);
    }
  }
}

}  // namespace t2k::test
