#include "host_data.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace t2k::draw {

void PlaceHostData(Script& script) {
  const std::size_t dataStart = CellSegment(script.cells.size());
  for (Call& call : script.calls) {
    std::size_t next = dataStart;
    for (Argument& arg : call.args) {
      Literal& lit = arg.literal;
      if (!IsFarPointer(arg.spec.kind) || lit.kind == Literal::Kind::Cell) continue;
      const std::size_t paragraphs = std::max<std::size_t>(1, (lit.bytes.size() + 15) / 16);
      if (next + paragraphs > kHostDataEnd) {
        throw ScriptError(
            call.line, arg.column,
            fmt::format("the data of this call does not fit in the host data block "
                        "({:04X}h to {:04X}h): {} more bytes needed, {} left",
                        kHostDataFirst, kHostDataEnd - 1, lit.bytes.size(),
                        (kHostDataEnd - std::min<std::size_t>(next, kHostDataEnd)) * 16));
      }
      lit.segment = static_cast<std::uint16_t>(next);
      next += paragraphs;
    }
  }
}

}  // namespace t2k::draw
