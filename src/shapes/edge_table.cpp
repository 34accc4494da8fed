#include "shapes/edge_table.hpp"

#include <algorithm>

#include "base/fast_paths.hpp"
#include "raster/batches.hpp"
#include "raster/line_walk.hpp"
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

std::int16_t EdgeTable::Word(std::int32_t i, int half) const {
  return EdgeTable::Get16(EntryAt(buffer_.Data(), i) + 2u * static_cast<unsigned>(half));
}

void EdgeTable::SetWord(std::int32_t i, int half, std::int16_t value) {
  EdgeTable::Put16(EntryAt(buffer_.Data(), i) + 2u * static_cast<unsigned>(half), value);
}

void EdgeTable::Clear() {
  const Span cleared = Cleared();
  const auto minWord = static_cast<std::uint16_t>(cleared.minX);
  const auto maxWord = static_cast<std::uint16_t>(cleared.maxX);
  const std::uint8_t entry[kEntryBytes] = {
      static_cast<std::uint8_t>(minWord), static_cast<std::uint8_t>(minWord >> 8),
      static_cast<std::uint8_t>(maxWord), static_cast<std::uint8_t>(maxWord >> 8)};
  const BlockBytes bytes = buffer_.Data();
  const std::int32_t rows = rows_;
  for (std::int32_t i = 0; i < rows; ++i) EdgeTable::PutEntry(EntryAt(bytes, i), entry);
  lowest_ = rows_;
  highest_ = -1;
}

EdgeTable::Span EdgeTable::At(std::int32_t i) const {
  if (i < 0 || i >= rows_) return {1, 0};
  return {Word(i, 0), Word(i, 1)};
}

