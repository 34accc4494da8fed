// The driver-wide write mode. Every combining raster step reads combineOp; switching it is one
// store, so no drawing ever sees some steps in one mode and the rest in the other.
#pragma once

#include "t2kdrv/driver.hpp"

namespace t2k {

inline void SetXorMode(Driver& driver) { driver.state.combineOp = CombineOp::Xor; }
inline void SetOrMode(Driver& driver) { driver.state.combineOp = CombineOp::Or; }

}  // namespace t2k
