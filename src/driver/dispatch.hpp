// The dispatch table: the one description of the 52 slots. The dispatcher, the C API's argument
// check, the command-line tool's parser, help and --list-slots, and the fuzzer's pointer
// arguments all read it (see slot_table.hpp for how an entry is written).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "t2kdrv/driver.hpp"

namespace t2k {

// A slot's entry. `words` holds the argument words in push order (declaration order, a far
// pointer as segment then offset). The value goes back in DX:AX; slots without a result give 0.
using SlotHandler = std::uint32_t (*)(Driver& driver, const std::uint16_t* words);

// The handler comes first so that a call reads it and the word count from one cache line.
struct SlotEntry {
  SlotHandler handler;  // nullptr: the entry removes its arguments and does nothing
  SlotDescription description;

  constexpr std::uint8_t Words() const { return description.words; }
};

// What a call needs of an entry. The names and kinds are read by the C API, the command-line
// tool and the fuzzer; the real-mode image, which has one 64 KB segment for code and data, has
// no reader for them and keeps only this part of each entry.
struct SlotCall {
  SlotHandler handler;
  std::uint8_t words;

  constexpr std::uint8_t Words() const { return words; }
};

#if defined(T2K_REAL_MODE)
using DispatchEntry = SlotCall;
#else
using DispatchEntry = SlotEntry;
#endif
extern const std::array<DispatchEntry, kSlotCount> DispatchTable;

// The argument words the entry of `slot` removes; 0 past slot 51.
std::uint8_t SlotWords(unsigned slot);

// CallSlot's body, inline where a caller's every call goes through it (the native engine's C API
// path): the handler is then called straight from there.
[[gnu::always_inline]] inline CallStatus CallEntry(Driver& driver, unsigned slot,
                                                   std::span<const std::uint16_t> words,
                                                   std::uint32_t* result) {
  if (slot >= kSlotCount) return CallStatus::BadOffset;
  const DispatchEntry& entry = DispatchTable[slot];
  if (words.size() != entry.Words()) return CallStatus::BadWordCount;
  const std::uint32_t value = entry.handler != nullptr ? entry.handler(driver, words.data()) : 0;
  if (result != nullptr) *result = value;
  return CallStatus::Ok;
}

}  // namespace t2k
