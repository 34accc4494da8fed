#include "host_data.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace t2k::draw {

// A call has at most two far pointers, each reaching at most one segment, and the cells are
// limited, so the data of every call fits behind the handshake block and the cells.
static_assert(1 + kMaxCells + kMaxFarPointers * (kMaxLiteralBytes / 16) <=
              kHostDataEnd - kHostDataFirst);

void PlaceHostData(Script& script) {
  const std::size_t dataStart = CellSegment(script.cells.size());
  for (const Call& call : script.calls) {
    std::size_t next = dataStart;
    for (std::uint32_t i = 0; i < call.argCount; ++i) {
      Argument& arg = script.args[call.firstArg + i];
      if (!IsFarPointer(arg.kind) || arg.cell) continue;
      // Whole paragraphs, rounded up, so that no two literals of one call overlap.
      const std::size_t paragraphs = std::max<std::size_t>(1, (arg.dataSize + 15) / 16);
      if (next + paragraphs > kHostDataEnd) {
        throw std::logic_error(fmt::format("line {}: the host data block is full", call.line));
      }
      arg.word = static_cast<std::uint16_t>(next);
      next += paragraphs;
    }
  }
}

const std::string& Script::CellName(const Argument& arg) const {
  return cells.at(static_cast<std::size_t>(arg.word - CellSegment(0)));
}

}  // namespace t2k::draw
