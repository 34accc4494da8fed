#include "text/identity.hpp"

#include <cstdint>

#include "base/identity.hpp"
#include "screen/word16.hpp"
#include "text/bitmap_text.hpp"

namespace t2k {
namespace {

constexpr std::int16_t kIdentityRow = 28;  // bottom row of the line's cells
constexpr std::int16_t kCellWidth = 8;

// Both strings fit on one line: 40 + 22 cells, columns 0..495.
static_assert((sizeof(kDescriptionString) - 1 + sizeof(kVersionString) - 1) * kCellWidth <= 640);

// Draws `text` up to its NUL from `column` on and returns the column after its last cell.
std::int16_t DrawIdentityString(Driver& driver, const char* text, std::int16_t column) {
  for (;; ++text) {
    const auto c = static_cast<std::uint8_t>(static_cast<std::uint8_t>(*text) & 0x7F);
    if (c == 0) break;  // bit 7 cleared, so a byte of 80h would end the string as well
    DrawFontCell(driver, c, column, kIdentityRow);  // a control character is a blank cell
    column = Add16(column, kCellWidth);             // a control character too
  }
  return column;
}

}  // namespace

void ShowDriverIdentity(Driver& driver) {
  const std::int16_t column = DrawIdentityString(driver, kDescriptionString, 0);
  DrawIdentityString(driver, kVersionString, column);
}

}  // namespace t2k
