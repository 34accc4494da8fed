/*
 * Builds the table of timed calls for a graphics driver reached through numbered slots: each row
 * pairs a slot and a label with a closure that runs n calls from case i at zoom z. SlotRows first
 * writes the strings, point list and bitmap into host memory, then draws the random cases, then
 * builds the closures that read both. Coordinates are kept in unzoomed 640 x 400 pixels and
 * multiplied by z as the words are made. EnterSlotState is meant to come before a batch with the
 * same z, as the closures scale by z but, the zoom row aside, do not set it.
 */
#include "slot_rows.hpp"

#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace peers {
namespace {

constexpr std::size_t kCases = 4096;          // random cases per row, cycled
constexpr std::uint16_t kLimitsOut = 0x0F04;  // GetScreenLimits' two words
constexpr std::uint16_t kRecordOut = 0x0F08;  // ReadRows' record
constexpr std::uint16_t kString = 0x1800;     // ten characters and a NUL
constexpr std::uint16_t kCounted = 0x1900;    // the same ten as a counted string
// Takes 68 bytes: 16 pairs of 4 bytes, the anchor being the first, and the end pair.
constexpr std::uint16_t kPoints = 0x2000;     // 16 points of a point list, then the end pair
constexpr std::uint16_t kBitmap = 0x3000;     // a 32 x 32 bitmap, 4 bytes a row
constexpr int kPointCount = 16;

// Both ends in unzoomed pixels; nothing keeps the two from being the same point.
struct Seg {
  int x1, y1, x2, y2;
};
struct Pt {
  int x, y;
};

// The mask works as a remainder only while kCases is a power of two: 4095 stays 4095, 4096 becomes
// 0 and 4097 becomes 1. A batch may therefore start at any i and run past the end of the case
// vectors.
std::size_t Case(std::size_t i) { return i & (kCases - 1); }

// All vectors draw from one generator in turn, so adding, removing or reordering a draw changes
// every vector made after it.
class Cases {
 public:
  // Both bounds are included, and lo must not exceed hi.
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  std::vector<Seg> Segments(int margin) {
    std::vector<Seg> out(kCases);
    for (Seg& s : out) {
      // A braced list is evaluated left to right, so the draws go to x1, y1, x2, y2 in that order.
      // With margin 5, x falls in 5..634 and y in 5..394.
      s = {Pick(margin, 639 - margin), Pick(margin, 399 - margin), Pick(margin, 639 - margin),
           Pick(margin, 399 - margin)};
    }
    return out;
  }
  // Points with x in xLo..xHi and y in yLo..yHi.
  std::vector<Pt> Points(int xLo, int xHi, int yLo, int yHi) {
    std::vector<Pt> out(kCases);
    for (Pt& p : out) p = {Pick(xLo, xHi), Pick(yLo, yHi)};
    return out;
  }

 private:
  // The fixed seed gives every run of one build the same cases, so timings from separate runs
  // compare the same work.
  std::mt19937 random_{20261221};
};

}  // namespace

// The clip window is given in zoomed units, with its last column and row included: z = 2 gives
// 0..1279 by 0..799, the whole screen.
void EnterSlotState(Host& host, int z, bool xorMode) {
  host.Call(kSetZoom, {U(z)});
  host.Call(kSetClipWindow, {0, 0, U(640 * z - 1), U(400 * z - 1)});
  host.Call(xorMode ? kSetXorMode : kSetOrMode, {});
}

// Sets fixed values, OR mode, zoom 1 and the full 640 x 400 window, and not whatever was in force
// before EnterSlotState.
void LeaveSlotState(Host& host) {
  host.Call(kSetOrMode, {});
  host.Call(kSetZoom, {1});
  host.Call(kSetClipWindow, {0, 0, 639, 399});
}

