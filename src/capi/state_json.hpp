// The persistent DriverState fields as one JSON object keyed by their names.
#pragma once

#include <string>

#include "t2kdrv/driver_state.hpp"

namespace t2k {

std::string StateJson(const DriverState& state);

}  // namespace t2k
