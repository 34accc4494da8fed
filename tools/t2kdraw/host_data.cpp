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
  for (Call& call : script.calls) {
    std::size_t next = dataStart;
    for (Argument& arg : call.args) {
      Literal& lit = arg.literal;
      if (!IsFarPointer(arg.decl.kind) || lit.kind == Literal::Kind::Cell) continue;
      const std::size_t paragraphs = std::max<std::size_t>(1, (lit.bytes.size() + 15) / 16);
      if (next + paragraphs > kHostDataEnd) {
        throw std::logic_error(fmt::format("line {}: the host data block is full", call.line));
      }
      lit.segment = static_cast<std::uint16_t>(next);
      next += paragraphs;
    }
  }
}

}  // namespace t2k::draw
