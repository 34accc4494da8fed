#include "raster/blocks.hpp"

namespace t2k {

// Placeholder bodies until block save and row capture land.
void SaveBlock(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void RestoreBlock(Driver&) {}
void ReadRows(Driver&, std::int16_t, std::int16_t, FarPtr) {}

}  // namespace t2k
