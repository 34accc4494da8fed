// The long inverting run of span.hpp. On x86-64 it is compiled twice, for AVX2 and for the base
// instruction set, and the loader picks the one the processor runs (the bytes written are the
// same either way: each is XORed with FFh once).
#include <cstddef>
#include <cstdint>

#include "raster/span.hpp"

namespace t2k {

#if !defined(T2K_REAL_MODE)  // the image inverts its runs byte by byte (span.hpp)

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define T2K_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define T2K_WIDE_CLONES
#endif

T2K_WIDE_CLONES void InvertLongRun(FrameByte* p, std::size_t n) {
  using Bytes32 = std::uint8_t __attribute__((vector_size(32)));
  for (; n >= 64; n -= 64, p += 64) {
    Bytes32 a, b;
    __builtin_memcpy(&a, p, 32);
    __builtin_memcpy(&b, p + 32, 32);
    a = ~a;
    b = ~b;
    __builtin_memcpy(p, &a, 32);
    __builtin_memcpy(p + 32, &b, 32);
  }
  InvertRun(p, n);  // under 64 bytes are left: the short runs' word loop
}

#endif

}  // namespace t2k
