// Bitmap drawing through slot 32 as a host calls it: placement relative to the CurrentPosition,
// zoomed host extent, whole-row and whole-byte clipping, the eight turns and mirrors, and the
// limits that keep the WorkBuffer and the screen intact whatever sizes the host passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "support/host_view.hpp"
#include "support/memory_check.hpp"
#include "support/pc_session.hpp"
#include "support/picture.hpp"

namespace t2k::test {
namespace {

constexpr int kSeg = HostSession::kHostSegment;
constexpr std::uint16_t kBitmap = 0x1000;  // host offset of the bitmap under test
constexpr std::size_t kWorkBytes = 16384;

void PutBytes(HostSession& host, std::uint16_t offset, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    host.memory()[kSeg * 16u + static_cast<std::uint16_t>(offset + i)] = bytes[i];
  }
}

// A bitmap from a picture: '#' a set bit, anything else clear, each row padded to whole bytes.
std::vector<std::uint8_t> Pack(std::string_view art, int bytesPerRow) {
  const std::string rows = Art(art);
  std::vector<std::uint8_t> bytes;
  std::size_t start = 0;
  while (start <= rows.size()) {
    std::size_t end = rows.find('\n', start);
    if (end == std::string::npos) end = rows.size();
    std::vector<std::uint8_t> row(static_cast<std::size_t>(bytesPerRow), 0);
    for (std::size_t c = start; c < end; ++c) {
      if (rows[c] == '#')
        row[(c - start) / 8] |= static_cast<std::uint8_t>(0x80 >> ((c - start) % 8));
    }
    bytes.insert(bytes.end(), row.begin(), row.end());
    start = end + 1;
  }
  return bytes;
}

struct BitmapCall {
  int rows, bytesPerRow, dx, dy;
  int lastColumn = 0, lastRow = 0, transform = 0;
};

void Draw(HostSession& host, const BitmapCall& c, std::uint16_t at = kBitmap) {
  host.Call("DrawBitmap",
            {kSeg, at, c.rows, c.bytesPerRow, c.dx, c.dy, c.lastColumn, c.lastRow, c.transform});
}

std::vector<int> Position(HostSession& host) {
  return {StateField(host, "currentX"), StateField(host, "currentY")};
}

std::uint16_t WorkSegment(HostSession& host) {
  return static_cast<std::uint16_t>(host.Call("GetWorkBuffer", {}) >> 16);
}

// --- Placement and clipping, untransformed ----------------------------------------------------

struct PlaceCase {
  const char* name;
  View view;
  std::vector<std::uint8_t> bitmap;
  BitmapCall call;
  int px, py, width, height;  // the region pictured
  const char* picture;
};

// Each case draws on a clear screen from the CurrentPosition (0, 0): exactly the pictured
// pixels are set, and the CurrentPosition ends on the image's top-left host pixel.
TEST(DrawBitmap, PlacesAndClipsByWholeRowsAndBytes) {
  const std::vector<std::uint8_t> halves = {0xF0, 0x0F};
  const std::vector<std::uint8_t> twoBytes = {0xFF, 0xFF, 0x80, 0x01, 0xAA, 0x55};
  const std::vector<PlaceCase> cases = {
      {"aligned", {}, halves, {2, 1, 8, 10}, 8, 10, 8, 2, R"(
          ####....
          ....####
      )"},
      {"shifted by five touches two bytes", {}, halves, {2, 1, 13, 10}, 8, 10, 16, 2, R"(
          .....####.......
          .........####...
      )"},
      {"zoom 2 keeps one pixel per bitmap pixel",
       {0, 0, 1279, 799, 0, 0, 2},
       twoBytes,
       {3, 2, 20, 10},
       8,
       3,
       24,
       5,
       R"(
          ........................
          ........................
          ..################......
          ..#..............#......
          ..#.#.#.#..#.#.#.#......
      )"},
      {"a window edge inside the first byte leaves the byte out",
       {11, 0, 639, 399},
       twoBytes,
       {3, 2, 8, 0},
       0,
       0,
       16,
       3,
       R"(
          .....########...
          ............#...
          ......#.#.#.#...
      )"},
      {"a last column one past the window leaves the last byte out",
       {0, 0, 21, 399},
       twoBytes,
       {3, 2, 7, 0},
       0,
       0,
       24,
       3,
       R"(
          .......########.........
          .......#................
          .......#.#.#.#..........
      )"},
      {"zoom 2 above the window: two rows cut, image row 2 on origin row + 1",
       {0, 10, 1279, 799, 0, 4, 2},
       twoBytes,
       {3, 2, 0, 7},
       0,
       3,
       16,
       4,
       R"(
          ................
          ................
          #.#.#.#..#.#.#.#
          ................
      )"},
      {"rows below the window are cut whole",
       {0, 0, 639, 1},
       twoBytes,
       {3, 2, 0, 0},
       0,
       0,
       16,
       3,
       R"(
          ################
          #..............#
          ................
      )"},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession host;
    OpenView(host, c.view);
    PutBytes(host, kBitmap, c.bitmap);
    Draw(host, c.call);
    EXPECT_EQ(Picture(host.frame(), c.px, c.py, c.width, c.height), Art(c.picture));
    EXPECT_EQ(
        SetPixels(host.frame()).size(),
        static_cast<std::size_t>(std::count(c.picture, c.picture + std::strlen(c.picture), '#')));
    EXPECT_EQ(Position(host), (std::vector<int>{c.call.dx, c.call.dy}));
  }
}

TEST(DrawBitmap, OnlyAWholeByteInsideTheWindowIsDrawn) {
  HostSession host;
  OpenView(host, {3, 0, 639, 399});
  PutBytes(host, kBitmap, {0xFF});
  Draw(host, {1, 1, 0, 0});  // leftCut 3: the one byte is left out
  EXPECT_TRUE(SetPixels(host.frame()).empty());
}

// A bitmap wholly outside the window draws nothing but still moves the CurrentPosition; one that
// just touches the window is drawn.
TEST(DrawBitmap, RejectsBitmapsOutsideTheWindow) {
  struct Case {
    int dx, dy;
    bool drawn;
  };
  const View view{100, 100, 199, 199, 0, 0, 1};
  for (const Case c : std::vector<Case>{{84, 150, false},   // left: last column 99
                                        {200, 150, false},  // right
                                        {150, 98, false},   // above: last row 99
                                        {150, 200, false},  // below
                                        {150, 199, true},
                                        {192, 150, true}}) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    HostSession host;
    OpenView(host, view);
    PutBytes(host, kBitmap, {0xFF, 0xFF, 0xFF, 0xFF});
    Draw(host, {2, 2, c.dx, c.dy});
    EXPECT_EQ(!SetPixels(host.frame()).empty(), c.drawn);
    EXPECT_EQ(Position(host), (std::vector<int>{c.dx, c.dy}));
  }
}

