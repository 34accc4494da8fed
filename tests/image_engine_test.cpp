// The real-mode image on the emulated CPU: loading it as DOS loads an overlay, what a broken image
// or a call that goes wrong gives back, and the image against the native driver on random sessions.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "capi/image_path.hpp"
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

void PutDword(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  PutWord(bytes, at, static_cast<std::uint16_t>(value));
  PutWord(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Where the image's state field table starts in `bytes`: its signature.
std::size_t StateTableAt(const std::vector<std::uint8_t>& bytes) {
  const std::string sig = "T2KSTATE";
  return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), sig.begin(), sig.end()) -
                                  bytes.begin());
}

// ---- Loading --------------------------------------------------------------------------------

// Without T2K_IMAGE the image is looked for beside the program (an installed copy's own image),
// then in this build, then where the build installs it; the first that exists is used, and a
// load that finds none names every place it looked.
TEST(ImageEngine, LooksBesideTheProgramThenInTheBuildThenWhereItInstalls) {
  const char* set = std::getenv("T2K_IMAGE");
  const std::string saved = set != nullptr ? set : "";
  ::unsetenv("T2K_IMAGE");
  const std::vector<std::string> places = ImageCandidates();
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  ASSERT_EQ(places.size(), 3u);  // the static library: no shared library to look beside
  EXPECT_EQ(places[0],
            (program.parent_path().parent_path() / "share/t2kdrv/T2KHIRES.DRV").string());
  EXPECT_EQ(places[1], T2K_IMAGE_PATH);
  EXPECT_NE(places[2].find("share/t2kdrv/T2KHIRES.DRV"), std::string::npos) << places[2];
  EXPECT_EQ(std::string(t2k_image_path()), places[1]);

  ::setenv("T2K_IMAGE", "/nonexistent/T2KHIRES.DRV", 1);
  EXPECT_EQ(ImageCandidates(), std::vector<std::string>{"/nonexistent/T2KHIRES.DRV"});
  t2k_pc* pc = t2k_pc_new(0, 0);
  t2k_driver* drv = nullptr;
  EXPECT_EQ(t2k_load_image(pc, nullptr, &drv), T2K_IMAGE_MISSING);
  const std::string said = t2k_load_error();
  EXPECT_NE(said.find("/nonexistent/T2KHIRES.DRV"), std::string::npos) << said;
  EXPECT_TRUE(said.ends_with(" (named by T2K_IMAGE)")) << said;
  t2k_pc_free(pc);
  if (saved.empty()) {
    ::unsetenv("T2K_IMAGE");
  } else {
    ::setenv("T2K_IMAGE", saved.c_str(), 1);
  }
}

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
      {"no state field table", with([](auto& b) { b[StateTableAt(b)] = 'X'; }), 0,
       T2K_IMAGE_MALFORMED},
      // The table's places: the Driver (+8), the stack's bottom (+12) and top (+16), the field
      // count (+20), then an offset and a size per field (+22 on).
      {"the Driver far past the image, wrapping 32 bits",
       with([](auto& b) { PutDword(b, StateTableAt(b) + 8, 0xFFFFFF00); }), 0, T2K_IMAGE_MALFORMED},
      {"a field past the image", with([](auto& b) { PutWord(b, StateTableAt(b) + 22, 0xFFF0); }), 0,
       T2K_IMAGE_MALFORMED},
      {"a field of the wrong size", with([](auto& b) { PutWord(b, StateTableAt(b) + 24, 7); }), 0,
       T2K_IMAGE_MALFORMED},
      {"the wrong field count", with([](auto& b) { PutWord(b, StateTableAt(b) + 20, 3); }), 0,
       T2K_IMAGE_MALFORMED},
      {"the stack's top past the image",
       with([](auto& b) { PutDword(b, StateTableAt(b) + 16, 0x7FFFFFF0); }), 0,
       T2K_IMAGE_MALFORMED},
      {"the stack's bottom above its top",
       with([](auto& b) { PutDword(b, StateTableAt(b) + 12, 0xFFFFFFF0); }), 0,
       T2K_IMAGE_MALFORMED},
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

