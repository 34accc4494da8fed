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
  // The table for the map's ClipWindow and Origin: its rows are the map's table rows,
  // FirstTableRow() to LastTableRow(), reckoned at zoom 1. When originY is negative the rows that
  // would land above screen row 0 are left out (they could never be drawn), so it never holds
  // more than 400 rows and stays far inside the WorkBuffer's 16 KB. It has no rows when the
  // window is inverted, when no row reaches the screen, or when there is no WorkBuffer. `map`
  // must outlive the table.
  EdgeTable(Driver& driver, const ScreenMap& map);

  bool Empty() const { return rows_ <= 0; }
  // The host rows the table holds: FirstRow() to FirstRow() + Rows() - 1.
  std::int32_t FirstRow() const { return firstRow_; }
  std::int32_t Rows() const { return std::max<std::int32_t>(rows_, 0); }
  // The least and greatest x of entry i (0 <= i < Rows()); a row with no point keeps the values
  // Clear gave it.
  struct Span {
    std::int16_t minX;
    std::int16_t maxX;
  };
  Span At(std::int32_t i) const;
  // What Clear writes into every entry: minX = clipXMax + 2, maxX = clipXMin - 2 (no point yet),
  // 16-bit sums that wrap when the ClipWindow's columns reach the ends of the range.
  Span Cleared() const {
    const HostRect& clip = map_.Clip();
    return {static_cast<std::int16_t>(clip.xMax + 2), static_cast<std::int16_t>(clip.xMin - 2)};
  }
  // Resets every entry to Cleared().
  void Clear();
  // visit(i, span) for each entry i, in order, whose span passes drawn(span). When an entry as
  // Clear leaves it fails the test, only the entries Record has widened since Clear are looked
  // at (every other one holds Cleared()): the same entries visited in the same order.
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
  // Widens the entry of host row y to include x; rows outside the table are ignored. The new
  // least and greatest are stored whether or not they changed: storing a word's own value leaves
  // the table as it was, and the store needs no branch on the comparison.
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
  // Each row with a point, at the map's unzoomed placement (x - clipXMin + originX,
  // y - clipYMin + originY), clamped to columns 0..639, drawn as RasterLine draws the row
  // (RasterSpans). The ZoomTable is not consulted: at a zoom divisor above 1 a scan-converted body
  // keeps its unzoomed place and size, while every other form of track and the round ends go
  // through the full pipeline. The host draws such bodies at zoom 1; this keeps the table's rows
  // simple and its bounds fixed.
  void DrawSpans();

 private:
  // A signed word of an entry, little-endian as the host reads it (one load or store where the
  // processor is little-endian too), and a whole entry's four bytes. The real-mode image reaches
  // the WorkBuffer a byte at a time through its segment.
#if defined(T2K_REAL_MODE)
  // Entry i of the table's bytes (i >= 0).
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
  // The entries' words, read and written little-endian through the WorkBuffer's own bytes: the
  // constructor has checked that all Rows() entries lie inside it.
  std::int16_t Word(std::int32_t i, int half) const;
  void SetWord(std::int32_t i, int half, std::int16_t value);

  BlockView buffer_;
  std::int32_t firstRow_ = 0;  // host row of entry 0
  std::int32_t rows_ = 0;
  std::int32_t lowest_ = 0;  // the entries Record widened, lowest_ > highest_ for none
  std::int32_t highest_ = -1;
};

}  // namespace t2k
