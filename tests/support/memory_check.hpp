// Whether a call touched memory it was not given: the 1 MiB compared with a copy taken before,
// everywhere but the regions the call may write.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "t2kdrv/geometry.hpp"
#include "t2kdrv/t2kdrv.h"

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

// The memory a driver keeps its own data in. The native driver keeps its state outside the PC, so
// its image block never changes after loading; the real-mode image keeps its DriverState and its
// stack inside its block, which therefore changes with every call.
inline MemoryRegion DriverDataRegion(const t2k_driver* drv, const std::uint8_t* memory) {
  if (t2k_is_image(drv) == 0) return {0, 0};
  const std::size_t start = std::size_t{t2k_image_segment(drv)} << 4;
  const std::size_t paragraphs = memory[start - 16 + 3] | (memory[start - 16 + 4] << 8);
  return {start, start + paragraphs * 16};
}

// "" when `now` equals `before` outside `allowed`; otherwise the first address that changed.
inline std::string ChangedOutside(const std::uint8_t* now, const std::vector<std::uint8_t>& before,
                                  std::initializer_list<MemoryRegion> allowed) {
  std::vector<MemoryRegion> skip(allowed);
  std::sort(skip.begin(), skip.end(),
            [](const MemoryRegion& a, const MemoryRegion& b) { return a.begin < b.begin; });
  std::size_t at = 0;
  auto compareUpTo = [&](std::size_t end) -> std::string {
    end = std::min(end, before.size());
    if (at < end && std::memcmp(now + at, before.data() + at, end - at) != 0) {
      while (now[at] == before[at]) ++at;
      char text[48];
      std::snprintf(text, sizeof text, "byte %05zX changed", at);
      return text;
    }
    return "";
  };
  for (const MemoryRegion& r : skip) {
    if (std::string changed = compareUpTo(r.begin); !changed.empty()) return changed;
    at = std::max(at, r.end);
  }
  return compareUpTo(before.size());
}

}  // namespace t2k::test
