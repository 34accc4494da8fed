// The services the driver calls: real-mode memory, DOS, the video BIOS and the frame buffer.
//
// The driver core reaches every byte it touches through the small accessor types below, addressed
// by a FarPtr{offset, segment}. A linear address is segment * 16 + offset, kept to 20 bits, and an
// offset wraps at 16 bits inside its segment, so no host value can reach outside the 1 MiB the
// platform provides. Natively the accessors are plain pointer operations; a real-mode build swaps
// them for segment-override loads and stores.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "base/fast_paths.hpp"
#include "t2kdrv/geometry.hpp"

namespace t2k {

inline constexpr std::uint32_t kMemorySize = 0x100000;  // 1 MiB of real-mode memory

// A real-mode far address: offset in the low word, segment in the high word.
struct FarPtr {
  std::uint16_t offset = 0;
  std::uint16_t segment = 0;

  friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

constexpr std::uint32_t Linear(FarPtr p) {
  return ((std::uint32_t{p.segment} << 4) + p.offset) & (kMemorySize - 1);
}

// The address `delta` bytes on, wrapping inside the segment as real-mode offsets do.
constexpr FarPtr Advance(FarPtr p, std::uint16_t delta) {
  return FarPtr{static_cast<std::uint16_t>(p.offset + delta), p.segment};
}

constexpr FarPtr FarPtrFromWords(std::uint16_t segment, std::uint16_t offset) {
  return FarPtr{offset, segment};
}

constexpr std::uint32_t PackFarPtr(FarPtr p) { return (std::uint32_t{p.segment} << 16) | p.offset; }

#if defined(T2K_REAL_MODE)
// Real mode: GS holds the frame buffer's segment for the whole call, so a frame byte is a
// GS-relative address; every other far access loads FS with its segment first.
using FrameByte = __attribute__((address_space(256))) std::uint8_t;
// Two adjacent frame bytes as one word access (the first byte low), for the few places that
// touch a byte and its neighbour together; the 386 takes a word at any address.
using FrameWord = __attribute__((address_space(256), may_alias)) std::uint16_t;

namespace realmode {
using SegmentByte = volatile __attribute__((address_space(257))) std::uint8_t;

inline std::uint8_t Load(FarPtr p) {
  asm volatile("movw %0, %%fs" : : "r"(p.segment) : "memory");
  return *reinterpret_cast<SegmentByte*>(std::uintptr_t{p.offset});
}
inline void Store(FarPtr p, std::uint8_t value) {
  asm volatile("movw %0, %%fs" : : "r"(p.segment) : "memory");
  *reinterpret_cast<SegmentByte*>(std::uintptr_t{p.offset}) = value;
}
// The same byte as seen through the 20-bit linear address, so that an address past FFFF:000F
// wraps to the bottom of memory whatever the machine's A20 line does: a host's far pointer
// reaches the same byte here as in the native build.
constexpr FarPtr Wrapped(FarPtr p) {
  const std::uint32_t linear = Linear(p);
  return FarPtr{static_cast<std::uint16_t>(linear & 15), static_cast<std::uint16_t>(linear >> 4)};
}

// Byte `index` of the memory from segment:0000 on, past 64 KB too.
constexpr FarPtr At(std::uint16_t segment, std::uint32_t index) {
  return FarPtr{static_cast<std::uint16_t>(index & 15),
                static_cast<std::uint16_t>(segment + (index >> 4))};
}

// One byte of a far block, read and written through its segment.
class ByteRef {
 public:
  constexpr explicit ByteRef(FarPtr at) : at_(at) {}
  operator std::uint8_t() const { return Load(at_); }
  const ByteRef& operator=(std::uint8_t value) const {
    Store(at_, value);
    return *this;
  }
  const ByteRef& operator|=(std::uint8_t value) const {
    Store(at_, static_cast<std::uint8_t>(Load(at_) | value));
    return *this;
  }

