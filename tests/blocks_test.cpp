// Block save, restore and row capture, through the slots as the host calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/driver_fixture.hpp"
#include "support/host_view.hpp"
#include "support/memory_check.hpp"

namespace t2k::test {
namespace {

constexpr std::size_t kWorkBytes = 16384;
constexpr std::uint16_t kRecord = 0x0100;  // host offset of the ReadRows record

struct SavedBlock {
  long offset, width, rows;
  friend bool operator==(const SavedBlock&, const SavedBlock&) = default;
};
std::ostream& operator<<(std::ostream& out, const SavedBlock& b) {
  return out << "{" << b.offset << ", " << b.width << ", " << b.rows << "}";
}
SavedBlock Saved(const HostSession& host) {
  return {StateField(host, "savedBlockOffset"), StateField(host, "savedBlockWidth"),
          StateField(host, "savedBlockRows")};
}

// An open display over a screen and a WorkBuffer full of known bytes.
class Blocks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(host_.Open(), 0);
    workSegment_ = host_.HostWord(0);
    std::mt19937 random(7);
    for (std::size_t i = 0; i < 32000; ++i) frame()[i] = static_cast<std::uint8_t>(random());
    std::memset(work(), 0xA5, kWorkBytes);
  }
  std::uint8_t* frame() { return host_.frame(); }
  std::uint8_t* work() { return host_.memory() + workSegment_ * 16u; }
  std::vector<std::uint8_t> Snapshot() { return {host_.memory(), host_.memory() + 0x100000}; }

  // Every byte of memory that differs from `before`, outside the ranges [start, start + length).
  std::string ChangedOutside(const std::vector<std::uint8_t>& before,
                             std::vector<std::pair<const std::uint8_t*, std::size_t>> allowed) {
    std::string changed;
    const MemoryRegion own = DriverDataRegion(host_.driver(), host_.memory());
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i] == host_.memory()[i]) continue;
      bool inside = i >= own.begin && i < own.end;
      for (const auto& [start, length] : allowed) {
        const auto first = static_cast<std::size_t>(start - host_.memory());
        inside = inside || (i >= first && i < first + length);
      }
      if (!inside) changed += std::to_string(i) + " ";
    }
    return changed;
  }

  HostSession host_;
  std::uint16_t workSegment_ = 0;
};