TEST(DrawBitmap, MovesRelativeToTheCurrentPositionAndXorsTwiceBack) {
  HostSession host;
  OpenView(host, {});
  host.Call("MoveTo", {100, 50});
  PutBytes(host, kBitmap, {0xC3, 0x3C});
  host.Call("SetXorMode", {});
  Draw(host, {2, 1, 5, -10});
  EXPECT_EQ(Position(host), (std::vector<int>{105, 40}));
  EXPECT_EQ(Picture(host.frame(), 104, 40, 10, 2), Art(R"(
      .##....##.
      ...####...
  )"));
  host.Call("MoveTo", {100, 50});
  Draw(host, {2, 1, 5, -10});
  EXPECT_TRUE(SetPixels(host.frame()).empty());
}

// The source is read as the host's far pointer reads it, whole rows at a time: the offset wraps
// inside its segment, and an address past the top of the 1 MiB wraps to its bottom. Four rows of
// three bytes, drawn 3 pixels right of a byte boundary, so every row spreads over four bytes.
TEST(DrawBitmap, ReadsItsSourceWrappingAsAFarPointerDoes) {
  struct Case {
    const char* name;
    std::uint16_t segment, offset;
  };
  for (const Case c : {Case{"the offset wraps at FFFFh", kSeg, 0xFFFB},
                       Case{"past the top of memory", 0xFFFF, 0x000B}}) {
    SCOPED_TRACE(c.name);
    HostSession host;
    OpenView(host, {});
    std::uint8_t* memory = host.memory();
    std::vector<std::uint8_t> source;
    for (unsigned i = 0; i < 12; ++i) {
      const std::uint32_t linear =
          ((std::uint32_t{c.segment} << 4) + static_cast<std::uint16_t>(c.offset + i)) & 0xFFFFF;
      if (linear >= 0xA0000) memory[linear] = static_cast<std::uint8_t>(0x9D + 37 * i);
      source.push_back(memory[linear]);  // below A0000h: whatever the PC holds there
    }
    memory[(std::uint32_t{kSeg} << 4) + 0x10000] = 0xFF;  // where a flat address would run on
    host.Call("DrawBitmap", {c.segment, c.offset, 4, 3, 3, 0, 0, 0, 0});
    for (unsigned r = 0; r < 4; ++r) {
      unsigned carry = 0;
      for (unsigned j = 0; j < 4; ++j) {
        const unsigned b = j < 3 ? source[3 * r + j] : 0;
        EXPECT_EQ(host.frame()[80 * r + j], static_cast<std::uint8_t>(((carry << 8) | b) >> 3))
            << "row " << r << " byte " << j;
        carry = b;
      }
    }
  }
}

// --- Turns and mirrors ------------------------------------------------------------------------

// The stored image: 3 rows (lastRow 2) of 4 columns (lastColumn 3), with a stray bit right of
// the last column in row 0 that only the whole-byte copy of transform 6 carries along.
constexpr const char* kStored = R"(
    ###....#
    #.......
    #..#....
)";

