// The argument signature of every slot: which words are plain integers and which pairs are far
// pointers, and what a far pointer points at. The dispatch table knows only how many words a slot
// takes; the script language needs to know how to spell them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace t2k::draw {

enum class ArgKind : std::uint8_t {
  Int,          // one word: a coordinate, size, count, flag or colour
  OutByte,      // far pointer to a byte the slot writes (the status byte)
  OutWord,      // far pointer to a word the slot writes
  OutRecord,    // far pointer to the three-word record ReadRows writes
  Data,         // far pointer to data the slot reads (a point list, a bitmap)
  NulText,      // far pointer to a NUL-terminated string
  CountedText,  // far pointer to a counted string: a length byte, then the characters
};

struct ArgDecl {
  std::string_view name;
  ArgKind kind = ArgKind::Int;
};

constexpr bool IsFarPointer(ArgKind kind) { return kind != ArgKind::Int; }
constexpr bool IsOutCell(ArgKind kind) {
  return kind == ArgKind::OutByte || kind == ArgKind::OutWord || kind == ArgKind::OutRecord;
}
// Bytes of an out cell the trace shows (0 for other kinds).
constexpr int OutCellBytes(ArgKind kind) {
  switch (kind) {
    case ArgKind::OutByte:
      return 1;
    case ArgKind::OutWord:
      return 2;
    case ArgKind::OutRecord:
      return 6;
    default:
      return 0;
  }
}

// The arguments of `slot` in declaration order; empty past slot 51.
std::span<const ArgDecl> SlotArgs(unsigned slot);

// The argument words a list of arguments takes: one per integer, two per far pointer.
int ArgWords(std::span<const ArgDecl> args);

// One argument as the help and the error messages spell it: "x1", "@status", "points:data",
// "text:string", "text:counted".
std::string SpellArg(const ArgDecl& arg);
// A slot's arguments spelled and joined by blanks, or "no arguments".
std::string SpellArgs(unsigned slot);

// The slot called `name` (the first, where two share a name), or nothing.
std::optional<unsigned> FindSlot(std::string_view name);

// Compares the word count of every signature with the dispatch table's; empty when all agree,
// otherwise a description of the first mismatch.
std::string CheckSignatures();

}  // namespace t2k::draw
