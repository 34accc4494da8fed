// The turns with SSE2, for targets that have it: the quarter turns sixteen stored rows at a time
// (the same result bytes as the 8 x 8 block turn in turn.hpp), and the half turn and the
// mirrored copy of short rows a vector of rows at a time (the same bytes as the row loops).
//
// Sixteen stored rows' byte b in one vector, ordered as the result wants them, hold sixteen
// pixels of each of the eight columns 8 * b + k. The vector's byte sign bits (pmovmskb) are
// those of column 8 * b, and doubling every byte moves the next column into the sign bits: eight
// masks give the sixteen pixels of each column, two result bytes of its result row. A 16 x 8 tile
// of stored bytes (sixteen rows, eight bytes each) becomes the eight vectors by the usual
// interleaving transpose, four rounds of unpacks.
//
// Result byte j of a result row holds the read rows r' = 8 j .. 8 j + 7, the first at the most
// significant bit (t = 1 reads the stored rows top down, r' = r; t = 3 bottom up, r' = P - r). A
// mask's low byte is vector bytes 0..7, byte 7 at the top, and its high byte is vector bytes
// 8..15; so vector byte i holds read row 16 g + 7 - i (i < 8) or 16 g + 23 - i (i >= 8) for the
// rows of group g. Read rows past P hold clear bytes, as the pixel loop never sets their bits;
// the bits right of column Q are never moved into a mask that is stored.
#pragma once

