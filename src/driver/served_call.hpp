// A far call that an x86 emulator made into a loaded driver file, served by the native driver:
// the entry is found through the file's own dispatch table and the argument words are read from
// the emulated stack.
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

struct ServedCall {
  CallStatus status = CallStatus::Ok;
  std::uint16_t ax = 0;
  std::uint16_t dx = 0;
  std::uint16_t popBytes = 0;  // argument bytes the entry's far return removes
};

// `entry` is the address the call reached, `stack` the stack pointer with the far return address
// on top. Offset 0 of the image is the handshake; any other offset must be one of the words of the
// dispatch table at 73h of the loaded image (the first slot that holds it is run). Nothing runs for
// an address outside the image's segment or an offset that is no entry.
ServedCall ServeFarCall(Driver& driver, FarPtr entry, FarPtr stack);

}  // namespace t2k
