/*
 * Turns the driver's slot descriptions into the words that scripts, help and listings use. Name
 * and argument lookups both go through DescribeSlot, whose null result means there is no such
 * slot; the argument spelling and the search by name build on those lookups and inherit that end
 * marker.
 */
#include "slots.hpp"

#include <fmt/format.h>

namespace t2k::draw {

const char* SlotName(unsigned slot) {
  const SlotDescription* d = DescribeSlot(slot);
  return d != nullptr ? d->name : nullptr;
}

std::span<const SlotArg> SlotArgs(unsigned slot) {
  const SlotDescription* d = DescribeSlot(slot);
  return d != nullptr ? d->Args() : std::span<const SlotArg>{};
}

std::string SpellArg(const SlotArg& arg) {
  switch (arg.kind) {
    case ArgKind::SignedWord:
    case ArgKind::UnsignedWord:
    case ArgKind::Byte:
      return arg.name;
    case ArgKind::OutByte:
    case ArgKind::OutWord:
    case ArgKind::OutRecord:
      return fmt::format("@{}", arg.name);
    case ArgKind::Data:
      return fmt::format("{}:data", arg.name);
    case ArgKind::NulString:
      return fmt::format("{}:string", arg.name);
    case ArgKind::CountedString:
      return fmt::format("{}:counted", arg.name);
  }
  // Reached only by a kind that no case lists; the bare name is then returned without a marker.
  return arg.name;
}

std::string SpellArgs(unsigned slot) {
  const std::span<const SlotArg> args = SlotArgs(slot);
  if (args.empty()) return "no arguments";
  std::string out;
  for (const SlotArg& a : args) {
    // out is empty only before the first argument, so no blank leads or trails: x1 and an out-byte
    // status give "x1 @status".
    if (!out.empty()) out += ' ';
    out += SpellArg(a);
  }
  return out;
}

std::string_view KindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::SignedWord:
      return "signed";
    case ArgKind::UnsignedWord:
      return "unsigned";
    case ArgKind::Byte:
      return "byte";
    case ArgKind::Data:
      return "data";
    case ArgKind::OutByte:
      return "out-byte";
    case ArgKind::OutWord:
      return "out-word";
    case ArgKind::OutRecord:
      return "out-record";
    case ArgKind::NulString:
      return "string";
    case ArgKind::CountedString:
      return "counted";
  }
  return "?";
}

std::string_view ResultName(ResultKind result) {
  switch (result) {
    case ResultKind::None:
      return "";
    case ResultKind::Word:
      return "word";
    case ResultKind::Byte:
      return "byte";
    case ResultKind::FarPointer:
      return "far pointer";
  }
  return "";
}

std::optional<unsigned> FindSlot(std::string_view name) {
  // The null name past the last slot ends the loop, so no slot count is needed here. The
  // comparison is exact, including case: "drawline" does not find "DrawLine".
  for (unsigned slot = 0; const char* n = SlotName(slot); ++slot) {
    if (name == n) return slot;
  }
  return std::nullopt;
}

}  // namespace t2k::draw
