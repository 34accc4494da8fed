// t2k_hle_far_call on its own: which calls it serves, how it reads the emulated stack, what it
// tells the emulator to pop, and the registers it hands to the emulator's interrupt services.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "t2kdrv/t2kdrv.h"

namespace t2k::test {
namespace {

constexpr std::uint16_t kImage = 0x2000;  // where the emulator loaded the driver file
constexpr std::uint16_t kStack = 0x3000;
constexpr std::uint16_t kHost = 0x4000;

// Entry offsets of the loaded file's dispatch table: any words serve, slots 46 and 48 share one.
std::uint16_t Entry(unsigned slot) {
  return static_cast<std::uint16_t>(0x0400 + 6 * (slot == 48 ? 46 : slot));
}

// One emulator's memory with a driver file's dispatch table at 73h, and services that log every
// interrupt and refuse every request for memory.
class Emulator {
 public:
  explicit Emulator(std::uint16_t imageParagraphs = 0) : memory_(0x100000, 0) {
    for (unsigned slot = 0; slot < 52; ++slot)
      Put(kImage, static_cast<std::uint16_t>(0x73 + 2 * slot), Entry(slot));
    const t2k_services services{this, &Int21, &Int10};
    hle_ = t2k_hle_attach(memory_.data(), kImage, imageParagraphs, &services);
  }
  ~Emulator() { t2k_hle_detach(hle_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Put(std::uint16_t segment, std::uint16_t offset, std::uint16_t word) {
    memory_[segment * 16u + offset] = static_cast<std::uint8_t>(word);
    memory_[segment * 16u + static_cast<std::uint16_t>(offset + 1)] =
        static_cast<std::uint8_t>(word >> 8);
  }
  std::uint16_t Get(std::uint16_t segment, std::uint16_t offset) const {
    return static_cast<std::uint16_t>(
        memory_[segment * 16u + offset] |
        memory_[segment * 16u + static_cast<std::uint16_t>(offset + 1)] << 8);
  }

  // Lays a far call out on the stack as the host's pushes and CALL FAR leave it, SP at the return
  // offset; returns SP.
  std::uint16_t PushCall(std::uint16_t sp, const std::vector<std::uint16_t>& words) {
    for (std::uint16_t w : words) Put(kStack, sp -= 2, w);
    Put(kStack, sp -= 2, 0x1234);  // return segment
    Put(kStack, sp -= 2, 0x0100);  // return offset
    return sp;
  }

  t2k_hle* hle() const { return hle_; }
  const std::vector<std::uint8_t>& memory() const { return memory_; }
  std::vector<std::string> log;

 private:
  static std::string Regs(const char* name, const t2k_regs& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%s ax=%04X bx=%04X dx=%04X ds=%04X es=%04X", name, r.ax, r.bx,
                  r.dx, r.ds, r.es);
    return text;
  }
  static void Int21(void* self, t2k_regs* r) {
    static_cast<Emulator*>(self)->log.push_back(Regs("int21", *r));
    if (r->ax >> 8 == 0x48 || r->ax >> 8 == 0x4A) {
      r->flags |= 1;  // no memory, and none free
      r->ax = 8;
      r->bx = 0;
    }
  }
  static void Int10(void* self, t2k_regs* r) {
    static_cast<Emulator*>(self)->log.push_back(Regs("int10", *r));
    if (r->ax >> 8 == 0x0F) {
      r->ax = 0x5003;  // 80 columns, mode 3
      r->bx = 0x0200;  // page 2
    }
  }

  std::vector<std::uint8_t> memory_;
  t2k_hle* hle_ = nullptr;
};

nlohmann::json State(const Emulator& e) {
  std::string text(t2k_hle_state_json(e.hle(), nullptr, 0), '\0');
  t2k_hle_state_json(e.hle(), text.data(), text.size() + 1);
  return nlohmann::json::parse(text);
}

TEST(HleCall, AttachNeedsMemoryAndBothServices) {
  std::vector<std::uint8_t> memory(0x100000);
  auto int21 = [](void*, t2k_regs*) {};
  const t2k_services none21{nullptr, nullptr, int21};
  const t2k_services none10{nullptr, int21, nullptr};
  EXPECT_EQ(t2k_hle_attach(memory.data(), kImage, 0, &none21), nullptr);
  EXPECT_EQ(t2k_hle_attach(memory.data(), kImage, 0, &none10), nullptr);
  EXPECT_EQ(t2k_hle_attach(memory.data(), kImage, 0, nullptr), nullptr);
  const t2k_services both{nullptr, int21, int21};
  EXPECT_EQ(t2k_hle_attach(nullptr, kImage, 0, &both), nullptr);
}

// A call that reaches no entry of the loaded file runs nothing and touches no memory.
TEST(HleCall, CallsThatReachNoEntryAreRefused) {
  struct Case {
    const char* what;
    int cs, ip;
  };
  const Case cases[] = {
      {"another segment", kImage + 1, Entry(8)},
      {"the same linear address through another segment", kImage - 0x40, Entry(8) + 0x400},
      {"an offset no table word holds", kImage, Entry(8) + 1},
      {"the dispatch table itself", kImage, 0x73},
  };
  for (const Case& c : cases) {
    Emulator e;
    const std::uint16_t sp = e.PushCall(0x1000, {15});
    const auto before = e.memory();
    std::uint16_t ax = 0xAAAA, pop = 0xAAAA;
    EXPECT_EQ(t2k_hle_far_call(e.hle(), static_cast<std::uint16_t>(c.cs),
                               static_cast<std::uint16_t>(c.ip), kStack, sp, &ax, nullptr, &pop),
              T2K_BAD_OFFSET)
        << c.what;
    EXPECT_EQ(ax, 0xAAAA) << c.what;
    EXPECT_EQ(pop, 0xAAAA) << c.what;
    EXPECT_TRUE(e.memory() == before) << c.what;
    EXPECT_TRUE(e.log.empty()) << c.what;
  }
}

// The words are read in push order from above the return address, wrapping inside the stack
// segment, and the entry removes exactly its own words.
TEST(HleCall, ArgumentsComeOffTheEmulatedStackInPushOrder) {
  for (const std::uint16_t top : {std::uint16_t{0x1000}, std::uint16_t{0x0006}}) {
    Emulator e;
    std::uint16_t sp = e.PushCall(top, {10, 20, 300, 200});  // SetClipWindow
    std::uint16_t pop = 0;
    ASSERT_EQ(t2k_hle_far_call(e.hle(), kImage, Entry(11), kStack, sp, nullptr, nullptr, &pop),
              T2K_OK);
    EXPECT_EQ(pop, 8);
    sp = e.PushCall(top, {7, 0xFFFD});  // SetOrigin 7, -3
    ASSERT_EQ(t2k_hle_far_call(e.hle(), kImage, Entry(12), kStack, sp, nullptr, nullptr, &pop),
              T2K_OK);
    EXPECT_EQ(pop, 4);
    const nlohmann::json s = State(e);
    EXPECT_EQ(s["clipXMin"], 10) << "stack top " << top;
    EXPECT_EQ(s["clipYMin"], 20);
    EXPECT_EQ(s["clipXMax"], 300);
    EXPECT_EQ(s["clipYMax"], 200);
    EXPECT_EQ(s["originX"], 7);
    EXPECT_EQ(s["originY"], -3);
  }
}

TEST(HleCall, EveryEntryPopsItsOwnWordsAndTheSecondXorEntryIsTheFirst) {
  Emulator e;
  for (unsigned slot = 0; slot < 52; ++slot) {
    const std::vector<std::uint16_t> zeros(static_cast<std::size_t>(t2k_slot_words(slot)), 0);
    const std::uint16_t sp = e.PushCall(0x8000, zeros);
    std::uint16_t pop = 0xFFFF;
    ASSERT_EQ(t2k_hle_far_call(e.hle(), kImage, Entry(slot), kStack, sp, nullptr, nullptr, &pop),
              T2K_OK)
        << t2k_slot_name(slot);
    EXPECT_EQ(pop, 2 * zeros.size()) << t2k_slot_name(slot);
  }
  const std::uint16_t sp = e.PushCall(0x8000, {});
  ASSERT_EQ(t2k_hle_far_call(e.hle(), kImage, Entry(47), kStack, sp, nullptr, nullptr, nullptr),
            T2K_OK);
  ASSERT_EQ(t2k_hle_far_call(e.hle(), kImage, Entry(48), kStack, sp, nullptr, nullptr, nullptr),
            T2K_OK);
  EXPECT_EQ(State(e)["combineOp"], "XOR");
}

// A driver file larger than the native layout keeps all its paragraphs, so the handshake does not
// give back memory that the loaded file still occupies.
TEST(HleCall, HandshakeKeepsTheParagraphsOfTheLoadedFile) {
  for (const std::uint16_t paragraphs : {std::uint16_t{0}, std::uint16_t{2828}}) {
    Emulator e(paragraphs);
    const std::uint16_t sp = e.PushCall(0x1000, {kHost, 0});
    std::uint16_t ax = 0;
    ASSERT_EQ(t2k_hle_far_call(e.hle(), kImage, 0, kStack, sp, &ax, nullptr, nullptr), T2K_OK);
    const std::uint16_t kept = paragraphs != 0 ? paragraphs : 1096;
    EXPECT_EQ(ax, kept);
    ASSERT_FALSE(e.log.empty());
    char resize[64];
    std::snprintf(resize, sizeof resize, "int21 ax=4A00 bx=%04X dx=0000 ds=0000 es=2000", kept);
    EXPECT_EQ(e.log[0], resize);
  }
}

// The handshake's resize and notice, and the open's memory requests and video calls, reach the
// emulator as the interrupts a real-mode driver makes; refused memory gives the status DOS gave.
TEST(HleCall, ServicesReachTheEmulatorAsInterrupts) {
  Emulator e;
  e.Put(kHost, 6, 0xA55B);  // hostMagic
  std::uint16_t sp = e.PushCall(0x1000, {kHost, 0});
  std::uint16_t ax = 0, dx = 0xFFFF, pop = 0;
  ASSERT_EQ(t2k_hle_far_call(e.hle(), kImage, 0, kStack, sp, &ax, &dx, &pop), T2K_OK);
  EXPECT_EQ(ax, 1096);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(pop, 4);
  EXPECT_EQ(e.Get(kHost, 0), 13);
  EXPECT_EQ(e.Get(kHost, 2), 0x73);
  EXPECT_EQ(e.Get(kHost, 4), kImage);
  EXPECT_EQ(e.Get(kHost, 8), 2);
  const std::vector<std::string> handshake = {
      "int21 ax=4A00 bx=0448 dx=0000 ds=0000 es=2000",  // resize the driver's block to 1,096
      "int21 ax=0900 bx=0000 dx=0007 ds=2000 es=0000",  // print the notice at offset 7
  };
  EXPECT_EQ(e.log, handshake);

  e.log.clear();
  sp = e.PushCall(0x1000, {kHost, 0x10, 1, kHost, 0x12});  // OpenDisplay, no zoom table
  ASSERT_EQ(t2k_hle_far_call(e.hle(), kImage, Entry(0), kStack, sp, &ax, nullptr, nullptr), T2K_OK);
  EXPECT_EQ(e.Get(kHost, 0x12) & 0xFF, 8) << "the work buffer was refused";
  ASSERT_GE(e.log.size(), 3u);
  EXPECT_EQ(e.log[0], "int21 ax=4800 bx=FF00 dx=0000 ds=0000 es=0000");  // the largest free block?
  sp = e.PushCall(0x1000, {});                                           // CloseDisplay
  ASSERT_EQ(t2k_hle_far_call(e.hle(), kImage, Entry(1), kStack, sp, nullptr, nullptr, nullptr),
            T2K_OK);
  std::vector<std::string> video;
  for (const std::string& call : e.log) {
    if (call.starts_with("int10")) video.push_back(call);
  }
  EXPECT_EQ(video, (std::vector<std::string>{
                       "int10 ax=0F00 bx=0000 dx=0000 ds=0000 es=0000",  // read mode 3, page 2
                       "int10 ax=0009 bx=0000 dx=0000 ds=0000 es=0000",  // graphics
                       "int10 ax=0003 bx=0000 dx=0000 ds=0000 es=0000",  // back at close
                       "int10 ax=0502 bx=0000 dx=0000 ds=0000 es=0000",
                       "int10 ax=0200 bx=0200 dx=0000 ds=0000 es=0000",  // home page 2's cursor
                   }));
}

}  // namespace
}  // namespace t2k::test
