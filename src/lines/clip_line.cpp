#include "lines/clip_line.hpp"

namespace t2k {
namespace {

// from + (toOther - fromOther) * (edge - fromAxis) / (toAxis - fromAxis): the other coordinate of
// the point where the segment meets the edge. The ratio lies in (0, 1], so the result lies between
// the two ends' coordinates and fits 16 bits. The product of two differences of up to 65,535
// needs more than 32 bits; for ends at most 32,767 apart it is the signed 32-bit product.
std::int16_t Intersect(std::int16_t from, std::int16_t toOther, std::int16_t fromAxis,
                       std::int16_t toAxis, std::int16_t edge) {
  const std::int64_t product =
      std::int64_t{std::int32_t{toOther} - from} * (std::int32_t{edge} - fromAxis);
  const auto quotient = static_cast<std::int32_t>(product / (std::int32_t{toAxis} - fromAxis));
  return static_cast<std::int16_t>(from + quotient);
}

// Why the loop below ends, for a window with xMin <= xMax and yMin <= yMax:
//
// Each pass that does not return moves the outside end P1 onto the edge of one bit B of its code.
// The bit passed the reject test, so P2 lies on the inner side of that edge as well. The new P1
// lies on the segment between the old P1 and P2 (each new coordinate lies between theirs: the edge
// value by the bit's definition, the intersection by the ratio in (0, 1] truncated toward zero),
// and so does every later P1, since later moves stay between the then P1 and P2. Both ends being
// on the inner side of B's edge, no later P1 can set B again. So every move retires one of the four
// bits for good: at most 4 moves before P1's code is 0. Then either both codes are 0 (accept) or
// the ends are exchanged once: the new P2 is inside the window, so after it at most 4 more moves
// retire the bits of the new P1, and there is no second exchange since c2 stays 0. That is at most
// 8 moves and one more pass that accepts or rejects: kMaxPasses. No divisor is 0: a set y bit means
// P1's y is beyond an edge that P2's y is not beyond, so the two y differ (likewise for x).
//
// An inverted window is never passed here (the screen map makes its window empty), but the bound
// keeps the loop finite whatever comes in; running out of passes draws nothing.
constexpr int kMaxPasses = 9;

}  // namespace

std::uint8_t Outcode(const HostRect& window, HostPoint p) {
  std::uint8_t code = 0;
  if (p.y > window.yMax) code |= kOutBelow;
  if (p.y < window.yMin) code |= kOutAbove;
  if (p.x > window.xMax) code |= kOutRight;
  if (p.x < window.xMin) code |= kOutLeft;
  return code;
}

bool ClipLine(const HostRect& window, HostPoint& p1, HostPoint& p2) {
  std::uint8_t c2 = Outcode(window, p2);  // coded once: P2 never moves until it is inside
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    std::uint8_t c1 = Outcode(window, p1);
    if ((c1 & c2) != 0) return false;  // wholly beyond one edge
    if ((c1 | c2) == 0) return true;
    if (c1 == 0) {  // only P2 is outside: make it the one that moves
      const HostPoint outside = p2;
      p2 = p1;
      p1 = outside;
      c1 = c2;
      c2 = 0;
    }
    // Move P1 onto the edge of the first bit set, in the order below, above, right, left.
    if ((c1 & kOutBelow) != 0) {
      p1.x = Intersect(p1.x, p2.x, p1.y, p2.y, window.yMax);
      p1.y = window.yMax;
    } else if ((c1 & kOutAbove) != 0) {
      p1.x = Intersect(p1.x, p2.x, p1.y, p2.y, window.yMin);
      p1.y = window.yMin;
    } else if ((c1 & kOutRight) != 0) {
      p1.y = Intersect(p1.y, p2.y, p1.x, p2.x, window.xMax);
      p1.x = window.xMax;
    } else {
      p1.y = Intersect(p1.y, p2.y, p1.x, p2.x, window.xMin);
      p1.x = window.xMin;
    }
  }
  return false;
}

}  // namespace t2k
