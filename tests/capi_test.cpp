// The C API as a program or an emulator uses it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

#include "support/driver_fixture.hpp"

namespace t2k::test {
namespace {

// Opens with 4 and pushes the attributes last, so the saved group must hold the clip window and
// mode set before it: savedClipXMin comes back as -3, like clipXMin.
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
  // This field reads as an unsigned word, 65535 and not -1, while the clip limits keep their sign.
  EXPECT_EQ(state["zoomTableFor"], 0xFFFF);
  EXPECT_EQ(state["videoModeSet"], 255);
  EXPECT_EQ(state["workBuffer"], host.HostWord(0));
  EXPECT_EQ(state["savedAttributes"].size(), 10u);
  EXPECT_EQ(state["savedAttributes"]["savedClipXMin"], -3);
  EXPECT_EQ(state["savedAttributes"]["savedColor"], 15);
}

// The typed read gives every field of the JSON, by the same name, as the same number.
TEST(CApi, StateFieldReadsEveryFieldOfTheJson) {
  HostSession host;
  host.Open(4);
  host.Call("SetXorMode", {});
  host.Call("SetClipWindow", {-3, 0, 639, 399});
  host.Call("PushAttributes", {});
  // Both ends of the signed 16-bit range, so a read that loses or misplaces the sign shows up.
  host.Call("MoveTo", {-32768, 32767});

  nlohmann::json fields = nlohmann::json::parse(host.StateJson());
  // Lifts the saved group to the top level before dropping it, since its members are read by plain
  // name too: 28 keys, less the group, plus its 10 members make 37. A name used in both places
  // would lower the count.
  fields.update(fields["savedAttributes"]);
  fields.erase("savedAttributes");
  // The JSON gives this one as text, the typed read as a number.
  fields["combineOp"] = fields["combineOp"] == "XOR" ? 1 : 0;
  ASSERT_EQ(fields.size(), 37u);
  for (const auto& [name, expected] : fields.items()) {
    // Set afresh for each field, so a call that returns 0 without storing anything is caught.
    std::int32_t value = 12345;
    EXPECT_EQ(t2k_state_field(host.driver(), name.c_str(), &value), 0) << name;
    EXPECT_EQ(value, expected.get<std::int32_t>()) << name;
  }
  std::int32_t value = 12345;
  // Names must match exactly, in case and length, and the nested group is not itself a field. A
  // refused read leaves the output as it was.
  for (const char* unknown : {"", "savedAttributes", "clipxmin", "clipXMin "}) {
    EXPECT_EQ(t2k_state_field(host.driver(), unknown, &value), -1) << unknown;
  }
  EXPECT_EQ(value, 12345);
  EXPECT_EQ(t2k_state_field(nullptr, "clipXMin", &value), -1);
  EXPECT_EQ(t2k_state_field(host.driver(), nullptr, &value), -1);
  EXPECT_EQ(t2k_state_field(host.driver(), "clipXMin", nullptr), -1);
}

// T2K_ENGINE names the engine t2k_load uses; a value it does not know loads nothing.
TEST(CApi, AnUnknownEngineIsAnError) {
  const char* before = std::getenv("T2K_ENGINE");
  // Copied because setenv may overwrite the string getenv returned; afterwards the pointer only
  // tells whether the variable was set.
  const std::string saved = before != nullptr ? before : "";
  t2k_pc* pc = t2k_pc_new(0, 0);
  for (const char* engine : {"imagee", "Native", "0"}) {
    setenv("T2K_ENGINE", engine, 1);
    EXPECT_EQ(t2k_load(pc), nullptr) << engine;
    EXPECT_NE(std::string(t2k_load_error()).find("T2K_ENGINE"), std::string::npos) << engine;
  }
  for (const char* engine : {"native", ""}) {
    setenv("T2K_ENGINE", engine, 1);
    t2k_driver* drv = t2k_load(pc);
    EXPECT_NE(drv, nullptr) << engine;
    EXPECT_EQ(t2k_is_image(drv), 0);
    t2k_unload(drv);
  }
  // The environment belongs to the whole process, so later tests need it back, with unset kept
  // distinct from set.
  if (before != nullptr) {
    setenv("T2K_ENGINE", saved.c_str(), 1);
  } else {
    unsetenv("T2K_ENGINE");
  }
  t2k_pc_free(pc);
}

TEST(CApi, StateJsonTruncatesToTheCapacity) {
  HostSession host;
  // A null buffer with capacity 0 only measures. The length leaves out the NUL, hence needed + 1
  // below, and stays the full length even when the text is cut.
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
  // Asks for more paragraphs than the arena has, so DOS must refuse with error 8, insufficient
  // memory, and report the largest free block. That is 0x97FF paragraphs, one being lost to the
  // block's header; a block still held would make it smaller.
  EXPECT_EQ(t2k_dos_alloc(pc, 0xFF00, &segment, &largest), 8);
  EXPECT_EQ(largest, 0xA000 - 0x0800 - 1);  // one free block again

  // Start values that differ from the expected ones, so the call has to write both.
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
  // Two far addresses, segment before offset, around the 4; the second, B000:0002, is linear
  // 0xB0002, read below.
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
  // The notice is on the console once the session is constructed, with no further call; only its
  // length is checked.
  HostSession host(0, 0, 0x0000);
  EXPECT_EQ(std::string(t2k_pc_console(host.pc())).size(), 79u);
}

}  // namespace
}  // namespace t2k::test
