#include "shapes/edge_table.hpp"

#include <algorithm>

#include "display/attributes.hpp"
#include "display/display.hpp"
#include "raster/line_walk.hpp"
#include "raster/raster.hpp"
#include "raster/span.hpp"

namespace t2k {
namespace {

constexpr std::int32_t kEntryBytes = 4;
constexpr std::int32_t kMaxRows = 400;  // screen rows 0..399

// A signed word of an entry, little-endian as the host reads it.
inline std::int16_t Get16(const std::uint8_t* at) {
  return static_cast<std::int16_t>(at[0] | (at[1] << 8));
}
inline void Put16(std::uint8_t* at, std::int16_t value) {
  const auto v = static_cast<std::uint16_t>(value);
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

EdgeTable::EdgeTable(Driver& driver) : driver_(driver) {
  const DriverState& s = driver.state;
  if (s.workBuffer.segment == 0) return;  // no buffer: nothing is scan-converted
  buffer_ = BlockView(driver.platform->Memory(), s.workBuffer.segment, kWorkBufferParagraphs);
  const std::int32_t top = s.clipYMin;
  const std::int32_t lastRow = top + std::min<std::int32_t>(s.clipYMax - top, kMaxY - s.originY);
  // Host row top + i lands on screen row originY + i: skip the rows above screen row 0.
  firstRow_ = top + std::max<std::int32_t>(0, -std::int32_t{s.originY});
  rows_ = std::min(lastRow - firstRow_ + 1, kMaxRows);
  if (static_cast<std::size_t>(std::max(rows_, 0) * kEntryBytes) > buffer_.Size()) rows_ = 0;
}

std::int16_t EdgeTable::Word(std::int32_t i, int half) const {
  return Get16(buffer_.Data() + i * kEntryBytes + 2 * half);
}

void EdgeTable::SetWord(std::int32_t i, int half, std::int16_t value) {
  Put16(buffer_.Data() + i * kEntryBytes + 2 * half, value);
}

void EdgeTable::Clear() {
  const DriverState& s = driver_.state;
  const auto minX = static_cast<std::int16_t>(s.clipXMax + 2);
  const auto maxX = static_cast<std::int16_t>(s.clipXMin - 2);
  std::uint8_t entry[kEntryBytes];
  Put16(entry, minX);
  Put16(entry + 2, maxX);
  std::uint8_t* const bytes = buffer_.Data();
  const std::int32_t rows = rows_;
  for (std::int32_t i = 0; i < rows; ++i) __builtin_memcpy(bytes + i * kEntryBytes, entry, kEntryBytes);
  lowest_ = rows_;
  highest_ = -1;
  clearedIsEmpty_ = minX > maxX;
}

EdgeTable::Span EdgeTable::At(std::int32_t i) const {
  if (i < 0 || i >= rows_) return {1, 0};
  return {Word(i, 0), Word(i, 1)};
}

void EdgeTable::Record(std::int16_t x, std::int16_t y) {
  const std::int32_t i = y - firstRow_;
  if (i < 0 || i >= rows_) return;
  std::uint8_t* const entry = buffer_.Data() + i * kEntryBytes;
  if (x < Get16(entry)) Put16(entry, x);
  if (x > Get16(entry + 2)) Put16(entry + 2, x);
  lowest_ = std::min(lowest_, i);
  highest_ = std::max(highest_, i);
}

// The walk counts in 32 bits, so an edge of any length ends after at most 65,536 points.
void EdgeTable::WalkEdge(std::int16_t xa, std::int16_t ya, std::int16_t xb, std::int16_t yb) {
  std::int32_t x0 = xa, y0 = ya, x1 = xb, y1 = yb;
  const std::int32_t ax = x1 > x0 ? x1 - x0 : x0 - x1;
  const std::int32_t ay = y1 > y0 ? y1 - y0 : y0 - y1;
  const auto record = [this](std::int32_t x, std::int32_t y) {
    Record(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  };
  if (ax == ay) {
    const std::int32_t step = x1 - x0 == y1 - y0 ? 1 : -1;
    if (y1 < y0) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    for (std::int32_t y = y0, x = x0; y <= y1; ++y, x += step) record(x, y);
  } else if (ax > ay) {
    // Only the least and greatest x of a row can widen its entry, so each row's run of points
    // records its two ends: the same entries result as from recording every point.
    WalkXMajorRuns({x0, y0, x1, y1}, [&](std::int32_t xa2, std::int32_t xb2, std::int32_t y) {
      record(xa2, y);
      record(xb2, y);
    });
  } else {
    WalkYMajor({x0, y0, x1, y1}, record);
  }
}

// When Clear's values are skipped by the minX > maxX test, only the entries Record touched can
// draw anything, so the loop runs over those alone: the same rows drawn in the same order. Each
// row is what RasterLine's row path draws for it (left <= right, both on the screen), with the
// write mode resolved once for the table.
template <CombineOp Op>
void EdgeTable::DrawSpansIn(std::span<std::uint8_t, kFrameBufferSize> frame) const {
  const DriverState& s = driver_.state;
  std::int32_t first = 0;
  std::int32_t last = rows_ - 1;
  if (clearedIsEmpty_) {
    first = lowest_;
    last = highest_;
  }
  const std::uint8_t* const bytes = buffer_.Data();
  for (std::int32_t i = first; i <= last; ++i) {
    const std::int16_t minX = Get16(bytes + i * kEntryBytes);
    const std::int16_t maxX = Get16(bytes + i * kEntryBytes + 2);
    if (minX > maxX) continue;
    std::int32_t left = minX - s.clipXMin + s.originX;
    std::int32_t right = maxX - s.clipXMin + s.originX;
    if (left > kMaxX || right < 0) continue;
    left = std::max<std::int32_t>(left, 0);
    right = std::min<std::int32_t>(right, kMaxX);
    const std::int32_t row = firstRow_ + i - s.clipYMin + s.originY;
    if (row < 0 || row > kMaxY) continue;  // cannot happen for the rows kept; kept as a guard
    CombineSpan<Op>(frame.data() + RowTable[static_cast<unsigned>(row)],
                    static_cast<unsigned>(left), static_cast<unsigned>(right));
  }
}

void EdgeTable::DrawSpans() {
  if (driver_.state.combineOp == CombineOp::Xor) {
    DrawSpansIn<CombineOp::Xor>(driver_.FrameBuffer());
  } else {
    DrawSpansIn<CombineOp::Or>(driver_.FrameBuffer());
  }
}

}  // namespace t2k
