#include "lines/lines.hpp"

namespace t2k {

// Placeholder bodies until the line drawing lands: each moves the CurrentPosition as the line
// would and draws nothing.
void DrawLine(Driver& driver, std::int16_t, std::int16_t, std::int16_t x2, std::int16_t y2) {
  driver.state.currentX = x2;
  driver.state.currentY = y2;
}
void DrawLineRel(Driver& driver, std::int16_t dx, std::int16_t dy) {
  driver.state.currentX = static_cast<std::int16_t>(driver.state.currentX + dx);
  driver.state.currentY = static_cast<std::int16_t>(driver.state.currentY + dy);
}
void DrawDashedLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2) {
  DrawLine(driver, x1, y1, x2, y2);
}
void DrawDashedLineRel(Driver& driver, std::int16_t dx, std::int16_t dy) {
  DrawLineRel(driver, dx, dy);
}
void DrawBoldLine(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                  std::int16_t y2) {
  DrawLine(driver, x1, y1, x2, y2);
}
void DrawBoldLineRel(Driver& driver, std::int16_t dx, std::int16_t dy) {
  DrawLineRel(driver, dx, dy);
}

}  // namespace t2k
