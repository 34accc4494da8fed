// Every DriverState field by name, in record order. REPORTED names the persistent fields a host
// may look at (the state JSON lists exactly these, a dotted name as a nested object), INTERNAL the
// driver's working storage. The real-mode image build turns the whole list into a table of where
// each field lies in the image; the image engine reads the record back through that table, so no
// offset is kept by hand on either side.
#pragma once

#define T2K_DRIVER_STATE_FIELDS_OF(REPORTED, INTERNAL)                                             \
  REPORTED(cursorX)                                                                                \
  REPORTED(cursorY)                                                                                \
  REPORTED(cursorDrawn)                                                                            \
  REPORTED(cursorKind)                                                                             \
  REPORTED(cursorSize)                                                                             \
  REPORTED(currentColor)                                                                           \
  REPORTED(zoomDivisor)                                                                            \
  REPORTED(zoomTableFor)                                                                           \
  REPORTED(currentX)                                                                               \
  REPORTED(currentY)                                                                               \
  REPORTED(clipXMin)                                                                               \
  REPORTED(clipYMin)                                                                               \
  REPORTED(clipXMax)                                                                               \
  REPORTED(clipYMax)                                                                               \
  REPORTED(originX)                                                                                \
  REPORTED(originY)                                                                                \
  REPORTED(savedAttributes.savedColor)                                                             \
  REPORTED(savedAttributes.savedZoom)                                                              \
  REPORTED(savedAttributes.savedCurrentX)                                                          \
  REPORTED(savedAttributes.savedCurrentY)                                                          \
  REPORTED(savedAttributes.savedClipXMin)                                                          \
  REPORTED(savedAttributes.savedClipYMin)                                                          \
  REPORTED(savedAttributes.savedClipXMax)                                                          \
  REPORTED(savedAttributes.savedClipYMax)                                                          \
  REPORTED(savedAttributes.savedOriginX)                                                           \
  REPORTED(savedAttributes.savedOriginY)                                                           \
  REPORTED(zoomTableSegment)                                                                       \
  INTERNAL(zoomTableParagraphs)                                                                    \
  REPORTED(videoModeSet)                                                                           \
  REPORTED(altGlyphPending)                                                                        \
  REPORTED(savedVideoMode)                                                                         \
  REPORTED(savedVideoPage)                                                                         \
  REPORTED(blockSaved)                                                                             \
  REPORTED(combineOp)                                                                              \
  REPORTED(workBuffer)                                                                             \
  INTERNAL(workBufferUpper)                                                                        \
  REPORTED(savedBlockOffset)                                                                       \
  REPORTED(savedBlockWidth)                                                                        \
  REPORTED(savedBlockRows)                                                                         \
  INTERNAL(cursorSaveOffset)                                                                       \
  INTERNAL(cursorSaveWidth)                                                                        \
  INTERNAL(cursorSaveRows)                                                                         \
  INTERNAL(cursorSaveBytes)                                                                        \
  INTERNAL(cursorOrWords)                                                                          \
  INTERNAL(cursorAndWords)                                                                         \
  INTERNAL(textBuffer)

// All of them alike.
#define T2K_DRIVER_STATE_FIELDS(X) T2K_DRIVER_STATE_FIELDS_OF(X, X)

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