// Points, solid lines and dashed lines. Callers must do clipping: every coordinate is on the
// screen here, and debug builds trap a caller that breaks that.
//
// Each entry reads combineOp once and runs the OR or the XOR instance of its body, so the mode is
// never tested inside a pixel loop.
#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>

#include "base/assert.hpp"
#include "raster/line_walk.hpp"
#include "raster/raster.hpp"
#include "raster/span.hpp"

namespace t2k {
namespace {

// Coordinates as the pixel loops use them. They are on the screen, so every difference and every
// error term below fits comfortably in an int.
using Ends = WalkEnds;

// n / (2a), for 0 <= n < 2^20 and 1 <= a <= 399. The real-mode image, which has no 64-bit
// multiply and no room for the table, takes the 386's own 32-bit division.
constexpr std::uint32_t DivideByTwice(std::uint32_t n, std::int32_t a) {
  if constexpr (!kNativeFastPaths) return n / (2 * static_cast<std::uint32_t>(a));
  return static_cast<std::uint32_t>(
      (std::uint64_t{n} * HalfReciprocal[static_cast<std::size_t>(a)]) >> kQuotientShift);
}
static_assert(DivideByTwice(1277, 1) == 638 && DivideByTwice(798, 399) == 1 &&
              DivideByTwice(797, 399) == 0 && DivideByTwice(510041, 399) == 639);

// Entry (k << 3) | first: the pixels first..first + k (k <= 7) of a byte and the next, as the
// pair LoadFramePair reads (the first byte low).
constexpr std::array<std::uint16_t, 64> MakeRunPairs() {
  std::array<std::uint16_t, 64> table{};
  for (unsigned k = 0; k < 8; ++k) {
    for (unsigned first = 0; first < 8; ++first) {
      const unsigned bits = ((0xFFFF8000u >> k) & 0xFFFFu) >> first;  // the run from bit 15 down
      table[(k << 3) | first] = static_cast<std::uint16_t>((bits >> 8) | ((bits & 0xFFu) << 8));
    }
  }
  return table;
}
constexpr std::array<std::uint16_t, 64> RunPairs = MakeRunPairs();
static_assert(RunPairs[0] == 0x0080 && RunPairs[(7 << 3) | 7] == 0xFE01);

// Entry (n << 3) | first for n = 1..8: RunPairs' mask of the n pixels from `first`, indexed by
// the run's length rather than its k = n - 1, so that a run's index is (end - start) * 8 + first.
constexpr std::array<std::uint16_t, 72> MakeRunPairsByLength() {
  std::array<std::uint16_t, 72> table{};
  for (unsigned i = 8; i < table.size(); ++i) table[i] = RunPairs[i - 8];
  return table;
}
constexpr std::array<std::uint16_t, 72> RunPairsByLength = MakeRunPairsByLength();

#if defined(T2K_REAL_MODE)
// For the image's row loop (realmode::CombineRunRows), by the same index: the first bit after
// the run, and how many bytes on it lies (0 or 1).
constexpr std::array<std::uint8_t, 64> MakeRunFirsts() {
  std::array<std::uint8_t, 64> table{};
  for (unsigned i = 0; i < 64; ++i) table[i] = static_cast<std::uint8_t>(((i & 7) + (i >> 3) + 1) & 7);
  return table;
}
constexpr std::array<std::uint16_t, 64> MakeRunCarries() {
  std::array<std::uint16_t, 64> table{};
  for (unsigned i = 0; i < 64; ++i) table[i] = static_cast<std::uint16_t>(((i & 7) + (i >> 3) + 1) >> 3);
  return table;
}
constexpr std::array<std::uint8_t, 64> RunFirsts = MakeRunFirsts();
constexpr std::array<std::uint16_t, 64> RunCarries = MakeRunCarries();
#endif

Ends Widen(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  return {x1, y1, x2, y2};
}

// The ends exchanged when `exchange` holds, with masks rather than a branch: which end comes first
// follows the line's direction, which no branch predictor learns.
Ends ExchangedWhen(bool exchange, Ends e) {
  const std::int32_t mask = -static_cast<std::int32_t>(exchange);
  const std::int32_t sx = (e.x1 ^ e.x2) & mask;
  const std::int32_t sy = (e.y1 ^ e.y2) & mask;
  return {e.x1 ^ sx, e.y1 ^ sy, e.x2 ^ sx, e.y2 ^ sy};
}

template <CombineOp Op>
void PlotPixel(FrameBytes frame, int x, int y, std::uint8_t pattern = 0xFF) {
  const auto ux = static_cast<unsigned>(x);
  Combine<Op>(frame[RowTable[static_cast<unsigned>(y)] + (ux >> 3)],
              static_cast<std::uint8_t>(BitMask[ux & 7] & pattern));
}

// Pixels y1..y2 of one column, y1 <= y2: one mask, 80 bytes apart.
template <CombineOp Op>
void Column(FrameBytes frame, int x, int y1, int y2) {
  const PixelPosition at =
      PixelAddress(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y1));
  const std::uint8_t mask = BitMask[at.k];
  std::size_t offset = at.offset;
  for (int count = y2 - y1 + 1; count != 0; --count, offset += kRowBytes) {
    Combine<Op>(frame[offset], mask);
  }
}

// An exact 45-degree line, walked by the bit index instead of an error term: each pixel is one
// row down and one bit left or right of the one before.
template <CombineOp Op>
void Diagonal(FrameBytes frame, Ends e) {
  if (e.y2 < e.y1) e = {e.x2, e.y2, e.x1, e.y1};  // run downwards
  const bool right = e.x2 > e.x1;
  const PixelPosition at =
      PixelAddress(static_cast<std::uint16_t>(e.x1), static_cast<std::uint16_t>(e.y1));
  std::size_t offset = at.offset;
  unsigned bit = at.k;
  for (int count = e.y2 - e.y1 + 1; count != 0; --count) {
    Combine<Op>(frame[offset], BitMask[bit]);
    offset += kRowBytes;
    if (right) {
      bit = (bit + 1) & 7;
      if (bit == 0) ++offset;  // crossed into the next byte
    } else {
      bit = (bit - 1) & 7;
      if (bit == 7) --offset;  // crossed into the byte before
    }
  }
}

// Pixels x1..x2 of a row, those in the columns `columns` keeps (the same byte for every byte): the
// bits of CombineSpan's masks that `columns` has, a byte at a time where the span passes eight
// bytes.
template <CombineOp Op>
void CombineMaskedSpan(FrameByte* row, unsigned x1, unsigned x2, std::uint8_t columns) {
  const unsigned b1 = x1 >> 3;
  const unsigned b2 = x2 >> 3;
  if (b2 - b1 <= 7 && b1 <= kRowBytes - 8u) {
    const std::uint64_t mask = (~std::uint64_t{0} >> (x1 & 7)) &
                               (~std::uint64_t{0} << (63 - (x2 - (x1 & ~7u)))) &
                               (0x0101010101010101u * columns);
    StoreFrameWord(row + b1, Combined<Op>(LoadFrameWord(row + b1), mask));
    return;
  }
  for (unsigned b = b1; b <= b2; ++b) {
    const unsigned first = b == b1 ? LeftMask[x1 & 7] : 0xFFu;
    const unsigned last = b == b2 ? RightMask[x2 & 7] : 0xFFu;
    Combine<Op>(row[b], static_cast<std::uint8_t>(first & last & columns));
  }
}

// The x-major walk of WalkXMajor, one row's run of pixels at a time instead of one pixel: the runs
// of XMajorRunSteps (line_walk.hpp), whose quotients are multiplies by HalfReciprocal here. A run
// is combined with the masks of its bytes: the same bits as one pixel at a time, each once, so OR
// and XOR give what the walk gives.
//
// The last run of an x-major line, from x to x2 (at most 15 pixels from x's byte), with its
// byte and the next written on their own: the run may end in the row's last byte.
template <CombineOp Op>
void CombineLastRun(FrameByte* row, unsigned x, unsigned x2, std::uint16_t columnPair) {
  const unsigned b = x >> 3;
  const unsigned stop = x2 - (x & ~7u);  // the last run's last pixel in the window, 0..14
  const unsigned m = (0xFFFFu >> (x & 7)) & (0xFFFF8000u >> stop) & columnPair;
  Combine<Op>(row[b], static_cast<std::uint8_t>(m >> 8));
  if (b != kRowBytes - 1) Combine<Op>(row[b + 1], static_cast<std::uint8_t>(m));
}

// The runs of XMajorRuns when Q < 8, natively, with each run's start worked out on its own as
// YMajorQuotients works out its columns: the walk's point j (column x1 + j) lies m(j) =
// floor((2 ady j + adx - 1) / (2 adx)) rows on, so row i >= 1 starts at the first j with
// m(j) >= i, j = ceil((2 adx i - adx + 1) / (2 ady)) = floor((2 adx i + 2 ady - adx) / (2 ady)).
// The numerators stay below 2^20, so the multiply by HalfReciprocal[ady] gives the floor exactly,
// and its product is carried from row to row. A row's run ends where the next begins, and no run
// has more than 8 pixels: the first floor(adx / (2 ady)) + 1 <= Q / 2 + 1, the others Q or Q + 1.
// False, drawing nothing, when Q >= 8. The ends come ordered, x1 < x2, and ady >= 1.
template <CombineOp Op>
[[gnu::always_inline]] inline bool ShortRunsByQuotients(FrameBytes frame, Ends e, std::int32_t adx,
                                                        std::int32_t ady,
                                                        std::uint16_t columnPair) {
  const std::uint64_t r = HalfReciprocal[static_cast<std::size_t>(ady)];
  const std::uint64_t increment = 2 * static_cast<std::uint64_t>(adx) * r;
  if ((increment >> kQuotientShift) >= 8) return false;  // Q, as DivideByTwice(2 adx, ady)
  const std::ptrdiff_t rowStep = e.y1 <= e.y2 ? kRowBytes : -std::ptrdiff_t{kRowBytes};
  FrameByte* row = frame.data() + RowTable[static_cast<unsigned>(e.y1)];
  const FrameByte* const lastRow = row + static_cast<std::ptrdiff_t>(ady) * rowStep;
  auto x = static_cast<unsigned>(e.x1);
  const auto x2 = static_cast<unsigned>(e.x2);
  // Row 1's start in the high bits.
  std::uint64_t product =
      (std::uint64_t{x} << kQuotientShift) + static_cast<std::uint64_t>(adx + 2 * ady) * r;
  // As in XMajorRuns: a pair of bytes a run, its byte alone in the row's last byte.
  const auto runs = [&](auto reachesLastByte) __attribute__((always_inline)) {
#pragma GCC unroll 2
    do {
      const auto next = static_cast<unsigned>(product >> kQuotientShift);
      const unsigned b = x >> 3;
      const auto m = static_cast<std::uint16_t>(RunPairsByLength[((next - x) << 3) + (x & 7)] &
                                                columnPair);
      if (decltype(reachesLastByte)::value && b == kRowBytes - 1) {
        Combine<Op>(row[b], static_cast<std::uint8_t>(m));
      } else {
        StoreFramePair(row + b, Combined<Op>(LoadFramePair(row + b), m));
      }
      x = next;
      row += rowStep;
      product += increment;
    } while (row != lastRow);
  };
  if ((x2 >> 3) == kRowBytes - 1) {
    runs(std::true_type{});
  } else {
    runs(std::false_type{});
  }
  CombineLastRun<Op>(row, x, x2, columnPair);
  return true;
}

// `columns`, the same byte for every byte of the row, keeps only some of the runs' pixels: the
// dashed line's, whose pattern repeats every 4 columns from its low end, so every 8 as well.
template <CombineOp Op, bool Dashed = false>
void XMajorRuns(FrameBytes frame, Ends e, std::uint8_t columns = 0xFF) {
  if constexpr (!Dashed) columns = 0xFF;
  if constexpr (kNativeFastPaths) {
    e = ExchangedWhen(e.x1 > e.x2, e);
  } else if (e.x1 > e.x2) {
    e = {e.x2, e.y2, e.x1, e.y1};
  }
  const std::int32_t adx = e.x2 - e.x1;
  const std::int32_t ady = WalkAbs(e.y2 - e.y1);
  if constexpr (kNativeFastPaths) {
    if (ShortRunsByQuotients<Op>(frame, e, adx, ady,
                                 static_cast<std::uint16_t>(columns * 0x0101u))) {
      return;
    }
  }
  XMajorRunSteps steps(adx, ady, [ady](std::uint32_t n) { return DivideByTwice(n, ady); });
  const std::int32_t q = steps.Quotient();
  const std::ptrdiff_t rowStep = e.y1 <= e.y2 ? kRowBytes : -std::ptrdiff_t{kRowBytes};
  FrameByte* row = frame.data() + RowTable[static_cast<unsigned>(e.y1)];
  auto x = static_cast<unsigned>(e.x1);
  const auto x2 = static_cast<unsigned>(e.x2);
  // The walk steps a row ady times, so it has ady + 1 rows: the first ady runs end where the
  // walk steps down, before x2, and need no clamp; the last one ends at x2. The step is inlined
  // where it is used, also in the image built for size, so that the walk's state stays in
  // registers rather than behind a closure.
  const auto next = [&]() __attribute__((always_inline)) {
    x += static_cast<unsigned>(steps.Extra()) + 1;
    row += rowStep;
    steps.NextRow();
  };
  const auto columnPair = static_cast<std::uint16_t>(columns * 0x0101u);
  if (!kNativeFastPaths && q < 8) {
    // Runs of at most 8 pixels (k <= q), so each lies in one byte or two: RunPairs' mask for the
    // run's length and first bit over the run's byte and the next, read and written as one pair.
    // The second byte's half of the mask may be empty (a zero mask changes nothing). In a row's
    // last byte the next byte would be the next row's (or past the frame buffer at the screen's
    // last byte), so there the run is its one byte; only a line that reaches that byte has one.
    const auto runs = [&](auto reachesLastByte) {
      // ady >= 1 rows here (a row is drawn as a span): the loop ends at the last row's start.
      const FrameByte* const lastRow = row + static_cast<std::ptrdiff_t>(ady) * rowStep;
#if !defined(T2K_REAL_MODE)  // two runs a pass natively; the image keeps the loop short
#pragma GCC unroll 2
#endif
      do {
        const unsigned b = x >> 3;
        const auto m = static_cast<std::uint16_t>(
            RunPairs[(static_cast<unsigned>(steps.Extra()) << 3) | (x & 7)] & columnPair);
        if (decltype(reachesLastByte)::value && b == kRowBytes - 1) {
          Combine<Op>(row[b], static_cast<std::uint8_t>(m));
        } else {
          StoreFramePair(row + b, Combined<Op>(LoadFramePair(row + b), m));
        }
        next();
      } while (row != lastRow);
    };
    if ((x2 >> 3) == kRowBytes - 1) {
      runs(std::true_type{});
    } else {
#if defined(T2K_REAL_MODE)
      // The same rows with the walk's state in registers: the run's byte and first bit, its k and
      // d, as NextRow steps them.
      std::uint32_t index = (static_cast<std::uint32_t>(steps.Extra()) << 3) | (x & 7);
      FrameByte* const end =
          realmode::CombineRunRows<Op == CombineOp::Xor, RunPairs, RunCarries, RunFirsts>(
              row + (x >> 3), index, static_cast<std::uint16_t>(ady),
              static_cast<std::int16_t>(rowStep), static_cast<std::int16_t>(steps.Error()),
              {static_cast<std::uint8_t>((q - 1) << 3), static_cast<std::int16_t>(steps.ShortGain())},
              {static_cast<std::uint8_t>(q << 3), static_cast<std::int16_t>(steps.LongGain())});
      row = frame.data() + RowTable[static_cast<unsigned>(e.y2)];
      x = static_cast<unsigned>(end - row) * 8 + (index & 7);
#else
      runs(std::false_type{});
#endif
    }
    CombineLastRun<Op>(row, x, x2, columnPair);
    return;
  }
  // Longer runs: the span writer, a run within eight bytes as one 64-bit mask.
  const auto span = [&](unsigned from, unsigned to) {
    if (!Dashed) {
      CombineSpan<Op>(row, from, to);
    } else {
      CombineMaskedSpan<Op>(row, from, to, columns);
    }
  };
  for (std::int32_t rows = ady; rows != 0; --rows) {
    span(x, x + static_cast<unsigned>(steps.Extra()));
    next();
  }
  span(x, x2);
}

// The y-major walk of WalkYMajor with each pixel's column from its quotient (YMajorProduct): the
// pixels are the walk's, each once, in the same rows. A line running left takes its column
// x1 - m(i) from the value (x1 << 40) + 2^40 - 1 - P, P the carried product, which falls by the
// same amount each row: floor(((x1 << 40) + 2^40 - 1 - P) / 2^40) = x1 - floor(P / 2^40) for any
// integer P, so its high bits are that column exactly. Both directions are then one loop.
struct YMajorColumns {
  std::uint64_t product;  // the column in the bits from kQuotientShift up
  std::uint64_t step;     // added each row, modulo 2^64
  FrameByte* row;         // the low end's row
  FrameByte* end;         // the row after the high end's
};

// Ends in either order, adx < ady, adx >= 1; the direction is taken with masks.
[[gnu::always_inline]] inline YMajorColumns ColumnsOf(FrameBytes frame, Ends e) {
  e = ExchangedWhen(e.y1 > e.y2, e);
  const std::int32_t ady = e.y2 - e.y1;
  const YMajorProduct m = YMajorProductOf(WalkAbs(e.x2 - e.x1), ady);
  const std::uint64_t left = 0 - static_cast<std::uint64_t>(e.x1 > e.x2);  // all ones: leftward
  FrameByte* const row = frame.data() + RowTable[static_cast<unsigned>(e.y1)];
  // (first ^ left) + 2^40 is 2^40 - 1 - first for a leftward line; (increment ^ left) - left is
  // -increment.
  return {(static_cast<std::uint64_t>(e.x1) << kQuotientShift) + (m.first ^ left) +
              (left & (std::uint64_t{1} << kQuotientShift)),
          (m.increment ^ left) - left, row, row + static_cast<std::ptrdiff_t>(ady + 1) * kRowBytes};
}

// Dashed keeps rows 0 and 1 of every 4 from the low end, the dashed line's pixels: a pass a pair
// of rows, the last pair's second row (past the line when its row count is 1 mod 4) combined
// with an empty mask into the first's byte, so the pair needs no test.
template <CombineOp Op, bool Dashed = false>
void YMajorQuotients(FrameBytes frame, Ends e) {
  YMajorColumns c = ColumnsOf(frame, e);
  if constexpr (Dashed) {
    const auto plot = [](FrameByte* row, std::uint64_t product, std::uint8_t keep) {
      const auto x = static_cast<unsigned>(product >> kQuotientShift);
      Combine<Op>(row[x >> 3], static_cast<std::uint8_t>(BitMask[x & 7] & keep));
    };
    const auto rows = static_cast<std::size_t>(c.end - c.row) / kRowBytes;  // ady + 1 >= 3
    const std::uint64_t pairStep = 4 * c.step;
    for (std::size_t pairs = (rows - 1) >> 2; pairs != 0; --pairs) {
      plot(c.row, c.product, 0xFF);
      plot(c.row + kRowBytes, c.product + c.step, 0xFF);
      c.row += 4 * kRowBytes;
      c.product += pairStep;
    }
    // The last pair, rows - 4 * ((rows - 1) / 4) = 1..4 rows from the line's end.
    const bool single = (rows & 3) == 1;
    plot(c.row, c.product, 0xFF);
    plot(c.row + (single ? 0 : kRowBytes), single ? c.product : c.product + c.step,
         static_cast<std::uint8_t>(single ? 0 : 0xFF));
  } else {
#pragma GCC unroll 4
    for (; c.row != c.end; c.row += kRowBytes, c.product += c.step) {
      const auto x = static_cast<unsigned>(c.product >> kQuotientShift);
      Combine<Op>(c.row[x >> 3], BitMask[x & 7]);
    }
  }
}

// Bold lines: the line and its copies moved one pixel to either side of its major axis, as one
// walk. The copies share no pixel with the line or each other (each has one pixel per row, or
// per column, and they are a pixel apart across it), so each row's pixels of the three are
// combined once, as one mask: OR and XOR give what three lines give, in any order.

// The integer whose bytes in LoadFrameQuad's order are those of `bits` from its top byte down:
// a mask written with the leftmost pixel in bit 31, as four frame bytes.
constexpr std::uint32_t QuadOf(std::uint32_t bits) {
  return (bits >> 24) | ((bits >> 8) & 0xFF00u) | ((bits << 8) & 0xFF0000u) | (bits << 24);
}

// Entry ((n - 1) << 3) | first for n = 1..24: the pixels first..first + n - 1 of four bytes.
constexpr int kQuadRunMax = 24;
using RunQuadTable = std::array<std::uint32_t, std::size_t{kQuadRunMax} * 8>;
constexpr RunQuadTable MakeRunQuads() {
  RunQuadTable table{};
  for (unsigned n = 1; n <= kQuadRunMax; ++n) {
    for (unsigned first = 0; first < 8; ++first) {
      table[((n - 1) << 3) | first] = QuadOf((0xFFFFFFFFu << (32 - n)) >> first);
    }
  }
  return table;
}
constexpr RunQuadTable RunQuads = MakeRunQuads();
static_assert(RunQuads[0] == 0x80 && RunQuads[(23 << 3) | 7] == 0xFEFFFF01u);

// Entry k: pixel k of the second of four bytes with its neighbours left and right.
constexpr std::array<std::uint32_t, 8> MakeTripleQuads() {
  std::array<std::uint32_t, 8> table{};
  for (unsigned k = 0; k < 8; ++k) table[k] = QuadOf(0xE0000000u >> (7 + k));
  return table;
}
constexpr std::array<std::uint32_t, 8> TripleQuads = MakeTripleQuads();
static_assert(TripleQuads[0] == 0xC001u && TripleQuads[7] == 0x800300u);

// An x-major bold line: the runs of the line with its copies one row up and one down. With the
// walk's rows 0..ady and the run of row j starting at column P(j) (the start ShortRunsByQuotients
// works out, and x2 + 1 from row ady + 1 on), screen row j (-1..ady + 1, counted from y1 in the
// walk's direction) holds the line's run j and the copies' runs j - 1 and j + 1, those that
// exist: the columns P(max(j - 1, 0)) to P(j + 2) - 1, one span. The quotient past row ady is at
// least x2 + 1 (the walk runs on its last row at least to x2), so it is held there. Runs of up to
// 8 pixels (Q < 8) make spans of up to 24, one RunQuads mask over the span's first byte and the
// three after it (inside the row up to byte 76; from byte 77 on, the span writer).
template <CombineOp Op>
void XMajorTriple(FrameBytes frame, Ends e) {
  e = ExchangedWhen(e.x1 > e.x2, e);
  const std::int32_t adx = e.x2 - e.x1;
  const std::int32_t ady = WalkAbs(e.y2 - e.y1);
  const std::uint64_t r = HalfReciprocal[static_cast<std::size_t>(ady)];
  const std::uint64_t increment = 2 * static_cast<std::uint64_t>(adx) * r;
  // Row 1's start in the high bits.
  std::uint64_t product = (static_cast<std::uint64_t>(e.x1) << kQuotientShift) +
                          static_cast<std::uint64_t>(adx + 2 * ady) * r;
  const std::ptrdiff_t rowStep = e.y1 <= e.y2 ? kRowBytes : -std::ptrdiff_t{kRowBytes};
  FrameByte* row = frame.data() + RowTable[static_cast<unsigned>(e.y1)] - rowStep;
  const auto stop = static_cast<unsigned>(e.x2) + 1;
  const auto next = [&]() __attribute__((always_inline)) {
    const auto n = std::min(static_cast<unsigned>(product >> kQuotientShift), stop);
    product += increment;
    return n;
  };
  const auto rows = [&](auto span) __attribute__((always_inline)) {
    unsigned p0 = static_cast<unsigned>(e.x1);  // P(j - 1), or P(0) up to row 1
    unsigned p1 = next();                       // P(j)
    span(p0, p1);                               // row -1: the lower copy's run 0
    row += rowStep;
    unsigned p2 = next();  // P(j + 1)
    span(p0, p2);          // row 0: runs 0 and 1
    row += rowStep;
#pragma GCC unroll 3
    for (std::int32_t j = ady + 1; j != 0; --j) {  // rows 1..ady + 1
      const unsigned p3 = next();
      span(p0, p3);
      row += rowStep;
      p0 = p1;
      p1 = p2;
      p2 = p3;
    }
  };
  if ((increment >> kQuotientShift) < 8) {  // Q < 8
    // Spans start at x2 at the latest, so a line that ends left of byte 77 needs no test.
    const auto quads = [&](auto nearRowEnd) __attribute__((always_inline)) {
      rows([&](unsigned from, unsigned to) __attribute__((always_inline)) {
        const unsigned b = from >> 3;
        if (!decltype(nearRowEnd)::value || b <= kRowBytes - 4u) {
          T2K_ASSERT(to - from <= kQuadRunMax);
          const std::uint32_t m = RunQuads[((to - from - 1) << 3) | (from & 7)];
          StoreFrameQuad(row + b, Combined<Op>(LoadFrameQuad(row + b), m));
        } else {
          CombineSpan<Op>(row, from, to - 1);
        }
      });
    };
    if ((static_cast<unsigned>(e.x2) >> 3) <= kRowBytes - 4u) {
      quads(std::false_type{});
    } else {
      quads(std::true_type{});
    }
  } else {
    rows([&](unsigned from, unsigned to) { CombineSpan<Op>(row, from, to - 1); });
  }
}

// A y-major bold line: each row's pixel and its neighbours left and right, one TripleQuads mask
// over the four bytes from the one before the pixel's (inside the row while the pixel's byte is
// 1..77; at the row's ends, three pixels on their own). The columns are YMajorQuotients'.
template <CombineOp Op>
void YMajorTriple(FrameBytes frame, Ends e) {
  YMajorColumns c = ColumnsOf(frame, e);
  // The columns lie between x1 and x2, so a line whose ends' bytes are both 1..77 needs no test.
  const auto walk = [&](auto nearRowEnds) __attribute__((always_inline)) {
#pragma GCC unroll 2
    for (; c.row != c.end; c.row += kRowBytes, c.product += c.step) {
      const auto x = static_cast<unsigned>(c.product >> kQuotientShift);
      const unsigned b = x >> 3;
      if (!decltype(nearRowEnds)::value || b - 1 <= kRowBytes - 4u) {
        FrameByte* const at = c.row + (b - 1);
        StoreFrameQuad(at, Combined<Op>(LoadFrameQuad(at), TripleQuads[x & 7]));
      } else {
        Combine<Op>(c.row[(x - 1) >> 3], BitMask[(x - 1) & 7]);
        Combine<Op>(c.row[b], BitMask[x & 7]);
        Combine<Op>(c.row[(x + 1) >> 3], BitMask[(x + 1) & 7]);
      }
    }
  };
  const auto inner = [](std::int32_t x) {
    return (static_cast<unsigned>(x) >> 3) - 1 <= kRowBytes - 4u;
  };
  if (inner(e.x1) && inner(e.x2)) {
    walk(std::false_type{});
  } else {
    walk(std::true_type{});
  }
}

template <CombineOp Op>
void Line(FrameBytes frame, Ends e) {
  if (e.y1 == e.y2) {
    const PixelPosition at =
        PixelAddress(static_cast<std::uint16_t>(e.x1), static_cast<std::uint16_t>(e.y1));
    WriteSpan<CombineWriter<Op>>(frame, at.offset, static_cast<unsigned>(e.x1),
                                 static_cast<unsigned>(e.x2));
    return;
  }
  if (e.x1 == e.x2) {
    Column<Op>(frame, e.x1, e.y1, e.y2);
    return;
  }
  const int adx = WalkAbs(e.x2 - e.x1);
  const int ady = WalkAbs(e.y2 - e.y1);
  const auto plot = [frame](int x, int y) { PlotPixel<Op>(frame, x, y); };
  if (adx == ady) {
    Diagonal<Op>(frame, e);
  } else if (adx > ady) {
    if constexpr (kFastPaths) {
      XMajorRuns<Op>(frame, e);
    } else {
      WalkXMajor(e, plot);
    }
  } else if constexpr (kNativeFastPaths) {  // a 64-bit product a row
    YMajorQuotients<Op>(frame, e);
  } else {
    WalkYMajor(e, plot);
  }
}

// Column c of a byte (its most significant bit column 0) is drawn by an x-major dashed line whose
// low end has x & 3 = p when (c - p) & 3 < 2: pixel i of its walk is column low x + i.
constexpr std::array<std::uint8_t, 4> DashColumns = {0xCC, 0x66, 0x33, 0x99};

// Ties, the exact diagonal and the single point included, go to the x-major walk. The phase starts
// at 0 on every call, so the low end always begins with a drawn pair. The fast paths are the solid
// line's with the pattern as a mask: an x-major walk has one pixel per column, pixel i in column
// low x + i, so its pixels are the runs' pixels in the columns DashColumns keeps; a y-major walk
// has one per row, pixel i on row low y + i. Ties, rows and columns take the walk.
template <CombineOp Op>
void DashedLine(FrameBytes frame, Ends e) {
  if constexpr (kNativeFastPaths) {
    const int adx = WalkAbs(e.x2 - e.x1);
    const int ady = WalkAbs(e.y2 - e.y1);
    if (adx > ady && ady >= 1) {
      const auto low = static_cast<unsigned>(std::min(e.x1, e.x2));
      XMajorRuns<Op, true>(frame, e, DashColumns[low & 3]);
      return;
    }
    if (ady > adx && adx >= 1) {
      YMajorQuotients<Op, true>(frame, e);
      return;
    }
  }
  unsigned phase = 0;
  const auto plot = [frame, &phase](int x, int y) {
    PlotPixel<Op>(frame, x, y, DashPattern[phase]);
    phase = (phase + 1) & 3;
  };
  if (WalkAbs(e.x2 - e.x1) >= WalkAbs(e.y2 - e.y1)) {
    WalkXMajor(e, plot);
  } else {
    WalkYMajor(e, plot);
  }
}

}  // namespace

