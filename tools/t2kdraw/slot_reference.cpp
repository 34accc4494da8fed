/*
 * Produces the slot documentation in three forms from one set of hand-written texts: plain help
 * for one slot, the full reference in Markdown, and the same reference as roff. The texts are kept
 * in Markdown and converted on the way out: Wrap breaks them into lines, WithoutBackticks drops
 * code marks, and Roff escapes what is left. Argument lists, kinds, results and shared entry
 * points are not written in the texts but asked of the slot descriptions, so they follow the
 * driver's table. The output functions only read constants and return new strings, so they can be
 * called in any order.
 */
#include "slot_reference.hpp"

#include <fmt/format.h>

#include <array>
#include <iterator>

#include "slots.hpp"
#include "t2kdrv/driver.hpp"
#include "t2kdrv/t2kdrv.h"

namespace t2k::draw {
namespace {

// Written once for both full references: ReferenceMarkdown keeps its marks, while ReferenceRoff
// drops the backticks and turns ** into font changes. Backticks and ** are the only marks that are
// converted, so other Markdown would show up raw in the roff text. Paragraphs must be separated by
// two newlines, since Wrap takes a single one as a plain line break. The entries for slots 10 and
// 11 refer readers to "Coordinates", the heading this text gets in both references. SlotHelp does
// not print it and names the full reference instead.
constexpr std::string_view kCoordinates =
    "A script draws in host coordinates: signed 16-bit x and y, x growing to the right and y "
    "growing downwards, as on the screen. The screen has 640 x 400 pixels, columns 0 to 639 and "
    "rows 0 to 399. These attributes decide where, and whether, a host point is drawn; "
    "`--state -` shows them all after a script.\n\n"
    "**Clip window** (`SetClipWindow xMin yMin xMax yMax`, host units, all four edges included). "
    "Only what lies inside it is drawn: lines are cut at its edges, points and text outside it "
    "are dropped (the few slots that work in screen pixels say so). After loading it is `0 0 0 0`, "
    "the single host point (0, 0), and opening the "
    "display does not change it: a script without `SetClipWindow` draws at most that one pixel "
    "and still exits 0 (t2kdraw says so on standard error). `SetClipWindow 0 0 639 399` makes "
    "the whole screen drawable at zoom 1. A window whose low edge lies above its high edge draws "
    "nothing.\n\n"
    "**Origin** (`SetOrigin x y`, screen pixels, default 0 0) is where the clip window's low "
    "corner (xMin, yMin) lands on the screen. It is not an offset added to every coordinate: host "
    "point (xMin + u, yMin + v) is drawn at screen (x + u / zoom, y + v / zoom). With window "
    "`100 50 739 449` and origin `0 0`, host (100, 50) is the screen's top-left pixel; to show a "
    "window in a panel at screen (200, 100), set the origin to `200 100`. Parts of the window that "
    "would land off the screen are not drawn.\n\n"
    "**Zoom divisor** (`SetZoom n`, default 1): n host units share one screen pixel, counted from "
    "the clip window's low corner, so the screen shows n times as many host units each way "
    "(`SetClipWindow 0 0 1279 799` fills it at zoom 2). The divisor needs the zoom table that "
    "`OpenDisplay` makes when its maxZoom is n or more; without one `SetZoom` is ignored. "
    "`OpenDisplay` resets it to 1. Most shapes shrink with the zoom; the exceptions are noted with "
    "each slot: bitmap-font text is not drawn at all, bitmaps and the arrow cursor keep their "
    "pixels, filled circles keep their radius in pixels and bold lines turn plain above zoom 2.\n\n"
    "**Write mode** (`SetOrMode`, `SetXorMode`): in OR mode, the default, a drawn pixel is set; in "
    "XOR mode it is inverted, so drawing the same figure twice removes it. `ClearRect` always "
    "clears, `InvertRect` always inverts, and the cursor and the block copies write bytes as they "
    "are; everything else follows the mode. `OpenDisplay` sets OR mode.\n\n"
    "**Colour** (`SetColor c`) is only remembered: 0 for colour 0, 15 for colours 1 to 15, which "
    "`GetColor` reports and `PushAttributes` saves. No drawing depends on it, so `SetColor 0` "
    "does not erase; `ClearRect` or XOR mode do.\n\n"
    "**Current position**: many slots set or move a pen position in host coordinates, which the "
    "Rel forms start from. Each entry says where it leaves it; most drawing slots move it even "
    "when nothing is visible.\n\n"
    "Host memory: arguments marked `@name` are cells the slot writes (the trace shows them), and "
    "`name:data`, `name:string` and `name:counted` are data it reads; t2kdraw places each literal "
    "in its own host memory and passes a far pointer to it.";

// The entries, in slot order.
constexpr std::array<SlotReference, 52> kEntries{{
    {0, "Open the display: graphics mode, work buffer and zoom table; zoom 1 and OR mode.",
     "Allocates the 16 KB work buffer and, when maxZoom is not 1, the zoom table, switches the "
     "screen to graphics (the video mode in force is kept for `CloseDisplay`), and sets the zoom "
     "divisor to 1 and the write mode to OR. maxZoom is the largest divisor the script will give "
     "`SetZoom` before the next close; 1 means no zooming and no table.\n\n"
     "Host memory: the work buffer's segment goes into the word at workSegmentOut and the outcome "
     "into the byte at status: 0 when the work buffer exists, otherwise DOS's error code (8: not "
     "enough memory). A zoom table that does not fit is not reported here: the status is still 0 "
     "and `SetZoom` then ignores divisors other than 1. Returns 0.\n\n"
     "Opening again while open allocates nothing, reports the same buffer and status 0, and still "
     "resets zoom and write mode. The clip window, origin, colour and current position are not "
     "touched: right after loading the clip window is `0 0 0 0`, so `SetClipWindow` comes next."},
    {1, "Close the display: restore the video mode and free the driver's memory.",
     "Switches the screen back to the video mode and page found by `OpenDisplay` (only if "
     "`OpenDisplay` had switched it) and releases the zoom table and the work buffer. The "
     "attributes (clip window, origin, colour, current position, saved attributes, cursor) and "
     "the write mode stay as they are, and the frame buffer keeps its pixels. Without an open it "
     "only releases what exists."},
    {2, "Allocate the work buffer and zoom table without switching the video mode.",
     "Does the memory part of `OpenDisplay` with the same three arguments: the work buffer, the "
     "zoom table when maxZoom is not 1, the buffer's segment at workSegmentOut and the outcome at "
     "status. It leaves the video mode and the zoom divisor alone and sets OR mode. Unlike "
     "`OpenDisplay`, it reports a refused zoom table: status 8, and then no work buffer is made "
     "and the write mode is not changed. Returns 0."},
    {3, "Free the zoom table and the work buffer; the video mode stays.",
     "Releases the zoom table and the work buffer, if they exist. The screen mode, the frame "
     "buffer and every attribute stay."},
    {4, "Return the work buffer's far address.",
     "Returns the start of the 16 KB work buffer as a far pointer (offset 0 and its segment; the "
     "trace shows it), or 0000:0000 when there is none. The host may use the buffer between calls, "
     "but `SaveBlock`, `ReadRows`, filled tracks at an angle, arcs and turned bitmaps "
     "overwrite its start."},
    {5, "Draw the driver's identification line.",
     "Draws the driver's description and version in the 8 x 8 font on screen rows 21 to 28, "
     "starting at column 0: 62 cells, columns 0 to 495, the last two blank. It works in screen "
     "coordinates, whatever the clip window, origin and zoom, and follows the write mode, so a "
     "second call in XOR mode removes it. The current position does not change.",
     true},
    {6, "Write the largest screen column and row: 639 and 399.",
     "Writes 639 into the word at xOut and 399 into the word at yOut, open or not."},
    {7, "Return the colour value: 0 or 15.",
     "Returns the colour value that `SetColor` left (15 after loading). Drawing does not depend "
     "on it."},
    {8, "Set the colour value (remembered only; drawing does not use it).",
     "Takes the low byte of color: 0 gives the value 0, 1 to 15 give 15, and a larger number is "
     "ignored. The value is reported by `GetColor` and saved by `PushAttributes`, but every "
     "drawing "
     "sets pixels (OR mode) or inverts them (XOR mode) whatever the colour: `SetColor 0` does not "
     "erase. Clear with `ClearRect`, or draw twice in XOR mode."},
    {9, "Return the zoom divisor.",
     "Returns the zoom divisor in force: 1 after loading and after every `OpenDisplay`."},
    {10, "Set the zoom divisor: zoom host units per screen pixel.",
     "From now on zoom host units share one screen pixel in each direction, counted from the "
     "clip window's low corner (see Coordinates). 1 is always accepted. Any other divisor needs "
     "the zoom table: `OpenDisplay` or `OpenWorkspace` with a maxZoom of at least zoom. Without it "
     "(maxZoom 1, or a larger divisor than the table serves, or 0) the call is ignored and the old "
     "divisor stays. The table is rebuilt only when the divisor differs from the one it was last "
     "built for.\n\n"
     "Set the clip window with it: the screen shows 640 x zoom by 400 x zoom host units. Bitmap-"
     "font text is not drawn at any divisor but 1, and bold lines are plain lines above 2. The "
     "current position does not change."},
    {11, "Set the clip window, in host coordinates, edges included.",
     "Only what lies inside xMin..xMax and yMin..yMax is drawn; the window's low corner (xMin, "
     "yMin) is drawn at the origin (see Coordinates). The values are stored as given. The "
     "default is `0 0 0 0`, one host point, until a script sets it, and opening the display does "
     "not change it. A window with xMin > xMax or yMin > yMax draws nothing, and parts of the "
     "window that land off the screen are not drawn. The current position does not change."},
    {12, "Set the origin: the screen pixel where the clip window's low corner is drawn.",
     "x and y are screen pixels. The host point (xMin, yMin) of the clip window is drawn at screen "
     "(x, y), and a host point u units right of it and v units below it at (x + u / zoom, y + v / "
     "zoom). The origin is therefore not added to host coordinates: moving the origin moves the "
     "window's picture on the screen, moving the window changes which host points it shows. The "
     "default is 0 0."},
    {13, "Show, move or hide the graphics cursor.",
     "First removes the cursor if it is on the screen. Then, unless show is 0, draws it at host "
     "(x, y) in the form `SetCursorShape` chose.\n\n"
     "The arrow (the default) is an 8 x 15 pixel pointer whose tip is at (x, y), mapped like any "
     "point; its size does not change with the zoom. The bytes under it are saved and written "
     "back when it is removed, so anything drawn over the arrow meanwhile is lost there. It is "
     "drawn only when x is at least the window's xMin, y at least its yMin and all 8 columns fit "
     "on the screen; it may lie right of or below the window, and near the bottom it is cut short "
     "(it never covers row 399).\n\n"
     "The crosshair is a vertical and a horizontal bar reaching size host units from (x, y) each "
     "way, inverted like `InvertRect`: clipped, zoomed, and removed by inverting again. The centre "
     "pixel is inverted twice and keeps its value. If the clip window, origin or zoom change while "
     "it is shown, removing it inverts other pixels.\n\n"
     "Neither form follows the write mode. The current position does not change.",
     true},
    {14, "Choose the cursor: the arrow (kind 0) or a crosshair of a given size.",
     "Removes the cursor if it is on the screen, then sets the form: kind 0 is the arrow, any "
     "other low byte the crosshair, whose bars reach size host units from the centre (default 10; "
     "0 or less draws no bars). The cursor stays off until the next `DrawCursor` with show not 0."},
    {15, "Save the attributes (one level).",
     "Copies the colour value, zoom divisor, current position, clip window and origin into the "
     "one save area; a second push replaces the first. The write mode is not saved."},
    {16, "Restore the attributes saved by PushAttributes.",
     "Copies colour value, zoom divisor, current position, clip window and origin back from the "
     "save area, which keeps them, so a second pop restores the same again. Before any push the "
     "save area holds colour 15, zoom 1, position 0 0, clip window `0 0 0 0` and origin 0 0: a "
     "pop then empties the clip window.\n\n"
     "The zoom divisor comes back as `SetZoom` would set it: the zoom table is rebuilt when it "
     "holds another divisor's quotients. The write mode is not restored."},
    {17, "Draw a thick circular arc: a filled ring sector in one half of the circle.",
     "Fills the part of the ring around (cx, cy) between radius r and radius r + w - 1 (w is "
     "width made odd, so the ring is w host units thick, growing outwards from r) that lies "
     "between two rays from the centre. (sx, sy) and (ex, ey) are any points on the start and "
     "the end ray: only their directions count. The sector always lies in one half of the circle, "
     "right or left of the vertical line through the centre; if the two rays lie in different "
     "halves, nothing is drawn. When both rays are vertical the half is the one swept clockwise "
     "on the screen from start to end. Nothing is drawn for r of 0 or less.\n\n"
     "The sector is filled with one horizontal line per host row, so it is clipped, zoomed and "
     "combined like lines. It needs the work buffer (open the display first), and the rows it "
     "covers are reckoned at zoom 1: at a larger zoom, host rows more than 399 - originY below "
     "the window's top are not drawn.\n\n"
     "Leaves the current position at the right end of the last row drawn (the lowest); when no "
     "row is drawn it does not move.",
     true, true},
    {18, "Reserved: takes three words and does nothing.",
     "Removes its three argument words and changes nothing."},
    {19, "Draw a bold line: three parallel lines one pixel apart.",
     "Draws the line from (x1, y1) to (x2, y2) and one line on each side of it, one screen pixel "
     "away: above and below a shallow line, left and right of a steep one, on the neighbouring "
     "diagonals at 45 degrees. Each is an ordinary clipped line, so in XOR mode at zoom 1 the "
     "three show whole. At zoom 2 the side lines are 2 host units away (still one pixel); above "
     "zoom 2 it draws a plain line. Leaves the current position at (x2, y2).",
     true, true},
    {20, "Draw a bold line from the current position by (dx, dy).",
     "As `DrawBoldLine` from the current position to the current position + (dx, dy), and leaves "
     "the current position at that end.",
     true, true},
    {21, "Draw a circle, or a stadium when rx and ry differ, outlined or filled.",
     "x and y give the centre and rx and ry the horizontal and vertical radius, all in host "
     "units. With rx = ry it is a circle. Otherwise it is a stadium, not an ellipse: two half-"
     "circles of the smaller radius joined by straight sides, wide when rx is larger and tall when "
     "ry is. fill 0 draws the outline, any other low byte fills the shape; a radius of 0 or less "
     "draws nothing.\n\n"
     "The outline is drawn point by point, each point clipped on its own; its radius is in host "
     "units, so at zoom n it is about r / n pixels. Points that coincide (on the axes, and at 45 "
     "degrees) are drawn twice, so in XOR mode they cancel and a circle of radius 1 disappears. A "
     "filled circle is drawn as horizontal lines and keeps r pixels of radius at every zoom. A "
     "filled stadium is a filled track (`DrawTrack` with round ends) between the centres of its "
     "half-circles.\n\n"
     "Leaves the current position at the centre for an outline or a shape not drawn; a filled "
     "circle leaves it at the end of its last line, a filled stadium at the right or lower centre "
     "of its half-circles.\n\n"
     "In XOR mode the pieces' overlaps cancel: a filled circle loses its centre row and a filled "
     "stadium comes out as a bow-tie (see `SetXorMode`).",
     true, true},
    {22, "Draw a circle or stadium centred at the current position + (dx, dy).",
     "As `DrawOval` with the centre at the current position + (dx, dy), and the current position "
     "left as `DrawOval` leaves it.",
     true, true},
    {23, "Draw a dashed line: two pixels on, two off.",
     "As `DrawLine`, but every other pair of pixels is left out: pixels 0 and 1 drawn, 2 and 3 "
     "not, and so on, counted on the screen from the visible end with the smaller x (the smaller y "
     "for steep lines). Every call starts the pattern afresh, so the segments of a dashed polyline "
     "each start with a drawn pair. Leaves the current position at (x2, y2).",
     true, true},
    {24, "Draw a dashed line from the current position by (dx, dy).",
     "As `DrawDashedLine` from the current position to the current position + (dx, dy), and "
     "leaves the current position at that end.",
     true, true},
    {25, "Draw a grid of dots over the whole clip window.",
     "Draws a dot every spacing host units in both directions, from the clip window's low corner "
     "to its far edges. The dots are placed on the screen every spacing / zoom pixels, rounded "
     "down (so at zoom 2 a spacing of 5 becomes 2 pixels), and a spacing smaller than the zoom "
     "puts every dot on one pixel. A spacing of 0 draws nothing. The current position does not "
     "change.",
     true, true},
    {26, "Draw a grid of dots starting offsetX, offsetY units into the clip window.",
     "As `DrawGrid`, with the first dot offsetX host units right of and offsetY below the clip "
     "window's low corner; the grid still reaches to the window's far edges. An offset larger "
     "than the window draws nothing.",
     true, true},
    {27, "Draw points from a list in host memory.",
     "points is a list of word pairs. The first pair is a host point, the anchor; every later "
     "pair is an offset from the anchor (not from the point before it), and an offset of 0 0 ends "
     "the list. At most count pairs are used, but the anchor is drawn whatever count says. Each "
     "point is clipped on its own. The current position is the same after the call as before. "
     "Example: `DrawPointList 4 words(100 100 1 0 0 0 2 0)` draws (100, 100) and (101, 100).",
     true, true},
    {28, "Draw a line between two points.",
     "Draws every pixel from (x1, y1) to (x2, y2), both ends included, cut at the clip window's "
     "edges, mapped through zoom and origin and combined in the write mode. Leaves the current "
     "position at (x2, y2), even when nothing of the line is visible. A line and its reverse "
     "set the same pixels, so in XOR mode drawing it twice restores the screen.",
     true, true},
    {29, "Draw a line from the current position by (dx, dy).",
     "Draws the line from the current position to the current position + (dx, dy) and moves the "
     "current position there, so a chain of calls draws a polyline. In XOR mode the shared corner "
     "pixels are inverted twice and stay as they were.",
     true, true},
    {30, "Set the current position.", "Sets the current position to host (x, y). Draws nothing."},
    {31, "Move the current position by (dx, dy).",
     "Adds dx and dy to the current position (16-bit: 32767 + 1 is -32768). Draws nothing."},
    {32, "Draw a one-bit bitmap from host memory, optionally turned or mirrored.",
     "bitmap is rows x bytesPerRow bytes, rows from the top, the most significant bit of a byte "
     "leftmost; a set bit is drawn in the write mode and a clear bit leaves the screen alone. The "
     "image's top-left pixel goes to host point current position + (dx, dy), and the current "
     "position moves there, drawn or not.\n\n"
     "Every bit becomes one screen pixel at every zoom; at zoom n the image covers 8 x "
     "bytesPerRow x n by rows x n host units, which is what the clipping uses. It is clipped by "
     "whole rows at the top and bottom and by whole bytes at the sides: a byte that is partly "
     "outside the window is left out.\n\n"
     "transform 0 draws the bitmap as stored. 1 turns it a quarter counter-clockwise, 2 half, 3 a "
     "quarter clockwise; 4 mirrors it left to right, and 5 to 7 mirror and then turn like 1 to 3. "
     "With a transform, lastColumn and lastRow give the stored bitmap's width and height minus 1, "
     "and rows and bytesPerRow the size of the result (for a quarter turn: lastColumn + 1 rows of "
     "(lastRow >> 3) + 1 bytes). The turned image is built in the work buffer (open the display "
     "first), overwriting what was there.",
     true, true},
    {33, "Draw text in the 8 x 8 bitmap font from a NUL-terminated string.",
     "(x, y) is the bottom-left pixel of the first character: the cells cover rows y - 7 to y, "
     "and character k columns x + 8k to x + 8k + 7. Capitals and digits stand on row y - 1; "
     "descenders reach row y.\n\n"
     "maxLength bounds the string: up to maxLength + 1 characters are copied (not maxLength), at "
     "most 255, and fewer when the NUL comes first: `DrawText 5 \"abcdefgh\" ...` draws abcdef.\n\n"
     "The text is pixel-exact: at a zoom other than 1 nothing is drawn. The string is drawn only "
     "when all 8 rows lie inside the clip window. Across, only whole characters are drawn: "
     "characters starting left of the window are skipped, and a character is drawn only when the "
     "column right of its cell still lies in the window: the first that fails ends the string. A "
     "code with bit 7 set draws "
     "a bar over its character on row y - 9; codes below 20h are blank cells.\n\n"
     "Leaves the current position at (x, y), not after the text.",
     true, true},
    {34, "Draw bitmap-font text at the current position + (dx, dy).",
     "Moves the current position by (dx, dy), even at a zoom other than 1, and draws the text "
     "there as `DrawText` does. The position stays at the start of the text.",
     true, true},
    {35, "Draw text in the scalable stroke font from a NUL-terminated string.",
     "(x, y) is the first character's origin: the left end of its baseline. size is the scale in "
     "host units per glyph unit: capitals are 7 x size high above the baseline, descenders reach "
     "2 x size below it, and each character advances 8 x size. A negative size writes a vertical "
     "column of upright characters going down, each 10 x |size| below the one before; size 0 "
     "draws nothing. maxLength works as for `DrawText` (maxLength + 1 characters).\n\n"
     "Every stroke is a line, so the text is clipped stroke by stroke and shrinks with the zoom. "
     "At size 1 and zoom 1 the text is drawn with the 8 x 8 bitmap font instead (same advance and "
     "height, with the bitmap font's clipping: whole strings and characters only). A code with bit "
     "7 set gets a bar 8 x size above the baseline.\n\n"
     "Leaves the current position at (x, y), the first character's origin.",
     true, true},
    {36, "Draw stroke-font text at the current position + (dx, dy).",
     "Moves the current position by (dx, dy) and draws there as `DrawStrokeText`; the position "
     "stays at the first character's origin.",
     true, true},
    {37, "Draw bitmap-font text from a counted string.",
     "As `DrawText`, with a counted string (a length byte, then up to 255 characters; t2kdraw "
     "writes the length byte for a \"string\") instead of maxLength and a NUL. Leaves the current "
     "position at (x, y).",
     true, true},
    {38, "Draw bitmap-font text from a counted string at the current position + (dx, dy).",
     "Moves the current position by (dx, dy) and draws there as `DrawCountedText`; the position "
     "stays at the start of the text.",
     true, true},
    {39, "Draw stroke-font text from a counted string.",
     "As `DrawStrokeText`, with a counted string instead of maxLength and a NUL. The two bytes 00 "
     "FF (`bytes(00 FF)`) draw nothing: they make the first character of the next stroke-text "
     "call come from the alternate glyphs, larger versions of the symbols at codes 0 to 21 and, "
     "at codes 22 to 26, the signs less-or-equal, greater-or-equal, not-equal, sigma and pi. "
     "Leaves the current position at (x, y).",
     true, true},
    {40, "Draw stroke-font text from a counted string at the current position + (dx, dy).",
     "Moves the current position by (dx, dy) and draws there as `DrawCountedStrokeText` (here "
     "the bytes 00 FF are just an empty string); the position stays at the first character's "
     "origin.",
     true, true},
    {41, "Draw a track: a band of a given width along a segment, outlined or filled.",
     "The band is centred on the segment from (x1, y1) to (x2, y2) and is width host units wide, "
     "made odd (4 becomes 5). flags 0 draws its outline, four lines with square ends through the "
     "end points; 2 fills it and adds round ends, filled circles of radius width / 2 on both end "
     "points (none below radius 2); any other low byte fills it with square ends.\n\n"
     "Horizontal and vertical bands are filled like `FillRect` and 45-degree ones with parallel "
     "lines, both clipped and zoomed as usual. Bands at other angles are filled row by row in the "
     "work buffer (open the display first); at a zoom other than 1 such a filled band is drawn at "
     "full size (one pixel per host unit, placed from the window's low corner), and host rows "
     "more than 399 - originY below the window's top are not drawn.\n\n"
     "In XOR mode the round ends are inverted over the band as well, so the half of each end "
     "circle that lies inside the band cancels, and the outline's corners, where its lines meet, "
     "are inverted twice (see `SetXorMode`).\n\n"
     "Leaves the current position at (x2, y2), drawn or not.",
     true, true},
    {42, "Draw a track from the current position by (dx, dy).",
     "As `DrawTrack` from the current position to the current position + (dx, dy), leaving the "
     "current position at that end, so a chain of calls draws a connected path.",
     true, true},
    {43, "Clear a rectangle, whatever the write mode.",
     "Clears every pixel from (x1, y1) to (x2, y2), corners included, after clipping and mapping. "
     "The corners must be in order (x1 <= x2, y1 <= y2); otherwise nothing happens. The current "
     "position does not change.",
     true, true},
    {44, "Fill a rectangle: set its pixels, or invert them in XOR mode.",
     "Fills every pixel from (x1, y1) to (x2, y2), corners included, clipped to the window and "
     "mapped through zoom and origin; corners out of order draw nothing. The current position "
     "does not change.",
     true, true},
    {45, "Invert a rectangle, whatever the write mode.",
     "Inverts every pixel from (x1, y1) to (x2, y2), corners included, after clipping and "
     "mapping; a second call restores them. Corners out of order draw nothing. The current "
     "position does not change.",
     true, true},
    {46, "Draw in XOR mode: drawn pixels are inverted.",
     "From now on every drawing inverts the pixels it covers instead of setting them, so drawing "
     "the same figure twice removes it. `ClearRect`, `InvertRect`, the cursor and the block "
     "copies are not affected. The mode stays until `SetOrMode` or the next open, and survives "
     "`CloseDisplay`.\n\n"
     "A figure drawn from pieces that overlap shows the overlaps: each piece inverts on its own, "
     "so a pixel covered twice keeps its old value. A filled circle draws its centre row twice, "
     "and it vanishes. A filled stadium and a filled track with round ends draw a filled circle "
     "over each end of the band, so the half of each circle inside the band cancels: a stadium "
     "comes out as a bow-tie, a round-ended track with notched ends (the picture: OR mode above, "
     "XOR mode below). Outlines lose the pixels where their lines or points meet. Hosts may rely "
     "on this, and drawing the same figure a second time still restores the screen.",
     true},
    {47, "Draw in OR mode: drawn pixels are set (the default).",
     "From now on every drawing sets the pixels it covers. `OpenDisplay` and `OpenWorkspace` set "
     "this mode too."},
    {48, "Draw in XOR mode: the same entry as slot 46.",
     "Calling slot 48 or slot 46 has the same effect; see `SetXorMode` (slot 46)."},
    {49, "Save a byte-aligned screen block into the work buffer.",
     "Works in screen pixels, whatever the clip window, origin and zoom. Copies rows y1 to y2 of "
     "every byte from the one holding column x1 to the one holding column x2 (so whole groups of "
     "8 columns) into the start of the work buffer, and remembers where they came from, for "
     "`RestoreBlock`. One block at a time: a second save replaces the first. The block must fit "
     "the 16 KB buffer, which other slots also use (filled tracks at an angle, arcs, turned "
     "bitmaps, `ReadRows`): anything of theirs between the save and the restore spoils the block."},
    {50, "Copy the saved block back to the screen, once.",
     "Writes the bytes at the start of the work buffer back to where `SaveBlock` took them, "
     "including the pixels outside x1..x2 that share the edge bytes, whatever the write mode. A "
     "second call, or one without a save, does nothing.",
     true},
    {51, "Copy screen rows into the work buffer for the host to read.",
     "Copies count screen rows from firstRow down, 80 bytes each (the most significant bit "
     "leftmost), to the start of the work buffer, with rows below row 399 left as zeros, and "
     "writes the record at the far pointer: the rows' offset, their segment and 80, the bytes per "
     "row. At most 204 rows fit. With `--rows FILE`, t2kdraw writes the last capture as a "
     "picture."},
}};

// Wraps `text` at `width` columns, every line starting with `indent`; a blank line in the text
// separates paragraphs. A `code span` is never broken.
std::string Wrap(std::string_view text, std::size_t width, std::string_view indent) {
  // out receives finished lines, and line holds the one being filled, without its indent. Keeping
  // the indent out of line lets an empty line mean "nothing pending", which the tests below depend
  // on.
  std::string out, line;
  // Flushing with nothing pending adds nothing, so flush can be called at every newline and again
  // at the end without leaving lines that hold only the indent.
  auto flush = [&] {
    if (!line.empty()) out += std::string(indent) + line + "\n";
    line.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    // A newline in the text ends the current line even when there is room left. The whole run of
    // newlines is then consumed at once: one gives just the line break, two or more give exactly
    // one blank line. The blank line carries no indent.
    if (text[i] == '\n') {
      flush();
      std::size_t breaks = 0;
      for (; i < text.size() && text[i] == '\n'; ++i) ++breaks;
      if (breaks > 1) out += "\n";
      continue;
    }
    // A word runs to the next blank or newline outside backticks. Inside a code span both count as
    // ordinary characters, so `SetClipWindow 0 0 639 399` is a single word of 27 characters, marks
    // included. A backtick without its partner would make the rest of the text one word, so the
    // marks have to come in pairs. Where WithoutBackticks ran first there are no spans left, and
    // such a call may be split between lines.
    std::size_t end = i;
    bool inCode = false;
    while (end < text.size() && (inCode || (text[end] != ' ' && text[end] != '\n'))) {
      if (text[end] == '`') inCode = !inCode;
      ++end;
    }
    const std::string_view word = text.substr(i, end - i);
    // The 1 is the blank that would join the word to the line, and a line of exactly width
    // characters still fits. At width 78 with an indent of 2, a line of 70 characters takes a word
    // of 5 (2 + 70 + 1 + 5 = 78) but sends a word of 6 to the next line. A word longer than the
    // width gets a line of its own and is not cut. Lengths are in bytes, which equal columns for
    // the ASCII texts here.
    if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) flush();
    // This test must come after the possible flush above: the first word of a fresh line then gets
    // no blank in front of it.
    if (!line.empty()) line += ' ';
    line += word;
    // One blank is skipped, but a newline is left in place for the next pass, which has to see it
    // to break the line. This also guarantees progress: when the word is empty because the text
    // has a second blank, i still moves on by one, and the extra blank is kept in the line.
    i = end < text.size() && text[end] == ' ' ? end + 1 : end;
  }
  // The last line has no newline in the text to push it out. After this, output for a non-empty
  // text ends with a newline, and the callers count on that when they add one more to get a blank
  // line.
  flush();
  return out;
}

// Callers apply this before Wrap, not after it. The width is then measured on the characters that
// are really shown; removing the marks later would leave lines shorter than they need to be.
std::string WithoutBackticks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '`') out += c;
  }
  return out;
}