namespace {

// Every point of the segment, by Bresenham with ties to the major axis, handed to record(x, y);
// an x-major segment hands each row's run by its two ends (only the least and greatest x of a
// row can widen its entry, so the entries come out as from recording every point). Every row
// from the lower y to the higher one gets at least one point. `Short`: the segment spans fewer
// than 400 rows, so natively a y-major one takes each row's column from its exact quotient
// (WalkYMajorByQuotients, the same points with no branch on the error).
template <bool Short = false, class Record>
void WalkPoints(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, Record record) {
  const std::int32_t ax = x1 > x0 ? x1 - x0 : x0 - x1;
  const std::int32_t ay = y1 > y0 ? y1 - y0 : y0 - y1;
  if (ax == ay) {
    const std::int32_t step = x1 - x0 == y1 - y0 ? 1 : -1;
    if (y1 < y0) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    for (std::int32_t y = y0, x = x0; y <= y1; ++y, x += step) record(x, y);
  } else if (ax > ay) {
    WalkXMajorRuns({x0, y0, x1, y1}, [&](std::int32_t xa, std::int32_t xb, std::int32_t y) {
      record(xa, y);
      record(xb, y);
    });
  } else if (kNativeFastPaths && Short) {
    WalkYMajorByQuotients({x0, y0, x1, y1}, record);
  } else {
    WalkYMajor({x0, y0, x1, y1}, record);
  }
}

// A y-major edge (more rows than columns, so one point a row) that the table's rows cut: only
// the rows in the table are walked, with the points WalkYMajor gives them. From the low end the
// walk has taken n(k) = ceil((2 adx k - ady) / (2 ady)) column steps by row k, since its error
// 2 adx - ady + 2 adx k - 2 ady n(k) stays in (2 adx - 2 ady, 2 adx] (a step when it is above 0),
// so the walk starts at the table's first row with that column and error and steps as
// WalkYMajor steps. False, with nothing walked, for any other edge.
template <class Widen>
bool WalkYMajorInTable(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                       std::int32_t firstRow, std::int32_t rows, Widen widen, std::int32_t& lowest,
                       std::int32_t& highest) {
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const std::int32_t ady = y1 - y0;
  const std::int32_t adx = x1 > x0 ? x1 - x0 : x0 - x1;
  if (adx >= ady) return false;
  const std::int32_t from = std::max(y0, firstRow) - y0;  // rows k of the walk, 0..ady
  const std::int32_t to = std::min(y1, firstRow + rows - 1) - y0;
  if (from > to) return true;  // no row of the edge is in the table
  const std::int64_t ahead = 2 * std::int64_t{adx} * from - ady;
  const std::int64_t steps = ahead <= 0 ? 0 : (ahead + 2 * ady - 1) / (2 * ady);
  const std::int32_t step = x0 <= x1 ? 1 : -1;
  std::int32_t x = x0 + step * static_cast<std::int32_t>(steps);
  std::int64_t error = 2 * std::int64_t{adx} - ady + 2 * std::int64_t{adx} * from - 2 * ady * steps;
  const std::int32_t straight = 2 * adx;
  const std::int32_t diagonal = 2 * adx - 2 * ady;
  for (std::int32_t k = from;; ++k) {
    widen(y0 + k - firstRow, static_cast<std::int16_t>(x));
    if (k == to) break;
    if (error > 0) {
      x += step;
      error += diagonal;
    } else {
      error += straight;
    }
  }
  lowest = std::min(lowest, y0 + from - firstRow);
  highest = std::max(highest, y0 + to - firstRow);
  return true;
}

// The same for a shallow edge (more columns than rows): each row of the table the edge reaches
// gets the two ends of its run, as WalkXMajorRuns hands them. From the low x end the walk enters
// its row j at column step i(j) = floor((2 adx (j - 1) + adx) / (2 ady)) + 1 (i(0) = 0: the
// first step i with ceil((2 ady i - adx) / (2 adx)) = j rows taken), so the quotient is worked
// out once for the first row and carried from row to row, its numerator growing by 2 adx a row.
template <class Widen>
bool WalkXMajorInTable(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                       std::int32_t firstRow, std::int32_t rows, Widen widen, std::int32_t& lowest,
                       std::int32_t& highest) {
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const std::int32_t adx = x1 - x0;
  const std::int32_t ady = y1 > y0 ? y1 - y0 : y0 - y1;
  if (adx <= ady) return false;
  const std::int32_t step = y0 <= y1 ? 1 : -1;
  const std::int32_t lastRow = firstRow + rows - 1;
  // The runs j of the walk (row y0 + step j) that lie in the table, from..to.
  const std::int32_t from = step > 0 ? std::max(y0, firstRow) - y0 : y0 - std::min(y0, lastRow);
  const std::int32_t to = step > 0 ? std::min(y1, lastRow) - y0 : y0 - std::max(y1, firstRow);
  if (from > to) return true;  // no row of the edge is in the table
  const std::int64_t divisor = 2 * std::int64_t{ady};
  // Run j + 1's first step, as a quotient and remainder of 2 adx j + adx by 2 ady.
  std::int64_t quotient = 0;
  std::int64_t remainder = 0;
  const std::int64_t start = 2 * std::int64_t{adx} * from + adx;
  if (ady != 0) {
    quotient = start / divisor;
    remainder = start % divisor;
  }
  const std::int64_t gainQuotient = ady != 0 ? 2 * std::int64_t{adx} / divisor : 0;
  const std::int64_t gainRemainder = ady != 0 ? 2 * std::int64_t{adx} % divisor : 0;
  std::int32_t begin = 0;  // run j's first step: 0 for the first run
  if (from > 0) {
    const std::int64_t previous = 2 * std::int64_t{adx} * (from - 1) + adx;
    begin = static_cast<std::int32_t>(previous / divisor) + 1;
  }
  for (std::int32_t j = from; j <= to; ++j) {
    const std::int32_t end =
        j == ady ? adx : static_cast<std::int32_t>(quotient);  // the next run starts at end + 1
    const std::int32_t i = y0 + step * j - firstRow;
    widen(i, static_cast<std::int16_t>(x0 + begin));
    widen(i, static_cast<std::int16_t>(x0 + end));
    begin = end + 1;
    quotient += gainQuotient;
    remainder += gainRemainder;
    if (remainder >= divisor) {
      ++quotient;
      remainder -= divisor;
    }
  }
  const std::int32_t iFrom = y0 + step * from - firstRow;
  const std::int32_t iTo = y0 + step * to - firstRow;
  lowest = std::min({lowest, iFrom, iTo});
  highest = std::max({highest, iFrom, iTo});
  return true;
}

}  // namespace

