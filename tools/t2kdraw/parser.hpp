// The script language: one host call per line.
//
//   SlotName-or-number argument...   # comment
//
// An integer argument is decimal (a leading '-' allowed) or 0x hex, from -32768 to 65535, and
// passes one word. A far-pointer argument takes one data literal, which the tool places in its
// host data block: "text" with C escapes (NUL-terminated, or length-prefixed for the counted text
// slots), bytes(hex ...), words(int ...) (little-endian), or @name, a host cell that the slot may
// write and that keeps its value from call to call.
#pragma once

#include <string_view>

#include "script.hpp"

namespace t2k::draw {

// Parses a whole script and places its data in the host data block (PlaceHostData). Throws
// ScriptError at the first mistake.
Script ParseScript(std::string_view text);

}  // namespace t2k::draw
