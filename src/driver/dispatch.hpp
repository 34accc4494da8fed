// The dispatch table: the one description of the 52 slots. The dispatcher, the C API's argument
// check, the command-line tool's parser, help and --list-slots, and the fuzzer's pointer
// arguments all read it (see slot_table.hpp for how an entry is written).
#pragma once

#include <array>
#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

// A slot's entry. `words` holds the argument words in push order (declaration order, a far
// pointer as segment then offset). The value goes back in DX:AX; slots without a result give 0.
using SlotHandler = std::uint32_t (*)(Driver& driver, const std::uint16_t* words);

// The handler comes first so that a call reads it and the word count from one cache line.
struct SlotEntry {
  SlotHandler handler;  // nullptr: the entry removes its arguments and does nothing
  SlotDescription description;
};

extern const std::array<SlotEntry, kSlotCount> DispatchTable;

}  // namespace t2k
