// The image as the host reads it from memory after loading, and the loader handshake.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/driver_fixture.hpp"
#include "t2kdrv/driver.hpp"

namespace t2k::test {
namespace {

const std::uint8_t* Image(const HostSession& host) {
  return host.memory() + t2k_image_segment(host.driver()) * 16u;
}
std::uint16_t Word(const std::uint8_t* p, unsigned offset) {
  return static_cast<std::uint16_t>(p[offset] | (p[offset + 1] << 8));
}

TEST(Image, HeaderReadsBackAsLaidOut) {
  HostSession host;
  const std::uint8_t* image = Image(host);
  const std::uint16_t segment = t2k_image_segment(host.driver());

  // The entry jump lands on the entry code.
  EXPECT_EQ(image[0], 0xE9);
  EXPECT_EQ(3 + Word(image, 1), 0xDB);

  // The description pointer resolves, after the fix-up, into the data at paragraph 787.
  const std::uint16_t descOffset = Word(image, 3);
  const std::uint16_t descSegment = Word(image, 5);
  EXPECT_EQ(descSegment, segment + 787);
  const char* desc = reinterpret_cast<const char*>(host.memory() + descSegment * 16u + descOffset);
  EXPECT_EQ(std::string(desc), "Tandy 2000 High-Res Graphics 640x400 B&W");
  EXPECT_EQ(std::strlen(desc), 40u);

  // The notice: 77 printable characters, CR, LF, '$'.
  for (int i = 0; i < 77; ++i) {
    EXPECT_TRUE(image[7 + i] >= 0x20 && image[7 + i] < 0x7F) << i;
  }
  EXPECT_EQ(image[7 + 77], '\r');
  EXPECT_EQ(image[7 + 78], '\n');
  EXPECT_EQ(image[7 + 79], '$');

  // Ten far returns releasing 0, 2, ..., 18 bytes fill 57h..72h.
  EXPECT_EQ(image[0x57], 0xCB);
  for (int i = 1; i < 10; ++i) {
    EXPECT_EQ(image[0x58 + 3 * (i - 1)], 0xCA);
    EXPECT_EQ(Word(image, 0x58 + 3 * (i - 1) + 1), 2 * i);
  }

  // Each table word is that slot's entry; 46 and 48 share one; all others differ.
  for (unsigned slot = 0; slot < 52; ++slot) {
    const std::uint16_t entry = Word(image, 0x73 + 2 * slot);
    EXPECT_GE(entry, 0xDB);
    EXPECT_LT(entry, 787 * 16);
    for (unsigned other = 0; other < slot; ++other) {
      const bool shared = slot == 48 && other == 46;
      EXPECT_EQ(entry == Word(image, 0x73 + 2 * other), shared) << slot << " " << other;
    }
  }

  // The version line is in the data too.
  const std::string data(reinterpret_cast<const char*>(image + 787 * 16), 4912);
  EXPECT_NE(data.find("   V4.02   12-FEB-91\r\n"), std::string::npos);
}

TEST(Image, FarCallDispatchesByTableWord) {
  HostSession host;
  const std::uint8_t* image = Image(host);
  uint32_t result = 0;
  // GetZoom through its table word.
  EXPECT_EQ(t2k_far_call(host.driver(), Word(image, 0x73 + 2 * 9), nullptr, 0, &result), T2K_OK);
  EXPECT_EQ(result, 1u);
  // An offset that is no entry, and a wrong count, run nothing.
  EXPECT_EQ(t2k_far_call(host.driver(), 0x1234, nullptr, 0, &result), T2K_BAD_OFFSET);
  const uint16_t words[3] = {1, 2, 3};
  EXPECT_EQ(t2k_far_call(host.driver(), Word(image, 0x73 + 2 * 8), words, 3, &result),
            T2K_BAD_WORD_COUNT);
  EXPECT_EQ(t2k_call(host.driver(), 52, nullptr, 0, &result), T2K_BAD_OFFSET);
  EXPECT_EQ(t2k_slot_name(52), nullptr);
  EXPECT_EQ(t2k_slot_words(52), -1);
  EXPECT_STREQ(t2k_slot_name(48), "SetXorMode");
  EXPECT_EQ(t2k_slot_words(32), 9);
}

// The argument words each entry removes and the slots that answer, as the host counts on them:
// an operation whose parameters change changes these.
TEST(Image, SlotWordsAndResultsAreTheHostInterface) {
  const int words[52] = {5, 0, 5, 0, 0, 0, 4, 0, 1, 0, 1, 4, 2, 3, 2, 0, 0, 8,
                         3, 4, 2, 5, 5, 4, 2, 1, 3, 3, 4, 2, 2, 2, 9, 5, 5, 6,
                         6, 4, 4, 5, 5, 6, 4, 4, 4, 4, 0, 0, 0, 4, 0, 4};
  for (unsigned slot = 0; slot < 52; ++slot) {
    EXPECT_EQ(t2k_slot_words(slot), words[slot]) << t2k_slot_name(slot);
    const ResultKind expected = slot == 0 || slot == 2 || slot == 9 ? ResultKind::Word
                                : slot == 4                         ? ResultKind::FarPointer
                                : slot == 7                         ? ResultKind::Byte
                                                                    : ResultKind::None;
    EXPECT_EQ(DescribeSlot(slot)->result, expected) << t2k_slot_name(slot);
  }
}

}  // namespace
}  // namespace t2k::test