TEST(DrawBitmap, TurnsAndMirrorsTheStoredImage) {
  struct Case {
    int transform;
    const char* picture;  // the image as drawn, 8 columns per row
  };
  constexpr const char* kCcw = R"(
      ..#.....
      #.......
      #.......
      ###.....
  )";
  constexpr const char* kHalf = R"(
      #..#....
      ...#....
      .###....
  )";
  constexpr const char* kMirror = R"(
      .###....
      ...#....
      #..#....
  )";
  constexpr const char* kMirrorCw = R"(
      #.......
      ..#.....
      ..#.....
      ###.....
  )";
  const std::vector<Case> cases = {
      {1, kCcw},
      {2, kHalf},
      {3, R"(
          ###.....
          ..#.....
          ..#.....
          #.......
      )"},
      {4, kMirror},
      {5, R"(
          ###.....
          #.......
          #.......
          ..#.....
      )"},
      {6, R"(
          #..#....
          #.......
          ###....#
      )"},
      {7, kMirrorCw},
      // Above 7: the low three bits with bit 2 set, otherwise a half turn; only the low byte
      // counts.
      {8, kHalf},
      {9, kHalf},
      {11, kHalf},
      {12, kMirror},
      {15, kMirrorCw},
      {0x101, kCcw},
      {0x100, kStored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("transform " + std::to_string(c.transform));
    HostSession host;
    OpenView(host, {});
    PutBytes(host, kBitmap, Pack(kStored, 1));
    const std::string expected = Art(c.picture);
    const int rows = static_cast<int>(std::count(expected.begin(), expected.end(), '\n')) + 1;
    Draw(host, {rows, 1, 16, 8, 3, 2, c.transform});
    EXPECT_EQ(Picture(host.frame(), 16, 8, 8, rows), expected);
    EXPECT_EQ(SetPixels(host.frame()).size(),
              static_cast<std::size_t>(std::count(expected.begin(), expected.end(), '#')));
  }
}

