// DriverState: the driver's one record of attributes and persistent state, with the values the
// image holds at load. No operation initialises it as a whole; opening and closing the display
// reset only their own fields.
#pragma once

#include <array>
#include <cstdint>

#include "t2kdrv/platform.hpp"

namespace t2k {

enum class CombineOp : std::uint8_t { Or, Xor };

// The single save area of PushAttributes / PopAttributes.
struct SavedAttributes {
  std::uint8_t savedColor = 15;  // a colour value, 0 or 15
  std::uint16_t savedZoom = 1;
  std::int16_t savedCurrentX = 0;
  std::int16_t savedCurrentY = 0;
  std::int16_t savedClipXMin = 0;
  std::int16_t savedClipYMin = 0;
  std::int16_t savedClipXMax = 0;
  std::int16_t savedClipYMax = 0;
  std::int16_t savedOriginX = 0;
  std::int16_t savedOriginY = 0;
};

struct DriverState {
  // Cursor.
  std::int16_t cursorX = 0;       // host x of the crosshair as last drawn
  std::int16_t cursorY = 0;       // host y of the crosshair as last drawn
  std::uint8_t cursorDrawn = 0;   // 1 while a cursor image is on the screen
  std::uint8_t cursorKind = 0;    // 0 arrow, anything else crosshair
  std::uint16_t cursorSize = 10;  // half-length of the crosshair's arms, host units

  // Attributes.
  std::uint8_t currentColor = 15;      // colour value: 0 or 15; never changes what is drawn
  std::uint16_t zoomDivisor = 1;       // host units per screen pixel; 1 is no zoom
  std::uint16_t zoomTableFor = 0xFFFF; // divisor the ZoomTable holds quotients for; FFFFh none
  std::int16_t currentX = 0;           // CurrentPosition, host coordinates
  std::int16_t currentY = 0;
  std::int16_t clipXMin = 0;           // ClipWindow, host coordinates, inclusive
  std::int16_t clipYMin = 0;
  std::int16_t clipXMax = 0;
  std::int16_t clipYMax = 0;
  std::int16_t originX = 0;            // screen pixel onto which the window's low corner lands
  std::int16_t originY = 0;
  SavedAttributes savedAttributes{};

  // Display and memory.
  std::uint16_t zoomTableSegment = 0;     // DOS segment of the ZoomTable; 0 while none
  std::uint16_t zoomTableParagraphs = 0;  // its size as allocated; no entry past it is touched
  std::uint8_t videoModeSet = 0;          // FFh once OpenDisplay switched to graphics
  std::uint8_t altGlyphPending = 0;       // 1: the next stroke character is an alternate glyph
  std::uint8_t savedVideoMode = 7;        // BIOS mode found at open
  std::uint8_t savedVideoPage = 0;        // BIOS active page found at open
  std::uint8_t blockSaved = 0;            // FFh while a SaveBlock waits to be restored
  CombineOp combineOp = CombineOp::Or;    // how the combining raster steps write
  FarPtr workBuffer{0, 0};                // the 16 KB WorkBuffer; segment 0 while none
  FarPtr workBufferUpper{0x2000, 0};      // its upper 8 KB half; same segment as workBuffer

  // The block SaveBlock copied into the start of the WorkBuffer; valid while blockSaved is set.
  std::uint16_t savedBlockOffset = 0;  // FrameBuffer offset of the block's top-left byte
  std::uint16_t savedBlockWidth = 0;   // bytes per row
  std::uint16_t savedBlockRows = 0;    // rows

  // The area under the arrow cursor; valid while the arrow is drawn.
  std::uint16_t cursorSaveOffset = 0;  // FrameBuffer offset of the covered area
  std::uint16_t cursorSaveWidth = 0;   // bytes per row, 1 or 2
  std::uint16_t cursorSaveRows = 0;    // rows, at most 15
  std::array<std::uint8_t, 32> cursorSaveBytes{};
  std::array<std::uint16_t, 16> cursorOrWords{};
  std::array<std::uint16_t, 16> cursorAndWords{};

  // One counted string: a length byte, then up to 255 characters.
  std::array<std::uint8_t, 256> textBuffer{};
};

}  // namespace t2k
