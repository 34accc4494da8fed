// The turns of a stored image a byte or an 8 x 8 block at a time: the fast form of the
// pixel-by-pixel turn in transform.cpp, with the same result bytes.
//
// A quarter turn moves stored pixel (r, c) to result row f(c), column r (t = 1: f(c) = Q - c;
// t = 3 reads the stored rows bottom up, r' = P - r, and f(c) = c). Eight stored rows of one
// stored byte are an 8 x 8 bit matrix; its transpose holds, byte k, the eight pixels of column
// 8 * byte + k from those rows, most significant bit first: exactly result byte r' / 8 of result
// row f(c). Rows past P and bits right of column Q read as clear, as the pixel loop never sets
// them, and every result byte of the Q + 1 rows is stored once.
//
// A half turn moves (r, c) to (P - r, Q - c): each result row is its stored row read backwards.
// The stored row's bytes taken in reverse order with their bits reversed put column c at
// 8 * bytes - 1 - c; shifted left by s = 8 * bytes - 1 - Q that is Q - c, and the bits right of
// Q fall off the left end.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>

namespace t2k {

// The 8 x 8 bit matrix x (row 0 in the most significant byte, column 0 in each byte's most
// significant bit) transposed in the same layout.
constexpr std::uint64_t Transpose8(std::uint64_t x) {
  std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAu;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCu;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0u;
  x ^= t ^ (t << 28);
  return x;
}

constexpr std::array<std::uint8_t, 256> MakeBitReverse() {
  std::array<std::uint8_t, 256> table{};
  for (unsigned v = 0; v < 256; ++v) {
    unsigned r = 0;
    for (unsigned b = 0; b < 8; ++b) r |= ((v >> b) & 1u) << (7 - b);
    table[v] = static_cast<std::uint8_t>(r);
  }
  return table;
}
inline constexpr std::array<std::uint8_t, 256> BitReverse = MakeBitReverse();

// n bytes from `from` to `to`: the byte loop, and natively a few word copies (the last one
// ending at the run's end and overlapping the one before it, which copies those bytes again
// with the same values).
template <class Dst>
void CopyRow(Dst to, const std::uint8_t* from, std::uint32_t n) {
  for (std::uint32_t b = 0; b < n; ++b) to[b] = from[b];
}
inline void CopyRow(std::uint8_t* to, const std::uint8_t* from, std::uint32_t n) {
  if (n > 16) {
    __builtin_memcpy(to, from, n);
  } else if (n >= 8) {
    __builtin_memcpy(to, from, 8);
    __builtin_memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    __builtin_memcpy(to, from, 4);
    __builtin_memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (std::uint32_t b = 0; b < n; ++b) to[b] = from[b];
  }
}

// n bytes from `to` cleared: the byte loop, and natively one block fill.
template <class Dst>
void ClearRow(Dst to, std::uint32_t n) {
  for (std::uint32_t b = 0; b < n; ++b) to[b] = 0;
}
inline void ClearRow(std::uint8_t* to, std::uint32_t n) { __builtin_memset(to, 0, n); }

// The stored image: rows 0..p of `bytes` bytes from `at`, columns 0..q.
template <class Src>
struct StoredImage {
  Src at;
  std::uint32_t p, q, bytes;

