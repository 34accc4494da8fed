// "Did you mean": the slot name nearest to a misspelt one.
#pragma once

#include <optional>
#include <string_view>

namespace t2k::draw {

// The slot name closest to `word` (ignoring case, then by edit distance: letters left out, added,
// changed or swapped), or nothing when no name is close enough to be meant.
std::optional<std::string_view> SuggestSlot(std::string_view word);

}  // namespace t2k::draw