 private:
  FarPtr at_;
};

// Whole runs of bytes as string instructions (rep stos, rep movs), dwords first and the last 0..3
// bytes after them. DF is clear (the entry thunk clears it) and ES is the driver's own segment
// around every call, as the compiler takes it to be: a helper that points ES elsewhere puts it
// back. A far address here is normalised (offset 0..15) and a count is at most kStringPiece, so
// no run passes the end of its segment. FS is the scratch segment Load and Store reload anyway.
// The fill and the read stay inline, where spans and rows call them many times a call; the
// inverting loop and the block moves are one copy each (noinline), which keeps the image small.
inline constexpr std::uint16_t kStringPiece = 0xFFF0;

inline std::uint16_t FrameOffset(const FrameByte* p) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

// n bytes of the frame buffer from p set to v.
inline void FillFrame(FrameByte* p, std::uint16_t n, std::uint8_t v) {
  std::uint16_t di = FrameOffset(p);
  std::uint16_t cx = static_cast<std::uint16_t>(n >> 2);
  asm volatile(
      "pushw %%es\n\tpushw %%gs\n\tpopw %%es\n\t"
      "rep stosl %%eax, %%es:(%%di)\n\t"
      "movw %w3, %%cx\n\trep stosb %%al, %%es:(%%di)\n\t"
      "popw %%es"
      : "+D"(di), "+c"(cx)
      : "a"(0x01010101u * v), "r"(static_cast<std::uint16_t>(n & 3))
      : "memory");
}

// n bytes of the frame buffer from p inverted, a dword at a time (there is no string form of
// NOT): four dwords a step, then one at a time, then the last bytes.
[[gnu::noinline]] inline void InvertFrame(FrameByte* p, std::uint16_t n) {
  std::uint16_t di = FrameOffset(p);
  std::uint16_t cx = static_cast<std::uint16_t>(n >> 4);
  asm volatile(
      "jcxz 2f\n"
      "1:\n\tnotl %%gs:(%%di)\n\tnotl %%gs:4(%%di)\n\tnotl %%gs:8(%%di)\n\t"
      "notl %%gs:12(%%di)\n\taddw $16, %%di\n\tloop 1b\n"
      "2:\n\tmovw %w2, %%cx\n\tandw $12, %%cx\n\tshrw $2, %%cx\n\tjcxz 3f\n"
      "6:\n\tnotl %%gs:(%%di)\n\taddw $4, %%di\n\tloop 6b\n"
      "3:\n\tandw $3, %w2\n\tjz 5f\n"
      "4:\n\tnotb %%gs:(%%di)\n\tincw %%di\n\tdecw %w2\n\tjnz 4b\n"
      "5:"
      : "+D"(di), "+c"(cx), "+q"(n)
      :
      : "cc", "memory");
}

// n bytes from the frame buffer at `from` to the normalised far address `to`, and back.
[[gnu::noinline]] inline void CopyFromFrame(FarPtr to, const FrameByte* from, std::uint16_t n) {
  std::uint16_t si = FrameOffset(from);
  std::uint16_t di = to.offset;
  std::uint16_t cx = static_cast<std::uint16_t>(n >> 2);
  asm volatile(
      "pushw %%es\n\tmovw %w3, %%es\n\t"
      "rep movsl %%gs:(%%si), %%es:(%%di)\n\t"
      "movw %w4, %%cx\n\trep movsb %%gs:(%%si), %%es:(%%di)\n\t"
      "popw %%es"
      : "+S"(si), "+D"(di), "+c"(cx)
      : "r"(to.segment), "r"(static_cast<std::uint16_t>(n & 3))
      : "memory");
}
[[gnu::noinline]] inline void CopyToFrame(FrameByte* to, FarPtr from, std::uint16_t n) {
  std::uint16_t si = from.offset;
  std::uint16_t di = FrameOffset(to);
  std::uint16_t cx = static_cast<std::uint16_t>(n >> 2);
  asm volatile(
      "pushw %%es\n\tpushw %%gs\n\tpopw %%es\n\tmovw %w3, %%fs\n\t"
      "rep movsl %%fs:(%%si), %%es:(%%di)\n\t"
      "movw %w4, %%cx\n\trep movsb %%fs:(%%si), %%es:(%%di)\n\t"
      "popw %%es"
      : "+S"(si), "+D"(di), "+c"(cx)
      : "r"(from.segment), "r"(static_cast<std::uint16_t>(n & 3))
      : "memory");
}

// n bytes at the normalised far address `to` set to v.
[[gnu::noinline]] inline void FillFar(FarPtr to, std::uint16_t n, std::uint8_t v) {
  std::uint16_t di = to.offset;
  std::uint16_t cx = static_cast<std::uint16_t>(n >> 2);
  asm volatile(
      "pushw %%es\n\tmovw %w3, %%es\n\t"
      "rep stosl %%eax, %%es:(%%di)\n\t"
      "movw %w4, %%cx\n\trep stosb %%al, %%es:(%%di)\n\t"
      "popw %%es"
      : "+D"(di), "+c"(cx)
      : "a"(0x01010101u * v), "r"(to.segment), "r"(static_cast<std::uint16_t>(n & 3))
      : "memory");
}

// The rows of a line's runs of at most 8 pixels (raster/raster_line.cpp), with the walk's state
// in registers. A run is index = k << 3 | first: k more pixels after the first, at bit `first` of
// the byte at p. `rows` times: the pair of frame bytes at p is combined (XOR when Xor, else OR)
// with Masks[index]; p moves on by Carries[index] bytes and rowStep; the first bit becomes
// Firsts[index]; then k becomes q - 1 when d < 0, d gaining r, and q otherwise, d gaining
// r - s (shorter.q8 = (q - 1) << 3, longer.q8 = q << 3, their r the gain). The tables are the
// caller's constants: the loop reads them at fixed addresses. Returns p past the last row, and
// index for the row after it. rows >= 1.
struct RunRowChoice {
  std::uint8_t q8;
  std::int16_t r;
};
template <bool Xor, const auto& Masks, const auto& Carries, const auto& Firsts>
inline FrameByte* CombineRunRows(FrameByte* p, std::uint32_t& index, std::uint16_t rows,
                                 std::int16_t rowStep, std::int16_t d, RunRowChoice shorter,
                                 RunRowChoice longer) {
  std::uint16_t di = FrameOffset(p);
#define T2K_RUN_ROWS(combine)                                                                   \
  asm volatile("1:\n\t"                                                                         \
               "movw %c[masks](,%%ebx,2), %%ax\n\t" combine " %%ax, %%gs:(%%di)\n\t"            \
               "addw %c[carries](,%%ebx,2), %%di\n\t"                                            \
               "addw %[step], %%di\n\t"                                                         \
               "movb %c[firsts](%%ebx), %%bl\n\t"                                               \
               "testw %%dx, %%dx\n\t"                                                           \
               "js 2f\n\t"                                                                      \
               "orb %[longQ8], %%bl\n\t"                                                        \
               "addw %[longR], %%dx\n\t"                                                        \
               "loop 1b\n\t"                                                                    \
               "jmp 3f\n"                                                                        \
               "2:\n\t"                                                                         \
               "orb %[shortQ8], %%bl\n\t"                                                       \
               "addw %[shortR], %%dx\n\t"                                                       \
               "loop 1b\n"                                                                       \
               "3:"                                                                             \
               : "+D"(di), "+b"(index), "+c"(rows), "+d"(d)                                     \
               : [masks] "i"(&Masks[0]), [carries] "i"(&Carries[0]), [firsts] "i"(&Firsts[0]), \
                 [step] "r"(rowStep), [longQ8] "m"(longer.q8), [longR] "m"(longer.r),          \
                 [shortQ8] "m"(shorter.q8), [shortR] "m"(shorter.r)                             \
               : "ax", "cc", "memory")
  if constexpr (Xor) {
    T2K_RUN_ROWS("xorw");
  } else {
    T2K_RUN_ROWS("orw");
  }
#undef T2K_RUN_ROWS
  return reinterpret_cast<FrameByte*>(std::uintptr_t{di});
}

// n bytes from the normalised far address `from` into the driver's own memory at `to`.
inline void ReadFar(std::uint8_t* to, FarPtr from, std::uint16_t n) {
  std::uint16_t si = from.offset;
  auto di = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(to));
  std::uint16_t cx = static_cast<std::uint16_t>(n >> 2);
  asm volatile(
      "movw %w3, %%fs\n\t"
      "rep movsl %%fs:(%%si), %%es:(%%di)\n\t"
      "movw %w4, %%cx\n\trep movsb %%fs:(%%si), %%es:(%%di)"
      : "+S"(si), "+D"(di), "+c"(cx)
      : "r"(from.segment), "r"(static_cast<std::uint16_t>(n & 3))
      : "memory");
}
}  // namespace realmode

// A position in a DOS block: the block's segment and a byte index from its start.
class BlockBytes {
 public:
  constexpr BlockBytes() = default;
  constexpr BlockBytes(std::nullptr_t) {}
  constexpr BlockBytes(std::uint16_t segment, std::uint32_t index)
      : segment_(segment), index_(index) {}
  realmode::ByteRef operator[](std::uint32_t i) const {
    return realmode::ByteRef{realmode::At(segment_, index_ + i)};
  }
  constexpr BlockBytes operator+(std::uint32_t i) const { return {segment_, index_ + i}; }
  constexpr BlockBytes& operator+=(std::uint32_t i) {
    index_ += i;
    return *this;
  }
  constexpr bool operator==(std::nullptr_t) const { return segment_ == 0; }
  // The position as a normalised far address (offset 0..15).
  constexpr FarPtr Far() const { return realmode::At(segment_, index_); }

