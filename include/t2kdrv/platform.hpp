// The services the driver calls: real-mode memory, DOS, the video BIOS and the frame buffer.
//
// The driver core reaches every byte it touches through the small accessor types below, addressed
// by a FarPtr{offset, segment}. A linear address is segment * 16 + offset, kept to 20 bits, and an
// offset wraps at 16 bits inside its segment, so no host value can reach outside the 1 MiB the
// platform provides. Natively the accessors are plain pointer operations; a real-mode build swaps
// them for segment-override loads and stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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
    return static_cast<std::uint16_t>(ReadByte(p) | (ReadByte(Advance(p, 1)) << 8));
  }
  void WriteWord(FarPtr p, std::uint16_t value) const {
    WriteByte(p, static_cast<std::uint8_t>(value));
    WriteByte(Advance(p, 1), static_cast<std::uint8_t>(value >> 8));
  }

  std::uint8_t* Base() const { return base_; }

 private:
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

// Copies and fills between the frame buffer and a block.
inline void CopyBytes(BlockBytes to, const FrameByte* from, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
}
inline void CopyBytes(FrameByte* to, BlockBytes from, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
}
inline void FillBytes(BlockBytes to, std::uint8_t value, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) to[i] = value;
}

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
  FrameBytes FrameBuffer() {
    return FrameBytes(Memory() + kFrameBufferLinear, kFrameBufferSize);
  }
#endif
};

}  // namespace t2k