void RasterPoint(Driver& driver, std::int16_t x, std::int16_t y) {
  T2K_ASSERT(OnScreen(x, y));
  const PixelPosition at =
      PixelAddress(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
  FrameByte& byte = driver.FrameBuffer()[at.offset];
  WithCombineOp(driver.state.combineOp,
                [&](auto op) { Combine<decltype(op)::value>(byte, BitMask[at.k]); });
}

void RasterLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                std::int16_t y2) {
  T2K_ASSERT(OnScreen(x1, y1) && OnScreen(x2, y2));
  T2K_ASSERT(y1 != y2 || x1 <= x2);  // rows come left to right
  T2K_ASSERT(x1 != x2 || y1 <= y2);  // columns come top to bottom
  const FrameBytes frame = driver.FrameBuffer();
  const Ends ends = Widen(x1, y1, x2, y2);
  WithCombineOp(driver.state.combineOp,
                [&](auto op) { Line<decltype(op)::value>(frame, ends); });
}

void RasterLineTriple(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                      std::int16_t y2) {
  const Ends ends = Widen(x1, y1, x2, y2);
  const bool xMajor = WalkAbs(ends.x2 - ends.x1) > WalkAbs(ends.y2 - ends.y1);
  T2K_ASSERT(x1 != x2 && y1 != y2 && WalkAbs(ends.x2 - ends.x1) != WalkAbs(ends.y2 - ends.y1));
  T2K_ASSERT(OnScreen(x1, y1) && OnScreen(x2, y2));
  T2K_ASSERT(xMajor ? std::min(y1, y2) >= 1 && std::max(y1, y2) <= kMaxY - 1
                    : std::min(x1, x2) >= 1 && std::max(x1, x2) <= kMaxX - 1);
  WithCombineOp(driver.state.combineOp, [&](auto op) {
    if constexpr (kNativeFastPaths) {
      if (xMajor) {
        XMajorTriple<decltype(op)::value>(driver.FrameBuffer(), ends);
      } else {
        YMajorTriple<decltype(op)::value>(driver.FrameBuffer(), ends);
      }
    } else {
      const int ox = xMajor ? 0 : 1;
      const int oy = xMajor ? 1 : 0;
      for (const int side : {-1, 1, 0}) {
        Line<decltype(op)::value>(driver.FrameBuffer(), {ends.x1 + side * ox, ends.y1 + side * oy,
                                                         ends.x2 + side * ox, ends.y2 + side * oy});
      }
    }
  });
}

void RasterDashedLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                      std::int16_t y2) {
  T2K_ASSERT(OnScreen(x1, y1) && OnScreen(x2, y2));
  const Ends ends = Widen(x1, y1, x2, y2);
  WithCombineOp(driver.state.combineOp,
                [&](auto op) { DashedLine<decltype(op)::value>(driver.FrameBuffer(), ends); });
}

}  // namespace t2k
