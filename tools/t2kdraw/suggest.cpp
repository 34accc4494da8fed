#include "suggest.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "t2kdrv/t2kdrv.h"

namespace t2k::draw {
namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edit distance with adjacent swaps (optimal string alignment), ignoring case.
std::size_t Distance(std::string_view a, std::string_view b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::size_t> d((n + 1) * (m + 1));
  auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * (m + 1) + j]; };
  for (std::size_t i = 0; i <= n; ++i) at(i, 0) = i;
  for (std::size_t j = 0; j <= m; ++j) at(0, j) = j;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
          Lower(a[i - 2]) == Lower(b[j - 1])) {
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
      }
    }
  }
  return at(n, m);
}

}  // namespace

std::optional<std::string_view> SuggestSlot(std::string_view word) {
  // One edit in a short word, two from six letters on: "DrawLyne" finds DrawLine, "Foo" nothing.
  const std::size_t most = word.size() >= 6 ? 2 : word.size() >= 3 ? 1 : 0;
  std::optional<std::string_view> best;
  std::size_t bestDistance = most + 1;
  for (unsigned slot = 0; const char* name = t2k_slot_name(slot); ++slot) {
    // Each edit changes the length by one at most, so a name whose length differs by more than
    // `most` cannot be meant, and skipping it keeps the table small whatever the word's length.
    const std::size_t length = std::string_view(name).size();
    if ((word.size() > length ? word.size() - length : length - word.size()) > most) continue;
    const std::size_t d = Distance(word, name);
    if (d < bestDistance) {
      bestDistance = d;
      best = name;
    }
  }
  return best;
}

}  // namespace t2k::draw
