/*
 * Writes a Bitmap to disk as PBM or PNG, chosen by the file name. WritePicture settles the format
 * before a file is opened, so a name with another ending leaves nothing behind. PBM takes the
 * packed bits unchanged behind a short header, while PNG expands them to one palette index per
 * pixel and is the one format that uses the PngLook. Failures are thrown as std::runtime_error.
 */
#include "picture.hpp"

#include <fmt/format.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace t2k::draw {
namespace {

// Only the text is lowered, so the suffix must be given in lower case.
bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(
      suffix.begin(), suffix.end(), text.end() - static_cast<long>(suffix.size()),
      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    throw std::runtime_error(fmt::format("cannot write '{}': {}", path, std::strerror(errno)));
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // errno is saved at once because fclose may change it. fclose also flushes buffered bytes, so a
  // full disk may show up only there; its own errno is used when fwrite succeeded.
  const int error = errno;
  if (std::fclose(f) != 0 || !ok) {
    throw std::runtime_error(
        fmt::format("cannot write '{}': {}", path, std::strerror(ok ? errno : error)));
  }
}

// A two-colour palette image: index 1 for lit pixels, 0 for dark ones.
void WritePng(const std::string& path, const Bitmap& bitmap, const PngLook& look) {
  // A scale of 0 or less is drawn as 1, which also keeps the divisions below valid.
  const int scale = std::max(1, look.scale);
  const auto width =
      static_cast<std::size_t>(bitmap.widthBytes) * 8 * static_cast<std::size_t>(scale);
  const auto height = static_cast<std::size_t>(bitmap.rows) * static_cast<std::size_t>(scale);
  std::vector<std::uint8_t> pixels(width * height);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = bitmap.bits.data() + (y / static_cast<std::size_t>(scale)) *
                                                       static_cast<std::size_t>(bitmap.widthBytes);
    std::uint8_t* out = pixels.data() + y * width;
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t sx = x / static_cast<std::size_t>(scale);
      // At scale 2, x = 17 is screen pixel 8, which is bit 7 of byte 1, the leftmost pixel of that
      // byte.
      out[x] = static_cast<std::uint8_t>((row[sx >> 3] >> (7 - (sx & 7))) & 1);
    }
  }
  // The order must match the indices: three bytes for dark first, then three for lit. A colour
  // 0x12AB34 becomes 12 AB 34.
  const std::uint8_t colormap[6] = {
      static_cast<std::uint8_t>(look.dark >> 16), static_cast<std::uint8_t>(look.dark >> 8),
      static_cast<std::uint8_t>(look.dark),       static_cast<std::uint8_t>(look.lit >> 16),
      static_cast<std::uint8_t>(look.lit >> 8),   static_cast<std::uint8_t>(look.lit)};

  png_image image;
  // libpng's simplified API expects the struct zeroed apart from the fields set here.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 2;
  if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(),
                              static_cast<png_int_32>(width), colormap) == 0) {
    const std::string message = image.message;
    png_image_free(&image);
    throw std::runtime_error(fmt::format("cannot write '{}': {}", path, message));
  }
}

}  // namespace

std::optional<PictureFormat> FormatOf(std::string_view path) {
  if (EndsWithNoCase(path, ".png")) return PictureFormat::Png;
  if (EndsWithNoCase(path, ".pbm")) return PictureFormat::Pbm;
  return std::nullopt;
}

std::string EncodePbm(const Bitmap& bitmap) {
  // The header gives the width in pixels, 640 for 80 bytes. P4 packs eight pixels to a byte and
  // pads rows to whole bytes, so whole-byte rows need no padding.
  std::string out = fmt::format("P4\n{} {}\n", bitmap.widthBytes * 8, bitmap.rows);
  out.append(reinterpret_cast<const char*>(bitmap.bits.data()), bitmap.bits.size());
  return out;
}

void WritePicture(const std::string& path, const Bitmap& bitmap, const PngLook& look) {
  const std::optional<PictureFormat> format = FormatOf(path);
  if (!format) {
    throw std::runtime_error(fmt::format("'{}': a picture's name ends in .png or .pbm", path));
  }
  if (*format == PictureFormat::Pbm) {
    WriteFile(path, EncodePbm(bitmap));
  } else {
    WritePng(path, bitmap, look);
  }
}

}  // namespace t2k::draw
