// Script text as messages show it: whatever bytes a script holds, a message never hands control
// characters, broken UTF-8 or a megabyte of one word to the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace t2k::draw {

// `text` between single quotes, with control characters, DEL, the C1 controls and bytes that are
// no UTF-8 written as \xNN, cut after `most` characters with "...".
std::string Quoted(std::string_view text, std::size_t most = 32);

}  // namespace t2k::draw
