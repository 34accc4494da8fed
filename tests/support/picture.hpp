// ASCII pictures of frame-buffer regions: '#' for a set pixel, '.' for a clear one, one line per
// row, top row first. Compare them with an expected picture written as a raw string:
//
//   EXPECT_EQ(Picture(frame, 0, 0, 5, 3), Art(R"(
//       ##...
//       ..##.
//       ....#
//   )"));
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace t2k::test {

// The region of `width` x `height` pixels whose top-left pixel is (x, y), from a 32,000-byte
// frame buffer; pixels outside the screen show as '-'.
std::string Picture(const std::uint8_t* frame, int x, int y, int width, int height);

// An expected picture: blank lines at either end and each line's leading and trailing blanks
// dropped, lines joined with '\n' as Picture joins them.
std::string Art(std::string_view text);

bool PixelSet(const std::uint8_t* frame, int x, int y);

}  // namespace t2k::test
