#include "shapes/edge_table.hpp"

#include <algorithm>

#include "raster/line_walk.hpp"
#include "raster/raster.hpp"
#include "raster/work_buffer.hpp"

namespace t2k {
namespace {

constexpr std::int32_t kEntryBytes = 4;
constexpr std::int32_t kMaxRows = kScreenHeight;

}  // namespace

EdgeTable::EdgeTable(Driver& driver, const ScreenMap& map) : driver_(driver), map_(map) {
  buffer_ = WorkBufferView(driver);
  if (buffer_.Size() == 0) return;  // no buffer: nothing is scan-converted
  firstRow_ = map.FirstTableRow();
  rows_ = std::min(map.LastTableRow() - firstRow_ + 1, kMaxRows);
  if (static_cast<std::size_t>(std::max(rows_, 0) * kEntryBytes) > buffer_.Size()) rows_ = 0;
}

void EdgeTable::Clear() {
  const ClipRect& clip = map_.Clip();
  const auto minX = static_cast<std::uint16_t>(clip.xMax + 2);
  const auto maxX = static_cast<std::uint16_t>(clip.xMin - 2);
  for (std::int32_t i = 0; i < rows_; ++i) {
    const auto at = static_cast<std::size_t>(i * kEntryBytes);
    buffer_.WriteWord(at, minX);
    buffer_.WriteWord(at + 2, maxX);
  }
}

EdgeTable::Span EdgeTable::At(std::int32_t i) const {
  if (i < 0 || i >= rows_) return {1, 0};
  const auto at = static_cast<std::size_t>(i * kEntryBytes);
  return {static_cast<std::int16_t>(buffer_.ReadWord(at)),
          static_cast<std::int16_t>(buffer_.ReadWord(at + 2))};
}

void EdgeTable::Record(std::int16_t x, std::int16_t y) {
  const std::int32_t i = y - firstRow_;
  if (i < 0 || i >= rows_) return;
  const auto at = static_cast<std::size_t>(i * kEntryBytes);
  if (x < static_cast<std::int16_t>(buffer_.ReadWord(at))) {
    buffer_.WriteWord(at, static_cast<std::uint16_t>(x));
  }
  if (x > static_cast<std::int16_t>(buffer_.ReadWord(at + 2))) {
    buffer_.WriteWord(at + 2, static_cast<std::uint16_t>(x));
  }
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
    WalkXMajor({x0, y0, x1, y1}, record);
  } else {
    WalkYMajor({x0, y0, x1, y1}, record);
  }
}

void EdgeTable::DrawSpans() {
  for (std::int32_t i = 0; i < rows_; ++i) {
    const auto at = static_cast<std::size_t>(i * kEntryBytes);
    const auto minX = static_cast<std::int16_t>(buffer_.ReadWord(at));
    const auto maxX = static_cast<std::int16_t>(buffer_.ReadWord(at + 2));
    if (minX > maxX) continue;
    std::int32_t left = map_.UnzoomedX(minX);
    std::int32_t right = map_.UnzoomedX(maxX);
    if (left > kMaxX || right < 0) continue;
    left = std::max<std::int32_t>(left, 0);
    right = std::min<std::int32_t>(right, kMaxX);
    const std::int32_t row = map_.UnzoomedY(firstRow_ + i);
    if (row < 0 || row > kMaxY) continue;  // cannot happen for the rows kept; kept as a guard
    RasterLine(driver_, static_cast<std::int16_t>(left), static_cast<std::int16_t>(row),
               static_cast<std::int16_t>(right), static_cast<std::int16_t>(row));
  }
}

}  // namespace t2k
