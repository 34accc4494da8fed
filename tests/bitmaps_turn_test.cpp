// The vector, block and row turns of a stored bitmap against the pixel-by-pixel turn they stand
// for: every transform, sizes at and around the byte and block edges, stored bits right of the
// last column that must not be read, a stored image that wraps at its segment's end (which the
// fast turns leave to the pixel turn), one that ends where the memory ends and one inside the
// WorkBuffer. The whole WorkBuffer must come out byte for byte alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bitmaps/transform.hpp"
#include "bitmaps/turn.hpp"
#include "bitmaps/turn_vectors.hpp"
#include "display/display.hpp"
#include "support/direct_driver.hpp"
#include "t2kdrv/geometry.hpp"

namespace t2k::test {
namespace {

constexpr std::uint16_t kHostSegment = 0xB000;  // above the DOS arena

struct Turned {
  bool taken;
  FarPtr image;
  std::vector<std::uint8_t> work;
};

// With `inWorkBuffer`, at.segment is ignored: the stored image lies in the WorkBuffer at at.offset.
Turned Turn(const std::vector<std::uint8_t>& stored, FarPtr at, int lastRow, int lastColumn,
            int transform, bool byBlocks, bool inWorkBuffer = false) {
  DirectDriver d;
  Driver& driver = d.driver();
  OpenWorkspace(driver, FarPtr{0x0F00, kHostSegment}, 1, FarPtr{0x0F02, kHostSegment});
  std::uint8_t* memory = d.memory();
  const std::uint32_t work = std::uint32_t{driver.state.workBuffer.segment} << 4;
  std::memset(memory + work, 0xEE, kWorkBufferSize);
  if (inWorkBuffer) at.segment = driver.state.workBuffer.segment;
  for (std::size_t i = 0; i < stored.size(); ++i)
    memory[Linear(Advance(at, static_cast<std::uint16_t>(i)))] = stored[i];
  Turned out{};
  const auto turn = byBlocks ? &TransformBitmap : &TransformBitmapByPixels;
  out.taken =
      turn(driver, at, static_cast<std::int16_t>(lastRow), static_cast<std::int16_t>(lastColumn),
           static_cast<std::uint8_t>(transform), out.image);
  out.work.assign(memory + work, memory + work + kWorkBufferSize);
  return out;
}

TEST(TransformBitmap, BlockAndRowTurnsWriteWhatThePixelTurnWrites) {
  struct Size {
    int lastRow, lastColumn;
  };
  const std::vector<Size> sizes = {
      {0, 0},   {0, 7},   {7, 0},   {7, 7},  {8, 8},   {6, 9},   {9, 6},   {15, 16},  {31, 31},
      {31, 30}, {33, 65}, {70, 9},  {0, 70}, {70, 0},  {63, 63}, {64, 64}, {100, 77}, {248, 246},
      {40, 60}, {20, 13}, {12, 37}, {5, 44}, {17, 55}, {30, 27}, {2, 63}};
  std::mt19937 random(17);
  for (const Size& size : sizes) {
    const auto bytes = static_cast<std::size_t>((size.lastColumn >> 3) + 1);
    std::vector<std::uint8_t> stored(bytes * static_cast<std::size_t>(size.lastRow + 1));
    for (std::uint8_t& b : stored) b = static_cast<std::uint8_t>(random());  // bits past Q too
    for (int transform = 1; transform < 8; ++transform) {
      // At a plain offset, wrapping at the end of its segment, and ending at the last byte of
      // the 1 MiB (where a word read past the image's end would leave the memory).
      const auto atTop = static_cast<std::uint16_t>(0x10000 - stored.size());
      for (const FarPtr at :
           {FarPtr{0x0100, kHostSegment}, FarPtr{0xFFF0, kHostSegment}, FarPtr{atTop, 0xF000}}) {
        SCOPED_TRACE(std::to_string(size.lastRow) + " x " + std::to_string(size.lastColumn) +
                     ", transform " + std::to_string(transform) + ", offset " +
                     std::to_string(at.offset));
        const Turned pixels = Turn(stored, at, size.lastRow, size.lastColumn, transform, false);
        const Turned blocks = Turn(stored, at, size.lastRow, size.lastColumn, transform, true);
        ASSERT_TRUE(pixels.taken);
        EXPECT_TRUE(blocks.taken);
        EXPECT_EQ(blocks.image.segment, pixels.image.segment);
        EXPECT_EQ(blocks.image.offset, pixels.image.offset);
        EXPECT_EQ(blocks.work, pixels.work);
      }
    }
  }
}

// A host may keep the stored image in the WorkBuffer itself, where the clear and the mirrored
// copy overwrite parts of it before the pixel turn has read them: the fast forms must then give
// what the pixel turn gives.
TEST(TransformBitmap, StoredImageInTheWorkBufferTurnsAsThePixelTurnDoes) {
  std::mt19937 random(5);
  std::vector<std::uint8_t> stored(4 * 32);
  for (std::uint8_t& b : stored) b = static_cast<std::uint8_t>(random());
  for (int transform = 1; transform < 8; ++transform) {
    for (const std::uint16_t offset : {0x0000, 0x0040, 0x1FC0, 0x2000, 0x2050, 0x3F80}) {
      SCOPED_TRACE("transform " + std::to_string(transform) + ", offset " + std::to_string(offset));
      const FarPtr at{offset, 0};
      const Turned pixels = Turn(stored, at, 31, 31, transform, false, true);
      const Turned blocks = Turn(stored, at, 31, 31, transform, true, true);
      EXPECT_EQ(blocks.work, pixels.work);
    }
  }
}

#if defined(T2K_TURN_VECTORS)
// Where SSE2 is there the turns take the vectors; the 8 x 8 block turn and the row loops, which
// targets without it take, must write the same bytes.
TEST(TransformBitmap, BlockAndRowTurnsWriteWhatTheVectorTurnsWrite) {
  std::mt19937 random(3);
  for (const auto& [p, q] :
       {std::pair{0u, 0u}, {7u, 9u}, {31u, 31u}, {40u, 70u}, {100u, 13u}, {9u, 62u}, {6u, 28u}}) {
    const std::uint32_t n = (q >> 3) + 1;
    const std::uint32_t result = (q + 1) * ((p >> 3) + 1);
    std::vector<std::uint8_t> stored((p + 1) * n);
    for (std::uint8_t& b : stored) b = static_cast<std::uint8_t>(random());
    const StoredImage<const std::uint8_t*> image{stored.data(), p, q, n};
    for (const int t : {1, 2, 3}) {
      SCOPED_TRACE(std::to_string(p) + " x " + std::to_string(q) + ", t = " + std::to_string(t));
      std::vector<std::uint8_t> scalar(std::max(result, (p + 1) * n) + 16, 0xEE);
      std::vector<std::uint8_t> vectors(scalar);
      if (t == 2) {
        TurnHalfByRows(image, scalar.data());
        TurnHalfByRows(image, vectors.data(),
                       TurnHalfByVectors(stored.data(), p, q, n, vectors.data()));
      } else {
        TurnQuarterByBlocks(image, scalar.data(), t == 3);
        const std::uint8_t* end = stored.data() + stored.size();
        if (t == 3) {
          TurnQuarterBy16Rows<true>(stored.data(), end, p, q, vectors.data());
        } else {
          TurnQuarterBy16Rows<false>(stored.data(), end, p, q, vectors.data());
        }
      }
      EXPECT_EQ(scalar, vectors);
    }
  }
}
#endif

}  // namespace
}  // namespace t2k::test