TEST_F(Blocks, SaveRecordsAndCopiesTheBlock) {
  struct Case {
    int x1, y1, x2, y2;
    SavedBlock expected;
  };
  const Case cases[] = {
      {3, 10, 12, 19, {800, 2, 10}},        // bytes 0 and 1 of rows 10..19
      {8, 0, 8, 0, {1, 1, 1}},              // one byte
      {0, 0, 639, 199, {0, 80, 200}},       // 16,000 bytes: fits
      {631, 399, 639, 399, {31998, 2, 1}},  // the last two bytes of the screen
      // Outside the limits: cut to the screen, then to the rows that fit in 16 KB.
      {600, 0, 700, 10, {75, 5, 11}},
      {-20, -5, 3, 2, {0, 1, 3}},
      {0, 390, 7, 500, {31200, 1, 10}},
      {0, 0, 639, 399, {0, 80, 204}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    std::memset(work(), 0xA5, kWorkBytes);
    const auto before = Snapshot();
    host_.Call("SaveBlock", {c.x1, c.y1, c.x2, c.y2});
    EXPECT_EQ(StateField(host_, "blockSaved"), 0xFF);
    ASSERT_EQ(Saved(host_), c.expected);
    const auto width = static_cast<std::size_t>(c.expected.width);
    const auto rows = static_cast<std::size_t>(c.expected.rows);
    for (std::size_t row = 0; row < rows; ++row) {
      EXPECT_EQ(
          std::memcmp(work() + row * width,
                      frame() + static_cast<std::size_t>(c.expected.offset) + row * 80, width),
          0)
          << "row " << row;
    }
    EXPECT_EQ(ChangedOutside(before, {{work(), width * rows}}), "");
  }
}

TEST_F(Blocks, SaveOutsideTheLimitsThatSavesNothingIsIgnored) {
  host_.Call("SaveBlock", {3, 10, 12, 19});
  const auto before = Snapshot();
  const int cases[][4] = {
      {5, 5, 4, 9},                         // corners out of order
      {4, 9, 5, 5},      {700, 0, 800, 5},  // right of the screen
      {0, 400, 10, 410},                    // below it
      {-9, 0, -1, 5},                       // left of it
      {0, -10, 7, -1},                      // above it
  };
  for (const auto& c : cases) {
    host_.Call("SaveBlock", {c[0], c[1], c[2], c[3]});
    EXPECT_EQ(ChangedOutside(before, {}), "") << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
  }
  // The block saved before is still the one to restore.
  EXPECT_EQ(Saved(host_), (SavedBlock{800, 2, 10}));
  EXPECT_EQ(StateField(host_, "blockSaved"), 0xFF);
}

TEST_F(Blocks, RestorePutsBackTheWholeEdgeBytesOnce) {
  std::vector<std::uint8_t> original(frame(), frame() + 32000);
  host_.Call("SaveBlock", {3, 10, 12, 19});
  std::memset(frame(), 0xFF, 32000);  // draw over everything
  host_.Call("RestoreBlock", {});
  EXPECT_EQ(StateField(host_, "blockSaved"), 0);
  for (int y = 0; y < 400; ++y) {
    for (int b = 0; b < 80; ++b) {
      const bool inBlock = y >= 10 && y <= 19 && b <= 1;  // pixels 0..15, beyond 3..12
      const std::size_t i = static_cast<std::size_t>(y * 80 + b);
      ASSERT_EQ(frame()[i], inBlock ? original[i] : 0xFF) << "row " << y << " byte " << b;
    }
  }
  // A second restore does nothing.
  std::memset(frame(), 0x00, 32000);
  const auto before = Snapshot();
  host_.Call("RestoreBlock", {});
  EXPECT_EQ(ChangedOutside(before, {}), "");
}

TEST_F(Blocks, RestoreWithoutASaveDoesNothing) {
  const auto before = Snapshot();
  host_.Call("RestoreBlock", {});
  EXPECT_EQ(ChangedOutside(before, {}), "");
}

TEST_F(Blocks, SecondSaveReplacesTheFirst) {
  host_.Call("SaveBlock", {0, 0, 7, 0});
  host_.Call("SaveBlock", {16, 5, 23, 6});
  const std::uint8_t row5 = frame()[5 * 80 + 2];
  const std::uint8_t row6 = frame()[6 * 80 + 2];
  frame()[0] = 0x11;
  frame()[5 * 80 + 2] = 0x22;
  frame()[6 * 80 + 2] = 0x33;
  host_.Call("RestoreBlock", {});
  EXPECT_EQ(frame()[0], 0x11);
  EXPECT_EQ(frame()[5 * 80 + 2], row5);
  EXPECT_EQ(frame()[6 * 80 + 2], row6);
}

TEST_F(Blocks, RestoreWritesWhatTheWorkBufferHoldsNow) {
  host_.Call("SaveBlock", {8, 2, 23, 3});  // 2 bytes x 2 rows
  const std::uint8_t scratch[4] = {1, 2, 3, 4};
  std::memcpy(work(), scratch, 4);  // another user of the WorkBuffer
  host_.Call("RestoreBlock", {});
  EXPECT_EQ(frame()[2 * 80 + 1], 1);
  EXPECT_EQ(frame()[2 * 80 + 2], 2);
  EXPECT_EQ(frame()[3 * 80 + 1], 3);
  EXPECT_EQ(frame()[3 * 80 + 2], 4);
}

TEST_F(Blocks, RestoreAfterTheWorkBufferWasReleasedCopiesNothing) {
  host_.Call("SaveBlock", {0, 0, 639, 199});
  host_.Call("CloseDisplay", {});
  std::memset(frame(), 0x5A, 32000);
  const auto before = Snapshot();
  host_.Call("RestoreBlock", {});
  EXPECT_EQ(ChangedOutside(before, {}), "");
  EXPECT_EQ(StateField(host_, "blockSaved"), 0);
}

TEST(BlocksWithoutWorkBuffer, TouchNothingButTheRecord) {
  HostSession host;
  std::vector<std::uint8_t> before(host.memory(), host.memory() + 0x100000);
  host.SetHostWord(kRecord, 0x1234);
  host.Call("SaveBlock", {0, 0, 15, 15});
  host.Call("RestoreBlock", {});
  host.Call("ReadRows", {0, 10, HostSession::kHostSegment, kRecord});
  EXPECT_EQ(host.HostWord(kRecord), 0);
  EXPECT_EQ(host.HostWord(kRecord + 2), 0);  // no WorkBuffer: segment 0
  EXPECT_EQ(host.HostWord(kRecord + 4), 80);
  const std::size_t record = HostSession::kHostSegment * 16u + kRecord;
  const MemoryRegion own = DriverDataRegion(host.driver(), host.memory());
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (i >= record && i < record + 6) continue;
    if (i >= own.begin && i < own.end) continue;
    ASSERT_EQ(host.memory()[i], before[i]) << "byte " << i;
  }
  EXPECT_EQ(StateField(host, "blockSaved"), 0);
}

