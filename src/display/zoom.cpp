#include "display/zoom.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/fast_paths.hpp"
#include "display/display.hpp"

namespace t2k {

std::uint16_t GetZoom(const Driver& driver) { return driver.state.zoomDivisor; }

#if !defined(T2K_REAL_MODE)
// The ZoomTable's `entries` words at `at`, little-endian, which BuildZoomTable has tested to lie in
// the table: entry e holds e / divisor, so past the first 4 * divisor entries each holds the one
// 4 * divisor back plus 4, and four entries at a time are one 64-bit word plus 4 in each of its
// 16-bit lanes (no lane passes 32,767, so none carries into the next).
static void FillQuotients(std::uint8_t* at, std::uint32_t divisor, std::uint32_t entries) {
  const std::uint32_t back = 4 * divisor;
  const std::uint32_t head = entries < back ? entries : back;
  std::uint32_t value = 0;
  std::uint32_t left = divisor;  // entries still to write with this value
  for (std::uint32_t entry = 0; entry < head; ++entry) {
    const auto word = static_cast<std::uint16_t>(value);
    std::memcpy(at + entry * 2, &word, 2);
    if (--left == 0) {
      ++value;
      left = divisor;
    }
  }
  std::uint32_t entry = head;
  for (; entry + 4 <= entries; entry += 4) {
    std::uint64_t words;
    std::memcpy(&words, at + (entry - back) * 2, 8);
    words += 0x0004000400040004u;
    std::memcpy(at + entry * 2, &words, 8);
  }
  for (; entry < entries; ++entry) {
    std::uint16_t word;
    std::memcpy(&word, at + (entry - back) * 2, 2);
    word = static_cast<std::uint16_t>(word + 4);
    std::memcpy(at + entry * 2, &word, 2);
  }
}
#endif

// Out of line, so that SetZoom's usual divisor 1 saves no registers for the table's loops.
[[gnu::noinline]] bool BuildZoomTable(Driver& driver, std::uint16_t divisor) {
  const BlockView table = ZoomTableView(driver);
  if (divisor < 2 || table.Size() == 0) return false;
  const std::uint32_t count = ZoomQuotientCount(divisor);
  const std::uint32_t entries = divisor * count;  // at most 32,767
  // A divisor past 32,767 leaves no quotient at all; like one whose entries do not fit the table,
  // it is refused.
  if (count == 0 || entries * 2 > table.Size()) return false;
  bool filled = false;
#if !defined(T2K_REAL_MODE)
  if constexpr (kNativeFastPaths && std::endian::native == std::endian::little) {
    FillQuotients(table.Data(), divisor, entries);
    filled = true;
  }
#endif
  if (!filled) {
    std::uint32_t entry = 0;
    for (std::uint32_t value = 0; value < count; ++value) {
      for (std::uint32_t run = 0; run < divisor; ++run, ++entry) {
        table.WriteWord(entry * 2, static_cast<std::uint16_t>(value));
      }
    }
  }
  driver.state.zoomTableFor = divisor;
  return true;
}

// A divisor the table cannot serve (0, one past 32,767, one whose entries do not fit the table
// allocated at open, or anything but 1 while there is no table) is refused: the old divisor stays
// in force and nothing is written.
void SetZoom(Driver& driver, std::uint16_t divisor) {
  DriverState& s = driver.state;
  if (divisor == 1) {
    s.zoomDivisor = 1;
    return;
  }
  // zoomTableFor FFFFh means "built for no divisor": FFFFh itself is never taken from it.
  const bool tableHolds =
      s.zoomTableSegment != 0 && s.zoomTableFor != 0xFFFF && divisor == s.zoomTableFor;
  if (tableHolds || BuildZoomTable(driver, divisor)) s.zoomDivisor = divisor;
}

}  // namespace t2k
