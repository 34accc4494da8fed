// The platform one loaded driver sees: the PC's services, with every DOS block the driver was
// granted remembered until it frees it, so that unloading can give back whatever a fault in the
// middle of a call left behind.
#pragma once

#include <cstdint>
#include <vector>

#include "t2kdrv/platform.hpp"

namespace t2k {

class OwningPlatform final : public Platform {
 public:
  explicit OwningPlatform(Platform& pc) : pc_(pc) {}

  std::uint8_t* Memory() override { return pc_.Memory(); }

  DosReply DosAllocate(std::uint16_t paragraphs) override;
  std::uint16_t DosFree(std::uint16_t segment) override;
  DosReply DosResize(std::uint16_t segment, std::uint16_t paragraphs) override {
    return pc_.DosResize(segment, paragraphs);
  }
  void DosPrint(FarPtr text) override { pc_.DosPrint(text); }

  VideoState VideoReadState() override { return pc_.VideoReadState(); }
  void VideoSetMode(std::uint8_t mode) override { pc_.VideoSetMode(mode); }
  void VideoSelectPage(std::uint8_t page) override { pc_.VideoSelectPage(page); }
  void VideoSetCursor(std::uint8_t page, std::uint8_t row, std::uint8_t col) override {
    pc_.VideoSetCursor(page, row, col);
  }

  // Frees every block still owned, the newest first.
  void FreeAll();
  const std::vector<std::uint16_t>& Owned() const { return owned_; }

 private:
  Platform& pc_;
  std::vector<std::uint16_t> owned_;  // segments, in the order DOS granted them
};

}  // namespace t2k
