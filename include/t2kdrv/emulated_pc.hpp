// EmulatedPc: the platform of an x86 emulator that runs a DOS host. The memory is the emulator's
// own 1 MiB, and every DOS and video BIOS service becomes a software interrupt with the registers
// that the real call would load, handed to the emulator's own INT 21h and INT 10h.
#pragma once

#include <cstdint>

#include "t2kdrv/interrupts.hpp"
#include "t2kdrv/platform.hpp"

namespace t2k {

class InterruptServices {
 public:
  virtual ~InterruptServices() = default;
  virtual void Int21(InterruptRegisters& regs) = 0;  // DOS
  virtual void Int10(InterruptRegisters& regs) = 0;  // video BIOS
};

class EmulatedPc final : public Platform {
 public:
  EmulatedPc(std::uint8_t* memory, InterruptServices& services)
      : memory_(memory), services_(&services) {}

  std::uint8_t* Memory() override { return memory_; }

  DosReply DosAllocate(std::uint16_t paragraphs) override;
  std::uint16_t DosFree(std::uint16_t segment) override;
  DosReply DosResize(std::uint16_t segment, std::uint16_t paragraphs) override;
  void DosPrint(FarPtr text) override;

  VideoState VideoReadState() override;
  void VideoSetMode(std::uint8_t mode) override;
  void VideoSelectPage(std::uint8_t page) override;
  void VideoSetCursor(std::uint8_t page, std::uint8_t row, std::uint8_t col) override;

 private:
  std::uint8_t* memory_;
  InterruptServices* services_;
};

}  // namespace t2k