// Makes the name part of a link target as Markdown renderers commonly derive it from a heading:
// capitals become small letters. Only A to Z are changed, by plain arithmetic and without the
// locale, so the generated file is the same on every machine. DrawArc becomes drawarc; the slot
// number and hyphen before it are added by the index.
std::string Anchor(std::string_view name) {
  std::string out;
  for (char c : name) out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// The call as a script writes it: the name and its arguments.
std::string Synopsis(unsigned slot) {
  // The slot must have a name, because a null pointer cannot be turned into a string. SlotHelp
  // tests for that before it calls here, and the two reference functions pass only slots from
  // kEntries. A slot without arguments is written as the bare name, which is how a script calls
  // it, with no trailing blank.
  const char* name = t2k_slot_name(slot);
  return SlotArgs(slot).empty() ? std::string(name) : fmt::format("{} {}", name, SpellArgs(slot));
}

// What the dispatch table says beyond the names: each argument's kind, the result and a shared
// entry point.
std::string TableFacts(unsigned slot) {
  // The description is used without a test, so the slot must be one that DescribeSlot knows.
  // SlotHelp turns unknown slots away before it gets here.
  const SlotDescription* d = DescribeSlot(slot);
  std::string out;
  for (const SlotArg& arg : d->Args()) {
    // An empty out marks the first argument, which gets the heading; later ones get a comma.
    // out.empty() is evaluated before the formatter writes its first character, so appending to
    // the same string does not disturb the choice.
    fmt::format_to(std::back_inserter(out), "{}{} ({})", out.empty() ? "Arguments: " : ", ",
                   arg.name, KindName(arg.kind));
  }
  if (!out.empty()) out += ". ";
  // The result sentence is written for every slot, even one that returns nothing, so the returned
  // text is never empty and the full stop above has something to follow.
  out += d->result == ResultKind::None ? std::string("No result.")
                                       : fmt::format("Result: a {}.", ResultName(d->result));
  // Only the later slot of a pair carries this sentence, because SharedEntry looks at lower
  // numbers: slot 48 points back to slot 46, while slot 46 does not mention 48.
  if (const std::optional<unsigned> first = SharedEntry(slot)) {
    out += fmt::format(" The same entry point as slot {}.", *first);
  }
  return out;
}

// Text as roff reads it: **bold** in bold, backslashes written \e, dashes as \- (a minus or an
// option's dash, not a hyphen), and a line that would start with a control character ('.' or ')
// begun with \& so that it stays text. A blank line between paragraphs becomes .PP.
std::string Roff(std::string_view text) {
  // The work is done in two passes. This one escapes characters; the one below splits paragraphs
  // and inserts .PP. The order matters: a .PP inserted before escaping would itself be taken for
  // text starting with a dot and be made harmless.
  std::string escaped;
  // Starts as true because the callers put the result at the beginning of an output line, where a
  // leading dot would otherwise be read as a request and the line would vanish from the page.
  bool lineStart = true;
  bool bold = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (lineStart && (c == '.' || c == '\'')) escaped += "\\&";
    lineStart = c == '\n';
    // At the last character substr gives a single character, which cannot match, so looking two
    // ahead stays inside the text. The marks carry no direction: bold remembers whether the next
    // pair opens or closes, so they must be balanced or the rest stays bold. A bold phrase that
    // Wrap split over two lines still works, since the font holds across the line end.
    if (text.substr(i, 2) == "**") {  // **bold** as in the Markdown reference
      escaped += bold ? "\\fR" : "\\fB";
      bold = !bold;
      // Steps over the second asterisk; the loop's own increment then passes the first.
      ++i;
    } else if (c == '\\') {
      escaped += "\\e";
    } else if (c == '-') {
      // A lone minus, a range and an option's dashes are all treated alike: --state becomes two
      // escaped dashes and can be copied from the page as typed.
      escaped += "\\-";
    } else {
      escaped += c;
    }
  }
  // Splits the escaped text at blank lines. The escaping adds nothing between two newlines, so the
  // gaps of the input are still there to find. Each paragraph is written with exactly one newline
  // at its end, whatever the input had, and callers can put a request such as .fi directly after
  // the result and have it start a line.
  std::string out;
  std::size_t at = 0;
  while (at < escaped.size()) {
    const std::size_t gap = escaped.find("\n\n", at);
    const std::size_t end = gap == std::string::npos ? escaped.size() : gap;
    std::string_view piece = std::string_view(escaped).substr(at, end - at);
    while (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);  // the text's end
    // Newlines at the very start of the text give an empty piece, which is passed over so that no
    // .PP stands before the first paragraph. For the same reason .PP is written only once out has
    // content: it separates paragraphs and does not introduce them. An empty text gives an empty
    // result.
    if (!piece.empty()) {
      if (!out.empty()) out += ".PP\n";
      out += piece;
      out += '\n';
    }
    // Moves past the whole run of newlines, so three or more in a row still make one paragraph
    // break.
    at = end;
    while (at < escaped.size() && escaped[at] == '\n') ++at;
  }
  return out;
}

}  // namespace

