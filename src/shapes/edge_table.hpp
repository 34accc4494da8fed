// The EdgeTable: the least and greatest host x per host row of a scan-converted shape, kept at
// the start of the WorkBuffer. Entry i holds row firstRow + i as two signed words, minX then maxX.
//
// Call tree:
//   EdgeTable(driver, map) -> WorkBufferView, the map's table rows
//   Clear (once), then Record and WalkEdge (which widen entries)
//   DrawSpans -> ForEachRow -> RasterSpans; ForEachRow for callers that draw the rows themselves
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>

#include "screen/screen_map.hpp"
#include "t2kdrv/driver.hpp"
#include "t2kdrv/platform.hpp"

namespace t2k {

class EdgeTable {
 public:
  // The rows are the map's table rows, which never land above the screen, so there are at most
  // 400 and the table stays far inside the WorkBuffer's 16 KB. No rows when the window is
  // inverted, no row reaches the screen, or there is no WorkBuffer. `map` outlives the table.
  EdgeTable(Driver& driver, const ScreenMap& map);

  bool Empty() const { return rows_ <= 0; }
  // The host rows the table holds: FirstRow() to FirstRow() + Rows() - 1.
  std::int32_t FirstRow() const { return firstRow_; }
  std::int32_t Rows() const { return std::max<std::int32_t>(rows_, 0); }
  // Entry i (0 <= i < Rows()); a row with no point holds Cleared().
  struct Span {
    std::int16_t minX;
    std::int16_t maxX;
  };
  Span At(std::int32_t i) const;
  // What Clear writes into every entry: no point yet, as 16-bit sums that wrap when the
  // ClipWindow's columns reach the ends of the range.
  Span Cleared() const {
    const HostRect& clip = map_.Clip();
    return {static_cast<std::int16_t>(clip.xMax + 2), static_cast<std::int16_t>(clip.xMin - 2)};
  }
  void Clear();
  // visit(i, span) for each entry i, in order, whose span passes drawn(span). When Cleared()
  // fails the test, only the entries Record widened are looked at: every other one holds it.
  template <class Drawn, class Visit>
  void ForEachRow(Drawn drawn, Visit visit) const {
    std::int32_t first = 0;
    std::int32_t last = rows_ - 1;
    if (!drawn(Cleared())) {
      first = lowest_;
      last = highest_;
    }
    // The bytes in a local: the frame bytes a visit writes could otherwise be taken to alias it.
    const BlockBytes bytes = buffer_.Data();
    for (std::int32_t i = first; i <= last; ++i) {
      const Span span{Get16(EntryAt(bytes, i)), Get16(EntryAt(bytes, i) + 2)};
      if (drawn(span)) visit(i, span);
    }
  }
  // Widens the entry of host row y to include x; rows outside the table are ignored. Both words
  // are stored whether or not they changed, so the store needs no branch.
  void Record(std::int16_t x, std::int16_t y) {
    const std::int32_t i = y - firstRow_;
    if (i < 0 || i >= rows_) return;
    const BlockBytes entry = EntryAt(buffer_.Data(), i);
    Put16(entry, std::min(x, Get16(entry)));
    Put16(entry + 2, std::max(x, Get16(entry + 2)));
    lowest_ = std::min(lowest_, i);
    highest_ = std::max(highest_, i);
  }
  // Every point of the segment (xa, ya)-(xb, yb), by Bresenham with ties to the major axis.
  void WalkEdge(std::int16_t xa, std::int16_t ya, std::int16_t xb, std::int16_t yb);
  // Each row with a point at the map's unzoomed placement, clamped to columns 0..639. The
  // ZoomTable is not consulted: a scan-converted body keeps its unzoomed place and size at any
  // divisor (the host draws such bodies at zoom 1), which keeps the table's rows and bounds fixed.
  void DrawSpans();

 private:
  // An entry's words are little-endian as the host reads them; the real-mode image reaches the
  // WorkBuffer a byte at a time through its segment.
#if defined(T2K_REAL_MODE)
  static BlockBytes EntryAt(BlockBytes bytes, std::int32_t i) {
    return bytes + static_cast<std::uint32_t>(i) * 4u;
  }
  static std::int16_t Get16(BlockBytes at) {
    return static_cast<std::int16_t>(at[0] | (at[1] << 8));
  }
  static void Put16(BlockBytes at, std::int16_t value) {
    const auto v = static_cast<std::uint16_t>(value);
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
  }
  static void PutEntry(BlockBytes at, const std::uint8_t* entry) {
    for (unsigned b = 0; b < 4; ++b) at[b] = entry[b];
  }
#else
  static BlockBytes EntryAt(BlockBytes bytes, std::int32_t i) { return bytes + i * 4; }
  static void PutEntry(BlockBytes at, const std::uint8_t* entry) { __builtin_memcpy(at, entry, 4); }
  static std::int16_t Get16(const std::uint8_t* at) {
    if constexpr (std::endian::native == std::endian::little) {
      std::uint16_t v;
      __builtin_memcpy(&v, at, 2);
      return static_cast<std::int16_t>(v);
    } else {
      return static_cast<std::int16_t>(at[0] | (at[1] << 8));
    }
  }
  static void Put16(std::uint8_t* at, std::int16_t value) {
    const auto v = static_cast<std::uint16_t>(value);
    if constexpr (std::endian::native == std::endian::little) {
      __builtin_memcpy(at, &v, 2);
    } else {
      at[0] = static_cast<std::uint8_t>(v);
      at[1] = static_cast<std::uint8_t>(v >> 8);
    }
  }
#endif
  Driver& driver_;
  const ScreenMap& map_;
  // Word `half` (0 minX, 1 maxX) of entry i; the constructor checked that every entry lies
  // inside the WorkBuffer.
  std::int16_t Word(std::int32_t i, int half) const;
  void SetWord(std::int32_t i, int half, std::int16_t value);

  BlockView buffer_;
  std::int32_t firstRow_ = 0;  // host row of entry 0
  std::int32_t rows_ = 0;
  std::int32_t lowest_ = 0;  // the entries Record widened, lowest_ > highest_ for none
  std::int32_t highest_ = -1;
};

}  // namespace t2k
