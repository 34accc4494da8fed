// A parsed script: one host call per line, with every far-pointer argument's data ready to be
// placed in the host data block.
//
// A script of a million lines stays small: a call is its line, its slot and a run of the
// script's flat argument list, and the data literals share one byte store.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "slots.hpp"

namespace t2k::draw {

struct Argument {
  ArgKind kind = ArgKind::SignedWord;  // what the slot declares here
  bool cell = false;                   // a far pointer to a @cell rather than to a data literal
  // An integer argument's word; for a far pointer, the segment its data lies at (offset 0):
  // the cell's own, or where PlaceHostData put the literal.
  std::uint16_t word = 0;
  // A data literal's bytes in Script::data, as placed: strings already NUL-terminated or counted.
  std::uint32_t dataStart = 0;
  std::uint32_t dataSize = 0;
};

struct Call {
  int line = 0;
  unsigned slot = 0;
  std::uint32_t firstArg = 0;  // the call's arguments in Script::args, in declaration order
  std::uint32_t argCount = 0;
};

struct Script {
  std::vector<Call> calls;
  std::vector<Argument> args;
  std::vector<std::uint8_t> data;
  std::vector<std::string> cells;  // names of the @cells in order of first use

  std::span<const Argument> Args(const Call& call) const {
    return std::span<const Argument>(args).subspan(call.firstArg, call.argCount);
  }
  std::span<const std::uint8_t> Data(const Argument& arg) const {
    return std::span<const std::uint8_t>(data).subspan(arg.dataStart, arg.dataSize);
  }
  // The name of the cell a cell argument points at.
  const std::string& CellName(const Argument& arg) const;
};

// A mistake in a script, at a line and column (both 1-based).
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, int column, const std::string& message)
      : std::runtime_error(message), line_(line), column_(column) {}
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  int line_;
  int column_;
};

}  // namespace t2k::draw
