// The combine step and the one span writer that rows of lines and boxes share.
//
// Call tree:
//   RasterLine (row path) ----------> WriteSpan<CombineWriter<Op>>
//   RasterFillBox (each row) -------> WriteSpan<CombineWriter<Op>>
//   RasterClearBox (each row) ------> WriteSpan<ClearWriter>
//   RasterInvertBox (each row) -----> WriteSpan<InvertWriter>
// Op is the CombineOp, resolved once per primitive call by the primitive's entry (WithCombineOp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "raster/tables.hpp"
#include "t2kdrv/driver_state.hpp"

namespace t2k {

// OR sets the mask's bits, XOR toggles them; a zero mask leaves the byte as it was in both modes.
template <CombineOp Op>
inline void Combine(FrameByte& byte, std::uint8_t mask) {
  if constexpr (Op == CombineOp::Xor) {
    byte ^= mask;
  } else {
    byte |= mask;
  }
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

template <CombineOp Op>
struct CombineWriter {
  static void Partial(FrameByte& byte, std::uint8_t mask) { Combine<Op>(byte, mask); }
  static void Whole(FrameByte& byte) { Combine<Op>(byte, 0xFF); }
};

// Clearing never depends on the old value of a whole byte, so it stores 00h without reading.
struct ClearWriter {
  static void Partial(FrameByte& byte, std::uint8_t mask) {
    byte &= static_cast<std::uint8_t>(~mask);
  }
  static void Whole(FrameByte& byte) { byte = 0x00; }
};

struct InvertWriter {
  static void Partial(FrameByte& byte, std::uint8_t mask) { byte ^= mask; }
  static void Whole(FrameByte& byte) { byte ^= 0xFF; }
};

// Pixels x1..x2 (x1 <= x2, both on one row) starting at `offset`, the byte that holds x1: a
// first partial byte when x1 is not byte-aligned, whole bytes, then the last byte's mask. The last
// step always runs, so a span ends with a partial or full byte and x1 = x2 yields one pixel.
template <class Writer>
inline void WriteSpan(FrameBytes frame, std::size_t offset, unsigned x1, unsigned x2) {
  unsigned n = x2 - x1;
  const unsigned k = x1 & 7;
  if (k != 0) {
    if (n + k <= 7) {  // the whole span lies in this byte
      Writer::Partial(frame[offset], LeftMask[k] & RightMask[n + k]);
      return;
    }
    Writer::Partial(frame[offset], LeftMask[k]);
    ++offset;
    n = x2 - ((x1 & ~7u) + 8);  // pixels left after the first byte, minus one
  }
  for (unsigned whole = n >> 3; whole != 0; --whole) Writer::Whole(frame[offset++]);
  Writer::Partial(frame[offset], RightMask[n & 7]);
}

}  // namespace t2k
