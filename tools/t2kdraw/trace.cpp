/*
 * Formats the trace lines of a session's calls and of its handshake. The words and the result come
 * in as values, but what a call wrote is read from the PC's memory at the moment of formatting. A
 * line must therefore be made after its call and before a later call changes the same cells. The
 * returned text has no line end.
 */
#include "trace.hpp"

#include <fmt/format.h>

#include "t2kdrv/driver.hpp"
#include "t2kdrv/t2kdrv.h"

namespace t2k::draw {
namespace {

std::uint16_t WordAt(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void AppendWords(std::string& out, std::span<const std::uint16_t> words) {
  out += '[';
  for (std::size_t i = 0; i < words.size(); ++i) {
    fmt::format_to(std::back_inserter(out), "{}{:04X}", i == 0 ? "" : " ", words[i]);
  }
  out += ']';
}

}  // namespace

std::string TraceCall(std::string_view name, const Script& script, const Call& call,
                      std::span<const std::uint16_t> words, std::uint32_t result,
                      const std::uint8_t* memory) {
  std::string out =
      fmt::format("{}:{}: {} #{} ", name, call.line, t2k_slot_name(call.slot), call.slot);
  AppendWords(out, words);
  // A slot without a description is printed as one without a result.
  const SlotDescription* slot = DescribeSlot(call.slot);
  switch (slot != nullptr ? slot->result : ResultKind::None) {
    case ResultKind::None:
      break;
    case ResultKind::Byte:
      fmt::format_to(std::back_inserter(out), " -> {:02X}", result & 0xFF);
      break;
    case ResultKind::Word:
      fmt::format_to(std::back_inserter(out), " -> {:04X}", result & 0xFFFF);
      break;
    case ResultKind::FarPointer:
      // The segment is the high half: E0000010h prints as E000:0010.
      fmt::format_to(std::back_inserter(out), " -> {:04X}:{:04X}", result >> 16, result & 0xFFFF);
      break;
  }
  bool first = true;
  const std::span<const Argument> args = script.Args(call);
  const std::span<const SlotArg> decls = SlotArgs(call.slot);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Argument& arg = args[i];
    const int bytes = static_cast<int>(OutBytes(arg.kind));
    // Zero bytes means that the call writes nothing back through this argument.
    if (bytes == 0) continue;
    out += first ? "  " : " ";
    first = false;
    if (arg.cell) {
      fmt::format_to(std::back_inserter(out), "@{}=", script.CellName(arg));
    } else {
      // Arguments and declarations are matched by position, so both lists must be in the same
      // order.
      fmt::format_to(std::back_inserter(out), "{}=", decls[i].name);
    }
    // The argument word is a segment, which makes the cell's address 16 times it: 2000h is at
    // 20000h.
    const std::uint8_t* cell = memory + std::uint32_t{arg.word} * 16;
    if (bytes == 1) {
      fmt::format_to(std::back_inserter(out), "{:02X}", cell[0]);
    } else if (bytes == 2) {
      fmt::format_to(std::back_inserter(out), "{:04X}", WordAt(cell));
    } else {
      // Any other size is shown as three words, which reads six bytes.
      fmt::format_to(std::back_inserter(out), "{{{:04X} {:04X} {:04X}}}", WordAt(cell),
                     WordAt(cell + 2), WordAt(cell + 4));
    }
  }
  return out;
}

std::string TraceHandshake(std::string_view name, std::span<const std::uint16_t> words,
                           std::uint32_t result, const std::uint8_t* block) {
  std::string out = fmt::format("{}:0: handshake ", name);
  AppendWords(out, words);
  fmt::format_to(std::back_inserter(out), " -> {:04X}  block={{", result & 0xFFFF);
  for (int i = 0; i < 5; ++i) {
    fmt::format_to(std::back_inserter(out), "{}{:04X}", i == 0 ? "" : " ", WordAt(block + 2 * i));
  }
  out += '}';
  return out;
}

}  // namespace t2k::draw