 private:
  std::uint16_t segment_ = 0;
  std::uint32_t index_ = 0;
};
#else
using FrameByte = std::uint8_t;
using BlockBytes = std::uint8_t*;
#endif

// The frame buffer as the raster routines see it: 32,000 bytes, row after row.
using FrameBytes = std::span<FrameByte, kFrameBufferSize>;

// Host memory: the whole 1 MiB, reached by far pointer only. One block of it may be spared: a
// write that would land there is not made (the driver's own block, which no pointer a host passes
// may overwrite). Reads are never refused.
class HostMemory {
 public:
  explicit constexpr HostMemory(std::uint8_t* base) : base_(base) {}

  // The same memory with the `paragraphs` from segment:0000 on spared.
  constexpr HostMemory Sparing(std::uint16_t segment, std::uint16_t paragraphs) const {
    HostMemory m = *this;
    m.sparedStart_ = std::uint32_t{segment} << 4;
    m.sparedBytes_ = std::uint32_t{paragraphs} << 4;
    return m;
  }
  constexpr bool Spared(FarPtr p) const { return Linear(p) - sparedStart_ < sparedBytes_; }

#if defined(T2K_REAL_MODE)
  std::uint8_t ReadByte(FarPtr p) const { return realmode::Load(realmode::Wrapped(p)); }
  void WriteByte(FarPtr p, std::uint8_t value) const {
    if (!Spared(p)) realmode::Store(realmode::Wrapped(p), value);
  }
#else
  std::uint8_t ReadByte(FarPtr p) const { return base_[Linear(p)]; }
  void WriteByte(FarPtr p, std::uint8_t value) const {
    if (!Spared(p)) base_[Linear(p)] = value;
  }
#endif

