// Every DriverState field by name, in record order. The real-mode image build turns the list into
// a table of where each field lies in the image; the image engine reads the record back through
// that table, so no offset is kept by hand on either side.
#pragma once

#define T2K_DRIVER_STATE_FIELDS(X)                                                                 \
  X(cursorX)                                                                                       \
  X(cursorY) X(cursorDrawn) X(cursorKind) X(cursorSize) X(currentColor) X(zoomDivisor)             \
      X(zoomTableFor) X(currentX) X(currentY) X(clipXMin) X(clipYMin) X(clipXMax) X(clipYMax)      \
          X(originX) X(originY) X(savedAttributes.savedColor) X(savedAttributes.savedZoom)         \
              X(savedAttributes.savedCurrentX) X(savedAttributes.savedCurrentY)                    \
                  X(savedAttributes.savedClipXMin) X(savedAttributes.savedClipYMin)                \
                      X(savedAttributes.savedClipXMax) X(savedAttributes.savedClipYMax)            \
                          X(savedAttributes.savedOriginX) X(savedAttributes.savedOriginY)          \
                              X(zoomTableSegment) X(zoomTableParagraphs) X(videoModeSet)           \
                                  X(altGlyphPending) X(savedVideoMode) X(savedVideoPage)           \
                                      X(blockSaved) X(combineOp) X(workBuffer) X(workBufferUpper)  \
                                          X(savedBlockOffset) X(savedBlockWidth) X(savedBlockRows) \
                                              X(cursorSaveOffset) X(cursorSaveWidth)               \
                                                  X(cursorSaveRows) X(cursorSaveBytes)             \
                                                      X(cursorOrWords) X(cursorAndWords)           \
                                                          X(textBuffer)

namespace t2k {

#define T2K_COUNT_FIELD(field) +1
inline constexpr unsigned short kStateFieldCount = 0 T2K_DRIVER_STATE_FIELDS(T2K_COUNT_FIELD);
#undef T2K_COUNT_FIELD

// One entry of the image's field table: where the field starts, counted from the one Driver, and
// its size.
struct StateFieldPlace {
  unsigned short offset;
  unsigned short size;
};

// The table starts with this signature.
inline constexpr char kStateTableSignature[8] = {'T', '2', 'K', 'S', 'T', 'A', 'T', 'E'};

// The field table as the image lays it out. The image fills in its own addresses (32-bit near
// pointers of the -m16 build: image offsets); a reader of the image file sees the same bytes
// as StateTable<std::uint32_t>.
template <typename Address>
struct StateTable {
  char signature[8];
  Address driver;       // the one Driver
  Address stackBottom;  // the driver's own stack, [stackBottom, stackTop)
  Address stackTop;
  unsigned short count;  // kStateFieldCount
  StateFieldPlace places[kStateFieldCount];
};

// Where the header's words lie, the same for both views.
inline constexpr unsigned kStateTablePlacesOffset = 22;

}  // namespace t2k