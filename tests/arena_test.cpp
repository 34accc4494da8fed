// The simulated DOS arena: placement, splitting, merging and refusals, as DOS keeps its blocks.
#include <gtest/gtest.h>

#include <vector>

#include "display/display.hpp"
#include "t2kdrv/simulated_pc.hpp"
#include "t2kdrv/t2kdrv.h"

namespace t2k {
namespace {

// The chain as "M:owner:size" strings, owner shown as 0 (free) or 1 (taken).
std::vector<std::string> Blocks(const SimulatedPc& pc) {
  std::vector<std::string> out;
  const auto chain = pc.Chain();
  if (!chain) return {"broken"};
  for (const ArenaBlock& b : *chain) {
    out.push_back(std::string(1, b.signature) + (b.owner != 0 ? ":used:" : ":free:") +
                  std::to_string(b.paragraphs));
  }
  return out;
}

using V = std::vector<std::string>;

TEST(Arena, FirstFitSplitsAndMergesAsDosDoes) {
  auto pc = SimulatedPc::Make(0x1000, 0x1100);  // 255 paragraphs after the first header
  ASSERT_TRUE(pc);
  EXPECT_EQ(Blocks(*pc), (V{"Z:free:255"}));

  const DosReply a = pc->DosAllocate(10);
  EXPECT_EQ(a.error, 0);
  EXPECT_EQ(a.segment, 0x1001);
  const DosReply b = pc->DosAllocate(20);
  EXPECT_EQ(b.segment, 0x1001 + 11);
  EXPECT_EQ(Blocks(*pc), (V{"M:used:10", "M:used:20", "Z:free:223"}));

  // A free block one paragraph larger than asked for leaves a remainder of size 0.
  EXPECT_EQ(pc->DosFree(a.segment), 0);
  const DosReply c = pc->DosAllocate(9);
  EXPECT_EQ(c.segment, a.segment);
  EXPECT_EQ(Blocks(*pc), (V{"M:used:9", "M:free:0", "M:used:20", "Z:free:223"}));

  // Freed neighbours are merged when an allocation scans past them.
  EXPECT_EQ(pc->DosFree(c.segment), 0);
  EXPECT_EQ(pc->DosFree(b.segment), 0);
  EXPECT_EQ(Blocks(*pc), (V{"M:free:9", "M:free:0", "M:free:20", "Z:free:223"}));
  const DosReply d = pc->DosAllocate(255);
  EXPECT_EQ(d.error, 0);
  EXPECT_EQ(d.segment, 0x1001);
  EXPECT_EQ(Blocks(*pc), (V{"Z:used:255"}));
}

TEST(Arena, AllocationScansTheWholeChainBeforeTakingTheFirstFit) {
  auto pc = SimulatedPc::Make(0x1000, 0x1100);
  ASSERT_TRUE(pc);
  const DosReply a = pc->DosAllocate(10);
  pc->DosAllocate(10);
  const DosReply c = pc->DosAllocate(10);
  const DosReply d = pc->DosAllocate(10);
  pc->DosFree(a.segment);
  pc->DosFree(c.segment);
  pc->DosFree(d.segment);
  // The first fit is the first block, yet the free run behind the second is merged too.
  EXPECT_EQ(pc->DosAllocate(5).segment, a.segment);
  EXPECT_EQ(Blocks(*pc), (V{"M:used:5", "M:free:4", "M:used:10", "Z:free:233"}));
  // A broken header behind the fit is found as well.
  pc->Memory()[(c.segment - 1) * 16u] = 'X';
  EXPECT_EQ(pc->DosAllocate(1).error, 7);
}

TEST(Arena, RefusalsReportTheLargestFit) {
  auto pc = SimulatedPc::Make(0x1000, 0x1100);
  ASSERT_TRUE(pc);
  const DosReply a = pc->DosAllocate(100);
  pc->DosAllocate(50);
  pc->DosFree(a.segment);  // free: 100, then 103 at the end

  const DosReply refused = pc->DosAllocate(0xFF00);
  EXPECT_EQ(refused.error, 8);
  EXPECT_EQ(refused.largest, 103);

  // 49h only takes the segment of a block of the chain.
  EXPECT_EQ(pc->DosFree(0x1000), 9);
  EXPECT_EQ(pc->DosFree(a.segment + 1), 9);
  EXPECT_EQ(pc->DosFree(0x5000), 9);

  // 4Ah shrinks in place, grows into a free neighbour, and refuses with the size that would fit.
  const DosReply b = pc->DosAllocate(20);  // first fit: the freed 100
  EXPECT_EQ(b.segment, a.segment);
  EXPECT_EQ(pc->DosResize(b.segment, 10).error, 0);  // the free rest behind it joins first
  EXPECT_EQ(Blocks(*pc), (V{"M:used:10", "M:free:89", "M:used:50", "Z:free:103"}));
  EXPECT_EQ(pc->DosResize(b.segment, 100).error, 0);
  EXPECT_EQ(Blocks(*pc), (V{"M:used:100", "M:used:50", "Z:free:103"}));
  const DosReply grow = pc->DosResize(b.segment, 101);
  EXPECT_EQ(grow.error, 8);
  EXPECT_EQ(grow.largest, 100);
  EXPECT_EQ(pc->DosResize(0x1234, 1).error, 9);
}

TEST(Arena, BrokenChainIsReportedNotFollowed) {
  auto pc = SimulatedPc::Make(0x1000, 0x1100);
  ASSERT_TRUE(pc);
  pc->DosAllocate(10);
  pc->Memory()[0x10000] = 'X';  // the first header's signature
  EXPECT_FALSE(pc->Chain());
  EXPECT_EQ(pc->DosAllocate(1).error, 7);
  EXPECT_EQ(pc->DosFree(0x1001), 7);
  // A size running past the arena's end is as broken as a bad signature.
  pc->Memory()[0x10000] = 'M';
  pc->Memory()[0x10003] = 0xFF;
  pc->Memory()[0x10004] = 0xFF;
  EXPECT_FALSE(pc->Chain());
}

TEST(Arena, AllocateAtTopPlacesTheBlockHighInTheLargestArea) {
  auto pc = SimulatedPc::Make(0x1000, 0x2000);
  ASSERT_TRUE(pc);
  const DosReply low = pc->DosAllocate(0x100);  // a taken block at the low end
  ASSERT_EQ(low.error, 0);
  const std::uint16_t largest = 0x1000 - 1 - 0x101;  // the free rest

  const TopAllocation top = AllocateAtTop(*pc, 0x200);
  ASSERT_EQ(top.error, 0);
  // Below the block: the reserve, free again in one piece; above it a remainder of size 0.
  const std::uint16_t reserve = static_cast<std::uint16_t>(largest - 0x200 - 2);
  EXPECT_EQ(top.segment, 0x1000 + 0x101 + reserve + 2);
  EXPECT_EQ(Blocks(*pc), (V{"M:used:256", "M:free:" + std::to_string(reserve), "M:used:512",
                            "Z:free:0"}));
  EXPECT_EQ(top.segment + 0x200 + 1, 0x2000);
}

TEST(Arena, AllocateAtTopFailsWhenTheReserveCannotBeHad) {
  struct Case {
    std::uint16_t end;       // arena end with the first header at 1000h
    std::uint16_t request;   // paragraphs asked for
    std::uint16_t error;
  };
  // Free: end - 1000h - 1 paragraphs. The reserve wraps when free < request + 2.
  for (const Case c : {Case{0x1000 + 1 + 0x202, 0x200, 0}, Case{0x1000 + 1 + 0x201, 0x200, 8},
                       Case{0x1000 + 1 + 0x100, 0x200, 8}}) {
    auto pc = SimulatedPc::Make(0x1000, c.end);
    ASSERT_TRUE(pc);
    const TopAllocation top = AllocateAtTop(*pc, c.request);
    EXPECT_EQ(top.error, c.error) << std::hex << c.end;
    // Refused or not, the reserve is given back.
    const auto chain = pc->Chain();
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->front().owner, 0);
  }
}

TEST(Arena, PcNeedsAnArena) {
  EXPECT_EQ(t2k_pc_new(0x2000, 0x1000), nullptr);
  EXPECT_EQ(t2k_pc_new(0x2000, 0x2000), nullptr);
  EXPECT_EQ(t2k_pc_new(0x0800, 0xF000), nullptr);  // would cover the frame buffer
  t2k_pc* pc = t2k_pc_new(0, 0);
  ASSERT_NE(pc, nullptr);
  std::uint16_t segment = 0, largest = 0;
  EXPECT_EQ(t2k_dos_alloc(pc, 0xFF00, &segment, &largest), 8);
  EXPECT_EQ(largest, 0xA000 - 0x0800 - 1);
  EXPECT_EQ(t2k_dos_alloc(pc, 16, &segment, &largest), 0);
  EXPECT_EQ(segment, 0x0801);
  EXPECT_EQ(t2k_dos_free(pc, segment), 0);
  EXPECT_EQ(t2k_dos_free(pc, 0x0900), 9);
  t2k_pc_free(pc);
}

}  // namespace
}  // namespace t2k