  // Words are little-endian; the high byte sits at offset + 1 of the same segment. Each byte is
  // spared or written on its own.
  std::uint16_t ReadWord(FarPtr p) const {
    if constexpr (kNativeFastPaths && std::endian::native == std::endian::little) {
      if (const std::uint32_t at = Linear(p); InOnePiece(p, at)) [[likely]] {
        std::uint16_t value;
        std::memcpy(&value, base_ + at, 2);
        return value;
      }
    }
    return static_cast<std::uint16_t>(ReadByte(p) | (ReadByte(Advance(p, 1)) << 8));
  }
  void WriteWord(FarPtr p, std::uint16_t value) const {
    if constexpr (kNativeFastPaths && std::endian::native == std::endian::little) {
      // The word at `at` meets the spared block when at + 1 lies from its first byte to the
      // byte after its last; a word that does not is one store.
      const std::uint32_t at = Linear(p);
      if (InOnePiece(p, at) && at + 1 - sparedStart_ > sparedBytes_) [[likely]] {
        std::memcpy(base_ + at, &value, 2);
        return;
      }
    }
    WriteByte(p, static_cast<std::uint8_t>(value));
    WriteByte(Advance(p, 1), static_cast<std::uint8_t>(value >> 8));
  }

  // n bytes from p on into `to`, as n ReadByte calls would read them: the offset wraps inside
  // the segment and the linear address at the end of the 1 MiB.
  void ReadBytes(FarPtr p, std::uint8_t* to, std::uint16_t n) const {
#if defined(T2K_REAL_MODE)
    // In pieces that neither wrap their offset nor pass the 1 MiB, each a string move. Below
    // segment F000h a piece that stays inside its segment cannot pass the 1 MiB: the usual case,
    // one move from p as it is.
    if (p.segment < 0xF000 && p.offset + std::uint32_t{n} <= 0x10000u) {
      realmode::ReadFar(to, p, n);
      return;
    }
    while (n != 0) {
      std::uint32_t piece = std::uint32_t{0x10000} - p.offset;
      const std::uint32_t belowTop = kMemorySize - Linear(p);
      if (belowTop < piece) piece = belowTop;
      if (realmode::kStringPiece < piece) piece = realmode::kStringPiece;
      if (n < piece) piece = n;
      const auto count = static_cast<std::uint16_t>(piece);
      realmode::ReadFar(to, realmode::Wrapped(p), count);
      p = Advance(p, count);
      to += count;
      n = static_cast<std::uint16_t>(n - count);
    }
#else
    if constexpr (kNativeFastPaths) {
      // Neither the offset nor the linear address wraps: the bytes lie in one piece.
      const std::uint32_t at = Linear(p);
      if (p.offset + std::uint32_t{n} <= 0x10000u && at + n <= kMemorySize) [[likely]] {
        std::memcpy(to, base_ + at, n);
        return;
      }
    }
    for (std::uint16_t i = 0; i < n; ++i) to[i] = ReadByte(Advance(p, i));
#endif
  }

