// The one INT 21h / INT 10h codec: the registers each service is asked with, and the round trip
// request -> service answered from a PC -> reply, which must give what the PC's own call gives.
// The emulator's PC and the image engine both go this way, and the real-mode image asks with the
// same requests.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "t2kdrv/emulated_pc.hpp"
#include "t2kdrv/interrupts.hpp"
#include "t2kdrv/simulated_pc.hpp"

namespace t2k::test {
namespace {

using namespace interrupts;

TEST(Interrupts, RequestsLoadTheRegistersTheServicesRead) {
  struct Case {
    const char* name;
    InterruptRegisters r;
    std::uint16_t ax, bx, dx, ds, es;
  };
  const Case cases[] = {
      {"48h allocate", DosAllocateRequest(0x400), 0x4800, 0x400, 0, 0, 0},
      {"49h free", DosFreeRequest(0x1234), 0x4900, 0, 0, 0, 0x1234},
      {"4Ah resize", DosResizeRequest(0x1234, 0x448), 0x4A00, 0x448, 0, 0, 0x1234},
      {"09h print", DosPrintRequest(FarPtr{0x0007, 0x0801}), 0x0900, 0, 0x0007, 0x0801, 0},
      {"0Fh read mode", VideoReadStateRequest(), 0x0F00, 0, 0, 0, 0},
      {"00h set mode", VideoSetModeRequest(9), 0x0009, 0, 0, 0, 0},
      {"05h page", VideoSelectPageRequest(2), 0x0502, 0, 0, 0, 0},
      {"02h cursor", VideoSetCursorRequest(1, 24, 79), 0x0200, 0x0100, 0x184F, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.r.ax, c.ax);
    EXPECT_EQ(c.r.bx, c.bx);
    EXPECT_EQ(c.r.dx, c.dx);
    EXPECT_EQ(c.r.ds, c.ds);
    EXPECT_EQ(c.r.es, c.es);
    EXPECT_EQ(c.r.cx | c.r.si | c.r.di | c.r.flags, 0);
  }
}

// An emulator whose INT 21h and INT 10h are answered from a SimulatedPc through the codec.
class ServedBy final : public InterruptServices {
 public:
  explicit ServedBy(SimulatedPc& pc) : pc_(pc) {}
  void Int21(InterruptRegisters& r) override { ASSERT_TRUE(ServeInt21(pc_, r)); }
  void Int10(InterruptRegisters& r) override { ASSERT_TRUE(ServeInt10(pc_, r)); }

 private:
  SimulatedPc& pc_;
};

std::string Text(const DosReply& r) {
  return std::to_string(r.error) + "/" + std::to_string(r.segment) + "/" +
         std::to_string(r.largest);
}

// The same session on a PC called directly and on its twin reached through registers: every
// reply, the arena and the video state agree, successes and refusals alike.
TEST(Interrupts, ARoundTripThroughRegistersGivesWhatThePcGives) {
  SimulatedPc direct = *SimulatedPc::Make(0x0800, 0x2000);
  SimulatedPc twin = *SimulatedPc::Make(0x0800, 0x2000);
  ServedBy services(twin);
  EmulatedPc emulated(twin.Memory(), services);

  struct Step {
    const char* name;
    std::function<std::string(Platform&)> call;
  };
  const Step steps[] = {
      {"allocate", [](Platform& p) { return Text(p.DosAllocate(0x100)); }},
      {"allocate too much", [](Platform& p) { return Text(p.DosAllocate(0xFF00)); }},
      {"resize smaller", [](Platform& p) { return Text(p.DosResize(0x0801, 0x80)); }},
      {"resize past the arena", [](Platform& p) { return Text(p.DosResize(0x0801, 0x5000)); }},
      {"resize no block", [](Platform& p) { return Text(p.DosResize(0x0900, 0x10)); }},
      {"free", [](Platform& p) { return std::to_string(p.DosFree(0x0801)); }},
      {"free no block", [](Platform& p) { return std::to_string(p.DosFree(0x0900)); }},
      {"set mode",
       [](Platform& p) {
         p.VideoSetMode(9);
         return std::string();
       }},
      {"page",
       [](Platform& p) {
         p.VideoSelectPage(3);
         return std::string();
       }},
      {"cursor",
       [](Platform& p) {
         p.VideoSetCursor(3, 24, 79);
         return std::string();
       }},
      {"read mode",
       [](Platform& p) {
         const VideoState v = p.VideoReadState();
         return std::to_string(v.mode) + "/" + std::to_string(v.page);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(step.call(emulated), step.call(direct));
  }
  // A successful resize gives only "no error", as DOS does: no segment and no size.
  EXPECT_EQ(Text(emulated.DosResize(0x0801, 0x10)), "0/0/0");
  EXPECT_EQ(Text(direct.DosResize(0x0801, 0x10)), "0/0/0");
  auto chain = [](const SimulatedPc& pc) {
    std::string out;
    const auto blocks = pc.Chain();
    for (const ArenaBlock& b : *blocks)
      out += std::to_string(b.header) + b.signature + std::to_string(b.paragraphs) + " ";
    return out;
  };
  EXPECT_EQ(chain(twin), chain(direct));
  EXPECT_EQ(twin.TextCursor(3), direct.TextCursor(3));
}

TEST(Interrupts, AFunctionTheDriverNeverCallsIsNotServed) {
  SimulatedPc pc = *SimulatedPc::Make();
  for (std::uint16_t ax : {0x4C00, 0x3D00, 0x0100}) {
    InterruptRegisters r;
    r.ax = ax;
    EXPECT_FALSE(ServeInt21(pc, r));
    EXPECT_FALSE(ServeInt10(pc, r));
    EXPECT_EQ(r.ax, ax);
  }
  EXPECT_TRUE(pc.Log().empty());
}

}  // namespace
}  // namespace t2k::test
