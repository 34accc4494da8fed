// kFastPaths: the one switch for the fast paths, code that only buys speed. Each draws exactly
// what the general path beside it draws (the same bytes, the same values, in an order that gives
// the same frame and the same CurrentPosition), and the general paths are complete without them.
//
//   fast path                                               general path
//   raster/span.hpp     a span within eight bytes as one     the span's partial and whole bytes
//                       64-bit mask (CombineSpan)
//   raster/raster_line  x-major lines by their rows' runs,   the Bresenham walk, point by point
//                       y-major lines by each row's quotient
//   raster/raster_line  dashed lines by those walks with     the dashed walk, point by point
//                       the pattern as a mask
//   raster/raster_rows  a grid's dot rows eight bytes at a   byte by byte
//                       time
//   raster/raster_glyph_run  a row of cells eight rows at a  one RasterGlyph per cell
//                       time
//   raster/raster_bitmap  rows read through one flat         every byte read through the host's
//                       pointer; rows of up to 7 bytes as    memory view, byte by byte
//                       one 64-bit value
//   raster/boxes        a full-width box as one run, a box   the row loop
//                       at most two bytes wide by columns
//   raster/batches      a shape's points and row spans with  RasterPoint and RasterLine, one call
//                       the write mode read once             per point or span
//   lines/lines         a line with both ends inside the     ClampRun or ClipLine on every line
//                       window passed on without clipping
//   lines/bold_lines    a shallow or steep bold line inside  three DrawLine calls
//                       the window at zoom 1 as one walk
//                       writing three pixels a step
//   text/stroke_text    a string inside the window at zoom   one DrawLineRel per stroke
//                       1 drawn with the pen in screen
//                       coordinates, no clipping
//   bitmaps/transform   a stored image in one piece turned   every pixel read through the host's
//                       by 8 x 8 blocks or 64-bit rows       memory view and set on its own
//   shapes/grid         one row's dots as a pattern          RasterPoint per dot
//                       combined into every dot row
//   shapes/oval         an oval inside the window at zoom 1  PlotRelativePoint and DrawLine per
//                       drawn without clipping or mapping    point and span
//   shapes/arc          a ring inside the window at zoom 1   DrawLine per row of the edge table
//                       drawn without clipping or mapping
//   shapes/edge_table   an edge whose rows all lie in the    the row test on every point
//                       table walked without the row test
//
// The real-mode image takes the general paths: it has one 64 KB segment for code and data, and a
// 64-bit word is several 16-bit steps there. A native build takes them too when configured with
// T2K_FAST_PATHS=OFF (the `general` preset), so the general paths run the whole test suite
// natively as well as on the emulated CPU.
#pragma once

namespace t2k {

#if defined(T2K_REAL_MODE) || defined(T2K_GENERAL_PATHS)
inline constexpr bool kFastPaths = false;
#else
inline constexpr bool kFastPaths = true;
#endif

}  // namespace t2k