// The closures keep a plain pointer to h and read its memory when run, so h must outlive the
// returned rows and the data written here must stay in place. The case vectors are held by shared
// pointers and live as long as a row uses them.
std::vector<SlotRow> SlotRows(Host& h) {
  Cases cases;
  // The host's data: the strings, the point list and the bitmap.
  const char* const ten = "T2K 0123ab";
  // Eleven bytes: the ten characters and the NUL.
  std::memcpy(h.HostBytes(kString), ten, 11);
  // The counted form starts with its length byte and has no NUL.
  h.HostBytes(kCounted)[0] = 10;
  std::memcpy(h.HostBytes(kCounted + 1), ten, 10);
  {
    std::uint8_t* p = h.HostBytes(kPoints);
    // Writes one word, low byte first, and moves p on through the reference capture, so the calls
    // below must stay in the order of the list.
    const auto put = [&p](int v) {
      const auto w = U(v);
      *p++ = static_cast<std::uint8_t>(w);
      *p++ = static_cast<std::uint8_t>(w >> 8);
    };
    put(0);  // the anchor, rewritten by each call
    put(0);
    // Offsets from the anchor, all within -20..20: k = 1 gives (-13, -7) and k = 3 gives (1, 20).
    // None of the 15 is (0, 0), so none looks like the end pair.
    for (int k = 1; k < kPointCount; ++k) {
      put((k * 7) % 41 - 20);
      put((k * 13) % 41 - 20 + (k % 3 == 0 ? 1 : 0));
    }
    put(0);
    put(0);
  }
  // 128 bytes are 32 rows of 4. The values wrap at 256 (7, 158, 53, ...) and, 151 being odd, no
  // two of them are equal.
  for (int i = 0; i < 128; ++i) h.HostBytes(kBitmap)[i] = static_cast<std::uint8_t>(i * 151 + 7);

  // The cases, made once; the rows share them where their goals compare them (the solid, dashed
  // and bold lines have the same ends).
  // One pixel inside the screen's edges, so that a bold line's side strokes stay on it too.
  auto lines = std::make_shared<std::vector<Seg>>(cases.Segments(1));
  // A width of 9 reaches about 4.5 pixels to each side of the line, so a margin of 5 keeps the
  // whole track on the screen.
  auto tracks = std::make_shared<std::vector<Seg>>(cases.Segments(5));
  auto anywhere = std::make_shared<std::vector<Pt>>(cases.Points(0, 639, 0, 399));
  // Radius 30 and width 9 reach about 35 pixels from the centre; the range leaves 39 on every
  // side.
  auto rings = std::make_shared<std::vector<Pt>>(cases.Points(39, 600, 39, 360));
  // Room for half-axes of 40 and 25: a centre at x = 599 reaches 639, and one at y = 374 reaches
  // 399. The disc and the relative track, which need less, use these points too.
  auto ovals = std::make_shared<std::vector<Pt>>(cases.Points(40, 599, 25, 374));
  auto boxes = std::make_shared<std::vector<Pt>>(cases.Points(0, 639 - 64, 0, 399 - 64));
  // Leaves 80 pixels to the right of the point and 7 above it; the size 2 text below gets twice
  // that, 160 and 14.
  auto text = std::make_shared<std::vector<Pt>>(cases.Points(0, 639 - 80, 7, 399));
  auto strokeText = std::make_shared<std::vector<Pt>>(cases.Points(0, 639 - 160, 14, 399));
  // Setting the low bit below can raise x from 600 to 601, and 601 + 31 = 632 is still on the
  // screen.
  auto bitmaps = std::make_shared<std::vector<Pt>>(cases.Points(0, 600, 0, 399 - 32));
  for (Pt& p : *bitmaps) p.x |= 1;  // never byte-aligned
  // The margin of 20 matches the largest offset in the point list.
  auto points = std::make_shared<std::vector<Pt>>(cases.Points(20, 619, 20, 379));

  std::vector<SlotRow> rows;
  Host* host = &h;
  // The slot given here is only recorded. The closure carries its own slot number, so the two must
  // be changed together.
  const auto row = [&rows](std::string id, unsigned slot, std::string label,
                           std::function<void(std::size_t, std::size_t, int)> calls) {
    rows.push_back({std::move(id), slot, std::move(label), std::move(calls)});
  };
  // n calls of `slot` with the words `words(case, z)` gives.
  const auto each = [host](unsigned slot, auto words) {
    // The closure owns copies of all it needs, as it runs after SlotRows has returned.
    return [host, slot, words](std::size_t i, std::size_t n, int z) {
      for (; n; --n, ++i) {
        // The index is already wrapped by Case, so a words function may index a case vector
        // directly; closures that write their own loop must call Case themselves. The array must
        // stay alive until the call returns, and making it is part of the batch.
        const auto w = words(Case(i), z);
        t2k_call(host->drv, slot, w.data(), w.size(), nullptr);
      }
    };
  };
  using W0 = std::array<std::uint16_t, 0>;
  const auto none = [](std::size_t, int) { return W0{}; };

  row("open_close", 0, "CloseDisplay, then OpenDisplay (slots 1 and 0)",
      [host](std::size_t, std::size_t n, int) {
        // Closing first means the display must be open when the batch starts, and leaves it open
        // at the end. Each count of n is two calls.
        for (; n; --n) {
          host->Call(kCloseDisplay, {});
          host->Call(kOpenDisplay, {kHost, kWorkSegmentOut, kMaxZoom, kHost, kStatusOut});
        }
      });
  row("workspace", 2, "CloseWorkspace, then OpenWorkspace (slots 3 and 2)",
      [host](std::size_t, std::size_t n, int) {
        for (; n; --n) {
          host->Call(3, {});
          host->Call(2, {kHost, kWorkSegmentOut, kMaxZoom, kHost, kStatusOut});
        }
      });
  row("work_buffer", 4, "GetWorkBuffer", each(4, none));
  row("identity", 5, "ShowDriverIdentity", each(5, none));
  // Each result has its own address, passed as two words, kHost and then the offset; the second
  // result lands 2 bytes after the first.
  row("limits", 6, "GetScreenLimits", each(6, [](std::size_t, int) {
        return std::array<std::uint16_t, 4>{kHost, kLimitsOut, kHost, kLimitsOut + 2};
      }));
  row("get_color", 7, "GetColor", each(7, none));
  row("set_color", 8, "SetColor", each(8, [](std::size_t i, int) {
        return std::array<std::uint16_t, 1>{U(static_cast<int>(i & 1))};
      }));
  row("get_zoom", 9, "GetZoom", each(9, none));
  // At zoom 1 the divisor 1 (no table); zoomed, two divisors in turn: the table is rebuilt.
  row("set_zoom", 10, "SetZoom (zoomed: divisors 2 and 3 in turn, a table each time)",
      [host](std::size_t i, std::size_t n, int z) {
        for (; n; --n, ++i) host->Call(kSetZoom, {U(z == 1 ? 1 : z + static_cast<int>(i & 1))});
        // The loop can end on z + 1 (at z = 2, after an odd i, on 3), so the zoom is put back to
        // the z that the rest of the rows scale by.
        host->Call(kSetZoom, {U(z)});
      });
  // The same window as EnterSlotState sets, so the clipping stays as it was for the rows that
  // follow.
  row("clip", 11, "SetClipWindow", each(11, [](std::size_t, int z) {
        return std::array<std::uint16_t, 4>{0, 0, U(640 * z - 1), U(400 * z - 1)};
      }));
  row("origin", 12, "SetOrigin", each(12, [](std::size_t, int) {
        return std::array<std::uint16_t, 2>{0, 0};
      }));
  row("cursor", 13, "DrawCursor: the arrow moved to a random point",
      [host, anywhere](std::size_t i, std::size_t n, int z) {
        // The shape row can leave either shape behind, so the arrow is chosen here before the
        // first move.
        host->Call(14, {0, 0});
        for (; n; --n, ++i) {
          const Pt& p = (*anywhere)[Case(i)];
          host->Call(13, {1, U(p.x * z), U(p.y * z)});
        }
        host->Call(13, {0, 0, 0});
      });
  row("cursor_shape", 14, "SetCursorShape: arrow and crosshair of size 20 in turn",
      each(14, [](std::size_t i, int z) {
        return std::array<std::uint16_t, 2>{U(static_cast<int>(i & 1)), U(20 * z)};
      }));
  row("push", 15, "PushAttributes", each(15, none));
  row("pop", 16, "PopAttributes", each(16, none));
  row("arc", 17, "DrawArc: the right half of a ring, r = 30, width 9",
      each(17, [rings](std::size_t i, int z) {
        const Pt& p = (*rings)[i];
        return std::array<std::uint16_t, 8>{U(p.x * z),        U(p.y * z), U(p.x * z),
                                            U((p.y - 10) * z), U(p.x * z), U((p.y + 10) * z),
                                            U(30 * z),         U(9 * z)};
      }));
  row("reserved", 18, "Reserved18 (the call path)", each(18, [](std::size_t, int) {
        return std::array<std::uint16_t, 3>{1, 2, 3};
      }));
  const auto segWords = [](const std::shared_ptr<std::vector<Seg>>& segs) {
    // Captures the shared pointer by value, which keeps the segments alive inside the row.
    return [segs](std::size_t i, int z) {
      const Seg& s = (*segs)[i];
      return std::array<std::uint16_t, 4>{U(s.x1 * z), U(s.y1 * z), U(s.x2 * z), U(s.y2 * z)};
    };
  };
  // The relative forms draw a path through the same points: each call starts where the last
  // one left the CurrentPosition. words(dx, dy, z) gives a call's words for its move (dx, dy).
  const auto relPath = [host](unsigned slot, std::shared_ptr<std::vector<Pt>> to, auto words) {
    return [host, slot, to, words](std::size_t i, std::size_t n, int z) {
      // The driver's position and `at` must start equal, or every later point is shifted. At z = 2
      // a path to (100, 50) and then (30, 80) sends (200, 100) and then (-140, 60), which adds up
      // to (60, 160), the second point scaled.
      host->Call(kMoveTo, {0, 0});
      Pt at{0, 0};
      for (; n; --n, ++i) {
        const Pt& p = (*to)[Case(i)];
        host->Call(slot, words(U((p.x - at.x) * z), U((p.y - at.y) * z), z));
        at = p;
      }
    };
  };
  const auto relCalls = [relPath](unsigned slot, std::shared_ptr<std::vector<Pt>> to) {
    return relPath(slot, std::move(to), [](std::uint16_t dx, std::uint16_t dy, int) {
      return std::array<std::uint16_t, 2>{dx, dy};
    });
  };
  row("bold", 19, "DrawBoldLine: random ends", each(19, segWords(lines)));
  row("bold_rel", 20, "DrawBoldLineRel: a path through random points", relCalls(20, anywhere));
  row("oval", 21, "DrawOval: an outline, 40 x 25", each(21, [ovals](std::size_t i, int z) {
        // The last word picks the form: 0 draws the outline, 1 the filled disc of the next row.
        const Pt& p = (*ovals)[i];
        return std::array<std::uint16_t, 5>{U(p.x * z), U(p.y * z), U(40 * z), U(25 * z), 0};
      }));
  row("oval_rel", 22, "DrawOvalRel: a filled disc, r = 20",
      [host, ovals](std::size_t i, std::size_t n, int z) {
        for (; n; --n, ++i) {
          const Pt& p = (*ovals)[Case(i)];
          // Going back to (0, 0) before each call makes the relative words equal to the centre
          // itself, so no position has to be tracked; each case costs two calls.
          host->Call(kMoveTo, {0, 0});
          host->Call(22, {U(p.x * z), U(p.y * z), U(20 * z), U(20 * z), 1});
        }
      });
  row("dashed", 23, "DrawDashedLine: the solid line's random ends", each(23, segWords(lines)));
  row("dashed_rel", 24, "DrawDashedLineRel: a path through random points", relCalls(24, anywhere));
  row("grid", 25, "DrawGrid: spacing 8, the whole screen",
      each(25, [](std::size_t, int z) { return std::array<std::uint16_t, 1>{U(8 * z)}; }));
  row("grid_offset", 26, "DrawGridOffset: spacing 16, offset (4, 4)",
      each(26, [](std::size_t, int z) {
        return std::array<std::uint16_t, 3>{U(16 * z), U(4 * z), U(4 * z)};
      }));
  row("point_list", 27, "DrawPointList: 16 points within 20 of a random anchor",
      [host, points](std::size_t i, std::size_t n, int z) {
        // Only the anchor is rewritten and scaled by z, low bytes first as in the list above; the
        // 15 offsets keep the same values at every zoom.
        std::uint8_t* anchor = host->HostBytes(kPoints);
        for (; n; --n, ++i) {
          const Pt& p = (*points)[Case(i)];
          const std::uint16_t x = U(p.x * z);
          const std::uint16_t y = U(p.y * z);
          anchor[0] = static_cast<std::uint8_t>(x);
          anchor[1] = static_cast<std::uint8_t>(x >> 8);
          anchor[2] = static_cast<std::uint8_t>(y);
          anchor[3] = static_cast<std::uint8_t>(y >> 8);
          // The count includes the anchor but not the end pair.
          host->Call(27, {kPointCount, kHost, kPoints});
        }
      });
  row("line", 28, "DrawLine: random ends", each(28, segWords(lines)));
  row("line_rel", 29, "DrawLineRel: a path through random points", relCalls(29, anywhere));
  row("move", 30, "MoveTo", each(30, [anywhere](std::size_t i, int z) {
        const Pt& p = (*anywhere)[i];
        return std::array<std::uint16_t, 2>{U(p.x * z), U(p.y * z)};
      }));
  row("move_rel", 31, "MoveRel", relCalls(31, anywhere));
  for (int t = 0; t < 8; ++t) {
    static const char* const kNames[8] = {"as stored",
                                          "a quarter turn",
                                          "a half turn",
                                          "three quarter turns",
                                          "mirrored",
                                          "mirrored and turned by a quarter",
                                          "mirrored and turned by a half",
                                          "mirrored and turned by three quarters"};
    row("bitmap_t" + std::to_string(t), 32,
        std::string("DrawBitmap: 32 x 32 at an odd x, ") + kNames[t] + " (transform " +
            std::to_string(t) + ")",
        relPath(kDrawBitmap, bitmaps, [t](std::uint16_t dx, std::uint16_t dy, int) {
          return std::array<std::uint16_t, 9>{kHost, kBitmap, 32, 4, dx, dy, 31, 31, U(t)};
        }));
  }
  // Bitmap-font text draws only at zoom 1: zoomed, these rows time the call that draws nothing.
  row("text", 33, "DrawText: 10 characters", each(33, [text](std::size_t i, int z) {
        const Pt& p = (*text)[i];
        return std::array<std::uint16_t, 5>{80, kHost, kString, U(p.x * z), U(p.y * z)};
      }));
  row("text_rel", 34, "DrawTextRel: 10 characters",
      relPath(34, text, [](std::uint16_t dx, std::uint16_t dy, int) {
        return std::array<std::uint16_t, 5>{80, kHost, kString, dx, dy};
      }));
  // The stroke rows pass a size, which is scaled by z like the coordinates; the bitmap-font rows
  // have no such word.
  row("stroke", 35, "DrawStrokeText: 10 characters at size 2",
      each(35, [strokeText](std::size_t i, int z) {
        const Pt& p = (*strokeText)[i];
        return std::array<std::uint16_t, 6>{80, kHost, kString, U(p.x * z), U(p.y * z), U(2 * z)};
      }));
  row("stroke_rel", 36, "DrawStrokeTextRel: 10 characters at size 2",
      relPath(36, strokeText, [](std::uint16_t dx, std::uint16_t dy, int z) {
        return std::array<std::uint16_t, 6>{80, kHost, kString, dx, dy, U(2 * z)};
      }));
  row("counted", 37, "DrawCountedText: 10 characters", each(37, [text](std::size_t i, int z) {
        const Pt& p = (*text)[i];
        return std::array<std::uint16_t, 4>{kHost, kCounted, U(p.x * z), U(p.y * z)};
      }));
  row("counted_rel", 38, "DrawCountedTextRel: 10 characters",
      relPath(38, text, [](std::uint16_t dx, std::uint16_t dy, int) {
        return std::array<std::uint16_t, 4>{kHost, kCounted, dx, dy};
      }));
  row("counted_stroke", 39, "DrawCountedStrokeText: 10 characters at size 2",
      each(39, [strokeText](std::size_t i, int z) {
        const Pt& p = (*strokeText)[i];
        return std::array<std::uint16_t, 5>{kHost, kCounted, U(p.x * z), U(p.y * z), U(2 * z)};
      }));
  row("counted_stroke_rel", 40, "DrawCountedStrokeTextRel: 10 characters at size 2",
      relPath(40, strokeText, [](std::uint16_t dx, std::uint16_t dy, int z) {
        return std::array<std::uint16_t, 5>{kHost, kCounted, dx, dy, U(2 * z)};
      }));
  // The last word picks the ends: 2 here for round ones, 0 in the relative row for square ones.
  row("track", 41, "DrawTrack: width 9, round ends, random ends",
      each(41, [tracks](std::size_t i, int z) {
        const Seg& s = (*tracks)[i];
        return std::array<std::uint16_t, 6>{U(s.x1 * z), U(s.y1 * z), U(s.x2 * z),
                                            U(s.y2 * z), U(9 * z),    2};
      }));
  row("track_rel", 42, "DrawTrackRel: width 9, square ends, a path",
      [host, ovals](std::size_t i, std::size_t n, int z) {
        // Starts from the middle of the screen; the MoveTo and `at` must name the same point, as
        // in relPath.
        host->Call(kMoveTo, {U(320 * z), U(200 * z)});
        Pt at{320, 200};
        for (; n; --n, ++i) {
          const Pt& p = (*ovals)[Case(i)];
          host->Call(42, {U((p.x - at.x) * z), U((p.y - at.y) * z), U(9 * z), 0});
          at = p;
        }
      });
  // The far corner is included, so 1 is taken off after scaling: x = 10 at z = 2 gives 20..147,
  // which is 128 units, or 64 pixels. Scaling x + 63 instead would end at 146, one unit short.
  const auto boxWords = [boxes](std::size_t i, int z) {
    const Pt& p = (*boxes)[i];
    return std::array<std::uint16_t, 4>{U(p.x * z), U(p.y * z), U((p.x + 64) * z - 1),
                                        U((p.y + 64) * z - 1)};
  };
  row("clear_rect", 43, "ClearRect: 64 x 64 at a random point", each(43, boxWords));
  row("fill_rect", 44, "FillRect: 64 x 64 at a random point", each(44, boxWords));
  row("invert_rect", 45, "InvertRect: 64 x 64 at a random point", each(45, boxWords));
  // The mode slots leave the mode of their row's column in force when the batch ends.
  row("xor_mode", 46, "SetXorMode", [host](std::size_t, std::size_t n, int) {
    for (; n; --n) host->Call(46, {});
  });
  row("or_mode", 47, "SetOrMode", [host](std::size_t, std::size_t n, int) {
    for (; n; --n) host->Call(47, {});
  });
  row("xor_mode_48", 48, "SetXorMode (slot 48)", [host](std::size_t, std::size_t n, int) {
    for (; n; --n) host->Call(48, {});
  });
  // Block save and capture work in screen pixels, whatever the zoom.
  row("save_block", 49, "SaveBlock: 64 x 64 at a random point",
      each(49, [boxes](std::size_t i, int) {
        const Pt& p = (*boxes)[i];
        return std::array<std::uint16_t, 4>{U(p.x), U(p.y), U(p.x + 63), U(p.y + 63)};
      }));
  row("restore_block", 50, "RestoreBlock: the 64 x 64 block",
      [host](std::size_t, std::size_t n, int) {
        // Saves a block of its own, 100..163 both ways, so the row does not depend on what the
        // save row left; all n restores reuse this one save.
        host->Call(49, {100, 100, 163, 163});
        for (; n; --n) host->Call(50, {});
      });
  // The first row steps by 8 through 0, 8, ..., 384 and starts again at i = 49, so the last row
  // read is at most 391, inside the 400 of the screen.
  row("read_rows", 51, "ReadRows: 8 rows", each(51, [](std::size_t i, int) {
        return std::array<std::uint16_t, 4>{U(static_cast<int>((i * 8) % 392)), 8, kHost,
                                            kRecordOut};
      }));
  return rows;
}

}  // namespace peers
