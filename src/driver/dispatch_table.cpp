// The 52 slots in table order: name, argument words, result kind and the entry's body. A slot
// whose body is nullptr (Reserved18) removes its arguments and does nothing.
#include "bitmaps/bitmap.hpp"
#include "cursor/cursor.hpp"
#include "display/attributes.hpp"
#include "display/display.hpp"
#include "display/write_mode.hpp"
#include "display/zoom.hpp"
#include "driver/dispatch.hpp"
#include "lines/lines.hpp"
#include "lines/rectangles.hpp"
#include "raster/blocks.hpp"
#include "shapes/arc.hpp"
#include "shapes/grid.hpp"
#include "shapes/oval.hpp"
#include "shapes/point_list.hpp"
#include "shapes/track.hpp"
#include "text/bitmap_text.hpp"
#include "text/identity.hpp"
#include "text/stroke_text.hpp"

namespace t2k {
namespace {

using W = const std::uint16_t*;
constexpr ResultKind kNone = ResultKind::None;

// The four signed words of a two-point call.
#define T2K_FOUR(op)                                               \
  [](Driver& d, W w) -> std::uint32_t {                            \
    op(d, Signed(w[0]), Signed(w[1]), Signed(w[2]), Signed(w[3])); \
    return 0;                                                      \
  }
#define T2K_TWO(op)                     \
  [](Driver& d, W w) -> std::uint32_t { \
    op(d, Signed(w[0]), Signed(w[1]));  \
    return 0;                           \
  }
#define T2K_NONE(op)                  \
  [](Driver& d, W) -> std::uint32_t { \
    op(d);                            \
    return 0;                         \
  }

}  // namespace

const std::array<SlotEntry, kSlotCount> DispatchTable{{
    {{"OpenDisplay", 5, ResultKind::Word},
     [](Driver& d, W w) -> std::uint32_t { return OpenDisplay(d, Far(w), w[2], Far(w + 3)); }},
    {{"CloseDisplay", 0, kNone}, T2K_NONE(CloseDisplay)},
    {{"OpenWorkspace", 5, ResultKind::Word},
     [](Driver& d, W w) -> std::uint32_t { return OpenWorkspace(d, Far(w), w[2], Far(w + 3)); }},
    {{"CloseWorkspace", 0, kNone}, T2K_NONE(CloseWorkspace)},
    {{"GetWorkBuffer", 0, ResultKind::FarPointer},
     [](Driver& d, W) -> std::uint32_t { return PackFarPtr(GetWorkBuffer(d)); }},
    {{"ShowDriverIdentity", 0, kNone}, T2K_NONE(ShowDriverIdentity)},
    {{"GetScreenLimits", 4, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       GetScreenLimits(d, Far(w), Far(w + 2));
       return 0;
     }},
    {{"GetColor", 0, ResultKind::Byte}, [](Driver& d, W) -> std::uint32_t { return GetColor(d); }},
    {{"SetColor", 1, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       SetColor(d, LowByte(w[0]));
       return 0;
     }},
    {{"GetZoom", 0, ResultKind::Word}, [](Driver& d, W) -> std::uint32_t { return GetZoom(d); }},
    {{"SetZoom", 1, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       SetZoom(d, w[0]);
       return 0;
     }},
    {{"SetClipWindow", 4, kNone}, T2K_FOUR(SetClipWindow)},
    {{"SetOrigin", 2, kNone}, T2K_TWO(SetOrigin)},
    {{"DrawCursor", 3, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawCursor(d, LowByte(w[0]), Signed(w[1]), Signed(w[2]));
       return 0;
     }},
    {{"SetCursorShape", 2, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       SetCursorShape(d, LowByte(w[0]), Signed(w[1]));
       return 0;
     }},
    {{"PushAttributes", 0, kNone}, T2K_NONE(PushAttributes)},
    {{"PopAttributes", 0, kNone}, T2K_NONE(PopAttributes)},
    {{"DrawArc", 8, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawArc(d, Signed(w[0]), Signed(w[1]), Signed(w[2]), Signed(w[3]), Signed(w[4]),
               Signed(w[5]), Signed(w[6]), Signed(w[7]));
       return 0;
     }},
    {{"Reserved18", 3, kNone}, nullptr},
    {{"DrawBoldLine", 4, kNone}, T2K_FOUR(DrawBoldLine)},
    {{"DrawBoldLineRel", 2, kNone}, T2K_TWO(DrawBoldLineRel)},
    {{"DrawOval", 5, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawOval(d, Signed(w[0]), Signed(w[1]), Signed(w[2]), Signed(w[3]), LowByte(w[4]));
       return 0;
     }},
    {{"DrawOvalRel", 5, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawOvalRel(d, Signed(w[0]), Signed(w[1]), Signed(w[2]), Signed(w[3]), LowByte(w[4]));
       return 0;
     }},
    {{"DrawDashedLine", 4, kNone}, T2K_FOUR(DrawDashedLine)},
    {{"DrawDashedLineRel", 2, kNone}, T2K_TWO(DrawDashedLineRel)},
    {{"DrawGrid", 1, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawGrid(d, w[0]);
       return 0;
     }},
    {{"DrawGridOffset", 3, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawGridOffset(d, w[0], w[1], w[2]);
       return 0;
     }},
    {{"DrawPointList", 3, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawPointList(d, Signed(w[0]), Far(w + 1));
       return 0;
     }},
    {{"DrawLine", 4, kNone}, T2K_FOUR(DrawLine)},
    {{"DrawLineRel", 2, kNone}, T2K_TWO(DrawLineRel)},
    {{"MoveTo", 2, kNone}, T2K_TWO(MoveTo)},
    {{"MoveRel", 2, kNone}, T2K_TWO(MoveRel)},
    {{"DrawBitmap", 9, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawBitmap(d, Far(w), Signed(w[2]), Signed(w[3]), Signed(w[4]), Signed(w[5]), Signed(w[6]),
                  Signed(w[7]), w[8]);
       return 0;
     }},
    {{"DrawText", 5, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawText(d, Signed(w[0]), Far(w + 1), Signed(w[3]), Signed(w[4]));
       return 0;
     }},
    {{"DrawTextRel", 5, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawTextRel(d, Signed(w[0]), Far(w + 1), Signed(w[3]), Signed(w[4]));
       return 0;
     }},
    {{"DrawStrokeText", 6, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawStrokeText(d, Signed(w[0]), Far(w + 1), Signed(w[3]), Signed(w[4]), Signed(w[5]));
       return 0;
     }},
    {{"DrawStrokeTextRel", 6, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawStrokeTextRel(d, Signed(w[0]), Far(w + 1), Signed(w[3]), Signed(w[4]), Signed(w[5]));
       return 0;
     }},
    {{"DrawCountedText", 4, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawCountedText(d, CountedText::InHost(d.Host(), Far(w)), Signed(w[2]), Signed(w[3]));
       return 0;
     }},
    {{"DrawCountedTextRel", 4, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawCountedTextRel(d, CountedText::InHost(d.Host(), Far(w)), Signed(w[2]), Signed(w[3]));
       return 0;
     }},
    {{"DrawCountedStrokeText", 5, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawCountedStrokeText(d, CountedText::InHost(d.Host(), Far(w)), Signed(w[2]), Signed(w[3]),
                             Signed(w[4]));
       return 0;
     }},
    {{"DrawCountedStrokeTextRel", 5, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawCountedStrokeTextRel(d, CountedText::InHost(d.Host(), Far(w)), Signed(w[2]),
                                Signed(w[3]), Signed(w[4]));
       return 0;
     }},
    {{"DrawTrack", 6, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawTrack(d, Signed(w[0]), Signed(w[1]), Signed(w[2]), Signed(w[3]), Signed(w[4]),
                 LowByte(w[5]));
       return 0;
     }},
    {{"DrawTrackRel", 4, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       DrawTrackRel(d, Signed(w[0]), Signed(w[1]), Signed(w[2]), LowByte(w[3]));
       return 0;
     }},
    {{"ClearRect", 4, kNone}, T2K_FOUR(ClearRect)},
    {{"FillRect", 4, kNone}, T2K_FOUR(FillRect)},
    {{"InvertRect", 4, kNone}, T2K_FOUR(InvertRect)},
    {{"SetXorMode", 0, kNone}, T2K_NONE(SetXorMode)},
    {{"SetOrMode", 0, kNone}, T2K_NONE(SetOrMode)},
    {{"SetXorMode", 0, kNone}, T2K_NONE(SetXorMode)},
    {{"SaveBlock", 4, kNone}, T2K_FOUR(SaveBlock)},
    {{"RestoreBlock", 0, kNone}, T2K_NONE(RestoreBlock)},
    {{"ReadRows", 4, kNone},
     [](Driver& d, W w) -> std::uint32_t {
       ReadRows(d, Signed(w[0]), Signed(w[1]), Far(w + 2));
       return 0;
     }},
}};

}  // namespace t2k
