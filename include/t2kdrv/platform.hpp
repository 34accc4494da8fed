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

// Host memory: the whole 1 MiB, reached by far pointer only.
class HostMemory {
 public:
  explicit constexpr HostMemory(std::uint8_t* base) : base_(base) {}

  std::uint8_t ReadByte(FarPtr p) const { return base_[Linear(p)]; }
  void WriteByte(FarPtr p, std::uint8_t value) const { base_[Linear(p)] = value; }

  // Words are little-endian; the high byte sits at offset + 1 of the same segment.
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
};

// A DOS memory block the driver owns: `paragraphs` * 16 bytes from offset 0 of `segment`.
// Reads and writes outside the block are refused (a read gives 0), so a host that breaks a
// limit can never make the driver touch memory it was not given.
class BlockView {
 public:
  constexpr BlockView() = default;
  BlockView(std::uint8_t* memory, std::uint16_t segment, std::uint32_t paragraphs)
      : bytes_(BlockSpan(memory, segment, paragraphs)) {}

  std::size_t Size() const { return bytes_.size(); }
  bool Contains(std::size_t offset, std::size_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::uint8_t* Data() const { return bytes_.data(); }
  std::span<std::uint8_t> Bytes() const { return bytes_; }

  std::uint16_t ReadWord(std::size_t offset) const {
    if (!Contains(offset, 2)) return 0;
    return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }
  void WriteWord(std::size_t offset, std::uint16_t value) const {
    if (!Contains(offset, 2)) return;
    bytes_[offset] = static_cast<std::uint8_t>(value);
    bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  }

 private:
  static std::span<std::uint8_t> BlockSpan(std::uint8_t* memory, std::uint16_t segment,
                                           std::uint32_t paragraphs) {
    const std::uint32_t start = std::uint32_t{segment} << 4;
    std::uint32_t length = paragraphs << 4;
    if (start >= kMemorySize) return {};
    if (length > kMemorySize - start) length = kMemorySize - start;
    return {memory + start, length};
  }

  std::span<std::uint8_t> bytes_;
};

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
  std::span<std::uint8_t, kFrameBufferSize> FrameBuffer() {
    return std::span<std::uint8_t, kFrameBufferSize>(Memory() + kFrameBufferLinear,
                                                     kFrameBufferSize);
  }
};

}  // namespace t2k