// The results as they lie in the WorkBuffer halves, for the stored rows FFh and 00h: the mirror
// copy in the upper half, turns in the lower one, which is cleared first by the driver's word
// count ((16 * 10) / 8 + 1) / 2 + 1 = 11 words here, past the result's end.
TEST(DrawBitmap, BuildsTheResultInTheWorkBufferHalves) {
  struct Case {
    int transform;
    std::size_t at;  // where the result starts in the WorkBuffer
    std::vector<std::uint8_t> result;
  };
  const std::vector<std::uint8_t> column40(8, 0x40), column80(8, 0x80);
  for (const Case& c : std::vector<Case>{{3, 0, column40},
                                         {1, 0, column80},
                                         {2, 0, {0x00, 0xFF}},
                                         {4, 0, {0xFF, 0x00}},
                                         {6, 0x2000, {0x00, 0xFF}}}) {
    SCOPED_TRACE("transform " + std::to_string(c.transform));
    HostSession host;
    OpenView(host, {});
    std::uint8_t* work = host.memory() + WorkSegment(host) * 16u;
    std::memset(work, 0xEE, kWorkBytes);
    PutBytes(host, kBitmap, {0xFF, 0x00});
    const int rows = static_cast<int>(c.result.size());
    Draw(host, {rows, 1, 0, 0, 7, 1, c.transform});
    EXPECT_EQ(std::vector<std::uint8_t>(work + c.at, work + c.at + c.result.size()), c.result);
    if (c.at == 0) {
      EXPECT_EQ(std::vector<std::uint8_t>(work + c.result.size(), work + 22),
                std::vector<std::uint8_t>(22 - c.result.size(), 0));
      EXPECT_EQ(work[22], 0xEE);
    }
  }
}

// 249 stored rows of 247 columns: the driver's clear count comes to 4,097 words, two bytes more
// than the lower half. Those bytes begin the mirrored copy; the clear stops at the half's end, so
// the pixel in the copy's first row still lands on the result.
TEST(DrawBitmap, ClearingTheLowerHalfLeavesTheMirroredCopyAlone) {
  HostSession host;
  OpenView(host, {});
  constexpr int kLastRow = 248, kLastColumn = 246, kStoredBytes = 31;
  std::vector<std::uint8_t> stored(static_cast<std::size_t>((kLastRow + 1) * kStoredBytes), 0);
  stored[static_cast<std::size_t>(kLastRow * kStoredBytes)] = 0x80;  // pixel (248, 0)
  PutBytes(host, kBitmap, stored);
  Draw(host, {kLastColumn + 1, 32, 0, 0, kLastColumn, kLastRow, 5});  // transpose: (0, 248)
  EXPECT_EQ(SetPixels(host.frame()), (std::vector<Pixel>{{248, 0}}));
}

// --- Limits -----------------------------------------------------------------------------------

