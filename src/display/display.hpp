// Opening and closing the display and its memory: the ZoomTable and the WorkBuffer.
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

inline constexpr std::uint8_t kGraphicsMode = 9;

// The fixed request sequence that puts a block at the high end of the largest free area.
// Gives the DOS error of the refused request (0 on success) and the block's segment.
struct TopAllocation {
  std::uint16_t error;
  std::uint16_t segment;
};
TopAllocation AllocateAtTop(Platform& platform, std::uint16_t paragraphs);

std::uint16_t OpenDisplay(Driver& driver, FarPtr workSegmentOut, std::uint16_t maxZoom,
                          FarPtr status);
void CloseDisplay(Driver& driver);
std::uint16_t OpenWorkspace(Driver& driver, FarPtr workSegmentOut, std::uint16_t maxZoom,
                            FarPtr status);
void CloseWorkspace(Driver& driver);
FarPtr GetWorkBuffer(const Driver& driver);

}  // namespace t2k
