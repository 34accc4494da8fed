// The host data block: the memory the tool, acting as the host, owns in the simulated PC.
//
// It lies above the DOS arena and below the frame buffer, segments A000h to DFFFh, so that
// nothing the driver allocates can land in it (--arena refuses an arena that reaches past
// A000h). Its first paragraph holds the handshake block. Then come the @cells, one paragraph
// each in the order the script first names them, so a cell keeps its value from call to call
// and has room for the three-word ReadRows record. The other data literals of a call follow the
// cells, each from offset 0 of a segment of its own, and the next call reuses that space.
#pragma once

#include <cstddef>
#include <cstdint>

#include "script.hpp"

namespace t2k::draw {

inline constexpr std::uint16_t kHostDataFirst = 0xA000;
inline constexpr std::uint16_t kHostDataEnd = 0xE000;  // the frame buffer's segment
inline constexpr std::uint16_t kHandshakeSegment = kHostDataFirst;
inline constexpr std::size_t kMaxCells = 1024;
inline constexpr std::size_t kMaxFarPointers = kMaxSlotFarPointers;  // per call
inline constexpr std::size_t kMaxLiteralBytes = 0x10000;             // what one far pointer reaches

constexpr std::uint16_t CellSegment(std::size_t index) {
  return static_cast<std::uint16_t>(kHostDataFirst + 1 + index);
}

// Gives every data literal of the script its segment. The limits above make every call fit.
void PlaceHostData(Script& script);

}  // namespace t2k::draw