#if defined(__SSE2__)
#define T2K_TURN_VECTORS 1

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace t2k {

// The masks of the eight columns of one column byte, two result bytes of each (the low byte
// first), from the row at `at` on, `step` bytes from one result row to the next.
inline void StoreEightColumns(__m128i x, std::uint8_t* at, std::ptrdiff_t step) {
#pragma GCC unroll 8
  for (std::ptrdiff_t k = 0; k < 8; ++k, x = _mm_add_epi8(x, x)) {
    const auto mask = static_cast<std::uint16_t>(_mm_movemask_epi8(x));
    std::memcpy(at + k * step, &mask, 2);
  }
}

// The same for the first `columns` columns, and only the first result byte of each when not
// `wide` (the group's second byte lies past the result row).
[[gnu::noinline]] inline void StoreColumns(__m128i x, std::uint8_t* at, std::ptrdiff_t step,
                                           std::uint32_t columns, bool wide) {
  for (std::uint32_t k = 0; k < columns; ++k, x = _mm_add_epi8(x, x)) {
    const auto mask = static_cast<std::uint16_t>(_mm_movemask_epi8(x));
    if (wide) {
      std::memcpy(at, &mask, 2);
    } else {
      *at = static_cast<std::uint8_t>(mask);
    }
    if (k + 1 < columns) at += step;
  }
}

// The vector byte that stored row b + s of a group goes to (the map is its own inverse).
template <bool kClockwise>
constexpr int VectorByte(int s) {
  if (kClockwise) return s < 8 ? s + 8 : s - 8;
  return s < 8 ? 7 - s : 23 - s;
}

// The eight vectors of a 16 x 8 tile, v[k] holding byte k of the sixteen rows: the tile's rows
// are eight bytes each from `at`, `stride` bytes apart, in stored order.
template <bool kClockwise>
[[gnu::always_inline]] inline void TransposeTile(const std::uint8_t* at, std::size_t stride,
                                                 __m128i (&v)[8]) {
  __m128i r[16];
#pragma GCC unroll 16
  for (int s = 0; s < 16; ++s, at += stride)
    r[VectorByte<kClockwise>(s)] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
  // a[j]: 16-bit unit k is byte k of vector rows 2j, 2j + 1.
  __m128i a[8];
#pragma GCC unroll 8
  for (int j = 0; j < 8; ++j) a[j] = _mm_unpacklo_epi8(r[2 * j], r[2 * j + 1]);
  // c[2j], c[2j + 1]: 32-bit unit k is byte k (then k + 4) of vector rows 4j .. 4j + 3.
  __m128i c[8];
#pragma GCC unroll 4
  for (int j = 0; j < 4; ++j) {
    c[2 * j] = _mm_unpacklo_epi16(a[2 * j], a[2 * j + 1]);
    c[2 * j + 1] = _mm_unpackhi_epi16(a[2 * j], a[2 * j + 1]);
  }
  // d[h][m]: 64-bit unit u is byte 2m + u of vector rows 8h .. 8h + 7.
  __m128i d[2][4];
#pragma GCC unroll 2
  for (int h = 0; h < 2; ++h) {
    d[h][0] = _mm_unpacklo_epi32(c[4 * h], c[4 * h + 2]);
    d[h][1] = _mm_unpackhi_epi32(c[4 * h], c[4 * h + 2]);
    d[h][2] = _mm_unpacklo_epi32(c[4 * h + 1], c[4 * h + 3]);
    d[h][3] = _mm_unpackhi_epi32(c[4 * h + 1], c[4 * h + 3]);
  }
#pragma GCC unroll 4
  for (int m = 0; m < 4; ++m) {
    v[2 * m] = _mm_unpacklo_epi64(d[0][m], d[1][m]);
    v[2 * m + 1] = _mm_unpackhi_epi64(d[0][m], d[1][m]);
  }
}

// Rows b .. b + 15 of the tile at byte cb, `chunk` bytes of each: rows outside 0..last read as
// clear, and so do the bytes past the chunk.
[[gnu::noinline]] inline void FillTile(std::uint8_t (&tile)[16 * 8], const std::uint8_t* from,
                                       std::uint32_t n, std::int32_t b, std::int32_t last,
                                       std::uint32_t cb, std::uint32_t chunk) {
  std::memset(tile, 0, sizeof tile);
  for (std::int32_t s = 0; s < 16; ++s) {
    const std::int32_t row = b + s;
    if (row >= 0 && row <= last)
      std::memcpy(tile + 8 * s, from + std::size_t{static_cast<std::uint32_t>(row)} * n + cb,
                  chunk);
  }
}

// A quarter turn of the stored image at `from` (rows 0..p of (q >> 3) + 1 bytes) into `out`
// (rows of (p >> 3) + 1 bytes): counter-clockwise (t = 1) or, kClockwise, t = 3. An eight-byte
// load may run up to seven bytes past the image's last byte while that stays before `readEnd`;
// the bytes it brings past a row's end are never used.
template <bool kClockwise>
void TurnQuarterBy16Rows(const std::uint8_t* from, const std::uint8_t* readEnd, std::uint32_t p,
                         std::uint32_t q, std::uint8_t* out) {
  const std::uint32_t n = (q >> 3) + 1;
  const std::uint32_t outBytes = (p >> 3) + 1;
  const auto last = static_cast<std::int32_t>(p);
  // From the result row of column c to that of column c + 1.
  const std::ptrdiff_t step = kClockwise ? std::ptrdiff_t{outBytes} : -std::ptrdiff_t{outBytes};
  for (std::uint32_t g = 0; 2 * g < outBytes; ++g) {
    // The group's sixteen stored rows b .. b + 15, some perhaps outside 0..P.
    const std::int32_t b = kClockwise ? last - 16 * static_cast<std::int32_t>(g) - 15
                                      : 16 * static_cast<std::int32_t>(g);
    const bool wide = 2 * g + 1 < outBytes;  // the group's second result byte is in the row
    const bool whole = b >= 0 && b + 15 <= last;
    for (std::uint32_t cb = 0; cb < n; cb += 8) {
      const std::uint32_t chunk = n - cb < 8 ? n - cb : 8;  // stored bytes of the tile
      // The tile's rows: read in place, or through a copy with the clear rows.
      const std::uint8_t* at =
          from + std::size_t{whole ? static_cast<std::uint32_t>(b) : 0u} * n + cb;
      std::size_t stride = n;
      std::uint8_t tile[16 * 8];
      if (!whole || static_cast<std::size_t>(readEnd - at) < 15 * stride + 8) [[unlikely]] {
        FillTile(tile, from, n, b, last, cb, chunk);
        at = tile;
        stride = 8;
      }
      __m128i v[8];
      TransposeTile<kClockwise>(at, stride, v);
      // Column byte cb + k's masks, from the result row of its first column on; every byte but
      // the image's last has eight columns.
      const auto rowOf = [&](std::uint32_t k) {
        const std::uint32_t column = 8 * (cb + k);
        return out + (kClockwise ? column : q - column) * outBytes + 2 * g;
      };
      const std::uint32_t full = cb + chunk == n && (q & 7) != 7 ? chunk - 1 : chunk;
      if (wide) [[likely]] {
#pragma GCC unroll 8
        for (std::uint32_t k = 0; k < 8; ++k) {
          if (k == full) break;
          StoreEightColumns(v[k], rowOf(k), step);
        }
      } else {
        for (std::uint32_t k = 0; k < full; ++k) StoreColumns(v[k], rowOf(k), step, 8, false);
      }
      if (full < chunk) StoreColumns(v[full], rowOf(full), step, (q & 7) + 1, wide);
    }
  }
}

// Rows of N = 2, 4 or 8 bytes, 16 / N of them in one vector, row after row as stored.

// The vector's rows in reverse order, each row's bytes kept.
template <std::uint32_t N>
inline __m128i ReverseRows(__m128i x) {
  if constexpr (N == 8) return _mm_shuffle_epi32(x, 0x4E);
  if constexpr (N == 4) return _mm_shuffle_epi32(x, 0x1B);
  if constexpr (N == 2) {
    x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0x1B), 0x1B);
    return _mm_shuffle_epi32(x, 0x4E);
  }
}

