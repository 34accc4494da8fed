// The persistent DriverState fields as one JSON object keyed by their names.
#pragma once

#include <cstddef>
#include <string>

#include "t2kdrv/driver_state.hpp"

namespace t2k {

std::string StateJson(const DriverState& state);

// The field of the JSON called `name` (a saved attribute by its own name, "savedClipXMin"), as
// an integer: combineOp 0 for OR and 1 for XOR, workBuffer its segment. False for no such field.
bool StateField(const DriverState& state, const char* name, long& value);

// The C API's way of handing back text: at most cap bytes with the NUL; returns the whole length.
std::size_t CopyOut(const std::string& text, char* buf, std::size_t cap);

}  // namespace t2k
