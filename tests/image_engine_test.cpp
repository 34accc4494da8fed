// The real-mode image on the emulated CPU: loading it as DOS loads an overlay, what a broken image
// or a call that goes wrong gives back, and the image against the native driver on random sessions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/memory_check.hpp"
#include "support/random_session.hpp"
#include "t2kdrv/t2kdrv.h"

namespace t2k::test {
namespace {

constexpr std::size_t kMemorySize = 0x100000;

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string WriteTemp(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const auto path =
      std::filesystem::temp_directory_path() / ("t2k-" + std::to_string(::getpid()) + "-" + name);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// ---- Loading --------------------------------------------------------------------------------

TEST(ImageEngine, LoadsAsAnOverlayWithTheRelocationApplied) {
  const std::vector<std::uint8_t> file = ReadFile(t2k_image_path());
  ASSERT_GT(file.size(), 64u) << t2k_image_path();
  ASSERT_EQ(file[0], 'M');
  const std::size_t header = Word(&file[8]) * 16u;

  t2k_pc* pc = t2k_pc_new(0, 0);
  t2k_driver* drv = nullptr;
  ASSERT_EQ(t2k_load_image(pc, nullptr, &drv), 0) << t2k_load_error();
  EXPECT_EQ(t2k_is_image(drv), 1);
  const std::uint16_t segment = t2k_image_segment(drv);
  EXPECT_EQ(segment, 0x0801);
  const std::uint8_t* image = t2k_pc_memory(pc) + segment * 16u;
  // The block is the load module's size; every byte but the relocated word is the file's.
  const std::size_t module = file.size() - header;
  EXPECT_EQ(Word(image - 16 + 3), (module + 15) / 16);
  EXPECT_EQ(Word(image + 5), segment + Word(&file[header + 5]));
  EXPECT_EQ(std::memcmp(image, &file[header], 5), 0);

  // The handshake keeps the paragraphs the image occupies.
  t2k_pc_memory(pc)[0xB0006] = 0x5B;
  t2k_pc_memory(pc)[0xB0007] = 0xA5;
  const std::uint16_t block[2] = {0xB000, 0};
  std::uint32_t resident = 0;
  ASSERT_EQ(t2k_far_call(drv, 0, block, 2, &resident), T2K_OK) << t2k_last_error(drv);
  EXPECT_EQ(resident, (module + 15) / 16);
  EXPECT_EQ(std::string(t2k_pc_console(pc)).size(), 79u);
  t2k_unload(drv);
  std::uint16_t got = 0, largest = 0;
  EXPECT_EQ(t2k_dos_alloc(pc, 0xFF00, &got, &largest), 8);
  EXPECT_EQ(largest, 0xA000 - 0x0800 - 1);  // the arena is one free block again
  t2k_pc_free(pc);
}

TEST(ImageEngine, BadImagesAreRefusedAndChangeNothing) {
  const std::vector<std::uint8_t> good = ReadFile(t2k_image_path());
  ASSERT_GT(good.size(), 64u);
  auto with = [&](auto change) {
    std::vector<std::uint8_t> bytes = good;
    change(bytes);
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;  // empty: no file at all
    std::uint16_t arenaEnd;           // 0: the default arena
    int status;
  };
  const std::vector<Case> cases = {
      {"no file", {}, 0, T2K_IMAGE_MISSING},
      {"a text file", {'h', 'e', 'l', 'l', 'o'}, 0, T2K_IMAGE_MALFORMED},
      {"no MZ signature", with([](auto& b) { b[0] = 'X'; }), 0, T2K_IMAGE_MALFORMED},
      {"cut short", with([](auto& b) { b.resize(b.size() / 2); }), 0, T2K_IMAGE_MALFORMED},
      {"header longer than the file", with([](auto& b) { PutWord(b, 8, 0x4000); }), 0,
       T2K_IMAGE_MALFORMED},
      {"relocation table past the header", with([](auto& b) { PutWord(b, 6, 200); }), 0,
       T2K_IMAGE_MALFORMED},
      {"relocation past the module", with([](auto& b) { PutWord(b, 0x1C + 2, 0x0FFF); }), 0,
       T2K_IMAGE_MALFORMED},
      {"no state field table", with([](auto& b) {
         const std::string sig = "T2KSTATE";
         auto at = std::search(b.begin(), b.end(), sig.begin(), sig.end());
         if (at != b.end()) *at = 'X';
       }),
       0, T2K_IMAGE_MALFORMED},
      {"an arena too small", good, 0x0C00, T2K_IMAGE_TOO_LARGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        c.bytes.empty() ? std::string("/nonexistent/T2KHIRES.DRV") : WriteTemp("bad.drv", c.bytes);
    t2k_pc* pc = t2k_pc_new(0, c.arenaEnd);
    ASSERT_NE(pc, nullptr);
    const std::vector<std::uint8_t> before(t2k_pc_memory(pc), t2k_pc_memory(pc) + kMemorySize);
    t2k_driver* drv = reinterpret_cast<t2k_driver*>(&pc);  // must come back NULL
    EXPECT_EQ(t2k_load_image(pc, path.c_str(), &drv), c.status);
    EXPECT_EQ(drv, nullptr);
    EXPECT_STRNE(t2k_load_error(), "");
    EXPECT_EQ(ChangedOutside(t2k_pc_memory(pc), before, {}), "");
    t2k_pc_free(pc);
    if (!c.bytes.empty()) std::filesystem::remove(path);
  }
}

// ---- Calls that go wrong ----------------------------------------------------------------------

// A loaded, handshaken image whose entry of slot 46 (SetXorMode, no arguments) is replaced.
TEST(ImageEngine, FaultsInsideTheImageAreErrorResults) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> code;
    const char* says;  // a part of the error text
  };
  const Case cases[] = {
      {"invalid opcode", {0x0F, 0x0B}, "at "},
      {"endless loop", {0xEB, 0xFE}, "more than 20000 instructions"},
      {"an interrupt no one serves", {0xB4, 0x01, 0xCD, 0x16, 0xCB}, "interrupt 16h"},
      {"SI not kept", {0xBE, 0x01, 0x00, 0xCB}, "SI changed"},
      {"BP not kept", {0xBD, 0x01, 0x00, 0xCB}, "BP changed"},
      {"DS not kept", {0x0E, 0x1F, 0xCB}, "DS changed"},
      {"ES not kept", {0x0E, 0x07, 0xCB}, "ES changed"},
      {"arguments not removed right", {0xCA, 0x02, 0x00}, "SP changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t2k_pc* pc = t2k_pc_new(0, 0);
    t2k_driver* drv = nullptr;
    ASSERT_EQ(t2k_load_image(pc, nullptr, &drv), 0) << t2k_load_error();
    t2k_set_instruction_budget(drv, 20000);
    std::uint8_t* image = t2k_pc_memory(pc) + t2k_image_segment(drv) * 16u;
    std::memcpy(image + Word(image + 0x73 + 2 * 46), c.code.data(), c.code.size());

    std::uint32_t result = 0x12345678;
    EXPECT_EQ(t2k_call(drv, 46, nullptr, 0, &result), T2K_FAULT);
    EXPECT_EQ(result, 0x12345678u);
    EXPECT_NE(std::string(t2k_last_error(drv)).find(c.says), std::string::npos)
        << t2k_last_error(drv);
    // The other entries still work.
    EXPECT_EQ(t2k_call(drv, 9, nullptr, 0, &result), T2K_OK);
    EXPECT_EQ(result, 1u);  // GetZoom
    EXPECT_STREQ(t2k_last_error(drv), "");
    t2k_unload(drv);
    t2k_pc_free(pc);
  }
}

// ---- The image against the native driver -------------------------------------------------------

constexpr std::uint16_t kCells = 0xB000;  // cells the driver writes: status, words, records
constexpr std::uint16_t kData = 0xB100;   // bitmaps, point lists and strings

// Cells at kCells (now and then at the top of memory or wrapping past it), data at kData.
FarWords ImagePointer(PointerUse use, std::mt19937& random) {
  auto in = [&](int lo, int hi) {
    return static_cast<std::uint16_t>(std::uniform_int_distribution<int>(lo, hi)(random));
  };
  if (use != PointerUse::Cell) return {kData, in(0, 0x300)};
  if (in(0, 7) == 0) return {0xFFFF, in(0x0000, 0x0020)};
  return {kCells, static_cast<std::uint16_t>(in(0, 7) * 8)};
}

// One PC with a driver, the native one or the image, and what a call did to it.
struct Side {
  t2k_pc* pc = nullptr;
  t2k_driver* drv = nullptr;
  std::uint16_t firstFree = 0;  // the segment of the arena's first block after the driver's

  ~Side() {
    t2k_unload(drv);
    t2k_pc_free(pc);
  }
  std::uint8_t* memory() const { return t2k_pc_memory(pc); }
  std::string State() const {
    std::string s(t2k_state_json(drv, nullptr, 0), '\0');
    t2k_state_json(drv, s.data(), s.size() + 1);
    return s;
  }
  // The arena's blocks from firstFree on: header, signature, owner, size.
  std::string Chain() const {
    std::string out;
    for (std::uint16_t seg = firstFree; seg < 0xA000;) {
      const std::uint8_t* h = memory() + seg * 16u;
      out += std::to_string(seg) + static_cast<char>(h[0]) + std::to_string(Word(h + 1)) + "/" +
             std::to_string(Word(h + 3)) + " ";
      if (h[0] != 'M') break;
      seg = static_cast<std::uint16_t>(seg + Word(h + 3) + 1);
    }
    return out;
  }
};

TEST(ImageEngine, RandomSessionsMatchTheNativeDriver) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Side native, image;
    native.pc = t2k_pc_new(0, 0);
    image.pc = t2k_pc_new(0, 0);
    native.drv = t2k_load_native(native.pc);
    ASSERT_EQ(t2k_load_image(image.pc, nullptr, &image.drv), 0) << t2k_load_error();
    // The image's block is larger than the native one: a filler block after the native image
    // makes both arenas continue at the same segment.
    const std::uint16_t segment = t2k_image_segment(image.drv);
    const std::uint16_t imageParagraphs = Word(image.memory() + segment * 16u - 16 + 3);
    const std::uint16_t nativeParagraphs = Word(native.memory() + segment * 16u - 16 + 3);
    std::uint16_t filler = 0, largest = 0;
    ASSERT_EQ(
        t2k_dos_alloc(native.pc, static_cast<std::uint16_t>(imageParagraphs - nativeParagraphs - 1),
                      &filler, &largest),
        0);
    image.firstFree = native.firstFree = static_cast<std::uint16_t>(segment + imageParagraphs);
    const MemoryRegion drivers{(segment - 1u) * 16u, image.firstFree * 16u};

    const std::vector<SessionCall> session = RandomSession(seed, 400, ImagePointer);
    for (Side* side : {&native, &image}) {
      FillHostData(side->memory() + kData * 16u, 0x800, seed);
      const std::uint16_t block[2] = {kCells, 0x0F00};
      side->memory()[kCells * 16u + 0x0F06] = 0x5A;  // hostMagic A55Ah: no resize, no notice
      side->memory()[kCells * 16u + 0x0F07] = 0xA5;
      ASSERT_EQ(t2k_far_call(side->drv, 0, block, 2, nullptr), T2K_OK);
    }

    for (std::size_t call = 0; call < session.size(); ++call) {
      const unsigned slot = session[call].slot;
      const std::vector<std::uint16_t>& words = session[call].words;
      SCOPED_TRACE("call " + std::to_string(call) + ": slot " + std::to_string(slot) + " " +
                   t2k_slot_name(slot));
      std::uint32_t nativeResult = 0, imageResult = 0;
      ASSERT_EQ(t2k_call(native.drv, slot, words.data(), words.size(), &nativeResult), T2K_OK);
      ASSERT_EQ(t2k_call(image.drv, slot, words.data(), words.size(), &imageResult), T2K_OK)
          << t2k_last_error(image.drv);
      ASSERT_EQ(imageResult, nativeResult);
      ASSERT_EQ(image.State(), native.State());
      ASSERT_EQ(image.Chain(), native.Chain());
      ASSERT_EQ(std::memcmp(image.memory() + 0xE0000, native.memory() + 0xE0000, 32000), 0);
      const std::vector<std::uint8_t> nativeMemory(native.memory(), native.memory() + kMemorySize);
      ASSERT_EQ(ChangedOutside(image.memory(), nativeMemory, {drivers}), "");
      ASSERT_STREQ(t2k_pc_console(image.pc), t2k_pc_console(native.pc));
    }
    // The sessions drew, and the driver's own stack never came near its end.
    const std::uint8_t* frame = image.memory() + 0xE0000;
    EXPECT_NE(std::count(frame, frame + 32000, 0), 32000);
    EXPECT_LT(t2k_image_stack_used(image.drv), 1536u);  // of its 2 KB
  }
}

}  // namespace
}  // namespace t2k::test
