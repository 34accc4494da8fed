// The dispatch table: the one description of the 52 slots. The dispatcher, the C API's argument
// check, the command-line tool's names and its --list-slots all read it.
#pragma once

#include <array>
#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

// A slot's entry. `words` holds the argument words in push order (declaration order, a far
// pointer as segment then offset). The value goes back in DX:AX; slots without a result give 0.
using SlotHandler = std::uint32_t (*)(Driver& driver, const std::uint16_t* words);

struct SlotEntry {
  SlotDescription description;
  SlotHandler handler;  // nullptr: the entry removes its arguments and does nothing
};

extern const std::array<SlotEntry, kSlotCount> DispatchTable;

// Argument words as the types the operations take.
constexpr std::int16_t Signed(std::uint16_t word) { return static_cast<std::int16_t>(word); }
constexpr std::uint8_t LowByte(std::uint16_t word) { return static_cast<std::uint8_t>(word); }
constexpr FarPtr Far(const std::uint16_t* words) { return FarPtr{words[1], words[0]}; }

}  // namespace t2k