// The span refers to the constant table in slot order, so it stays valid for the whole run and
// callers need not keep a copy.
std::span<const SlotReference> SlotReferences() { return kEntries; }

// Finds the lowest slot below this one with the same entry offset, or nothing when this slot is
// the first or the only one to use it. Callers can therefore print the answer as a reference back
// to an entry the reader has already passed.
std::optional<unsigned> SharedEntry(unsigned slot) {
  const std::uint16_t entry = SlotEntryOffset(slot);
  // An offset of 0 counts as no entry at all: the loop then does not run, and slots that report 0
  // are not taken for sharing with each other. The test belongs to the loop condition but its
  // value does not change from turn to turn.
  for (unsigned other = 0; entry != 0 && other < slot; ++other) {
    if (SlotEntryOffset(other) == entry) return other;
  }
  return std::nullopt;
}

// The slot number is used directly as the index; the slot field of the entry is not compared. An
// entry put out of order in kEntries would be returned for the wrong slot, so a new one has to go
// at its own number. Numbers past the table give null.
const SlotReference* FindSlotReference(unsigned slot) {
  return slot < kEntries.size() ? &kEntries[slot] : nullptr;
}

// Builds the help for one slot: title with purpose, synopsis, wrapped text, table facts and a
// pointer to the full reference. The lines are wrapped at 78 columns with an indent of 2 to suit a
// terminal, while the full references use 100 and no indent.
std::string SlotHelp(unsigned slot) {
  const SlotReference* e = FindSlotReference(slot);
  const char* name = t2k_slot_name(slot);
  // Both tests have to come before the rest: Synopsis needs the name and TableFacts the
  // description, and neither checks for itself. The caller recognises an unknown slot by the empty
  // string, which no known slot gives.
  if (e == nullptr || name == nullptr) return {};
  // The purpose goes out as it is, neither wrapped nor stripped of backticks, so purposes in
  // kEntries are to be short plain sentences without marks. Only the longer text below passes
  // through both conversions.
  std::string out =
      fmt::format("{} (slot {}): {}\n\n  {}\n\n", name, slot, e->purpose, Synopsis(slot));
  out += Wrap(WithoutBackticks(e->text), 78, "  ");
  // Wrap has already ended its last line, so this newline makes the blank line that sets the table
  // facts apart.
  out += '\n';
  out += Wrap(TableFacts(slot), 78, "  ");
  out += "\nThe full reference: docs/slots.md.\n";
  return out;
}