  std::uint8_t* Base() const { return base_; }

 private:
  // The word at p, linear address `at`, lies at at and at + 1: its offset does not wrap inside
  // the segment and it does not run past the end of the 1 MiB.
  static constexpr bool InOnePiece(FarPtr p, std::uint32_t at) {
    return p.offset != 0xFFFF && at != kMemorySize - 1;
  }

  std::uint8_t* base_;
  std::uint32_t sparedStart_ = 0;  // linear
  std::uint32_t sparedBytes_ = 0;
};

// A DOS memory block the driver owns: `paragraphs` * 16 bytes from offset 0 of `segment`.
// Reads and writes outside the block are refused (a read gives 0), so a host that breaks a
// limit can never make the driver touch memory it was not given.
class BlockView {
 public:
  constexpr BlockView() = default;
#if defined(T2K_REAL_MODE)
  BlockView(std::uint8_t*, std::uint16_t segment, std::uint32_t paragraphs)
      : segment_(segment), size_(BlockLength(segment, paragraphs)) {}

  std::size_t Size() const { return size_; }
  BlockBytes Data() const { return BlockBytes{segment_, 0}; }
#else
  BlockView(std::uint8_t* memory, std::uint16_t segment, std::uint32_t paragraphs)
      : bytes_(memory + (std::uint32_t{segment} << 4), BlockLength(segment, paragraphs)) {}

  std::size_t Size() const { return bytes_.size(); }
  BlockBytes Data() const { return bytes_.data(); }
  std::span<std::uint8_t> Bytes() const { return bytes_; }
#endif
  bool Contains(std::size_t offset, std::size_t length) const {
    return offset <= Size() && length <= Size() - offset;
  }

  std::uint16_t ReadWord(std::size_t offset) const {
    if (!Contains(offset, 2)) return 0;
    const BlockBytes bytes = Data();
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
  }
  void WriteWord(std::size_t offset, std::uint16_t value) const {
    if (!Contains(offset, 2)) return;
    const BlockBytes bytes = Data();
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  }

