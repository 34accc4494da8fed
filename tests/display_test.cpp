// Loading and the handshake, opening and closing the display, the zoom table, attributes and the
// write mode, as a host sees them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/pc_session.hpp"

namespace t2k::test {
namespace {

enum Slot : unsigned {
  kOpenDisplay = 0,
  kCloseDisplay = 1,
  kOpenWorkspace = 2,
  kCloseWorkspace = 3,
  kGetWorkBuffer = 4,
  kGetScreenLimits = 6,
  kGetColor = 7,
  kSetColor = 8,
  kGetZoom = 9,
  kSetZoom = 10,
  kSetClipWindow = 11,
  kSetOrigin = 12,
  kPush = 15,
  kPop = 16,
  kReserved18 = 18,
  kMoveTo = 30,
  kMoveRel = 31,
  kXor46 = 46,
  kOr = 47,
  kXor48 = 48,
};

using Kind = ServiceCall::Kind;

// ---- Handshake -------------------------------------------------------------------------------

TEST(Handshake, MagicSelectsValueResizeAndNotice) {
  struct Case {
    std::uint16_t magic;
    bool valueWritten;
    bool resizedAndPrinted;
  };
  for (const Case c : {Case{0xA55A, true, false}, Case{0xA55B, true, true}, Case{0, false, true},
                       Case{0x1234, false, true}}) {
    PcSession s;
    ASSERT_TRUE(s.loaded);
    const std::uint16_t image = s.driver.imageSegment;
    std::uint8_t* block = s.Host(0x40);
    block[6] = static_cast<std::uint8_t>(c.magic);
    block[7] = static_cast<std::uint8_t>(c.magic >> 8);
    block[8] = 0x77;  // what the host left in driverValue
    block[9] = 0x66;
    s.pc.ClearLog();

    std::uint32_t resident = 0;
    const std::uint16_t words[2] = {PcSession::kHost, 0x40};
    ASSERT_EQ(FarCall(s.driver, 0, words, &resident), CallStatus::Ok);

    SCOPED_TRACE(c.magic);
    EXPECT_EQ(resident, 1096u);
    EXPECT_EQ(s.HostWord(0x40), 13);
    EXPECT_EQ(s.HostWord(0x42), 0x73);
    EXPECT_EQ(s.HostWord(0x44), image);
    EXPECT_EQ(s.HostWord(0x48), c.valueWritten ? 2 : 0x6677);
    EXPECT_EQ(s.Count(Kind::Resize), c.resizedAndPrinted ? 1u : 0u);
    EXPECT_EQ(s.pc.Console().empty(), !c.resizedAndPrinted);
    // The image block shrinks to what the driver keeps only when it was asked to.
    EXPECT_EQ(s.pc.Chain()->front().paragraphs, c.resizedAndPrinted ? 1096 : 1096 + 32);
    if (c.resizedAndPrinted) {
      EXPECT_EQ(s.pc.Console().size(), 79u);  // 77 characters, CR, LF
      EXPECT_EQ(s.pc.Console().substr(77), "\r\n");
    }
  }
}

TEST(Handshake, AHostBlockOverTheNoticeLeavesTheDriversBlockAsLoaded) {
  // A host block laid over the notice: the notice goes out as loaded, and the words the handshake
  // writes would land in the driver's own block, so none is written.
  PcSession s;
  const std::uint16_t image = s.driver.imageSegment;
  const std::vector<std::uint8_t> block(s.pc.Memory() + image * 16u,
                                        s.pc.Memory() + (image + 1096u) * 16u);
  const std::uint16_t words[2] = {image, 7};
  ASSERT_EQ(FarCall(s.driver, 0, words, nullptr), CallStatus::Ok);
  EXPECT_EQ(s.pc.Console().substr(0, 77),
            std::string(reinterpret_cast<const char*>(block.data() + 7), 77));
  EXPECT_EQ(std::memcmp(s.pc.Memory() + image * 16u, block.data(), block.size()), 0);
}

TEST(Slots, ReservedAndUnbuiltSlotsOnlyRemoveTheirWords) {
  PcSession s;
  s.Open(kOpenDisplay, 4);
  const std::vector<std::uint8_t> before(s.pc.Memory(), s.pc.Memory() + kMemorySize);
  const DriverState state = s.driver.state;
  EXPECT_EQ(s.Call(kReserved18, {1, 2, 3}), 0u);
  EXPECT_EQ(std::vector<std::uint8_t>(s.pc.Memory(), s.pc.Memory() + kMemorySize), before);
  EXPECT_EQ(std::memcmp(&state, &s.driver.state, sizeof state), 0);
  std::uint32_t result = 0;
  const std::uint16_t two[2] = {1, 2};
  EXPECT_EQ(CallSlot(s.driver, kReserved18, two, &result), CallStatus::BadWordCount);
}

// ---- Open and close --------------------------------------------------------------------------

TEST(Display, OpenAndCloseRestoreTheVideoStateAndMemory) {
  PcSession s;
  s.pc.VideoSetMode(3);
  s.pc.VideoSelectPage(2);
  const std::size_t takenBefore = s.TakenBlocks();
  s.driver.state.combineOp = CombineOp::Xor;
  s.driver.state.zoomDivisor = 5;

  EXPECT_EQ(s.Call(kOpenDisplay, {PcSession::kHost, 0, 4, PcSession::kHost, 2}), 0u);
  const DriverState& st = s.driver.state;
  EXPECT_EQ(*s.Host(2), 0);
  EXPECT_NE(st.workBuffer.segment, 0);
  EXPECT_EQ(s.HostWord(0), st.workBuffer.segment);
  EXPECT_EQ(st.workBufferUpper.segment, st.workBuffer.segment);
  EXPECT_EQ(st.workBufferUpper.offset, 0x2000);
  EXPECT_NE(st.zoomTableSegment, 0);
  EXPECT_EQ(st.zoomTableFor, 0xFFFF);
  EXPECT_EQ(st.videoModeSet, 0xFF);
  EXPECT_EQ(st.savedVideoMode, 3);
  EXPECT_EQ(st.savedVideoPage, 2);
  EXPECT_EQ(s.pc.Video().mode, 9);
  EXPECT_EQ(st.zoomDivisor, 1);
  EXPECT_EQ(st.combineOp, CombineOp::Or);
  EXPECT_EQ(s.TakenBlocks(), takenBefore + 2);
  EXPECT_EQ(s.Call(kGetWorkBuffer, {}), std::uint32_t{st.workBuffer.segment} << 16);

  // Both blocks sit at the top of the arena, the work buffer right below the zoom table with the
  // empty remainder of its area between them.
  EXPECT_EQ(st.workBuffer.segment + 1024 + 2, st.zoomTableSegment);

  s.Call(kCloseDisplay, {});
  EXPECT_EQ(s.pc.Video().mode, 3);
  EXPECT_EQ(s.pc.Video().page, 2);
  EXPECT_EQ(s.pc.TextCursor(2), std::make_pair(std::uint8_t{0}, std::uint8_t{0}));
  EXPECT_EQ(st.videoModeSet, 0);
  EXPECT_EQ(st.zoomTableSegment, 0);
  EXPECT_EQ(st.workBuffer.segment, 0);
  EXPECT_EQ(st.zoomTableFor, 0xFFFF);
  EXPECT_EQ(s.TakenBlocks(), takenBefore);
  EXPECT_EQ(s.Call(kGetWorkBuffer, {}), 0u);
}

TEST(Display, SecondOpenAllocatesNothingButResetsZoomAndMode) {
  PcSession s;
  s.Open(kOpenDisplay, 2);
  const std::uint16_t work = s.driver.state.workBuffer.segment;
  s.Call(kSetZoom, {2});
  s.Call(kXor46, {});
  s.pc.ClearLog();
  *s.Host(0) = 0;
  *s.Host(2) = 0x55;
  EXPECT_EQ(s.Open(kOpenDisplay, 7), 0);
  EXPECT_EQ(s.HostWord(0), work);
  EXPECT_EQ(s.Count(Kind::Allocate), 0u);
  EXPECT_EQ(s.Count(Kind::VideoSetMode), 0u);
  EXPECT_EQ(s.driver.state.zoomDivisor, 1);
  EXPECT_EQ(s.driver.state.combineOp, CombineOp::Or);
  EXPECT_EQ(s.driver.state.zoomTableFor, 2);  // the table stays as it was
}

TEST(Display, CloseWithoutOpenCallsNoBiosButFreesMemory) {
  PcSession s;
  s.Open(kOpenWorkspace, 3);
  EXPECT_EQ(s.driver.state.videoModeSet, 0);
  EXPECT_EQ(s.pc.Video().mode, 3);  // the workspace leaves the video mode alone
  const std::size_t taken = s.TakenBlocks();
  s.pc.ClearLog();
  s.Call(kCloseDisplay, {});
  EXPECT_EQ(s.Count(Kind::VideoSetMode) + s.Count(Kind::VideoSelectPage) +
                s.Count(Kind::VideoSetCursor) + s.Count(Kind::VideoRead),
            0u);
  EXPECT_EQ(s.TakenBlocks(), taken - 2);
}

// Short memory. The image block takes 1,128 paragraphs at 0801h; the arena end sets what is left.
struct ShortCase {
  const char* name;
  unsigned slot;
  int maxZoom;
  std::uint16_t freeAfterImage;  // paragraphs of the free block after the image
  std::uint8_t status;
  bool table;
  bool buffer;
  CombineOp mode;  // the mode after the call; XOR was set before it
};
void PrintTo(const ShortCase& c, std::ostream* out) { *out << c.name; }

class ShortMemory : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortMemory, StatusAndBlocks) {
  const ShortCase& c = GetParam();
  const auto end = static_cast<std::uint16_t>(0x0800 + 1 + 1128 + 1 + c.freeAfterImage);
  PcSession s(0x0800, end);
  ASSERT_TRUE(s.loaded);
  s.Call(kXor46, {});
  s.Host(0)[0] = 0xAA;  // the work segment cell, which a refusal leaves alone
  s.Host(0)[1] = 0xAA;
  const std::uint8_t status = s.Open(c.slot, c.maxZoom);
  const DriverState& st = s.driver.state;
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(st.zoomTableSegment != 0, c.table);
  EXPECT_EQ(st.workBuffer.segment != 0, c.buffer);
  EXPECT_EQ(s.HostWord(0), c.buffer ? st.workBuffer.segment : 0xAAAA);
  EXPECT_EQ(st.combineOp, c.mode);
  EXPECT_EQ(st.videoModeSet, c.slot == kOpenDisplay ? 0xFF : 0);
  // Whatever happened, the arena is whole and the reserve was given back.
  ASSERT_TRUE(s.pc.Chain());
  EXPECT_EQ(s.TakenBlocks(), 1u + c.table + c.buffer);
  s.Call(kCloseDisplay, {});
  EXPECT_EQ(s.TakenBlocks(), 1u);
  EXPECT_EQ(s.pc.Video().mode, 3);
}

// maxZoom 51 asks for a table of 4,081 paragraphs, maxZoom 2 for 161; the buffer is 1,024.
INSTANTIATE_TEST_SUITE_P(
    Display, ShortMemory,
    ::testing::Values(
        ShortCase{"plenty", kOpenDisplay, 51, 6000, 0, true, true, CombineOp::Or},
        // The table is refused; the graphics step makes the buffer and reports success.
        ShortCase{"noTableDisplay", kOpenDisplay, 51, 2000, 0, false, true, CombineOp::Or},
        // Alone, the workspace stops at the table: status 8, no buffer, mode unchanged.
        ShortCase{"noTableWorkspace", kOpenWorkspace, 51, 2000, 8, false, false, CombineOp::Xor},
        // The table fits, the buffer does not: DOS's code 8 is the status.
        ShortCase{"noBuffer", kOpenWorkspace, 2, 1100, 8, true, false, CombineOp::Or},
        ShortCase{"noBufferDisplay", kOpenDisplay, 2, 1100, 8, true, false, CombineOp::Or},
        // Exactly the buffer plus two paragraphs is enough; one less is not.
        ShortCase{"bufferExact", kOpenWorkspace, 1, 1026, 0, false, true, CombineOp::Or},
        ShortCase{"bufferShort", kOpenWorkspace, 1, 1025, 8, false, false, CombineOp::Or}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- Zoom table ------------------------------------------------------------------------------

std::uint16_t Entry(PcSession& s, std::uint32_t i) {
  const std::uint8_t* t = s.pc.Memory() + s.driver.state.zoomTableSegment * 16u + 2 * i;
  return static_cast<std::uint16_t>(t[0] | (t[1] << 8));
}

TEST(Zoom, FreshTableSizesAndContents) {
  struct Case {
    int maxZoom;
    std::uint16_t paragraphs;
  };
  for (const Case c :
       {Case{2, 161}, Case{51, 4081}, Case{52, 4161}, Case{103, 4097}, Case{0, 4097}}) {
    PcSession s;
    EXPECT_EQ(s.Open(kOpenDisplay, c.maxZoom), 0);
    SCOPED_TRACE(c.maxZoom);
    const std::uint16_t seg = s.driver.state.zoomTableSegment;
    const auto chain = s.pc.Chain();
    for (const ArenaBlock& b : chain.value()) {
      if (b.header + 1 == seg) {
        EXPECT_EQ(b.paragraphs, c.paragraphs);
      }
    }
    const std::uint32_t values = c.paragraphs * 8u;
    // The identity, with the values past 32,767 wrapping onto the first entries (maxZoom 52:
    // the last 520 values land on entries 0 to 519).
    const std::uint32_t wrapped = values > 32768 ? values - 32768 : 0;
    EXPECT_EQ(wrapped, c.maxZoom == 52 ? 520u : c.paragraphs == 4097 ? 8u : 0u);
    EXPECT_EQ(Entry(s, 0), wrapped != 0 ? 32768 : 0);
    if (wrapped != 0) {
      EXPECT_EQ(Entry(s, wrapped - 1), 32768 + wrapped - 1);
    }
    EXPECT_EQ(Entry(s, wrapped), wrapped);
    EXPECT_EQ(Entry(s, std::min<std::uint32_t>(values, 32768) - 1),
              std::min<std::uint32_t>(values, 32768) - 1);
  }
}

TEST(Zoom, SetZoomBuildsQuotientsOncePerDivisor) {
  struct Case {
    int divisor;
    std::uint32_t filled;  // entries divisor * count
  };
  for (const Case c :
       {Case{2, 1280}, Case{3, 1920}, Case{51, 32640}, Case{52, 32760}, Case{57, 32718},
        Case{200, 32600}, Case{10000, 30000}}) {
    PcSession s;
    s.Open(kOpenDisplay, 200);
    s.Call(kSetZoom, {c.divisor});
    SCOPED_TRACE(c.divisor);
    EXPECT_EQ(s.Call(kGetZoom, {}), static_cast<std::uint32_t>(c.divisor));
    EXPECT_EQ(s.driver.state.zoomTableFor, c.divisor);
    for (std::uint32_t i = 0; i < c.filled; ++i) {
      if (Entry(s, i) != i / c.divisor) {
        ADD_FAILURE() << "entry " << i << " holds " << Entry(s, i);
        break;
      }
    }
    EXPECT_EQ(Entry(s, c.filled), c.filled);  // past the filled part: as the open left it
  }

  PcSession s;
  s.Open(kOpenDisplay, 4);
  s.Call(kSetZoom, {2});
  s.Call(kSetZoom, {3});
  EXPECT_EQ(Entry(s, 1919), 639);
  // 3, 1, 3 builds once: an entry changed behind the driver's back survives.
  s.pc.Memory()[s.driver.state.zoomTableSegment * 16u] = 0x99;
  s.Call(kSetZoom, {1});
  EXPECT_EQ(s.Call(kGetZoom, {}), 1u);
  s.Call(kSetZoom, {3});
  EXPECT_EQ(Entry(s, 0), 0x99);
}

TEST(Zoom, DivisorsTheTableCannotServeAreRefused) {
  PcSession s;
  s.Call(kSetZoom, {1});
  s.Call(kSetZoom, {2});  // no table at all
  EXPECT_EQ(s.Call(kGetZoom, {}), 1u);
  s.Call(kSetZoom, {0xFFFF});  // equal to zoomTableFor's "none", still no table
  EXPECT_EQ(s.Call(kGetZoom, {}), 1u);

  s.Open(kOpenDisplay, 2);     // 1,288 entries
  s.Call(kSetZoom, {0xFFFF});  // a fresh table is built for no divisor, not for FFFFh
  EXPECT_EQ(s.Call(kGetZoom, {}), 1u);
  s.Call(kSetZoom, {2});
  const std::vector<std::uint8_t> table(
      s.pc.Memory() + s.driver.state.zoomTableSegment * 16u,
      s.pc.Memory() + s.driver.state.zoomTableSegment * 16u + 161 * 16);
  for (int divisor : {0, 3, 51, 0xFFFF}) {
    s.Call(kSetZoom, {divisor});
    EXPECT_EQ(s.Call(kGetZoom, {}), 2u) << divisor;
  }
  EXPECT_EQ(std::memcmp(table.data(), s.pc.Memory() + s.driver.state.zoomTableSegment * 16u,
                        table.size()),
            0);
  s.Call(kCloseDisplay, {});
  s.Call(kSetZoom, {2});  // the table is gone with the close: the divisor stays
  EXPECT_EQ(s.Call(kGetZoom, {}), 2u);
  s.Call(kSetZoom, {1});
  s.Call(kSetZoom, {2});
  EXPECT_EQ(s.Call(kGetZoom, {}), 1u);
}

// ---- Attributes ------------------------------------------------------------------------------

TEST(Attributes, ColourValues) {
  struct Case {
    int argument;
    int value;  // GetColor afterwards, starting from 15 or from 0
    int valueFromZero;
  };
  for (const Case c : {Case{7, 15, 15}, Case{0, 0, 0}, Case{15, 15, 15}, Case{16, 15, 0},
                       Case{255, 15, 0}, Case{0x0103, 15, 15}, Case{0x0100, 0, 0}}) {
    PcSession s;
    EXPECT_EQ(s.Call(kGetColor, {}), 15u);
    s.Call(kSetColor, {c.argument});
    EXPECT_EQ(s.Call(kGetColor, {}), static_cast<std::uint32_t>(c.value)) << c.argument;
    s.Call(kSetColor, {0});
    s.Call(kSetColor, {c.argument});
    EXPECT_EQ(s.Call(kGetColor, {}), static_cast<std::uint32_t>(c.valueFromZero)) << c.argument;
  }
}

TEST(Attributes, PushAndPopOneLevel) {
  PcSession s;
  s.Call(kMoveTo, {5, 6});
  s.Call(kSetClipWindow, {1, 2, 3, 4});
  s.Call(kSetColor, {0});
  s.Call(kPop, {});  // nothing pushed: the load-time save area
  const DriverState& st = s.driver.state;
  EXPECT_EQ(st.currentColor, 15);
  EXPECT_EQ(st.zoomDivisor, 1);
  EXPECT_EQ(st.currentX, 0);
  EXPECT_EQ(st.currentY, 0);
  EXPECT_EQ(st.clipXMax, 0);
  EXPECT_EQ(st.clipYMax, 0);

  s.Call(kMoveTo, {10, 11});
  s.Call(kPush, {});  // A
  s.Call(kSetClipWindow, {-5, -6, 700, 800});
  s.Call(kSetOrigin, {20, 30});
  s.Call(kSetColor, {0});
  s.Call(kMoveTo, {12, 13});
  s.Call(kPush, {});  // B replaces A
  s.Call(kSetClipWindow, {0, 0, 1, 1});
  s.Call(kSetColor, {9});
  for (int pop = 0; pop < 2; ++pop) {
    s.Call(kPop, {});
    EXPECT_EQ(st.currentColor, 0);
    EXPECT_EQ(st.currentX, 12);
    EXPECT_EQ(st.currentY, 13);
    EXPECT_EQ(st.clipXMin, -5);
    EXPECT_EQ(st.clipYMax, 800);
    EXPECT_EQ(st.originX, 20);
    EXPECT_EQ(st.originY, 30);
  }
}

TEST(Attributes, PopRebuildsTheTableForTheRestoredDivisor) {
  PcSession s;
  s.Open(kOpenDisplay, 8);
  s.Call(kSetZoom, {4});
  s.Call(kPush, {});
  s.Call(kSetZoom, {8});
  s.Call(kPop, {});
  EXPECT_EQ(s.Call(kGetZoom, {}), 4u);
  EXPECT_EQ(s.driver.state.zoomTableFor, 4);
  EXPECT_EQ(Entry(s, 2559), 639);

  // With the table gone, a restored divisor other than 1 cannot be served: the current one stays.
  s.Call(kCloseDisplay, {});
  s.Call(kSetZoom, {1});
  s.Call(kPop, {});
  EXPECT_EQ(s.Call(kGetZoom, {}), 1u);
}

TEST(Attributes, PositionLimitsAndWrap) {
  PcSession s;
  s.Call(kMoveTo, {32767, -32768});
  s.Call(kMoveRel, {1, -1});
  EXPECT_EQ(s.driver.state.currentX, -32768);
  EXPECT_EQ(s.driver.state.currentY, 32767);
  s.Call(kGetScreenLimits, {PcSession::kHost, 0x10, PcSession::kHost, 0x20});
  EXPECT_EQ(s.HostWord(0x10), 639);
  EXPECT_EQ(s.HostWord(0x20), 399);
  // A far pointer at the end of a segment wraps inside it.
  s.Call(kGetScreenLimits, {PcSession::kHost, 0xFFFF, PcSession::kHost, 0x30});
  EXPECT_EQ(*s.Host(0xFFFF), 0x7F);
  EXPECT_EQ(*s.Host(0), 0x02);
}

// ---- Write mode ------------------------------------------------------------------------------

TEST(WriteMode, SlotsSwitchTheDriverWideMode) {
  PcSession s;
  EXPECT_EQ(s.driver.state.combineOp, CombineOp::Or);
  for (unsigned xorSlot : {kXor46, kXor48}) {
    s.Call(xorSlot, {});
    s.Call(xorSlot, {});
    EXPECT_EQ(s.driver.state.combineOp, CombineOp::Xor);
    s.Call(kOr, {});
    EXPECT_EQ(s.driver.state.combineOp, CombineOp::Or);
  }
  // The mode survives a close; the next open resets it.
  s.Open(kOpenDisplay, 1);
  s.Call(kXor48, {});
  s.Call(kCloseDisplay, {});
  EXPECT_EQ(s.driver.state.combineOp, CombineOp::Xor);
  s.Open(kOpenDisplay, 1);
  EXPECT_EQ(s.driver.state.combineOp, CombineOp::Or);
}

}  // namespace
}  // namespace t2k::test
