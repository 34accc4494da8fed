// The DOS (INT 21h) and video BIOS (INT 10h) functions the driver calls, as the registers a
// real-mode program loads and reads back. Every side uses this one codec: the real-mode image
// loading the registers and issuing the interrupt, an emulator's PC handing them to the
// emulator's own services, and the image engine answering them from a Platform.
#pragma once

#include <cstdint>

#include "t2kdrv/platform.hpp"

namespace t2k {

// The registers of one software interrupt, as it sees them on entry and leaves them on return.
struct InterruptRegisters {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
  std::uint16_t flags = 0;  // bit 0: carry

  static constexpr std::uint16_t kCarry = 1;
  constexpr bool Carry() const { return (flags & kCarry) != 0; }
  constexpr void SetCarry(bool carry) {
    flags = static_cast<std::uint16_t>(carry ? flags | kCarry : flags & ~kCarry);
  }
};

namespace interrupts {

// The requests and replies are inlined wherever they are used: the real-mode image has little
// room, and each is a few moves.

constexpr std::uint16_t Function(std::uint8_t ah, std::uint8_t al = 0) {
  return static_cast<std::uint16_t>(ah << 8 | al);
}
constexpr std::uint8_t High(std::uint16_t word) { return static_cast<std::uint8_t>(word >> 8); }
constexpr std::uint8_t Low(std::uint16_t word) { return static_cast<std::uint8_t>(word); }

inline constexpr std::uint16_t kNoMemory = 8;  // what a refusal without a code counts as
inline constexpr std::uint16_t kBadBlock = 9;

// ---- What the caller loads ------------------------------------------------------------------

[[gnu::always_inline]] constexpr InterruptRegisters DosAllocateRequest(std::uint16_t paragraphs) {
  InterruptRegisters r;
  r.ax = Function(0x48);
  r.bx = paragraphs;
  return r;
}
[[gnu::always_inline]] constexpr InterruptRegisters DosFreeRequest(std::uint16_t segment) {
  InterruptRegisters r;
  r.ax = Function(0x49);
  r.es = segment;
  return r;
}
[[gnu::always_inline]] constexpr InterruptRegisters DosResizeRequest(std::uint16_t segment,
                                                                     std::uint16_t paragraphs) {
  InterruptRegisters r;
  r.ax = Function(0x4A);
  r.bx = paragraphs;
  r.es = segment;
  return r;
}
[[gnu::always_inline]] constexpr InterruptRegisters DosPrintRequest(FarPtr text) {
  InterruptRegisters r;
  r.ax = Function(0x09);
  r.ds = text.segment;
  r.dx = text.offset;
  return r;
}
[[gnu::always_inline]] constexpr InterruptRegisters VideoReadStateRequest() {
  InterruptRegisters r;
  r.ax = Function(0x0F);
  return r;
}
[[gnu::always_inline]] constexpr InterruptRegisters VideoSetModeRequest(std::uint8_t mode) {
  InterruptRegisters r;
  r.ax = Function(0x00, mode);
  return r;
}
[[gnu::always_inline]] constexpr InterruptRegisters VideoSelectPageRequest(std::uint8_t page) {
  InterruptRegisters r;
  r.ax = Function(0x05, page);
  return r;
}
[[gnu::always_inline]] constexpr InterruptRegisters VideoSetCursorRequest(std::uint8_t page,
                                                                          std::uint8_t row,
                                                                          std::uint8_t col) {
  InterruptRegisters r;
  r.ax = Function(0x02);
  r.bx = Function(page);
  r.dx = Function(row, col);
  return r;
}

// ---- What the caller reads back -------------------------------------------------------------

// 48h: AX = the segment; refused: carry, AX = the error, BX = the largest block.
[[gnu::always_inline]] constexpr DosReply DosAllocateReply(const InterruptRegisters& r) {
  if (r.Carry()) return {r.ax != 0 ? r.ax : kNoMemory, 0, r.bx};
  return {0, r.ax, 0};
}
// 49h: refused: carry, AX = the error.
[[gnu::always_inline]] constexpr std::uint16_t DosFreeReply(const InterruptRegisters& r) {
  return r.Carry() ? (r.ax != 0 ? r.ax : kBadBlock) : std::uint16_t{0};
}
// 4Ah: DOS gives nothing but the carry clear when the block was resized (the block stays where
// it is); refused: carry, AX = the error, BX = the largest size the block could have.
[[gnu::always_inline]] constexpr DosReply DosResizeReply(const InterruptRegisters& r) {
  if (r.Carry()) return {r.ax != 0 ? r.ax : kNoMemory, 0, r.bx};
  return {};
}
// 0Fh: AL = the mode, BH = the page.
[[gnu::always_inline]] constexpr VideoState VideoReadStateReply(const InterruptRegisters& r) {
  return {Low(r.ax), High(r.bx)};
}

// ---- The services, answered from a platform --------------------------------------------------

// Serves one INT 21h as DOS would, leaving the registers as DOS leaves them. False (and nothing
// done) for a function the driver never calls.
inline bool ServeInt21(Platform& pc, InterruptRegisters& r) {
  switch (High(r.ax)) {
    case 0x09:
      pc.DosPrint(FarPtr{r.dx, r.ds});
      return true;
    case 0x48: {
      const DosReply reply = pc.DosAllocate(r.bx);
      r.ax = reply.error != 0 ? reply.error : reply.segment;
      if (reply.error != 0) r.bx = reply.largest;
      r.SetCarry(reply.error != 0);
      return true;
    }
    case 0x49: {
      const std::uint16_t error = pc.DosFree(r.es);
      if (error != 0) r.ax = error;
      r.SetCarry(error != 0);
      return true;
    }
    case 0x4A: {
      const DosReply reply = pc.DosResize(r.es, r.bx);
      if (reply.error != 0) {
        r.ax = reply.error;
        r.bx = reply.largest;
      }
      r.SetCarry(reply.error != 0);
      return true;
    }
    default:
      return false;
  }
}

// Serves one INT 10h as the video BIOS would. False for a function the driver never calls.
inline bool ServeInt10(Platform& pc, InterruptRegisters& r) {
  switch (High(r.ax)) {
    case 0x0F: {
      const VideoState v = pc.VideoReadState();
      r.ax = Function(80, v.mode);  // AH: the text columns
      r.bx = Function(v.page, Low(r.bx));
      return true;
    }
    case 0x00:
      pc.VideoSetMode(Low(r.ax));
      return true;
    case 0x05:
      pc.VideoSelectPage(Low(r.ax));
      return true;
    case 0x02:
      pc.VideoSetCursor(High(r.bx), High(r.dx), Low(r.dx));
      return true;
    default:
      return false;
  }
}

}  // namespace interrupts
}  // namespace t2k
