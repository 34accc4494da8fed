// A parsed script: one host call per line, with every far-pointer argument's data ready to be
// placed in the host data block.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "slots.hpp"

namespace t2k::draw {

// What a far-pointer argument points at.
struct Literal {
  enum class Kind : std::uint8_t { String, Bytes, Words, Cell };
  Kind kind = Kind::Bytes;
  std::string cell;                 // Kind::Cell: the cell's name, without the '@'
  std::vector<std::uint8_t> bytes;  // the data as placed: strings already NUL-terminated or counted
  std::uint16_t segment = 0;        // where the data lives (offset 0), set by PlaceHostData
};

struct Argument {
  int column = 0;          // 1-based column of the argument's first character
  ArgDecl decl;            // what the slot declares here
  std::uint16_t word = 0;  // integer arguments
  Literal literal;         // far-pointer arguments
};

struct Call {
  int line = 0;
  int column = 0;  // of the slot name or number
  unsigned slot = 0;
  std::vector<Argument> args;
};

struct Script {
  std::vector<Call> calls;
  std::vector<std::string> cells;  // names of the @cells in order of first use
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