 private:
  // The block's bytes that lie inside the 1 MiB.
  static std::uint32_t BlockLength(std::uint16_t segment, std::uint32_t paragraphs) {
    const std::uint32_t start = std::uint32_t{segment} << 4;
    const std::uint32_t length = paragraphs << 4;
    return length > kMemorySize - start ? kMemorySize - start : length;
  }

#if defined(T2K_REAL_MODE)
  std::uint16_t segment_ = 0;
  std::uint32_t size_ = 0;
#else
  std::span<std::uint8_t> bytes_;
#endif
};

// Copies and fills between the frame buffer and a block. Natively they are plain loops, which the
// compiler turns into wide moves; the real-mode image runs them as string instructions, a block
// position in pieces of its normalised far address, and fills and inverts frame runs the same way
// (the native runs are the word stores of raster/span.hpp).
#if defined(T2K_REAL_MODE)
inline void FillFrameBytes(FrameByte* p, std::uint8_t value, std::size_t n) {
  realmode::FillFrame(p, static_cast<std::uint16_t>(n), value);
}
inline void InvertFrameBytes(FrameByte* p, std::size_t n) {
  realmode::InvertFrame(p, static_cast<std::uint16_t>(n));
}

// Calls body(position, count) over n bytes from `at`, in pieces a string instruction takes.
template <class Body>
inline void InStringPieces(BlockBytes at, std::size_t n, Body body) {
  while (n != 0) {
    const std::size_t piece = n < realmode::kStringPiece ? n : realmode::kStringPiece;
    body(at.Far(), static_cast<std::uint16_t>(piece));
    at += piece;
    n -= piece;
  }
}
inline void CopyBytes(BlockBytes to, const FrameByte* from, std::size_t n) {
  InStringPieces(to, n, [&from](FarPtr at, std::uint16_t count) {
    realmode::CopyFromFrame(at, from, count);
    from += count;
  });
}
inline void CopyBytes(FrameByte* to, BlockBytes from, std::size_t n) {
  InStringPieces(from, n, [&to](FarPtr at, std::uint16_t count) {
    realmode::CopyToFrame(to, at, count);
    to += count;
  });
}
inline void FillBytes(BlockBytes to, std::uint8_t value, std::size_t n) {
  InStringPieces(to, n,
                 [value](FarPtr at, std::uint16_t count) { realmode::FillFar(at, count, value); });
}
#else
inline void CopyBytes(BlockBytes to, const FrameByte* from, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
}
inline void CopyBytes(FrameByte* to, BlockBytes from, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
}
inline void FillBytes(BlockBytes to, std::uint8_t value, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) to[i] = value;
}
#endif

// What DOS answers to a memory request.
struct DosReply {
  std::uint16_t error = 0;    // 0, or the DOS error code (7 chain broken, 8 no memory, 9 bad block)
  std::uint16_t segment = 0;  // 48h: the granted block's segment
  std::uint16_t largest = 0;  // 48h and 4Ah when refused: the largest size that would have fitted
};

struct VideoState {
  std::uint8_t mode = 3;
  std::uint8_t page = 0;
};

// Everything outside the driver. The default implementation is SimulatedPc.
class Platform {
 public:
  virtual ~Platform() = default;

  // The 1 MiB of real-mode memory; the frame buffer is its 32,000 bytes at E000:0000.
  virtual std::uint8_t* Memory() = 0;

  // DOS interrupt 21h.
  virtual DosReply DosAllocate(std::uint16_t paragraphs) = 0;                       // 48h
  virtual std::uint16_t DosFree(std::uint16_t segment) = 0;                         // 49h
  virtual DosReply DosResize(std::uint16_t segment, std::uint16_t paragraphs) = 0;  // 4Ah
  virtual void DosPrint(FarPtr text) = 0;  // 09h: the text up to, not including, a '$'

  // Video BIOS interrupt 10h.
  virtual VideoState VideoReadState() = 0;                                                 // 0Fh
  virtual void VideoSetMode(std::uint8_t mode) = 0;                                        // 00h
  virtual void VideoSelectPage(std::uint8_t page) = 0;                                     // 05h
  virtual void VideoSetCursor(std::uint8_t page, std::uint8_t row, std::uint8_t col) = 0;  // 02h

  HostMemory Host() { return HostMemory{Memory()}; }
#if defined(T2K_REAL_MODE)
  FrameBytes FrameBuffer() {
    return FrameBytes(reinterpret_cast<FrameByte*>(std::uintptr_t{0}), kFrameBufferSize);
  }
#else
  FrameBytes FrameBuffer() { return FrameBytes(Memory() + kFrameBufferLinear, kFrameBufferSize); }
#endif
};

}  // namespace t2k