// The sixteen bytes in reverse order.
inline __m128i ReverseBytes(__m128i x) {
  x = _mm_shuffle_epi32(x, 0x1B);
  x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xB1), 0xB1);
  return _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
}

// The bits of each byte in reverse order (16-bit shifts; the masks keep each byte's own bits).
inline __m128i ReverseBitsOfBytes(__m128i x) {
  const auto swap = [](__m128i v, int bits, char mask) {
    const __m128i m = _mm_set1_epi8(mask);
    return _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, bits), m),
                        _mm_slli_epi16(_mm_and_si128(v, m), bits));
  };
  return swap(swap(swap(x, 1, 0x55), 2, 0x33), 4, 0x0F);
}

// Each N-byte unit, as a little-endian number, shifted left by `count` bits.
template <std::uint32_t N>
inline __m128i ShiftUnitsLeft(__m128i x, __m128i count) {
  if constexpr (N == 8) return _mm_sll_epi64(x, count);
  if constexpr (N == 4) return _mm_sll_epi32(x, count);
  if constexpr (N == 2) return _mm_sll_epi16(x, count);
}

// The half turn of stored rows 0, 1, .. in whole vectors of 16 / N rows (the rows of the last
// ones the caller turns): returns the rows turned. A row read as a little-endian number of
// 8 N bits with each byte's bits reversed is the row reversed, column c at bit c; shifted left
// by 8 N - 1 - Q, column c is at bit 8 N - 1 - (Q - c), column Q - c of the result read as a
// big-endian number, and the bits right of column Q go past its top. Reversing the vector's
// bytes then makes each row big-endian and puts the rows in reverse order, as result rows
// P - r are.
template <std::uint32_t N>
std::uint32_t TurnHalfByVectors(const std::uint8_t* from, std::uint32_t p, std::uint32_t q,
                                std::uint8_t* out) {
  constexpr std::uint32_t kRows = 16 / N;
  const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(8 * N - 1 - q));
  std::uint32_t r = 0;
  for (; r + kRows <= p + 1; r += kRows) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + r * N));
    x = ReverseBytes(ShiftUnitsLeft<N>(ReverseBitsOfBytes(x), shift));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (p + 1 - r - kRows) * N), x);
  }
  return r;
}

// The upside-down copy of stored rows 0, 1, .. in whole vectors: row P - r of `out` is stored
// row r. Returns the rows copied.
template <std::uint32_t N>
std::uint32_t CopyUpsideDownByVectors(const std::uint8_t* from, std::uint32_t p,
                                      std::uint8_t* out) {
  constexpr std::uint32_t kRows = 16 / N;
  std::uint32_t r = 0;
  for (; r + kRows <= p + 1; r += kRows) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + r * N));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (p + 1 - r - kRows) * N), ReverseRows<N>(x));
  }
  return r;
}

// The two above for rows of n bytes: 0 rows unless n is 2, 4 or 8.
inline std::uint32_t TurnHalfByVectors(const std::uint8_t* from, std::uint32_t p, std::uint32_t q,
                                       std::uint32_t n, std::uint8_t* out) {
  switch (n) {
    case 2:
      return TurnHalfByVectors<2>(from, p, q, out);
    case 4:
      return TurnHalfByVectors<4>(from, p, q, out);
    case 8:
      return TurnHalfByVectors<8>(from, p, q, out);
    default:
      return 0;
  }
}
inline std::uint32_t CopyUpsideDownByVectors(const std::uint8_t* from, std::uint32_t p,
                                             std::uint32_t n, std::uint8_t* out) {
  switch (n) {
    case 2:
      return CopyUpsideDownByVectors<2>(from, p, out);
    case 4:
      return CopyUpsideDownByVectors<4>(from, p, out);
    case 8:
      return CopyUpsideDownByVectors<8>(from, p, out);
    default:
      return 0;
  }
}

}  // namespace t2k

#endif  // __SSE2__