TEST(DrawBitmap, WithoutAWorkBufferOnlyUntransformedBitmapsAreDrawn) {
  HostSession host;  // never opened: no WorkBuffer
  host.Call("SetClipWindow", {0, 0, 639, 399});
  PutBytes(host, kBitmap, {0xFF, 0x00});
  const std::vector<std::uint8_t> before(host.memory(), host.memory() + kMemorySize);
  Draw(host, {8, 1, 0, 0, 7, 1, 3});
  EXPECT_EQ(ChangedOutside(host.memory(), before, {DriverDataRegion(host.driver(), host.memory())}),
            "");
  EXPECT_EQ(Position(host), (std::vector<int>{0, 0}));
  Draw(host, {2, 1, 8, 0});
  EXPECT_EQ(Picture(host.frame(), 8, 0, 8, 2), Art(R"(
      ########
      ........
  )"));
}

// Sizes the halves cannot hold are refused before anything is written: the stored image or its
// result past 8 KB, negative sizes, and host sizes that would read past the WorkBuffer.
TEST(DrawBitmap, RefusesTransformsBeyondTheWorkBuffer) {
  for (const BitmapCall& c : std::vector<BitmapCall>{
           {8, 1, 0, 0, 300, 300, 1},  // 301 rows of 38 bytes
           {8, 1, 0, 0, 7, 8192, 2},   // 8,193 rows of 1 byte
           {8, 1, 0, 0, 8192, 7, 3},   // 8 rows of 1,025 bytes
           {8, 1, 0, 0, -1, 1, 1},     // negative sizes
           {8, 1, 0, 0, 7, -8, 4},
           {400, 80, 0, 0, 7, 1, 1},     // 32,000 bytes read from a 16 KB buffer
           {300, 60, 0, 0, 7, 1, 6}}) {  // the upper half's copy, read 18,000 bytes on
    SCOPED_TRACE(std::to_string(c.lastColumn) + " x " + std::to_string(c.lastRow));
    HostSession host;
    OpenView(host, {});
    std::uint8_t* work = host.memory() + WorkSegment(host) * 16u;
    std::memset(work, 0xEE, kWorkBytes);
    const std::vector<std::uint8_t> before(host.memory(), host.memory() + kMemorySize);
    Draw(host, c);
    EXPECT_EQ(ChangedOutside(host.memory(), before, {DriverDataRegion(host.driver(), host.memory())}),
              "");
  }
}

// The largest sizes still taken: 8,192 stored rows of one byte fill a half exactly, both as the
// half-turned result and as the mirrored copy.
TEST(DrawBitmap, TurnsAStoredImageThatFillsAHalf) {
  for (const int transform : {2, 6}) {
    SCOPED_TRACE("transform " + std::to_string(transform));
    HostSession host;
    OpenView(host, {});
    std::vector<std::uint8_t> stored(8192, 0);
    stored.back() = 0x01;  // stored pixel (8191, 7)
    PutBytes(host, kBitmap, stored);
    Draw(host, {1, 1, 0, 0, 7, 8191, transform});
    // Half turn: (0, 0). Upside down, whole bytes: (0, 7).
    EXPECT_EQ(SetPixels(host.frame()), (std::vector<Pixel>{{transform == 2 ? 0 : 7, 0}}));
  }
}

// Hostile words: whatever the sizes, offsets, window, origin and zoom, nothing outside the frame
// buffer and the WorkBuffer changes (and the sanitizer builds see no access out of bounds).
TEST(DrawBitmap, HostileWordsStayInsideTheFrameBufferAndWorkBuffer) {
  const int values[] = {0,   1,   2,   7,   8,   9,    80,   81,   127,   128,
                        300, 399, 400, 639, 640, 1000, 8191, 8192, 16383, 32767,
                        -1,  -2,  -7,  -8,  -9,  -80,  -400, -640, -8192, -32768};
  constexpr int kCount = static_cast<int>(sizeof values / sizeof values[0]);
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return values[(seed >> 16) % kCount];
  };
  const View views[] = {{},
                        {-300, -300, 2000, 2000, -50, 600, 1},
                        {0, 0, 1279, 799, 0, 0, 2},
                        {-5000, 7, 30000, 9, 630, 395, 3}};
  for (const View& view : views) {
    HostSession host;
    OpenView(host, view, 3);
    const std::size_t work = WorkSegment(host) * 16u;
    for (std::size_t i = 0; i < 8192; ++i)
      host.memory()[kSeg * 16u + i] = static_cast<std::uint8_t>(i * 37);
    const std::vector<std::uint8_t> before(host.memory(), host.memory() + kMemorySize);
    for (int call = 0; call < 300; ++call) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      host.Call("MoveTo", {next(), next()});
      const BitmapCall c{next(), next(), next(), next(), next(), next(), next() & 7};
      Draw(host, c, static_cast<std::uint16_t>(next()));
      ASSERT_EQ(ChangedOutside(host.memory(), before,
                               {kFrameRegion, WorkBufferRegion(static_cast<std::uint16_t>(work >> 4)),
                                DriverDataRegion(host.driver(), host.memory())}),
                "");
    }
  }
}

}  // namespace
}  // namespace t2k::test
