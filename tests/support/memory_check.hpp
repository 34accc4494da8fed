// Whether a call touched memory it was not given: the 1 MiB compared with a copy taken before,
// everywhere but the regions the call may write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "t2kdrv/geometry.hpp"

namespace t2k::test {

// Linear addresses [begin, end).
struct MemoryRegion {
  std::size_t begin;
  std::size_t end;
};

inline constexpr MemoryRegion kFrameRegion{t2k::kFrameBufferLinear,
                                           t2k::kFrameBufferLinear + t2k::kFrameBufferSize};

inline MemoryRegion WorkBufferRegion(std::uint16_t segment) {
  return {std::size_t{segment} << 4, (std::size_t{segment} << 4) + t2k::kWorkBufferSize};
}

// "" when `now` equals `before` outside `allowed`; otherwise the first address that changed.
inline std::string ChangedOutside(const std::uint8_t* now, const std::vector<std::uint8_t>& before,
                                  std::initializer_list<MemoryRegion> allowed) {
  for (std::size_t at = 0; at < before.size(); ++at) {
    bool inside = false;
    for (const MemoryRegion& r : allowed) inside = inside || (at >= r.begin && at < r.end);
    if (inside) {
      continue;
    }
    if (now[at] != before[at]) {
      char text[48];
      std::snprintf(text, sizeof text, "byte %05zX changed", at);
      return text;
    }
  }
  return "";
}

}  // namespace t2k::test
