/*
 * Makes script text fit to show in a message. Quoted walks the text and asks PrintableSequence at
 * each step whether a whole printable character starts there; if so it is copied, otherwise one
 * byte is escaped and the walk goes on at the next.
 */
#include "printable.hpp"

#include <fmt/format.h>

#include <cstdint>

namespace t2k::draw {
namespace {

// The length of the UTF-8 sequence starting at `at` when it is well formed and printable (no C1
// control, no overlong form, no surrogate), else 0.
std::size_t PrintableSequence(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || at + length > text.size()) return 0;
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82 AC
  // gives 2, then 0x82, then 0x20AC.
  std::uint32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at + i) & 0x3F);
  }
  // Two-byte forms start at 0xA0 rather than 0x80, which shuts out the C1 controls.
  const std::uint32_t least = length == 2 ? 0xA0 : length == 3 ? 0x800 : 0x10000;
  if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string Quoted(std::string_view text, std::size_t most) {
  std::string out = "'";
  std::size_t shown = 0, at = 0;
  while (at < text.size() && shown < most) {
    const std::size_t length = PrintableSequence(text, at);
    if (length == 0) {
      fmt::format_to(std::back_inserter(out), "\\x{:02X}", static_cast<std::uint8_t>(text[at]));
      ++at;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
    // An escape counts as one, like a character, so the limit is not in bytes.
    ++shown;
  }
  if (at < text.size()) out += "...";
  return out + "'";
}

}  // namespace t2k::draw