  // Stored byte b of row r, with the bits right of column Q clear.
  std::uint8_t Byte(std::uint32_t r, std::uint32_t b) const {
    const std::uint8_t v = at[r * bytes + b];
    if (b != bytes - 1) return v;
    return static_cast<std::uint8_t>(v & (0xFF00u >> ((q & 7) + 1)));
  }
};

// A quarter turn into `out` (rows of (P >> 3) + 1 bytes): counter-clockwise (t = 1) or, with
// `clockwise`, t = 3.
template <class Src, class Dst>
void TurnQuarterByBlocks(const StoredImage<Src>& image, Dst out, bool clockwise) {
  // Locals: a store through `out` may not be assumed to leave `image` alone.
  const Src from = image.at;
  const std::uint32_t p = image.p;
  const std::uint32_t q = image.q;
  const std::uint32_t n = image.bytes;
  const std::uint32_t outBytes = (p >> 3) + 1;
  const std::uint64_t lastColumns = 0x0101010101010101u * ((0xFF00u >> ((q & 7) + 1)) & 0xFFu);
  // From the result row of column c to that of column c + 1 (unsigned: the wrap is the step back).
  const std::uint32_t step = clockwise ? outBytes : 0u - outBytes;
  for (std::uint32_t rb = 0; rb < outBytes; ++rb) {
    // Where the block's eight rows start (a row past P reads row 0 and is masked off).
    std::uint32_t rowAt[8];
    std::uint64_t rows = 0;
    for (std::uint32_t i = 0; i < 8; ++i) {
      const std::uint32_t r = rb * 8 + i;
      rowAt[i] = r <= p ? (clockwise ? p - r : r) * n : 0;
      if (r <= p) rows |= std::uint64_t{0xFF} << (56 - 8 * i);
    }
    std::uint32_t at = (clockwise ? 0 : q) * outBytes + rb;  // result byte of column 8 * cb
    for (std::uint32_t cb = 0; cb < n; ++cb) {
      std::uint64_t x = 0;
#pragma GCC unroll 8
      for (std::uint32_t i = 0; i < 8; ++i)
        x |= std::uint64_t{static_cast<std::uint8_t>(from[rowAt[i] + cb])} << (56 - 8 * i);
      x &= cb == n - 1 ? rows & lastColumns : rows;
      x = Transpose8(x);
      if (cb != n - 1) {
#pragma GCC unroll 8
        for (std::uint32_t k = 0; k < 8; ++k, at += step)
          out[at] = static_cast<std::uint8_t>(x >> (56 - 8 * k));
      } else {
        for (std::uint32_t k = 0; k <= (q & 7); ++k, at += step)
          out[at] = static_cast<std::uint8_t>(x >> (56 - 8 * k));
      }
    }
  }
}

// The bits of each byte of w in reverse order.
constexpr std::uint64_t ReverseBitsOfBytes(std::uint64_t w) {
  w = ((w >> 1) & 0x5555555555555555u) | ((w & 0x5555555555555555u) << 1);
  w = ((w >> 2) & 0x3333333333333333u) | ((w & 0x3333333333333333u) << 2);
  w = ((w >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((w & 0x0F0F0F0F0F0F0F0Fu) << 4);
  return w;
}

// Bits 63..0 of w in the order 0..63.
constexpr std::uint64_t Reverse64(std::uint64_t w) {
  return ReverseBitsOfBytes(__builtin_bswap64(w));
}

// Rows of N <= 8 bytes, each one 64-bit value with column c at bit 63 - c: reversed, c sits at
// bit c, and shifted left by 63 - Q it sits at bit 63 - (Q - c), column Q - c of the result. The
// bits right of column Q go past bit 63 and are never read.
//
// Natively, on a little-endian machine, a row is read as one little-endian word, which holds the
// bytes of the big-endian one in reverse order: its bits reversed byte by byte are the reversed
// row, and the result row is stored as the byte-swapped word's low N bytes.
template <std::uint32_t N, class Src, class Dst>
void TurnHalfShortRows(Src from, std::uint32_t p, std::uint32_t q, Dst out, std::uint32_t first) {
  from += first * N;
  if constexpr (std::is_pointer_v<Src> && std::is_pointer_v<Dst> &&
                std::endian::native == std::endian::little) {
    for (std::uint32_t r = first; r <= p; ++r, from += N) {
      std::uint64_t w = 0;
      __builtin_memcpy(&w, from, N);
      w = __builtin_bswap64(ReverseBitsOfBytes(w) << (63 - q));
      __builtin_memcpy(out + (p - r) * N, &w, N);
    }
    return;
  }
  for (std::uint32_t r = first; r <= p; ++r, from += N) {
    std::uint64_t w = 0;
    for (std::uint32_t b = 0; b < N; ++b)
      w |= std::uint64_t{static_cast<std::uint8_t>(from[b])} << (56 - 8 * b);
    w = Reverse64(w) << (63 - q);
    const std::uint32_t row = (p - r) * N;
    for (std::uint32_t b = 0; b < N; ++b)
      out[row + b] = static_cast<std::uint8_t>(w >> (56 - 8 * b));
  }
}

// A half turn into `out` (rows of the stored row's bytes) of stored rows first..P.
template <class Src, class Dst>
void TurnHalfByRows(const StoredImage<Src>& image, Dst out, std::uint32_t first = 0) {
  const Src from = image.at;
  const std::uint32_t n = image.bytes;
  const std::uint32_t p = image.p;
  const std::uint32_t q = image.q;
  switch (n) {
    case 1:
      return TurnHalfShortRows<1>(from, p, q, out, first);
    case 2:
      return TurnHalfShortRows<2>(from, p, q, out, first);
    case 3:
      return TurnHalfShortRows<3>(from, p, q, out, first);
    case 4:
      return TurnHalfShortRows<4>(from, p, q, out, first);
    case 5:
      return TurnHalfShortRows<5>(from, p, q, out, first);
    case 6:
      return TurnHalfShortRows<6>(from, p, q, out, first);
    case 7:
      return TurnHalfShortRows<7>(from, p, q, out, first);
    case 8:
      return TurnHalfShortRows<8>(from, p, q, out, first);
    default:
      break;
  }
  // Longer rows a byte at a time: the bytes in reverse order with their bits reversed put column
  // c at 8 * n - 1 - c, and shifted left by s = 8 * n - 1 - Q that is Q - c; the masked bits right
  // of Q fall off the left end.
  const std::uint32_t s = 8 * n - 1 - q;  // 0..7
  for (std::uint32_t r = first; r <= p; ++r) {
    const std::uint32_t row = (p - r) * n;
    std::uint32_t next = BitReverse[image.Byte(r, n - 1)];
    for (std::uint32_t j = 0; j < n; ++j) {
      const std::uint32_t reversed = next;
      next = j + 1 < n ? BitReverse[image.Byte(r, n - 2 - j)] : 0u;
      out[row + j] = static_cast<std::uint8_t>((reversed << s) | (next >> (8 - s)));
    }
  }
}

}  // namespace t2k
