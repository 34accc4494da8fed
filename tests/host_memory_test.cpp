// Host memory reached by far pointer: a word and a run of bytes read and written as a whole are
// the same bytes, wrapped and spared the same way, as the byte accesses they are made of, at
// every edge a far pointer can meet: the end of its segment, the end of the 1 MiB, and either
// end of the spared block.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "t2kdrv/platform.hpp"

namespace t2k::test {
namespace {

constexpr std::uint32_t kSpared = 0x12340;  // the spared block: 3 paragraphs from 1234:0000
constexpr std::uint16_t kSparedParagraphs = 3;

// The far pointer of a linear address, with the offset 0..15.
FarPtr At(std::uint32_t linear) {
  return FarPtr{static_cast<std::uint16_t>(linear & 15), static_cast<std::uint16_t>(linear >> 4)};
}

std::vector<FarPtr> EdgePointers() {
  std::vector<FarPtr> out = {
      {0xFFFE, 0x2000}, {0xFFFF, 0x2000},  // the segment's last word and its last byte
      {0x000E, 0xFFFF}, {0x000F, 0xFFFF},  // the 1 MiB's last word and its last byte
      {0x0010, 0xFFFF}, {0xFFFF, 0xF000},  // past the 1 MiB, and its last byte by another segment
      {0xFFFF, 0xFFFF},                    // both wraps at once
  };
  for (std::uint32_t edge : {kSpared, kSpared + 16u * kSparedParagraphs, 0x100000u}) {
    for (std::uint32_t d = 0; d < 4; ++d) out.push_back(At((edge + d - 2) & 0xFFFFF));
  }
  return out;
}

// Memory with a pattern in it that no shift by a whole segment repeats, so that a byte read from
// or written to the wrong place shows.
std::vector<std::uint8_t> Pattern() {
  std::vector<std::uint8_t> m(kMemorySize);
  for (std::uint32_t i = 0; i < kMemorySize; ++i) {
    m[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8) * 13 + (i >> 16) * 29 + 3);
  }
  return m;
}

TEST(HostMemory, WordsAndRunsAreTheirBytes) {
  struct Sparing {
    const char* name;
    std::uint16_t segment, paragraphs;
  };
  for (const Sparing sparing :
       {Sparing{"nothing spared", 0, 0}, Sparing{"a block spared", kSpared >> 4, kSparedParagraphs},
        Sparing{"the bottom paragraph spared", 0, 1}}) {
    SCOPED_TRACE(sparing.name);
    for (const FarPtr p : EdgePointers()) {
      SCOPED_TRACE(testing::Message() << std::hex << p.segment << ":" << p.offset);
      std::vector<std::uint8_t> whole = Pattern();
      std::vector<std::uint8_t> bytes = Pattern();
      const HostMemory wholeHost =
          HostMemory{whole.data()}.Sparing(sparing.segment, sparing.paragraphs);
      const HostMemory byteHost =
          HostMemory{bytes.data()}.Sparing(sparing.segment, sparing.paragraphs);

      EXPECT_EQ(wholeHost.ReadWord(p),
                wholeHost.ReadByte(p) | (wholeHost.ReadByte(Advance(p, 1)) << 8));
      for (std::uint16_t n : {1, 2, 3, 17}) {
        std::uint8_t run[17] = {};
        wholeHost.ReadBytes(p, run, n);
        for (std::uint16_t i = 0; i < n; ++i) {
          EXPECT_EQ(run[i], wholeHost.ReadByte(Advance(p, i))) << "byte " << i << " of " << n;
        }
      }

      wholeHost.WriteWord(p, 0xA55A);
      byteHost.WriteByte(p, 0x5A);
      byteHost.WriteByte(Advance(p, 1), 0xA5);
      EXPECT_TRUE(whole == bytes);
    }
  }
}

}  // namespace
}  // namespace t2k::test
