// The WorkBuffer as the driver's code reaches it: a bounded view of its DOS block (the far address
// segment:0000), empty while there is none.
#pragma once

#include "t2kdrv/driver.hpp"
#include "t2kdrv/geometry.hpp"

namespace t2k {

inline BlockView WorkBufferView(const Driver& driver) {
  const std::uint16_t segment = driver.state.workBuffer.segment;
  if (segment == 0) return {};
  return BlockView(driver.Memory(), segment, kWorkBufferParagraphs);
}

}  // namespace t2k
