// Tracks: a straight band of odd width centred on a segment, outlined, filled with square ends
// or filled with round ends.
//
// Call tree:
//   DrawTrackRel -> DrawTrack -> DrawTrackStyled (DrawOval's filled stadiums call it directly)
//   DrawTrackStyled -> outline: DrawLine (four sides)
//                   -> horizontal or vertical body: FillRect
//                   -> 45-degree body: DrawLine (4 per pass, then the centre line)
//                   -> other bodies: EdgeTable (WalkEdge x 4, DrawSpans -> RasterSpans)
//                   -> round ends: DrawOvalStyled (filled circles)
#pragma once

#include <cstdint>

#include "t2kdrv/driver.hpp"

namespace t2k {

enum class TrackStyle : std::uint8_t { Outline, SquareEnds, RoundEnds };

// The host's flags byte: 0 outline, 2 filled with round ends, any other value square ends.
constexpr TrackStyle TrackStyleOf(std::uint8_t flags) {
  return flags == 0 ? TrackStyle::Outline
                    : (flags == 2 ? TrackStyle::RoundEnds : TrackStyle::SquareEnds);
}

// The track from (x1, y1) to (x2, y2) of `width | 1` in `style`; the CurrentPosition ends at
// (x2, y2).
void DrawTrackStyled(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                     std::int16_t y2, std::int16_t width, TrackStyle style);

// The slot form: the flags byte read once with TrackStyleOf. A negative width draws nothing and
// still leaves the CurrentPosition at (x2, y2).
void DrawTrack(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               std::int16_t width, std::uint8_t flags);
// From the CurrentPosition to CurrentPosition + (dx, dy).
void DrawTrackRel(Driver& driver, std::int16_t dx, std::int16_t dy, std::int16_t width,
                  std::uint8_t flags);

}  // namespace t2k
