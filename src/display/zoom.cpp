#include "display/zoom.hpp"

#include "base/fast_paths.hpp"
#include "display/display.hpp"

namespace t2k {

std::uint16_t GetZoom(const Driver& driver) { return driver.state.zoomDivisor; }

// Out of line, so that SetZoom's usual divisor 1 saves no registers for the table's loops.
[[gnu::noinline]] bool BuildZoomTable(Driver& driver, std::uint16_t divisor) {
  const BlockView table = ZoomTableView(driver);
  if (divisor < 2 || table.Size() == 0) return false;
  const std::uint32_t count = ZoomQuotientCount(divisor);
  const std::uint32_t entries = divisor * count;  // at most 32,767
  // A divisor past 32,767 leaves no quotient at all; like one whose entries do not fit the table,
  // it is refused.
  if (count == 0 || entries * 2 > table.Size()) return false;
  if constexpr (kNativeFastPaths) {
    // Every entry lies in the table (tested above): the words go through its bytes without a
    // test each, as the view's WriteWord would write them.
    BlockBytes at = table.Data();
    std::uint32_t value = 0;
    std::uint32_t left = divisor;  // entries still to write with this value
    for (std::uint32_t entry = 0; entry < entries; ++entry, at += 2) {
      at[0] = static_cast<std::uint8_t>(value);
      at[1] = static_cast<std::uint8_t>(value >> 8);
      if (--left == 0) {
        ++value;
        left = divisor;
      }
    }
  } else {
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