// The walk counts in 32 bits, so an edge of any length ends after at most 65,536 points. Record
// is done with the table's bounds and bytes held in locals (the bytes it writes could otherwise
// be taken to alias them). When all the segment's rows are rows of the table, no point needs the
// row test, and the touched entries are its rows, every one of which gets a point.
void EdgeTable::WalkEdge(std::int16_t xa, std::int16_t ya, std::int16_t xb, std::int16_t yb) {
  const BlockBytes bytes = buffer_.Data();
  const std::int32_t firstRow = firstRow_;
  const std::int32_t rows = rows_;
  const auto widen = [bytes](std::int32_t i, std::int16_t x) {
    const BlockBytes entry = EntryAt(bytes, i);
    EdgeTable::Put16(entry, std::min(x, EdgeTable::Get16(entry)));
    EdgeTable::Put16(entry + 2, std::max(x, EdgeTable::Get16(entry + 2)));
  };
  const std::int32_t low = std::min(ya, yb) - firstRow;
  const std::int32_t high = std::max(ya, yb) - firstRow;
  if (kNativeFastPaths && low >= 0 && high < rows) {  // rows <= 400: a short segment
    WalkPoints<true>(xa, ya, xb, yb, [&](std::int32_t x, std::int32_t y) {
      widen(y - firstRow, static_cast<std::int16_t>(x));
    });
    lowest_ = std::min(lowest_, low);
    highest_ = std::max(highest_, high);
    return;
  }
  std::int32_t lowest = lowest_;
  std::int32_t highest = highest_;
  if (kNativeFastPaths &&
      (WalkYMajorInTable(xa, ya, xb, yb, firstRow, rows, widen, lowest, highest) ||
       WalkXMajorInTable(xa, ya, xb, yb, firstRow, rows, widen, lowest, highest))) {
    lowest_ = lowest;
    highest_ = highest;
    return;
  }
  WalkPoints(xa, ya, xb, yb, [&](std::int32_t x, std::int32_t y) {
    const std::int32_t i = static_cast<std::int16_t>(y) - firstRow;
    if (i < 0 || i >= rows) return;
    widen(i, static_cast<std::int16_t>(x));
    lowest = std::min(lowest, i);
    highest = std::max(highest, i);
  });
  lowest_ = lowest;
  highest_ = highest;
}

// Each row with a point, at the map's unzoomed placement, clamped to the screen's columns.
void EdgeTable::DrawSpans() {
  // The placement in locals: the frame bytes written could otherwise be taken to alias them.
  const std::int32_t toColumn = map_.UnzoomedX(0);
  const std::int32_t toRow = map_.UnzoomedY(firstRow_);
  const auto hasPoint = [](Span span) { return span.minX <= span.maxX; };
  RasterSpans(driver_, [&](auto put) {
    ForEachRow(hasPoint, [&](std::int32_t i, Span span) {
      std::int32_t left = span.minX + toColumn;
      std::int32_t right = span.maxX + toColumn;
      if (left > kMaxX || right < 0) return;
      left = std::max<std::int32_t>(left, 0);
      right = std::min<std::int32_t>(right, kMaxX);
      const std::int32_t row = toRow + i;
      if (row < 0 || row > kMaxY) return;  // cannot happen for the rows kept; kept as a guard
      put(row, left, right);
    });
  });
}

}  // namespace t2k
