// The slots as the script language spells them, read from the driver's dispatch table: names,
// arguments and the kinds that say how each argument is written in a script.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "t2kdrv/driver.hpp"

namespace t2k::draw {

constexpr bool IsOutCell(ArgKind kind) { return OutBytes(kind) != 0; }

// The slot's name, or nullptr past slot 51.
const char* SlotName(unsigned slot);

// The arguments of `slot` in declaration order; empty past slot 51.
std::span<const SlotArg> SlotArgs(unsigned slot);

// One argument as the help and the error messages spell it: "x1", "@status", "points:data",
// "text:string", "text:counted".
std::string SpellArg(const SlotArg& arg);
// A slot's arguments spelled and joined by blanks, or "no arguments".
std::string SpellArgs(unsigned slot);

// The kind of an argument as --list-slots writes it: "signed", "unsigned", "byte", "data",
// "out-byte", "out-word", "out-record", "string", "counted".
std::string_view KindName(ArgKind kind);

// A slot's result as every front end spells it: "word", "byte", "far pointer", or "" for none.
std::string_view ResultName(ResultKind result);

// The slot called `name` (the first, where two share a name), or nothing.
std::optional<unsigned> FindSlot(std::string_view name);

}  // namespace t2k::draw
