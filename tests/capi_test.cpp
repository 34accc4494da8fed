// The C API as a program or an emulator uses it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/driver_fixture.hpp"

namespace t2k::test {
namespace {

TEST(CApi, StateJsonNamesEveryPersistentField) {
  HostSession host;
  host.Open(4);
  host.Call("SetXorMode", {});
  host.Call("SetClipWindow", {-3, 0, 639, 399});
  host.Call("PushAttributes", {});

  const auto state = nlohmann::json::parse(host.StateJson());
  for (const char* key :
       {"cursorX", "cursorY", "cursorDrawn", "cursorKind", "cursorSize", "currentColor",
        "zoomDivisor", "zoomTableFor", "currentX", "currentY", "clipXMin", "clipYMin", "clipXMax",
        "clipYMax", "originX", "originY", "savedAttributes", "zoomTableSegment", "videoModeSet",
        "altGlyphPending", "savedVideoMode", "savedVideoPage", "blockSaved", "combineOp",
        "workBuffer", "savedBlockOffset", "savedBlockWidth", "savedBlockRows"}) {
    EXPECT_TRUE(state.contains(key)) << key;
  }
  EXPECT_EQ(state["combineOp"], "XOR");
  EXPECT_EQ(state["clipXMin"], -3);
  EXPECT_EQ(state["cursorSize"], 10);
  EXPECT_EQ(state["zoomTableFor"], 0xFFFF);
  EXPECT_EQ(state["videoModeSet"], 255);
  EXPECT_EQ(state["workBuffer"], host.HostWord(0));
  EXPECT_EQ(state["savedAttributes"].size(), 10u);
  EXPECT_EQ(state["savedAttributes"]["savedClipXMin"], -3);
  EXPECT_EQ(state["savedAttributes"]["savedColor"], 15);
}

TEST(CApi, StateJsonTruncatesToTheCapacity) {
  HostSession host;
  const size_t needed = t2k_state_json(host.driver(), nullptr, 0);
  ASSERT_GT(needed, 100u);
  std::string small(8, 'x');
  EXPECT_EQ(t2k_state_json(host.driver(), small.data(), 8), needed);
  EXPECT_EQ(std::string(small.c_str()), "{\"curso");  // seven characters and the NUL
  std::string exact(needed + 1, 'x');
  EXPECT_EQ(t2k_state_json(host.driver(), exact.data(), exact.size()), needed);
  EXPECT_EQ(exact.back(), '\0');
}

TEST(CApi, LoadingNeedsMemoryAndUnloadingGivesItBack) {
  // An arena too small for the image.
  t2k_pc* tiny = t2k_pc_new(0x1000, 0x1100);
  ASSERT_NE(tiny, nullptr);
  EXPECT_EQ(t2k_load(tiny), nullptr);
  t2k_pc_free(tiny);

  t2k_pc* pc = t2k_pc_new(0, 0);
  t2k_driver* drv = t2k_load(pc);
  ASSERT_NE(drv, nullptr);
  EXPECT_EQ(t2k_image_segment(drv), 0x0801);
  t2k_unload(drv);
  std::uint16_t segment = 0, largest = 0;
  EXPECT_EQ(t2k_dos_alloc(pc, 0xFF00, &segment, &largest), 8);
  EXPECT_EQ(largest, 0xA000 - 0x0800 - 1);  // one free block again

  uint8_t mode = 0, page = 9;
  t2k_pc_video(pc, &mode, &page);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(page, 0);
  EXPECT_STREQ(t2k_pc_console(pc), "");
  t2k_pc_free(pc);
}

TEST(CApi, UnloadingAnOpenDisplayGivesBackItsBlocks) {
  // Open with a zoom table and a work buffer, and never closed: unloading frees both.
  t2k_pc* pc = t2k_pc_new(0, 0);
  t2k_driver* drv = t2k_load(pc);
  ASSERT_NE(drv, nullptr);
  const std::uint16_t open[5] = {0xB000, 0, 4, 0xB000, 2};
  ASSERT_EQ(t2k_call(drv, 0, open, 5, nullptr), T2K_OK);
  ASSERT_EQ(t2k_pc_memory(pc)[0xB0002], 0);  // the status: both blocks taken
  t2k_unload(drv);
  std::uint16_t segment = 0, largest = 0;
  EXPECT_EQ(t2k_dos_alloc(pc, 0xFF00, &segment, &largest), 8);
  EXPECT_EQ(largest, 0xA000 - 0x0800 - 1);
  t2k_pc_free(pc);
}

TEST(CApi, HandshakeThroughTheCApiPrintsTheNotice) {
  HostSession host(0, 0, 0x0000);
  EXPECT_EQ(std::string(t2k_pc_console(host.pc())).size(), 79u);
}

}  // namespace
}  // namespace t2k::test
