// Writes one-bit pictures: the frame buffer, or rows the host captured. A set bit is a lit
// pixel; the most significant bit of a byte is the leftmost pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace t2k::draw {

struct Bitmap {
  int widthBytes = 80;
  int rows = 400;
  std::span<const std::uint8_t> bits;  // rows * widthBytes bytes, row after row
};

// How a PNG shows the pixels: a colour for lit and for dark pixels, each screen pixel drawn as
// scale x scale picture pixels.
struct PngLook {
  std::uint32_t lit = 0xFFFFFF;  // 0xRRGGBB
  std::uint32_t dark = 0x000000;
  int scale = 1;
};

enum class PictureFormat { Png, Pbm };

// The format a file name asks for by its extension (.png or .pbm, any case), or nothing.
std::optional<PictureFormat> FormatOf(std::string_view path);

// Binary PBM (P4): the bits as they are, a set bit being a black PBM pixel.
std::string EncodePbm(const Bitmap& bitmap);

// Writes the picture in the format its name asks for. Throws std::runtime_error with a message
// naming the file when it cannot.
void WritePicture(const std::string& path, const Bitmap& bitmap, const PngLook& look);

}  // namespace t2k::draw
