// kFastPaths: the one switch for the fast paths, code that only buys speed. Each draws exactly
// what the general path beside it draws (the same bytes, the same values, in an order that gives
// the same frame and the same CurrentPosition), and the general paths are complete without them.
//
//   fast path                                               general path
//   raster/span.hpp     a span within eight bytes as one     the span's partial and whole bytes
//                       64-bit mask (CombineSpan)  [native]
//   raster/raster_line  x-major lines by their rows' runs,   the Bresenham walk, point by point
//                       y-major lines by each row's quotient
//                       [native]
//   raster/raster_line  dashed lines by those walks with     the dashed walk, point by point
//                       the pattern as a mask; bold lines'
//                       three strokes as one walk  [native]
//   raster/raster_rows  a grid's dot rows eight bytes at a   byte by byte
//                       time  [native]
//   raster/raster_glyph_run  a row of cells eight rows at a  one RasterGlyph per cell
//                       time  [native]
//   raster/raster_bitmap  rows read through one flat         rows read through the host's memory
//                       pointer; rows shifted and combined   view, a byte pair at a time
//                       as 64-bit values, eight screen
//                       bytes at a time  [native]
//   raster/boxes        a full-width box as one run, a box   the row loop
//                       at most two bytes wide by columns
//   raster/batches      a shape's points and row spans with  RasterPoint and RasterLine, one call
//                       the write mode read once             per point or span
//   lines/lines         a sloped line with both ends inside  ClipLine on every sloped line
//                       the window passed on unclipped
//                       [native, room]
//   lines/bold_lines    a shallow or steep bold line inside  three DrawLine calls
//                       the window at zoom 1 as one walk
//                       writing three pixels a step; at
//                       zoom 2 the same walk when the mapped
//                       side strokes lie one pixel away, else
//                       the strokes through one screen map
//                       [native]
//   text/stroke_text    a string inside the window drawn     one DrawLineRel per stroke
//                       with no clipping: at zoom 1 with the
//                       pen in screen coordinates, zoomed
//                       each stroke's end mapped once
//                       [native, room]
//   bitmaps/transform   a stored image in one piece, apart   every pixel read through the host's
//                       from the WorkBuffer, turned by 16 x  memory view and set on its own
//                       8 tiles with SSE2 (8 x 8 blocks
//                       without), 64-bit rows or vectors of
//                       rows, copied a vector at a time
//                       [native]
//   shapes/grid         one row's dots as a pattern          RasterPoint per dot
//                       combined into every dot row
//                       [native]
//   shapes/oval         an oval inside the window at zoom 1  PlotRelativePoint and DrawLine per
//                       drawn without clipping or mapping    point and span
//                       (the outline [native, room]); any
//                       other oval with each step's columns
//                       and rows clipped and mapped once
//                       [native]
//   shapes/arc          a ring inside the window at zoom 1   DrawLine per row of the edge table
//                       drawn without clipping or mapping
//                       [native, room]; any other ring's
//                       rows cut and mapped by their ends
//                       [native]
//   shapes/point_list   a list's points clipped, mapped and  PlotRelativePoint per point
//                       combined in one loop  [native]
//   screen/screen_map   a zoomed point's two ZoomTable       each entry read through the
//                       entries read straight  [native]      table block's bounds
//   shapes/edge_table   an edge whose rows all lie in the    the row test on every point, the
//                       table walked without the row test    error term stepped by a branch
//                       [native, room], a y-major one by
//                       each row's exact quotient; an edge
//                       that the table's rows cut walked
//                       over those rows only  [native]
//   display/zoom        the ZoomTable's words written        the block view's WriteWord, its
//                       through its bytes, tested once,      bounds tested for every word
//                       four at a time from the ones
//                       4 x divisor back  [native]
//   t2kdrv/platform.hpp a host word that neither wraps nor   a byte at a time, each byte
//                       meets the spared block as one        wrapped and spared on its own
//                       access, host bytes in one piece as
//                       one copy  [native]
//
// kNativeFastPaths: the ones marked [native], which the real-mode image leaves out: most are
// built on 64-bit words or flat host pointers, and there a 64-bit word is several 16-bit steps
// and host memory is reached a segment at a time; those marked room would not fit its one 64 KB
// segment within the 48 KB the image may take. The image takes every other fast path. A native
// build configured with T2K_FAST_PATHS=OFF (the `general` preset) takes none, so the general paths
// run the whole test suite natively as well.
#pragma once

namespace t2k {

#if defined(T2K_GENERAL_PATHS)
inline constexpr bool kFastPaths = false;
#else
inline constexpr bool kFastPaths = true;
#endif

#if defined(T2K_REAL_MODE)
inline constexpr bool kNativeFastPaths = false;
#else
inline constexpr bool kNativeFastPaths = kFastPaths;
#endif

}  // namespace t2k