// Assembles the page in a fixed order: the generated-file notice, the introduction, the
// coordinates, an index table, then one section per slot. The notice is a Markdown comment, so it
// is seen by someone who opens the source but not on the rendered page.
std::string ReferenceMarkdown() {
  std::string out =
      "<!-- Generated by `t2kdraw --reference-markdown` (scripts/make-docs.sh); edit "
      "tools/t2kdraw/slot_reference.cpp instead. -->\n"
      "# The slots\n\n"
      "What each of the driver's 52 slots does, with its arguments as a t2kdraw script writes "
      "them (`t2kdraw --help NAME` prints one entry, `t2kdraw --list-slots` the list). The "
      "pictures are drawn by t2kdraw from `examples/slots/NAME.t2k`, enlarged twice.\n\n"
      "## Coordinates\n\n";
  // The backticks stay in here, since Markdown renders them, and Wrap therefore keeps each code
  // span on one line.
  out += Wrap(kCoordinates, 100, "");
  out += "\n## Index\n\n| Slot | Name | Purpose |\n|---|---|---|\n";
  // Each row links to a heading written by the second loop, so the two formats must change
  // together: slot 17 gives #17-drawarc here and the heading "17 DrawArc" below. The number in the
  // target is what keeps slots 46 and 48 apart, as both are called SetXorMode. A purpose must not
  // contain a vertical bar, because it would end the table cell; the longer texts may, as in
  // |size| for slot 35.
  for (const SlotReference& e : kEntries) {
    const char* name = t2k_slot_name(e.slot);
    fmt::format_to(std::back_inserter(out), "| {} | [{}](#{}-{}) | {} |\n", e.slot, name, e.slot,
                   Anchor(name), e.purpose);
  }
  // A second walk over the same entries, so sections follow the order of the index. It has to be
  // separate, because the whole table comes before the first section.
  for (const SlotReference& e : kEntries) {
    const char* name = t2k_slot_name(e.slot);
    // The synopsis stands in a code fence, so signs such as @ and : are shown as typed and its
    // line is not reflowed. The blank line after the fence starts the text as a new paragraph.
    fmt::format_to(std::back_inserter(out), "\n## {} {}\n\n{}\n\n```\n{}\n```\n\n", e.slot, name,
                   e.purpose, Synopsis(e.slot));
    out += Wrap(e.text, 100, "");
    out += '\n';
    out += Wrap(TableFacts(e.slot), 100, "");
    // The picture is found by the slot's name alone, for instance slots/DrawArc.png, relative to
    // where the page lies. Two slots with one name would share a file, and slot 48 sets no flag
    // and leaves the picture to slot 46. The newline in front closes the paragraph of table facts,
    // so the image becomes a paragraph of its own.
    if (e.picture) {
      fmt::format_to(std::back_inserter(out), "\n![{}: examples/slots/{}.t2k](slots/{}.png)\n",
                     name, name, name);
    }
  }
  return out;
}

