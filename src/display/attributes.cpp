/*
 * Keeps the drawing context in driver.state: colour, clip window, origin and current point, set by
 * stores that draw nothing themselves. PushAttributes copies these and the zoom divisor into a
 * single save area; PopAttributes puts them back, colour and divisor through their setters, the
 * rest directly. A second push before a pop overwrites the first copy, so pairs cannot nest.
 */
#include "display/attributes.hpp"

#include "display/zoom.hpp"

namespace t2k {
namespace {

// Colour number to colour value: 0 stays 0, every other colour is 15.
constexpr std::uint8_t colorValueTable[16] = {0, 15, 15, 15, 15, 15, 15, 15,
                                              15, 15, 15, 15, 15, 15, 15, 15};

}  // namespace

void GetScreenLimits(Driver& driver, FarPtr xOut, FarPtr yOut) {
  // These are inclusive limits, the last column and row, not the width and height.
  const HostMemory host = driver.Host();
  host.WriteWord(xOut, static_cast<std::uint16_t>(kMaxX));
  host.WriteWord(yOut, static_cast<std::uint16_t>(kMaxY));
}

std::uint8_t GetColor(const Driver& driver) { return driver.state.currentColor; }

void SetColor(Driver& driver, std::uint8_t color) {
  // A larger number would index past the table, so it is ignored and the old colour stays.
  // GetColor reports the mapped value: after SetColor(3) it gives 15.
  if (color > 15) return;
  driver.state.currentColor = colorValueTable[color];
}

void SetClipWindow(Driver& driver, std::int16_t xMin, std::int16_t yMin, std::int16_t xMax,
                   std::int16_t yMax) {
  DriverState& s = driver.state;
  s.clipXMin = xMin;
  s.clipYMin = yMin;
  s.clipXMax = xMax;
  s.clipYMax = yMax;
}

void SetOrigin(Driver& driver, std::int16_t x, std::int16_t y) {
  driver.state.originX = x;
  driver.state.originY = y;
}

void PushAttributes(Driver& driver) {
  DriverState& s = driver.state;
  s.savedAttributes = SavedAttributes{s.currentColor, s.zoomDivisor, s.currentX,  s.currentY,
                                      s.clipXMin,     s.clipYMin,    s.clipXMax,  s.clipYMax,
                                      s.originX,      s.originY};
}

void PopAttributes(Driver& driver) {
  DriverState& s = driver.state;
  const SavedAttributes& a = s.savedAttributes;
  // Saved values 0 and 15 map to themselves, so passing through the table again does not change
  // them.
  SetColor(driver, a.savedColor);
  // The divisor comes back as SetZoom would set it, so the ZoomTable is rebuilt when it holds
  // another divisor's quotients; a divisor the table cannot serve leaves the current one.
  SetZoom(driver, a.savedZoom);
  s.currentX = a.savedCurrentX;
  s.currentY = a.savedCurrentY;
  s.clipXMin = a.savedClipXMin;
  s.clipYMin = a.savedClipYMin;
  s.clipXMax = a.savedClipXMax;
  s.clipYMax = a.savedClipYMax;
  s.originX = a.savedOriginX;
  s.originY = a.savedOriginY;
}

void MoveTo(Driver& driver, std::int16_t x, std::int16_t y) {
  driver.state.currentX = x;
  driver.state.currentY = y;
}

void MoveRel(Driver& driver, std::int16_t dx, std::int16_t dy) {
  driver.state.currentX = static_cast<std::int16_t>(driver.state.currentX + dx);
  driver.state.currentY = static_cast<std::int16_t>(driver.state.currentY + dy);
}

}  // namespace t2k