TEST_F(Blocks, ReadRowsCopiesRowsAndClearsTheRest) {
  struct Case {
    int firstRow, count;
    int clearedBytes;      // from the start of the WorkBuffer
    int firstScreenRow;    // the screen row in buffer row 0 (may lie off the screen)
    std::uint16_t record;  // host offset of the record
  };
  const Case cases[] = {
      {390, 20, 1600, 390, kRecord},  // rows 390..399, then 800 bytes of 00h
      {0, 1, 80, 0, kRecord},
      {100, 204, 16320, 100, kRecord},
      {5, 3, 240, 5, 0xFFFC},  // the record's words wrap inside the host segment
      // Outside the limits.
      {0, 0, 0, 0, kRecord},
      {0, -5, 0, 0, kRecord},
      {10, 300, 16384, 10, kRecord},  // all of the WorkBuffer, the last row in part
      {-2, 5, 400, -2, kRecord},      // rows above the screen stay 00h
      {500, 3, 240, 500, kRecord},    // all rows below the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ReadRows(" << c.firstRow << ", " << c.count << ")");
    std::memset(work(), 0xA5, kWorkBytes);
    const auto before = Snapshot();
    host_.Call("ReadRows", {c.firstRow, c.count, HostSession::kHostSegment, c.record});
    EXPECT_EQ(host_.HostWord(c.record), 0);
    EXPECT_EQ(host_.HostWord(static_cast<std::uint16_t>(c.record + 2)), workSegment_);
    EXPECT_EQ(host_.HostWord(static_cast<std::uint16_t>(c.record + 4)), 80);
    for (int i = 0; i < static_cast<int>(kWorkBytes); ++i) {
      const int screenRow = c.firstScreenRow + i / 80;
      std::uint8_t expected = 0xA5;
      if (i < c.clearedBytes) {
        expected = screenRow >= 0 && screenRow < 400 ? frame()[screenRow * 80 + i % 80] : 0;
      }
      ASSERT_EQ(work()[i], expected) << "WorkBuffer byte " << i;
    }
    const std::uint8_t* segment = host_.memory() + HostSession::kHostSegment * 16u;
    EXPECT_EQ(ChangedOutside(before, {{work(), kWorkBytes},
                                      {segment + c.record, 4},
                                      {segment + static_cast<std::uint16_t>(c.record + 4), 2}}),
              "");
  }
}

}  // namespace
}  // namespace t2k::test