// Gives the reference as roff sections, each opened by its name in brackets on a line of its own.
// The usage text is supplied by the caller and escaped here, so it must come in as plain text;
// text already escaped would have its backslashes shown.
std::string ReferenceRoff(std::string_view usage) {
  // Usage text is laid out in columns, so filling is switched off around it; otherwise roff would
  // join its lines into paragraphs.
  std::string out = "[USAGE]\n.nf\n";
  out += Roff(usage);  // blank lines become .PP, which a no-fill block shows as blank lines
  out += ".fi\n[COORDINATES]\n";
  // The nesting order is needed. Backticks go first so that Wrap measures the visible text, and
  // Roff comes last because only then are the line starts final: wrapping may bring a word that
  // begins with a dot or an apostrophe to the front of a line, where it must be protected.
  // Escaping earlier would also make Wrap count the added backslashes as width.
  out += Roff(Wrap(WithoutBackticks(kCoordinates), 100, ""));
  // This passage is roff already, with its fonts and dashes escaped by hand, so it does not go
  // through Roff, which would escape the backslashes a second time.
  out +=
      "[SLOTS]\n"
      "What each of the driver's 52 slots does, with its arguments as a script writes them "
      "(\\fB\\-\\-help\\fR \\fINAME\\fR prints one entry, \\fB\\-\\-list\\-slots\\fR the list). "
      "In a synopsis, @name is a host cell that the slot writes.\n";
  for (const SlotReference& e : kEntries) {
    // No newline follows the purpose or the synopsis in the format, because Roff ends each with
    // one; .PP and .fi therefore start their lines, as requests must. Filling is off around the
    // synopsis so that it keeps a line to itself. The title is quoted to make number and name one
    // argument of .SS.
    fmt::format_to(std::back_inserter(out), ".SS \"{} {}\"\n{}.PP\n.nf\n{}.fi\n.PP\n", e.slot,
                   t2k_slot_name(e.slot), Roff(e.purpose), Roff(Synopsis(e.slot)));
    out += Roff(Wrap(WithoutBackticks(e.text), 100, ""));
    // Roff writes .PP only between paragraphs of one text, so the break between the description
    // and the table facts has to be added here.
    out += ".PP\n";
    out += Roff(Wrap(TableFacts(e.slot), 100, ""));
  }
  // Like the introduction to the slots, this closing part is written directly in roff, so a dash
  // added to it has to be escaped by hand.
  out +=
      "[SEE ALSO]\n"
      "The same reference with a picture of every drawing slot is docs/slots.md in the source; "
      "README.md there describes the C API, the real\\-mode image and the browser playground.\n";
  return out;
}

}  // namespace t2k::draw
