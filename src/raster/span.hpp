// The combine step and the one span writer that rows of lines, boxes and shapes share.
//
// Call tree:
//   RasterLine (row path, long x-major runs) -> CombineSpan<Op> -> WritePlanned<CombineWriter<Op>>
//   RasterSpans (each row) -----------------> CombineSpan<Op>
//   RasterSpanPairs (each pair of rows) -----> CombineSpanPair<Op> -> WritePlanned twice
//   RasterFillBox (each row) ---------------> WritePlanned<CombineWriter<Op>>
//   RasterClearBox (each row) --------------> WritePlanned<ClearWriter>
//   RasterInvertBox (each row) -------------> WritePlanned<InvertWriter>
// Op is the CombineOp, resolved once per primitive call by the primitive's entry (WithCombineOp).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/fast_paths.hpp"
#include "raster/tables.hpp"
#include "t2kdrv/driver_state.hpp"

namespace t2k {

// OR sets the mask's bits, XOR toggles them; a zero mask leaves the value as it was in both
// modes. The one combine step, on a byte or on several frame bytes read as one wider value.
template <CombineOp Op, class Bits>
constexpr Bits Combined(Bits value, Bits mask) {
  if constexpr (Op == CombineOp::Xor) {
    return static_cast<Bits>(value ^ mask);
  } else {
    return static_cast<Bits>(value | mask);
  }
}

template <CombineOp Op>
inline void Combine(FrameByte& byte, std::uint8_t mask) {
  byte = Combined<Op, std::uint8_t>(byte, mask);
}

// Resolves the write mode once and runs `body` with it as a compile-time constant: body(op) with
// decltype(op)::value the CombineOp, so the OR and the XOR instance of a pixel loop are each
// compiled without a mode test inside.
template <class Body>
inline void WithCombineOp(CombineOp mode, Body&& body) {
  if (mode == CombineOp::Xor) {
    body(std::integral_constant<CombineOp, CombineOp::Xor>{});
  } else {
    body(std::integral_constant<CombineOp, CombineOp::Or>{});
  }
}

// The multi-byte frame access, in one place. Natively a run or a word is a few wide loads and
// stores; the real-mode image fills and inverts runs with the platform's string instructions,
// takes a pair of bytes as one word, and builds the 64-bit words (used only by the native fast
// paths) byte by byte: the same bytes, the same values.
#if defined(T2K_REAL_MODE)
inline void StoreRun(FrameByte* p, std::size_t n, std::uint8_t v) { FillFrameBytes(p, v, n); }

inline void InvertRun(FrameByte* p, std::size_t n) { InvertFrameBytes(p, n); }

// Eight frame bytes from p as one value, the leftmost byte highest, and back.
inline std::uint64_t LoadFrameWord(const FrameByte* p) {
  std::uint64_t w = 0;
  for (unsigned i = 0; i < 8; ++i) w = (w << 8) | p[i];
  return w;
}
inline void StoreFrameWord(FrameByte* p, std::uint64_t w) {
  for (unsigned i = 8; i != 0; --i, w >>= 8) p[i - 1] = static_cast<std::uint8_t>(w);
}

// Two frame bytes from p as one value in memory order (p[0] the low byte), and back.
inline std::uint16_t LoadFramePair(const FrameByte* p) {
  return *reinterpret_cast<const FrameWord*>(p);
}
inline void StoreFramePair(FrameByte* p, std::uint16_t w) { *reinterpret_cast<FrameWord*>(p) = w; }

// Four frame bytes from p as one value in memory order (p[0] the low byte), and back.
inline std::uint32_t LoadFrameQuad(const FrameByte* p) {
  std::uint32_t w = 0;
  for (unsigned i = 4; i != 0; --i) w = (w << 8) | p[i - 1];
  return w;
}
inline void StoreFrameQuad(FrameByte* p, std::uint32_t w) {
  for (unsigned i = 0; i < 4; ++i, w >>= 8) p[i] = static_cast<std::uint8_t>(w);
}
#else
// Runs of whole bytes, written a word at a time. Each equals the byte-by-byte loop it replaces:
// storing v into n bytes is n single stores, and XOR with FFh commutes with grouping the bytes
// into words, since every bit of every byte is toggled alike.
inline void StoreRun(FrameByte* p, std::size_t n, std::uint8_t v) {
  if (n >= 32) {
    __builtin_memset(p, v, n);
    return;
  }
  // Short runs as a few word stores, the ones from the run's end overlapping those from its
  // start: a byte stored twice with the same value holds that value, as once. A run of 8 to 31
  // bytes is two or four 8-byte stores, with no loop whose exit follows the run's length.
  const std::uint64_t word = 0x0101010101010101u * v;
  if (n >= 8) {
    if (n > 16) {
      __builtin_memcpy(p + 8, &word, 8);
      __builtin_memcpy(p + n - 16, &word, 8);
    }
    __builtin_memcpy(p, &word, 8);
    __builtin_memcpy(p + n - 8, &word, 8);
  } else if (n >= 4) {
    __builtin_memcpy(p, &word, 4);
    __builtin_memcpy(p + n - 4, &word, 4);
  } else if (n >= 2) {
    __builtin_memcpy(p, &word, 2);
    __builtin_memcpy(p + n - 2, &word, 2);
  } else if (n == 1) {
    *p = v;
  }
}

// n bytes from p inverted (XOR FFh), a word at a time. Long runs (a full-screen XOR fill or
// InvertRect) go to the out-of-line InvertLongRun, which the build may compile for the widest
// vector unit the processor has.
void InvertLongRun(FrameByte* p, std::size_t n);

inline void InvertRun(FrameByte* p, std::size_t n) {
  if (n >= 256) {
    InvertLongRun(p, n);
    return;
  }
  for (; n >= 8; n -= 8, p += 8) {
    std::uint64_t w;
    __builtin_memcpy(&w, p, 8);
    w = ~w;
    __builtin_memcpy(p, &w, 8);
  }
  for (; n != 0; --n, ++p) *p = static_cast<std::uint8_t>(~*p);
}

// Eight frame bytes from p as one value, the leftmost byte highest, and back.
inline std::uint64_t LoadFrameWord(const FrameByte* p) {
  std::uint64_t w;
  __builtin_memcpy(&w, p, 8);
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
  return w;
}
inline void StoreFrameWord(FrameByte* p, std::uint64_t w) {
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
  __builtin_memcpy(p, &w, 8);
}

// Two frame bytes from p as one value in memory order (p[0] the low byte), and back.
inline std::uint16_t LoadFramePair(const FrameByte* p) {
  std::uint16_t w;
  __builtin_memcpy(&w, p, 2);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap16(w);
  return w;
}
inline void StoreFramePair(FrameByte* p, std::uint16_t w) {
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap16(w);
  __builtin_memcpy(p, &w, 2);
}

// Four frame bytes from p as one value in memory order (p[0] the low byte), and back.
inline std::uint32_t LoadFrameQuad(const FrameByte* p) {
  std::uint32_t w;
  __builtin_memcpy(&w, p, 4);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
  return w;
}
inline void StoreFrameQuad(FrameByte* p, std::uint32_t w) {
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
  __builtin_memcpy(p, &w, 4);
}
#endif

// A byte g placed k = 1..7 pixels right of its byte boundary, as the pair of its byte and the
// next (LoadFramePair's order, the first byte low): g >> k in the first, its low k bits at the
// top of the second. That is g rotated right by k within 16 bits, one instruction on x86.
constexpr std::uint16_t ShiftedPair(std::uint8_t g, unsigned k) {
  return static_cast<std::uint16_t>((unsigned{g} >> k) | (unsigned{g} << (16 - k)));
}
static_assert(ShiftedPair(0xB5, 3) == 0xA016);

// Partial: one byte under a mask. Run: n whole bytes; OR with FFh sets them whatever they held,
// so the OR run is a store of FFh.
template <CombineOp Op>
struct CombineWriter {
  static void Partial(FrameByte& byte, std::uint8_t mask) { Combine<Op>(byte, mask); }
  static void Run(FrameByte* p, std::size_t n) {
    if constexpr (Op == CombineOp::Xor) {
      InvertRun(p, n);
    } else {
      StoreRun(p, n, 0xFF);
    }
  }
};

// Clearing never depends on the old value of a whole byte, so it stores 00h without reading.
struct ClearWriter {
  static void Partial(FrameByte& byte, std::uint8_t mask) {
    byte &= static_cast<std::uint8_t>(~mask);
  }
  static void Run(FrameByte* p, std::size_t n) { StoreRun(p, n, 0x00); }
};

struct InvertWriter {
  static void Partial(FrameByte& byte, std::uint8_t mask) { Combine<CombineOp::Xor>(byte, mask); }
  static void Run(FrameByte* p, std::size_t n) { InvertRun(p, n); }
};

// How the pixels x1..x2 (x1 <= x2, both on one row) split into bytes: the mask of x1's byte, the
// whole bytes after it, and the mask of x2's byte. A first or last byte the span covers whole has
// the mask FFh, which sets, toggles or clears it just as the whole-byte run would. A span inside
// one byte is the single mask LeftMask[x1 & 7] AND RightMask[x2 & 7] in `first`, and `last` is
// then 0, a byte not touched; `first` is never 0.
struct SpanPlan {
  std::uint8_t first = 0;  // the mask of x1's byte
  std::uint8_t last = 0;   // the mask of x2's byte, or 0 when that is x1's byte
  unsigned whole = 0;      // whole bytes between the two
};

constexpr SpanPlan PlanSpan(unsigned x1, unsigned x2) {
  const unsigned between = (x2 >> 3) - (x1 >> 3);
  const std::uint8_t first = LeftMask[x1 & 7];
  const std::uint8_t last = RightMask[x2 & 7];
  if (between == 0) return {static_cast<std::uint8_t>(first & last), 0, 0};
  return {first, last, between - 1};
}

// One row of a planned span from p, the byte that holds x1. Each byte is written once, so the
// order does not matter: the run goes last, leaving nothing to keep across it.
template <class Writer>
inline void WritePlanned(FrameByte* p, const SpanPlan& plan) {
  Writer::Partial(*p++, plan.first);
  if (plan.last != 0) Writer::Partial(p[plan.whole], plan.last);
  Writer::Run(p, plan.whole);
}

// Pixels x1..x2 (x1 <= x2) of the row that starts at `row`, combined with the write mode: the
// bytes and masks of WriteSpan<CombineWriter<Op>>. A span within eight bytes that start no later
// than byte 72 (so the eight lie inside the row) is the same bits as one 64-bit mask over those
// eight bytes, the leftmost byte highest; the bytes of the eight outside the span get a zero mask
// and keep their value. Spans come one at a time from lines and shapes, so the plan is made and
// used in one piece (flatten), not passed through memory to a call.
template <CombineOp Op>
[[gnu::flatten]] inline void CombineSpan(FrameByte* row, unsigned x1, unsigned x2) {
  const unsigned b1 = x1 >> 3;
  const unsigned b2 = x2 >> 3;
  if (kNativeFastPaths && b2 - b1 <= 7 && b1 <= kRowBytes - 8u) {
    const std::uint64_t mask =
        (~std::uint64_t{0} >> (x1 & 7)) & (~std::uint64_t{0} << (63 - (x2 - (x1 & ~7u))));
    StoreFrameWord(row + b1, Combined<Op>(LoadFrameWord(row + b1), mask));
    return;
  }
  WritePlanned<CombineWriter<Op>>(row + b1, PlanSpan(x1, x2));
}

// CombineSpan on two rows, `first` and then `second`, the columns split into bytes once.
template <CombineOp Op>
[[gnu::flatten]] inline void CombineSpanPair(FrameByte* first, FrameByte* second, unsigned x1,
                                             unsigned x2) {
  const unsigned b1 = x1 >> 3;
  if (kNativeFastPaths && (x2 >> 3) - b1 <= 7 && b1 <= kRowBytes - 8u) {
    CombineSpan<Op>(first, x1, x2);
    CombineSpan<Op>(second, x1, x2);
    return;
  }
  const SpanPlan plan = PlanSpan(x1, x2);
  WritePlanned<CombineWriter<Op>>(first + b1, plan);
  WritePlanned<CombineWriter<Op>>(second + b1, plan);
}

// Pixels x1..x2 of one row starting at `offset`, the byte that holds x1, made and used in one
// piece as in CombineSpan.
template <class Writer>
[[gnu::flatten]] inline void WriteSpan(FrameBytes frame, std::size_t offset, unsigned x1,
                                       unsigned x2) {
  WritePlanned<Writer>(frame.data() + offset, PlanSpan(x1, x2));
}

}  // namespace t2k
