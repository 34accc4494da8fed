// High-level emulation: the native core serving the far calls an x86 emulator's host makes into
// the driver file it loaded, over the emulator's own memory and its DOS and video BIOS.
#pragma once

#include <cstdint>

#include "driver/served_call.hpp"
#include "t2kdrv/driver.hpp"
#include "t2kdrv/emulated_pc.hpp"

namespace t2k {

class HleEngine {
 public:
  // `memory` (the emulator's 1 MiB) and `services` outlive the engine. The loaded file sits at
  // `segment` and fills `paragraphs` (0: the native layout's 1,096).
  HleEngine(std::uint8_t* memory, std::uint16_t segment, std::uint16_t paragraphs,
            InterruptServices& services)
      : pc_(memory, services) {
    driver_.Attach(pc_, segment, paragraphs);
  }
  HleEngine(const HleEngine&) = delete;
  HleEngine& operator=(const HleEngine&) = delete;

  // The call that reached `entry` with the far return address on top of `stack`.
  ServedCall Serve(FarPtr entry, FarPtr stack) { return ServeFarCall(driver_, entry, stack); }
  const DriverState& State() const { return driver_.state; }

 private:
  EmulatedPc pc_;
  Driver driver_;
};

}  // namespace t2k
