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

// One entry of the image's field table: where the field starts in the image and its size.
struct StateFieldPlace {
  unsigned short offset;
  unsigned short size;
};

// The table starts with this signature, then the field count, then one place per field.
inline constexpr char kStateTableSignature[8] = {'T', '2', 'K', 'S', 'T', 'A', 'T', 'E'};

}  // namespace t2k
