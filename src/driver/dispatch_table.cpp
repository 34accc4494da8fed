// The 52 slots in table order: each operation with the names and kinds of its arguments. The
// words, the result and the unpacking of each entry follow from the operation's type.
#include <algorithm>

#include "bitmaps/bitmap.hpp"
#include "cursor/cursor.hpp"
#include "display/attributes.hpp"
#include "display/display.hpp"
#include "display/write_mode.hpp"
#include "display/zoom.hpp"
#include "driver/slot_table.hpp"
#include "lines/lines.hpp"
#include "lines/rectangles.hpp"
#include "raster/blocks.hpp"
#include "shapes/arc.hpp"
#include "shapes/grid.hpp"
#include "shapes/oval.hpp"
#include "shapes/point_list.hpp"
#include "shapes/track.hpp"
#include "text/identity.hpp"
#include "text/stroke_text.hpp"

namespace t2k {
namespace slots {
namespace {

// An entry's position is its slot number, and the image's offset table follows the same order, so
// moving or dropping a line renumbers slots that hosts call by number; Reserved18 keeps
// DrawBoldLine at 19. The word count matters twice: CallEntry refuses a call with any other count,
// and LayImage encodes twice that number as the bytes the entry's far return releases. DrawOval
// takes five words, so its entry releases 10 bytes. Slots 46 and 48 must name the same operation,
// because EntryOffset gives both one address.
constexpr std::array<SlotEntry, kSlotCount> kSlots{{
    Slot<&OpenDisplay>("OpenDisplay", WritesWord("workSegmentOut"), Unsigned("maxZoom"),
                       WritesByte("status")),
    Slot<&CloseDisplay>("CloseDisplay"),
    Slot<&OpenWorkspace>("OpenWorkspace", WritesWord("workSegmentOut"), Unsigned("maxZoom"),
                         WritesByte("status")),
    Slot<&CloseWorkspace>("CloseWorkspace"),
    Slot<&GetWorkBuffer>("GetWorkBuffer"),
    Slot<&ShowDriverIdentity>("ShowDriverIdentity"),
    Slot<&GetScreenLimits>("GetScreenLimits", WritesWord("xOut"), WritesWord("yOut")),
    Slot<&GetColor>("GetColor"),
    Slot<&SetColor>("SetColor", Byte("color")),
    Slot<&GetZoom>("GetZoom"),
    Slot<&SetZoom>("SetZoom", Unsigned("zoom")),
    Slot<&SetClipWindow>("SetClipWindow", Signed("xMin"), Signed("yMin"), Signed("xMax"),
                         Signed("yMax")),
    Slot<&SetOrigin>("SetOrigin", Signed("x"), Signed("y")),
    Slot<&DrawCursor>("DrawCursor", Byte("show"), Signed("x"), Signed("y")),
    Slot<&SetCursorShape>("SetCursorShape", Byte("kind"), Signed("size")),
    Slot<&PushAttributes>("PushAttributes"),
    Slot<&PopAttributes>("PopAttributes"),
    Slot<&DrawArc>("DrawArc", Signed("cx"), Signed("cy"), Signed("sx"), Signed("sy"), Signed("ex"),
                   Signed("ey"), Signed("r"), Signed("width")),
    Reserved("Reserved18", Unsigned("unused1"), Unsigned("unused2"), Unsigned("unused3")),
    Slot<&DrawBoldLine>("DrawBoldLine", Signed("x1"), Signed("y1"), Signed("x2"), Signed("y2")),
    Slot<&DrawBoldLineRel>("DrawBoldLineRel", Signed("dx"), Signed("dy")),
    Slot<&DrawOval>("DrawOval", Signed("x"), Signed("y"), Signed("rx"), Signed("ry"), Byte("fill")),
    Slot<&DrawOvalRel>("DrawOvalRel", Signed("dx"), Signed("dy"), Signed("rx"), Signed("ry"),
                       Byte("fill")),
    Slot<&DrawDashedLine>("DrawDashedLine", Signed("x1"), Signed("y1"), Signed("x2"), Signed("y2")),
    Slot<&DrawDashedLineRel>("DrawDashedLineRel", Signed("dx"), Signed("dy")),
    Slot<&DrawGrid>("DrawGrid", Unsigned("spacing")),
    Slot<&DrawGridOffset>("DrawGridOffset", Unsigned("spacing"), Unsigned("offsetX"),
                          Unsigned("offsetY")),
    Slot<&DrawPointList>("DrawPointList", Signed("count"), Reads("points")),
    Slot<&DrawLine>("DrawLine", Signed("x1"), Signed("y1"), Signed("x2"), Signed("y2")),
    Slot<&DrawLineRel>("DrawLineRel", Signed("dx"), Signed("dy")),
    Slot<&MoveTo>("MoveTo", Signed("x"), Signed("y")),
    Slot<&MoveRel>("MoveRel", Signed("dx"), Signed("dy")),
    Slot<&DrawBitmap>("DrawBitmap", Reads("bitmap"), Signed("rows"), Signed("bytesPerRow"),
                      Signed("dx"), Signed("dy"), Signed("lastColumn"), Signed("lastRow"),
                      Unsigned("transform")),
    Slot<&DrawText>("DrawText", Signed("maxLength"), String("text"), Signed("x"), Signed("y")),
    Slot<&DrawTextRel>("DrawTextRel", Signed("maxLength"), String("text"), Signed("dx"),
                       Signed("dy")),
    Slot<&DrawStrokeText>("DrawStrokeText", Signed("maxLength"), String("text"), Signed("x"),
                          Signed("y"), Signed("size")),
    Slot<&DrawStrokeTextRel>("DrawStrokeTextRel", Signed("maxLength"), String("text"), Signed("dx"),
                             Signed("dy"), Signed("size")),
    Slot<&DrawCountedText>("DrawCountedText", Counted("text"), Signed("x"), Signed("y")),
    Slot<&DrawCountedTextRel>("DrawCountedTextRel", Counted("text"), Signed("dx"), Signed("dy")),
    Slot<&DrawCountedStrokeText>("DrawCountedStrokeText", Counted("text"), Signed("x"), Signed("y"),
                                 Signed("size")),
    Slot<&DrawCountedStrokeTextRel>("DrawCountedStrokeTextRel", Counted("text"), Signed("dx"),
                                    Signed("dy"), Signed("size")),
    Slot<&DrawTrack>("DrawTrack", Signed("x1"), Signed("y1"), Signed("x2"), Signed("y2"),
                     Signed("width"), Byte("flags")),
    Slot<&DrawTrackRel>("DrawTrackRel", Signed("dx"), Signed("dy"), Signed("width"), Byte("flags")),
    Slot<&ClearRect>("ClearRect", Signed("x1"), Signed("y1"), Signed("x2"), Signed("y2")),
    Slot<&FillRect>("FillRect", Signed("x1"), Signed("y1"), Signed("x2"), Signed("y2")),
    Slot<&InvertRect>("InvertRect", Signed("x1"), Signed("y1"), Signed("x2"), Signed("y2")),
    Slot<&SetXorMode>("SetXorMode"),  // slots 46 and 48 are one entry of the image
    Slot<&SetOrMode>("SetOrMode"),
    Slot<&SetXorMode>("SetXorMode"),
    Slot<&SaveBlock>("SaveBlock", Signed("x1"), Signed("y1"), Signed("x2"), Signed("y2")),
    Slot<&RestoreBlock>("RestoreBlock"),
    Slot<&ReadRows>("ReadRows", Signed("firstRow"), Signed("count"), WritesRecord("result")),
}};

}  // namespace
}  // namespace slots

// The table a call reads: every entry natively, the handlers and word counts in the image.
#if defined(T2K_REAL_MODE)
namespace {
// Copies the handler and word count of each entry and leaves its description behind. The index is
// carried over unchanged, so slot n here is still line n of kSlots, which CallEntry relies on when
// it indexes DispatchTable by slot.
constexpr std::array<SlotCall, kSlotCount> CallsOf(
    const std::array<SlotEntry, kSlotCount>& entries) {
  std::array<SlotCall, kSlotCount> table{};
  for (unsigned slot = 0; slot < kSlotCount; ++slot)
    table[slot] = SlotCall{entries[slot].handler, entries[slot].Words()};
  return table;
}
}  // namespace
// The constexpr initialiser makes CallsOf run during compilation, so the shortened table is
// constant data and needs no start-up code to fill it.
constexpr std::array<DispatchEntry, kSlotCount> DispatchTable = CallsOf(slots::kSlots);
#else
// A constexpr variable at namespace scope has internal linkage unless it was declared extern
// before, so the declaration in dispatch.hpp must be visible here for CallEntry in other
// translation units to link to this table. DescribeSlot returns pointers into it, which stay valid
// for the whole run.
constexpr std::array<DispatchEntry, kSlotCount> DispatchTable = slots::kSlots;
#endif

// Checks the limit for each entry separately, not for the table as a whole. OpenDisplay counts 2,
// for workSegmentOut and status, while maxZoom adds nothing. It walks kSlots instead of
// DispatchTable because the real-mode entries have no description to read, so the check holds in
// both builds.
constexpr bool FarPointersWithinLimit() {
  for (const SlotEntry& entry : slots::kSlots) {
    unsigned pointers = 0;
    for (const SlotArg& arg : entry.description.Args())
      pointers += IsFarPointer(arg.kind) ? 1u : 0u;
    // An entry that has exactly the limit passes.
    if (pointers > kMaxSlotFarPointers) return false;
  }
  return true;
}
static_assert(FarPointersWithinLimit());

// Finds the longest argument list in the table. That is DrawBitmap with 9 words: two for its far
// pointer and one for each of the seven other arguments. DrawArc comes next with 8.
constexpr unsigned MostSlotWords() {
  unsigned most = 0;
  // The template argument is spelled out because Words() gives a std::uint8_t and `most` is
  // unsigned; std::max cannot deduce one type from the two.
  for (const SlotEntry& entry : slots::kSlots) most = std::max<unsigned>(most, entry.Words());
  return most;
}
// Equality makes the constant exact, not just an upper bound: adding a tenth word to an entry
// stops the build, and so does shortening DrawBitmap, until kMostSlotWords is changed to match.
static_assert(MostSlotWords() == kMostSlotWords);

}  // namespace t2k
