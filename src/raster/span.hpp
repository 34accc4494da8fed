// The combine step and the one span writer that rows of lines, boxes and shapes share.
//
// Call tree:
//   RasterLine (row path, long x-major runs) -> CombineSpan<Op> -> WritePlanned<CombineWriter<Op>>
//   RasterSpans (each row) -----------------> CombineSpan<Op>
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
// stores; the real-mode image reaches the frame buffer through GS-relative byte pointers, which
// the block builtins cannot take, so there each helper is the plain byte loop it stands for (the
// same bytes, the same values).
#if defined(T2K_REAL_MODE)
inline void StoreRun(FrameByte* p, std::size_t n, std::uint8_t v) {
  for (; n != 0; --n) *p++ = v;
}

inline void InvertRun(FrameByte* p, std::size_t n) {
  for (; n != 0; --n, ++p) *p = static_cast<std::uint8_t>(~*p);
}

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
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline void StoreFramePair(FrameByte* p, std::uint16_t w) {
  p[0] = static_cast<std::uint8_t>(w);
  p[1] = static_cast<std::uint8_t>(w >> 8);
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
#endif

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

// How the pixels x1..x2 (x1 <= x2, both on one row) split into bytes: a first partial byte when
// x1 is not byte-aligned, whole bytes, then the last byte's mask. That last step always runs, so
// a span ends with a partial or full byte and x1 = x2 yields one pixel; a full last byte is
// counted with the whole ones (the same FFh mask on the same byte). A span inside one byte is the
// single mask LeftMask[k] AND RightMask[n + k] in `first`. A zero mask is a byte not touched:
// no mask of a span is ever zero.
struct SpanPlan {
  std::uint8_t first = 0;  // the partial byte at x1's byte, or 0
  std::uint8_t last = 0;   // the partial byte after the whole ones, or 0
  unsigned whole = 0;      // whole bytes after `first`
};

constexpr SpanPlan PlanSpan(unsigned x1, unsigned x2) {
  SpanPlan plan;
  unsigned n = x2 - x1;
  const unsigned k = x1 & 7;
  if (k != 0) {
    if (n + k <= 7) {  // the whole span lies in this byte
      plan.first = static_cast<std::uint8_t>(LeftMask[k] & RightMask[n + k]);
      return plan;
    }
    plan.first = LeftMask[k];
    n = x2 - ((x1 & ~7u) + 8);  // pixels left after the first byte, minus one
  }
  plan.whole = n >> 3;
  plan.last = RightMask[n & 7];
  if (plan.last == 0xFF) {
    ++plan.whole;
    plan.last = 0;
  }
  return plan;
}

// One row of a planned span from p, the byte that holds x1.
template <class Writer>
inline void WritePlanned(FrameByte* p, const SpanPlan& plan) {
  if (plan.first != 0) Writer::Partial(*p++, plan.first);
  Writer::Run(p, plan.whole);
  if (plan.last != 0) Writer::Partial(p[plan.whole], plan.last);
}

// Pixels x1..x2 (x1 <= x2) of the row that starts at `row`, combined with the write mode: the
// bytes and masks of WriteSpan<CombineWriter<Op>>. A span within eight bytes that start no later
// than byte 72 (so the eight lie inside the row) is the same bits as one 64-bit mask over those
// eight bytes, the leftmost byte highest; the bytes of the eight outside the span get a zero mask
// and keep their value.
template <CombineOp Op>
inline void CombineSpan(FrameByte* row, unsigned x1, unsigned x2) {
  const unsigned b1 = x1 >> 3;
  const unsigned b2 = x2 >> 3;
  if (kFastPaths && b2 - b1 <= 7 && b1 <= kRowBytes - 8u) {
    const std::uint64_t mask =
        (~std::uint64_t{0} >> (x1 & 7)) & (~std::uint64_t{0} << (63 - (x2 - (x1 & ~7u))));
    StoreFrameWord(row + b1, Combined<Op>(LoadFrameWord(row + b1), mask));
    return;
  }
  WritePlanned<CombineWriter<Op>>(row + b1, PlanSpan(x1, x2));
}

// Pixels x1..x2 of one row starting at `offset`, the byte that holds x1.
template <class Writer>
inline void WriteSpan(FrameBytes frame, std::size_t offset, unsigned x1, unsigned x2) {
  WritePlanned<Writer>(frame.data() + offset, PlanSpan(x1, x2));
}

}  // namespace t2k
