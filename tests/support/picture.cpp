/*
 * Turns part of the frame buffer into text, and brings a hand-written picture into the same form,
 * so that the two compare as plain strings. Both put line breaks between rows only, with none at
 * the end.
 */
#include "support/picture.hpp"

#include <vector>

#include "t2kdrv/geometry.hpp"

namespace t2k::test {

bool PixelSet(const std::uint8_t* frame, int x, int y) {
  // The leftmost pixel is the top bit: x = 10 is bit 20h of the row's second byte. Coordinates
  // must be on the screen.
  return (frame[y * kRowBytes + x / 8] & (0x80 >> (x % 8))) != 0;
}

std::string Picture(const std::uint8_t* frame, int x, int y, int width, int height) {
  std::string out;
  for (int row = y; row < y + height; ++row) {
    if (row != y) out += '\n';
    for (int column = x; column < x + width; ++column) {
      const bool onScreen = column >= 0 && column < kScreenWidth && row >= 0 && row < kScreenHeight;
      // The screen test comes first, so PixelSet is not asked about pixels outside the buffer.
      out += !onScreen ? '-' : PixelSet(frame, column, row) ? '#' : '.';
    }
  }
  return out;
}

std::string Art(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::size_t first = line.find_first_not_of(" \t");
    line = first == std::string_view::npos ? std::string_view{} : line.substr(first);
    // For an empty line the search gives npos, and adding 1 wraps it to length 0.
    line = line.substr(0, line.find_last_not_of(" \t") + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace t2k::test