// Paths a loader must not read as a file: each is a clear refusal, none blocks, throws or reads
// without end, and the PC is left as it was.
TEST(ImageEngine, PathsThatAreNoImageFileAreRefusedWithoutReadingThem) {
  const auto dir = std::filesystem::temp_directory_path() / ("t2k-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = (dir / "huge.drv").string();  // the image, then sparse to 3 MB
  std::filesystem::copy_file(t2k_image_path(), huge);
  std::filesystem::resize_file(huge, 3u << 20);
  struct Case {
    std::string path;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {dir.string(), T2K_IMAGE_NOT_A_FILE, "not a regular file"},
      {"/dev/zero", T2K_IMAGE_NOT_A_FILE, "not a regular file"},
      {fifo, T2K_IMAGE_NOT_A_FILE, "not a regular file"},
      {"/proc/self/mem", T2K_IMAGE_UNREADABLE, "cannot read"},  // regular, but never readable
      {huge, T2K_IMAGE_TOO_LARGE, "larger than any"},
      {(dir / "absent.drv").string(), T2K_IMAGE_MISSING, "cannot open"},
      {"", T2K_IMAGE_MISSING, "cannot open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    t2k_pc* pc = t2k_pc_new(0, 0);
    const std::vector<std::uint8_t> before(t2k_pc_memory(pc), t2k_pc_memory(pc) + kMemorySize);
    t2k_driver* drv = nullptr;
    EXPECT_EQ(t2k_load_image(pc, c.path.c_str(), &drv), c.status);
    EXPECT_EQ(drv, nullptr);
    EXPECT_NE(std::string(t2k_load_error()).find(c.says), std::string::npos) << t2k_load_error();
    EXPECT_EQ(ChangedOutside(t2k_pc_memory(pc), before, {}), "");
    t2k_pc_free(pc);
  }
  // Through T2K_IMAGE, t2k_load gives NULL and the reason.
  ::setenv("T2K_ENGINE", "image", 1);
  ::setenv("T2K_IMAGE", dir.c_str(), 1);
  t2k_pc* pc = t2k_pc_new(0, 0);
  EXPECT_EQ(t2k_load(pc), nullptr);
  EXPECT_NE(std::string(t2k_load_error()).find("not a regular file"), std::string::npos);
  t2k_pc_free(pc);
  ::unsetenv("T2K_IMAGE");
  ::unsetenv("T2K_ENGINE");
  std::filesystem::remove_all(dir);
}

// The image keeps its field table in its own block, where a host or the driver may overwrite it;
// the engine reads the state through the copy it took at load.
TEST(ImageEngine, StateReadsSurviveAnOverwrittenFieldTable) {
  t2k_pc* pc = t2k_pc_new(0, 0);
  t2k_driver* drv = nullptr;
  ASSERT_EQ(t2k_load_image(pc, nullptr, &drv), 0) << t2k_load_error();
  const std::uint16_t window[4] = {1, 2, 300, 200};
  ASSERT_EQ(t2k_call(drv, 11, window, 4, nullptr), T2K_OK);  // SetClipWindow
  auto state = [&] {
    std::string json(t2k_state_json(drv, nullptr, 0), '\0');
    t2k_state_json(drv, json.data(), json.size() + 1);
    return json;
  };
  const std::string was = state();
  const std::size_t stackWas = t2k_image_stack_used(drv);
  ASSERT_NE(was.find("\"clipXMax\":300"), std::string::npos) << was;

  std::uint8_t* image = t2k_pc_memory(pc) + t2k_image_segment(drv) * 16u;
  const std::size_t imageBytes = Word(image - 16 + 3) * 16u;
  const std::vector<std::uint8_t> module(image, image + imageBytes);
  const std::size_t table = StateTableAt(module);
  ASSERT_LT(table, imageBytes);
  for (std::size_t at : {table + 8, table + 12, table + 16}) std::memset(image + at, 0xFF, 4);
  std::memset(image + table + 22, 0xFF, 8);
  EXPECT_EQ(state(), was);
  EXPECT_EQ(t2k_image_stack_used(drv), stackWas);
  t2k_unload(drv);
  t2k_pc_free(pc);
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
      {"FS not kept", {0x8C, 0xC8, 0x8E, 0xE0, 0xCB}, "FS changed"},  // mov ax, cs; mov fs, ax
      {"GS not kept", {0x8C, 0xC8, 0x8E, 0xE8, 0xCB}, "GS changed"},
      {"the direction flag cleared", {0xFC, 0xCB}, "flags changed"},  // cld: the host had it set
      {"interrupts left disabled", {0xFA, 0xCB}, "flags changed"},    // cli
      {"the upper half of ESI lost",  // mov esi, 00005A5Ah: SI as it was
       {0x66, 0xBE, 0x5A, 0x5A, 0x00, 0x00, 0xCB}, "ESI changed"},
      {"the upper half of EBP lost",  // movzx ebp, bp
       {0x66, 0x0F, 0xB7, 0xED, 0xCB}, "EBP changed"},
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

// The arena's control blocks from the first one to the end: segment, signature, owner, size.
std::string ArenaChain(const std::uint8_t* memory) {
  std::string out;
  for (std::uint32_t seg = 0x0800; seg < 0xA000;) {
    const std::uint8_t* h = memory + seg * 16u;
    out += std::to_string(seg) + static_cast<char>(h[0]) + std::to_string(Word(h + 1)) + "/" +
           std::to_string(Word(h + 3)) + " ";
    if (h[0] != 'M') break;
    seg += Word(h + 3) + 1u;
  }
  return out;
}

// Whatever instruction a fault stops OpenDisplay at (the probe, the reserve, the zoom table or
// the work buffer taken, the reserve not yet given back), unloading gives back every block the
// driver took: the chain is the one from before the load, once DOS has joined its free blocks.
TEST(ImageEngine, UnloadingAfterAFaultGivesBackEveryBlock) {
  t2k_pc* pc = t2k_pc_new(0, 0);
  std::uint16_t hostBlock = 0, largest = 0;
  ASSERT_EQ(t2k_dos_alloc(pc, 0x100, &hostBlock, &largest), 0);  // a block of the host's first
  const std::string before = ArenaChain(t2k_pc_memory(pc));
  auto run = [&](std::uint16_t maxZoom, std::uint64_t budget, bool close) {
    t2k_driver* drv = nullptr;
    EXPECT_EQ(t2k_load_image(pc, nullptr, &drv), 0) << t2k_load_error();
    if (drv == nullptr) return std::uint64_t{0};
    std::uint8_t* host = t2k_pc_memory(pc) + 0xB0000;
    host[6] = 0x5B;  // A55Bh: the handshake shrinks the image block too
    host[7] = 0xA5;
    const std::uint16_t block[2] = {0xB000, 0};
    EXPECT_EQ(t2k_far_call(drv, 0, block, 2, nullptr), T2K_OK);
    if (budget != 0) t2k_set_instruction_budget(drv, budget);
    const std::uint16_t open[5] = {0xB000, 0x10, maxZoom, 0xB000, 0x12};
    const int status = t2k_call(drv, 0, open, 5, nullptr);
    EXPECT_EQ(status, budget == 0 ? int{T2K_OK} : int{T2K_FAULT}) << budget;
    const std::uint64_t ran = t2k_last_instructions(drv);
    t2k_set_instruction_budget(drv, 200'000'000);
    if (close) t2k_call(drv, 1, nullptr, 0, nullptr);
    t2k_unload(drv);
    std::uint16_t none = 0;
    EXPECT_EQ(t2k_dos_alloc(pc, 0xFFFF, &none, &largest), 8);  // joins the free blocks
    EXPECT_EQ(ArenaChain(t2k_pc_memory(pc)), before) << "zoom " << maxZoom << ", budget " << budget;
    return ran;
  };
  for (const std::uint16_t maxZoom : {1, 4}) {
    SCOPED_TRACE(maxZoom);
    const std::uint64_t whole = run(maxZoom, 0, false);  // no fault, and no CloseDisplay
    ASSERT_GT(whole, 100u);
    // Every third instruction of the short open (no stretch between two of its DOS calls is
    // shorter); of the long one, which fills its zoom table before taking the work buffer as the
    // short one does, the zoom table's DOS calls at its start and a stride through the rest.
    for (std::uint64_t budget = 1; budget < whole; ++budget) {
      if ((maxZoom == 1 && budget % 3 == 1) || (budget < 600 && budget % 4 == 0) ||
          budget % 9973 == 0) {
        run(maxZoom, budget, budget % 2 == 0);
        if (HasFailure()) return;
      }
    }
  }
  t2k_pc_free(pc);
}

// ---- The image against the native driver -------------------------------------------------------

constexpr std::uint16_t kCells = 0xB000;  // cells the driver writes: status, words, records
constexpr std::uint16_t kData = 0xB100;   // bitmaps, point lists and strings

// Cells at kCells (now and then at the top of memory or wrapping past it), data at kData.
FarWords ImagePointer(PointerUse use, std::mt19937& random) {
  auto in = [&](int lo, int hi) {
    return static_cast<std::uint16_t>(std::uniform_int_distribution<int>(lo, hi)(random));
  };
  if (use == PointerUse::Bitmap) return {kData, in(0, 0x200)};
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

// The native driver and the image on two PCs whose arenas continue at the same segment, both
// past the handshake, with the same data at kData.
struct Pair {
  Side native, image;
  MemoryRegion drivers{0, 0};  // both drivers' blocks, which differ between the two

  void Load(unsigned seed) {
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
    drivers = {(segment - 1u) * 16u, image.firstFree * 16u};
    for (Side* side : {&native, &image}) {
      FillHostData(side->memory() + kData * 16u, 0x800, seed);
      const std::uint16_t block[2] = {kCells, 0x0F00};
      side->memory()[kCells * 16u + 0x0F06] = 0x5A;  // hostMagic A55Ah: no resize, no notice
      side->memory()[kCells * 16u + 0x0F07] = 0xA5;
      ASSERT_EQ(t2k_far_call(side->drv, 0, block, 2, nullptr), T2K_OK);
    }
  }

  // One call on both, and everything it left compared.
  void Call(unsigned slot, const std::vector<std::uint16_t>& words) {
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
};

// Tracks and arcs whose edges end around the bottom row of windows that stop short of the
// screen: the native driver's fast paths (the edge table's walk without the row test, the rows
// and the round ends written straight) against the image, which walks the edges with the row test
// and draws the ring's rows through DrawLine, with nothing drawn outside the window and nothing
// written past the edge table.
TEST(ImageEngine, EdgesAtAWindowsBottomMatchTheGeneralPaths) {
  Pair pair;
  ASSERT_NO_FATAL_FAILURE(pair.Load(1));
  ASSERT_NO_FATAL_FAILURE(pair.Call(0, Words({kCells, 0, 4, kCells, 8})));  // OpenDisplay
  struct Window {
    int xMax, yMax;
    unsigned mode;  // SetOrMode or SetXorMode
  };
  for (const Window w : {Window{639, 100, 47}, Window{420, 251, 46}}) {
    SCOPED_TRACE("window 0 0 " + std::to_string(w.xMax) + " " + std::to_string(w.yMax));
    ASSERT_NO_FATAL_FAILURE(pair.Call(11, Words({0, 0, 639, 399})));
    ASSERT_NO_FATAL_FAILURE(pair.Call(43, Words({0, 0, 639, 399})));  // ClearRect
    ASSERT_NO_FATAL_FAILURE(pair.Call(11, Words({0, 0, w.xMax, w.yMax})));
    ASSERT_NO_FATAL_FAILURE(pair.Call(w.mode, {}));
    for (int end = w.yMax - 2; end <= w.yMax + 2; ++end) {
      SCOPED_TRACE("edges towards row " + std::to_string(end));
      for (const int width : {9, 11}) {
        for (const int dx : {200, -37}) {
          for (const int flags : {1, 2}) {  // square ends, round ends
            ASSERT_NO_FATAL_FAILURE(
                pair.Call(41, Words({w.xMax / 2 - dx / 2, end - 56, w.xMax / 2 + dx / 2,
                                     end - width / 2, width, flags})));
          }
        }
      }
      // Rings whose outer edge ends at row `end` and as far past the window's right or left
      // column, over either half, their rays steep or flat.
      for (const int ring : {1, 7}) {
        const int r = 30;
        const int outer = r + ring - 1;
        const int past = end - w.yMax;
        const int cy = end - outer;
        for (const int side : {1, -1}) {
          const int cx = side > 0 ? w.xMax + past - outer : outer - past;
          for (const int ray : {5, 40}) {
            ASSERT_NO_FATAL_FAILURE(pair.Call(
                17, Words({cx, cy, cx + side * ray, cy + 60, cx + side * 60, cy - ray, r, ring})));
          }
        }
      }
    }
    const std::uint8_t* frame = pair.native.memory() + 0xE0000;
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (x <= w.xMax && y <= w.yMax) continue;
        ASSERT_EQ(frame[y * 80 + x / 8] & (0x80 >> (x & 7)), 0) << "pixel " << x << "," << y;
      }
    }
  }
}

// Steep and shallow tracks whose edges run past the edge table's first or last row (a negative
// origin takes the rows above the screen out of the table; the window is taller than the screen):
// the native driver walks such an edge only over the table's rows, starting the walk part way down,
// the image walks every point with the row test. Slopes from nearly vertical to nearly 45 degrees
// and on to 1 in 5, ends from 1 to 100 rows past the table, at zoom 1 and 3 (the table's rows are
// the same), in both modes.
TEST(ImageEngine, EdgesPastTheTableMatchTheGeneralPaths) {
  Pair pair;
  ASSERT_NO_FATAL_FAILURE(pair.Load(3));
  ASSERT_NO_FATAL_FAILURE(pair.Call(0, Words({kCells, 0, 4, kCells, 8})));  // OpenDisplay
  ASSERT_NO_FATAL_FAILURE(pair.Call(11, Words({-20, -30, 700, 900})));
  ASSERT_NO_FATAL_FAILURE(pair.Call(12, Words({0, -11})));
  const int first = -30 + 11, last = -30 + 399 + 11;  // the table's host rows
  for (const int z : {1, 3}) {
    ASSERT_NO_FATAL_FAILURE(pair.Call(10, Words({z})));
    for (const unsigned mode : {47u, 46u}) {
      ASSERT_NO_FATAL_FAILURE(pair.Call(mode, {}));
      int x = 0;
      for (const int past : {1, 3, 100}) {
        for (const int dx : {1, 3, 5, 7, 13, 40, 149}) {
          for (const int width : {1, 9}) {
            x = (x + 23) % 500;
            // Steep, then shallow (150 rows over 150 + 4 dx columns; 3 rows over 4 columns, whose
            // carried remainder now and then reaches the divisor exactly), crossing the first row
            // and the last, going down and up the screen from left to right.
            const int wide = 150 + 4 * dx, rows = 10 + dx;
            const int ends[8][4] = {{x, first - past, x + dx, first - past + 150},
                                    {x + dx, last + past - 150, x, last + past},
                                    {x, first - past, x + wide, first - past + 150},
                                    {x, first - past + 150, x + wide, first - past},
                                    {x, last + past - 150, x + wide, last + past},
                                    {x, last + past, x + wide, last + past - 150},
                                    {x, first - past, x + 4 * rows, first - past + 3 * rows},
                                    {x, last + past, x + 4 * rows, last + past - 3 * rows}};
            for (const auto& e : ends) {
              SCOPED_TRACE("zoom " + std::to_string(z) + " mode " + std::to_string(mode) +
                           ": DrawTrack " + std::to_string(e[0]) + " " + std::to_string(e[1]) +
                           " " + std::to_string(e[2]) + " " + std::to_string(e[3]) + " " +
                           std::to_string(width));
              ASSERT_NO_FATAL_FAILURE(pair.Call(41, Words({e[0], e[1], e[2], e[3], width, 1})));
            }
          }
        }
      }
    }
  }
}

// Wide tracks, 1,000 to 32,767 pixels, whose bands cover only a corner of the window, a strip
// through it or the whole of it, in every 45-degree direction, with either end style, in OR and
// then XOR: the same result on both engines, and the image's work bounded by what is visible rather
// than by the width.
TEST(ImageEngine, WideTracksMatchTheNativeDriverInBoundedWork) {
  Pair pair;
  ASSERT_NO_FATAL_FAILURE(pair.Load(1));
  ASSERT_NO_FATAL_FAILURE(pair.Call(0, Words({kCells, 0, 4, kCells, 8})));  // OpenDisplay
  ASSERT_NO_FATAL_FAILURE(pair.Call(11, Words({37, 21, 236, 140})));
  struct Track {
    int x1, y1, x2, y2;  // the segment, or with relative set, (x1, y1) by (x2, y2)
    int width;
    bool relative;
  };
  // The visible part takes the image a few million instructions, round ends some millions more;
  // a 45-degree body whose work grew with its width would take
  // a hundred million and more at these widths.
  constexpr std::uint64_t kMostInstructions = 20'000'000;
  const Track tracks[] = {
      // Bands over one corner of the window, from far beyond the opposite one.
      {-20000, -20000, 50, 50, 1000, false},
      {20260, -20000, 220, 40, 24158, false},
      {-20000, 20190, 60, 130, 32767, false},
      {20200, 20110, 220, 130, 11410, false},
      {220, 130, 20200, 20110, 32767, false},
      // A band whose centre line misses the window and whose edge crosses it.
      {-30000, -29400, 30000, 30600, 1001, false},
      {-30000, 31000, 30000, -29000, 1000, false},
      // Bands over the whole window, the ends wrapping in 16 bits, two of them a fuzzer's words.
      {100, 60, 24158, 24158, 24158, true},
      {24275, 24158, 24158, 24158, 24158, true},
      {-13975, -13975, -27950, -27950, 11410, true},
  };
  for (const unsigned mode : {47u, 46u}) {  // SetOrMode, SetXorMode
    ASSERT_NO_FATAL_FAILURE(pair.Call(mode, {}));
    for (const int flags : {1, 2}) {  // square ends, round ends
      for (const Track& t : tracks) {
        SCOPED_TRACE("mode " + std::to_string(mode) + " flags " + std::to_string(flags) + ": " +
                     std::to_string(t.x1) + "," + std::to_string(t.y1) + " " +
                     std::to_string(t.x2) + "," + std::to_string(t.y2) + " width " +
                     std::to_string(t.width));
        if (t.relative) {
          ASSERT_NO_FATAL_FAILURE(pair.Call(30, Words({t.x1, t.y1})));  // MoveTo
          ASSERT_NO_FATAL_FAILURE(pair.Call(42, Words({t.x2, t.y2, t.width, flags})));
        } else {
          ASSERT_NO_FATAL_FAILURE(pair.Call(41, Words({t.x1, t.y1, t.x2, t.y2, t.width, flags})));
        }
        ASSERT_LE(t2k_last_instructions(pair.image.drv), kMostInstructions);
      }
    }
  }
}

// A clip window and origin at zoom divisor z, and the host box of the window that lands on the
// screen within the ZoomTable's entries: where a shape's box must lie for nothing of it to be cut.
struct ZoomedView {
  int xMin, yMin, xMax, yMax, originX, originY;
  int left = 0, top = 0, right = 0, bottom = 0;
};

ZoomedView ViewAt(bool onScreen, int z) {
  // Quotients on the screen along one axis: from -origin (the first column on it) to the last
  // column, or the last quotient the table holds; the host box is each quotient's z units.
  const auto part = [z](int low, int high, int origin, int screenMax, int& from, int& to) {
    const int quotients = z == 1 ? 65536 : 640;
    from = low + std::max(0, -origin) * z;
    to = low + std::min(high - low, std::min(quotients - 1, screenMax - origin) * z + z - 1);
  };
  // On the screen, its far edges off the divisor's grid; or larger than the screen, its corner
  // above and left of it.
  ZoomedView v = onScreen ? ZoomedView{3, 5, 3 + 300 * z + z / 2, 5 + 200 * z + 1, 11, 7}
                          : ZoomedView{-40, -21, -40 + 700 * z, -21 + 450 * z, -5, -3};
  part(v.xMin, v.xMax, v.originX, 639, v.left, v.right);
  part(v.yMin, v.yMax, v.originY, 399, v.top, v.bottom);
  return v;
}

// Enters `view` at divisor z with a clear screen and the write mode `mode` (47 OR, 46 XOR).
void EnterZoomedView(Pair& pair, const ZoomedView& view, int z, unsigned mode) {
  ASSERT_NO_FATAL_FAILURE(pair.Call(10, Words({1})));               // SetZoom
  ASSERT_NO_FATAL_FAILURE(pair.Call(12, Words({0, 0})));            // SetOrigin
  ASSERT_NO_FATAL_FAILURE(pair.Call(11, Words({0, 0, 639, 399})));  // SetClipWindow
  ASSERT_NO_FATAL_FAILURE(pair.Call(43, Words({0, 0, 639, 399})));  // ClearRect
  ASSERT_NO_FATAL_FAILURE(pair.Call(10, Words({z})));
  ASSERT_NO_FATAL_FAILURE(pair.Call(12, Words({view.originX, view.originY})));
  ASSERT_NO_FATAL_FAILURE(pair.Call(11, Words({view.xMin, view.yMin, view.xMax, view.yMax})));
  ASSERT_NO_FATAL_FAILURE(pair.Call(mode, {}));
}

// Centres for a shape that reaches hx and hy host units from its centre: its box touching each
// edge of the drawable box from inside and crossing one by a unit, and in the middle.
std::vector<std::pair<int, int>> CentresNearTheEdges(const ZoomedView& v, int hx, int hy) {
  const int midX = (v.left + v.right) / 2, midY = (v.top + v.bottom) / 2;
  return {{v.left + hx, midY},
          {v.left + hx - 1, v.top + hy},
          {v.right - hx, v.bottom - hy},
          {v.right - hx + 1, midY},
          {midX, v.top + hy - 1},
          {midX, v.bottom - hy + 1},
          {midX, midY}};
}

// Ovals, rings, tracks, bold lines, point lists and stroke text at zoom divisors 1, 2 and 7
// inside the window, touching its edges or crossing them by a host unit, on a window whose far
// corner is off the divisor's grid (in OR and XOR) or one larger than the screen (in XOR): the
// native driver maps each midpoint step's columns and rows, each ring row's ends and a bold
// line's six ends once (cutting them where the box crosses an edge, or drawing the bold line's
// strokes in one walk where they land one pixel apart); the image plots each point and draws
// each span, row and stroke through the pipeline. A filled circle, and so a round end, reaches r
// pixels, r times the divisor in host units. Then the same shapes over a ZoomTable the host has
// scribbled on, whose entries go backwards and off the screen.
TEST(ImageEngine, MappedShapesMatchThePipeline) {
  Pair pair;
  ASSERT_NO_FATAL_FAILURE(pair.Load(2));
  ASSERT_NO_FATAL_FAILURE(pair.Call(0, Words({kCells, 0, 7, kCells, 8})));  // OpenDisplay
  // A shape as the words of its slot for a centre (x, y), and how far it reaches from it.
  struct Shape {
    unsigned slot;
    std::vector<int> words;  // x and y added to the centre's or ends' words (not a list's)
    int hx, hy;
  };
  const auto shapes = [](int z) {
    std::vector<Shape> out;
    struct Oval {
      int rx, ry, fill;
    };
    for (const Oval o : std::initializer_list<Oval>{{1, 1, 0},
                                                    {2, 2, 0},
                                                    {5, 5, 0},
                                                    {3 * z + 1, 3 * z + 1, 0},
                                                    {20 * z, 20 * z, 0},
                                                    {25 * z + 1, 10 * z, 0},
                                                    {10 * z, 25 * z + 1, 0},
                                                    {7, 3, 0},
                                                    {1, 1, 1},
                                                    {2, 2, 1},
                                                    {5, 5, 1},
                                                    {13, 13, 1},
                                                    {7, 3, 1},
                                                    {3, 7, 1}}) {
      const int reach = o.fill != 0 && o.rx == o.ry ? o.rx * z : 0;
      out.push_back({21, {0, 0, o.rx, o.ry, o.fill}, std::max(o.rx, reach), std::max(o.ry, reach)});
    }
    struct Ring {
      int sx, sy, ex, ey, r, width;  // rays as offsets from the centre
    };
    for (const Ring g : std::initializer_list<Ring>{{0, -10, 0, 10, 30 * z, 9 * z},
                                                    {10, -17, 10, 17, 30, 9},
                                                    {-5, 9, -9, -2, 12 * z + 1, 4},
                                                    {7, 7, 1, -9, 40, 25 * z},
                                                    {3, -1, 1, 4, 1, 1}}) {
      const int reach = std::max(g.r, g.r + (g.width | 1) - 1);
      out.push_back({17, {0, 0, g.sx, g.sy, g.ex, g.ey, g.r, g.width}, reach, reach});
    }
    struct Track {
      int dx, dy, width, flags;  // from the centre less (dx, dy) to the centre plus (dx, dy)
    };
    for (const Track t : std::initializer_list<Track>{{20 * z, 7 * z, 9 * z, 2},
                                                      {20 * z, 0, 9 * z + 2, 2},
                                                      {0, 11, 5, 2},
                                                      {13, -13, 9, 2},
                                                      {20 * z, 7 * z, 9 * z, 1}}) {
      const int reach = t.flags == 2 ? (t.width | 1) / 2 * z : (t.width | 1) / 2;
      out.push_back({41,
                     {-t.dx, -t.dy, t.dx, t.dy, t.width, t.flags},
                     std::abs(t.dx) + reach,
                     std::abs(t.dy) + reach});
    }
    // Bold lines between the centre less and plus (dx, dy), shallow and steep, long and short;
    // the side strokes lie z units away at divisors 1 and 2 (a plain line past 2).
    const std::pair<int, int> bolds[] = {{20 * z, 7 * z}, {-7 * z, 20 * z},     {3, 1},
                                         {1, -3},         {13 * z + 1, -5 * z}, {2, 9 * z}};
    for (const auto& [dx, dy] : bolds) {
      out.push_back({19, {-dx, -dy, dx, dy}, std::abs(dx) + z, std::abs(dy) + z});
    }
    // A point list of 13 pairs round its anchor, which the calls below write at kData + 0x700.
    out.push_back({27, {13, kData, 0x700}, 6 * z + 1, 5 * z});
    // Six characters, one with the bar, at size 2 and 1 (that is, 2z and z host units a glyph
    // unit), written at kData + 0x780; the string reaches right of and above its start.
    for (const int size : {2 * z, z}) {
      out.push_back({39, {kData, 0x780, 0, 0, size}, 48 * size, 12 * size});
    }
    return out;
  };
  for (Side* side : {&pair.native, &pair.image}) {
    std::memcpy(side->memory() + kData * 16u + 0x780,
                "\x06"
                "Ab1\xC1z~",
                7);
  }
  const auto writeList = [&](int x, int y, int z) {
    const int pairs[13][2] = {{x, y},
                              {1, 0},
                              {-1, 0},
                              {6 * z + 1, 5 * z},
                              {-6 * z - 1, 0},
                              {0, -5 * z},
                              {z, z},
                              {-z, z - 1},
                              {3 * z, -5 * z},
                              {6 * z, 5 * z},
                              {0, 1},
                              {2, -3},
                              {-6 * z - 1, -5 * z}};
    for (Side* side : {&pair.native, &pair.image}) {
      std::uint8_t* at = side->memory() + kData * 16u + 0x700;
      for (const auto& p : pairs) {
        for (const int w : p) {
          *at++ = static_cast<std::uint8_t>(w);
          *at++ = static_cast<std::uint8_t>(static_cast<std::uint16_t>(w) >> 8);
        }
      }
    }
  };
  const auto drawAll = [&](const ZoomedView& v, int z) {
    for (const Shape& shape : shapes(z)) {
      for (const auto& [x, y] : CentresNearTheEdges(v, shape.hx, shape.hy)) {
        std::vector<int> words = shape.words;
        if (shape.slot == 27) writeList(x, y, z);
        // The words that hold points: the centre's, the rays', the ends', the string's start.
        const std::size_t from = shape.slot == 39 ? 2 : 0;
        const std::size_t to = shape.slot == 21   ? 2
                               : shape.slot == 17 ? 6
                               : shape.slot == 41 || shape.slot == 19 ? 4
                               : shape.slot == 39 ? 4
                                                  : 0;
        std::string trace = "slot " + std::to_string(shape.slot);
        for (std::size_t k = 0; k < words.size(); ++k) {
          if (k >= from && k < to) words[k] += k % 2 == 0 ? x : y;
          trace += ' ';
          trace += std::to_string(words[k]);
        }
        SCOPED_TRACE(trace);
        std::vector<std::uint16_t> call;
        for (const int w : words) call.push_back(static_cast<std::uint16_t>(w));
        ASSERT_NO_FATAL_FAILURE(pair.Call(shape.slot, call));
      }
    }
  };
  for (const int z : {1, 2, 7}) {
    for (const bool onScreen : {true, false}) {
      for (const unsigned mode : {47u, 46u}) {
        if (!onScreen && mode == 47) continue;  // the larger window in XOR only
        SCOPED_TRACE("zoom " + std::to_string(z) + (onScreen ? ", window on the screen" : "") +
                     (mode == 46 ? ", XOR" : ", OR"));
        const ZoomedView v = ViewAt(onScreen, z);
        ASSERT_NO_FATAL_FAILURE(EnterZoomedView(pair, v, z, mode));
        drawAll(v, z);
        if (HasFatalFailure()) return;
      }
    }
  }
  std::int32_t segment = 0;
  ASSERT_EQ(t2k_state_field(pair.native.drv, "zoomTableSegment", &segment), T2K_OK);
  for (const int z : {3, 2}) {  // at 2, bold lines whose side strokes the table moves
    SCOPED_TRACE("zoom " + std::to_string(z) + ", a scribbled ZoomTable");
    const ZoomedView v = ViewAt(true, z);
    ASSERT_NO_FATAL_FAILURE(EnterZoomedView(pair, v, z, 46));
    for (Side* side : {&pair.native, &pair.image}) {
      std::uint8_t* table = side->memory() + static_cast<std::uint32_t>(segment) * 16u;
      for (int i = 0; i < 640 * z; i += 5) {
        const int entry = (i * 7919) % 700;  // backwards now and then, and past column 639
        table[2 * i] = static_cast<std::uint8_t>(entry);
        table[2 * i + 1] = static_cast<std::uint8_t>(entry >> 8);
      }
    }
    drawAll(v, z);
    if (HasFatalFailure()) return;
  }
}

// x-major lines whose runs are at most 8 pixels, which the image steps row by row in its own
// loop: every quotient of the slope, start bit and remainder, down and up the screen, in both
// write modes, one row to many.
TEST(ImageEngine, ShortRunLinesMatchTheNativeDriver) {
  Pair pair;
  ASSERT_NO_FATAL_FAILURE(pair.Load(1));
  ASSERT_NO_FATAL_FAILURE(pair.Call(0, Words({kCells, 0, 4, kCells, 8})));  // OpenDisplay
  ASSERT_NO_FATAL_FAILURE(pair.Call(11, Words({0, 0, 639, 399})));
  for (const unsigned mode : {47u, 46u}) {  // SetOrMode, SetXorMode
    ASSERT_NO_FATAL_FAILURE(pair.Call(mode, {}));
    for (const int ady : {1, 2, 13}) {
      for (int q = 1; q < 8; ++q) {
        for (const int r : {0, 1, ady - 1}) {
          if (r >= ady) continue;
          for (int bit = 0; bit < 8; ++bit) {
            for (const int dy : {ady, -ady}) {
              const int x1 = 16 * q + bit, y1 = 200 + 3 * bit, adx = q * ady + r;
              SCOPED_TRACE(std::to_string(x1) + "," + std::to_string(y1) + " by " +
                           std::to_string(adx) + "," + std::to_string(dy));
              ASSERT_NO_FATAL_FAILURE(pair.Call(28, Words({x1, y1, x1 + adx, y1 + dy})));
            }
          }
        }
      }
    }
  }
}

TEST(ImageEngine, RandomSessionsMatchTheNativeDriver) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Pair pair;
    ASSERT_NO_FATAL_FAILURE(pair.Load(seed));
    const std::vector<SessionCall> session = RandomSession(seed, 400, ImagePointer);
    for (std::size_t call = 0; call < session.size(); ++call) {
      const unsigned slot = session[call].slot;
      SCOPED_TRACE("call " + std::to_string(call) + ": slot " + std::to_string(slot) + " " +
                   t2k_slot_name(slot));
      ASSERT_NO_FATAL_FAILURE(pair.Call(slot, session[call].words));
    }
    // The sessions drew, and the driver's own stack never came near its end.
    const std::uint8_t* frame = pair.image.memory() + 0xE0000;
    EXPECT_NE(std::count(frame, frame + 32000, 0), 32000);
    EXPECT_LT(t2k_image_stack_used(pair.image.drv), 1536u);  // of its 2 KB
  }
}

}  // namespace
}  // namespace t2k::test
