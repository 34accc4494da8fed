// The --trace line of one call.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "script.hpp"

namespace t2k::draw {

// "name:line: Slot #n [words] -> result  @cell=value ...": the argument words in push order,
// the result for the slots that return one, and the host cells the slot writes, as they stand
// after the call. Numbers are hexadecimal. `memory` is the PC's 1 MiB.
std::string TraceCall(std::string_view name, const Script& script, const Call& call,
                      std::span<const std::uint16_t> words, std::uint32_t result,
                      const std::uint8_t* memory);

// The handshake's line: the block's five words after the call and the returned paragraphs.
std::string TraceHandshake(std::string_view name, std::span<const std::uint16_t> words,
                           std::uint32_t result, const std::uint8_t* block);

}  // namespace t2k::draw
