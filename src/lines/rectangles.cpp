#include "lines/rectangles.hpp"

namespace t2k {

// Placeholder bodies until the rectangle operations land.
void ClearRect(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void FillRect(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void InvertRect(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}

}  // namespace t2k
