// High-level emulation: the DOS host T2KRUN.COM runs on an emulated x86 CPU (unicorn) over a small
// DOS of the test's own, and every far call into the driver file it loaded is served by the native
// driver through t2k_hle_far_call. The result file must equal the same session replayed through
// the C API: natively for a file of the native layout, on the image engine for the image (whose
// handshake keeps the image's own paragraphs).
#include <gtest/gtest.h>
#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "driver/image.hpp"
#include "support/dos_host.hpp"
#include "t2kdrv/simulated_pc.hpp"
#include "t2kdrv/t2kdrv.h"

namespace t2k::test {
namespace {

constexpr std::uint16_t kCarry = 1;
constexpr std::uint64_t kInstructionBudget = 20'000'000;  // for each stretch between driver calls

std::uint8_t Ah(const t2k_regs& r) { return static_cast<std::uint8_t>(r.ax >> 8); }
std::uint8_t Al(const t2k_regs& r) { return static_cast<std::uint8_t>(r.ax); }

// The driver file as the native loader lays its image out, as much of it as the handshake keeps:
// an MZ file whose one fix-up is the segment word of the description pointer. Its code is never
// run, only its header is read.
Bytes NativeLayoutDriverFile() {
  t2k_pc* pc = t2k_pc_new(0, 0);
  t2k_driver* drv = t2k_load_native(pc);
  const std::uint16_t segment = t2k_image_segment(drv);
  const std::uint8_t* image = t2k_pc_memory(pc) + segment * 16u;
  Bytes module(image, image + kResidentParagraphs * 16u);  // all the layout keeps
  t2k_unload(drv);
  t2k_pc_free(pc);
  const auto fixed = static_cast<std::uint16_t>((module[5] | module[6] << 8) - segment);
  module[5] = static_cast<std::uint8_t>(fixed);
  module[6] = static_cast<std::uint8_t>(fixed >> 8);

  const std::size_t size = 32 + module.size();
  // clang-format off
  const std::uint16_t header[16] = {
      0x5A4D,                                          // "MZ"
      static_cast<std::uint16_t>(size % 512),          // bytes in the last page
      static_cast<std::uint16_t>((size + 511) / 512),  // pages
      1, 2, 0, 0xFFFF,                  // relocations, header paragraphs, least and most memory
      0, 0, 0, 0, 0,                    // SS, SP, checksum, IP, CS
      0x1C, 0,                          // the relocation table's offset, overlay number
      kDescriptionPointerOffset + 2, 0, // the relocation: offset 5 of segment 0
  };
  // clang-format on
  Bytes file;
  for (std::uint16_t w : header) {
    file.push_back(static_cast<std::uint8_t>(w));
    file.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  file.insert(file.end(), module.begin(), module.end());
  return file;
}

// DOS and the video BIOS for the emulated machine: the memory functions and the console of a
// SimulatedPc over the machine's own memory, overlay loading from files the test hands over, and
// files written into memory. The same functions answer the host's INT 21h and, through the
// callbacks, the driver's.
class DosStandIn {
 public:
  explicit DosStandIn(std::map<std::string, Bytes> files) : files_(std::move(files)) {}

  SimulatedPc& pc() { return *pc_; }
  std::uint8_t* memory() { return pc_->Memory(); }
  const std::map<std::string, Bytes>& written() const { return written_; }
  std::optional<int> exitCode() const { return exitCode_; }
  std::uint16_t driverSegment() const { return driverSegment_; }
  t2k_hle* hle() const { return hle_; }
  std::vector<std::string>& failures() { return failures_; }

  ~DosStandIn() { t2k_hle_detach(hle_); }

  void Int21(t2k_regs& r) {
    r.flags &= static_cast<std::uint16_t>(~kCarry);
    switch (Ah(r)) {
      case 0x09:
        pc_->DosPrint({r.dx, r.ds});
        break;
      case 0x48:
        Reply(r, pc_->DosAllocate(r.bx));
        break;
      case 0x49:
        Fail(r, pc_->DosFree(r.es));
        break;
      case 0x4A:
        Reply(r, pc_->DosResize(r.es, r.bx));
        break;
      case 0x4B:
        LoadOverlay(r);
        break;
      case 0x3C:
        Create(r);
        break;
      case 0x40:
        Write(r);
        break;
      case 0x3E:
        Close(r);
        break;
      case 0x4C:
        exitCode_ = Al(r);
        break;
      default:
        failures_.push_back("INT 21h function " + std::to_string(Ah(r)));
    }
  }

  void Int10(t2k_regs& r) {
    switch (Ah(r)) {
      case 0x0F: {
        const VideoState v = pc_->VideoReadState();
        r.ax = static_cast<std::uint16_t>(80 << 8 | v.mode);
        r.bx = static_cast<std::uint16_t>(v.page << 8 | (r.bx & 0xFF));
        break;
      }
      case 0x00:
        pc_->VideoSetMode(Al(r));
        break;
      case 0x05:
        pc_->VideoSelectPage(Al(r));
        break;
      case 0x02:
        pc_->VideoSetCursor(static_cast<std::uint8_t>(r.bx >> 8),
                            static_cast<std::uint8_t>(r.dx >> 8), static_cast<std::uint8_t>(r.dx));
        break;
      default:
        failures_.push_back("INT 10h function " + std::to_string(Ah(r)));
    }
  }

  t2k_services Services() {
    return {this, [](void* c, t2k_regs* r) { static_cast<DosStandIn*>(c)->Int21(*r); },
            [](void* c, t2k_regs* r) { static_cast<DosStandIn*>(c)->Int10(*r); }};
  }

 private:
  static void Fail(t2k_regs& r, std::uint16_t error) {
    if (error == 0) return;
    r.flags |= kCarry;
    r.ax = error;
  }
  static void Reply(t2k_regs& r, const DosReply& reply) {
    if (reply.error == 0) {
      r.ax = reply.segment;
      return;
    }
    Fail(r, reply.error);
    r.bx = reply.largest;
  }

  std::string Name(std::uint16_t segment, std::uint16_t offset) {
    std::string name;
    for (std::uint16_t i = 0; i < 128; ++i) {
      const char c = static_cast<char>(pc_->Host().ReadByte(Advance({offset, segment}, i)));
      if (c == 0) break;
      name += c;
    }
    return name;
  }
  std::uint8_t* Linear(std::uint16_t segment, std::uint16_t offset) {
    return memory() + ((std::uint32_t{segment} << 4) + offset);
  }
  std::uint16_t Word(std::uint16_t segment, std::uint16_t offset) {
    const HostMemory host = pc_->Host();
    return host.ReadWord({offset, segment});
  }

  // 4B03h: DS:DX the file, ES:BX the load segment and the relocation factor.
  void LoadOverlay(t2k_regs& r) {
    const auto file = files_.find(Name(r.ds, r.dx));
    if (Al(r) != 3 || file == files_.end()) return Fail(r, 2);
    const Bytes& f = file->second;
    const std::uint16_t segment = Word(r.es, r.bx);
    const std::uint16_t factor = Word(r.es, static_cast<std::uint16_t>(r.bx + 2));
    auto word = [&f](std::size_t at) { return static_cast<std::uint16_t>(f[at] | f[at + 1] << 8); };
    std::size_t from = 0, to = f.size();
    if (f.size() >= 28 && word(0) == 0x5A4D) {
      from = std::size_t{word(8)} * 16;
      to = (std::size_t{word(4)} - (word(2) != 0 ? 1 : 0)) * 512 + word(2);
    }
    if (from > to || to > f.size() || (std::uint32_t{segment} << 4) + (to - from) > 0xA0000) {
      return Fail(r, 11);
    }
    std::memcpy(Linear(segment, 0), f.data() + from, to - from);
    if (from != 0) {
      for (unsigned i = 0; i < word(6); ++i) {
        const std::size_t entry = word(0x18) + 4u * i;
        std::uint8_t* p =
            Linear(static_cast<std::uint16_t>(segment + word(entry + 2)), word(entry));
        const auto fixed = static_cast<std::uint16_t>((p[0] | p[1] << 8) + factor);
        p[0] = static_cast<std::uint8_t>(fixed);
        p[1] = static_cast<std::uint8_t>(fixed >> 8);
      }
    }
    // The emulator serves every call into the loaded driver natively from now on.
    t2k_hle_detach(hle_);
    const t2k_services services = Services();
    hle_ = t2k_hle_attach(memory(), segment, static_cast<std::uint16_t>((to - from + 15) / 16),
                          &services);
    driverSegment_ = segment;
  }

  static constexpr std::uint16_t kHandle = 5;
  void Create(t2k_regs& r) {
    openName_ = Name(r.ds, r.dx);
    open_.clear();
    r.ax = kHandle;
  }
  void Write(t2k_regs& r) {
    if (r.bx != kHandle) return Fail(r, 6);
    const std::uint8_t* from = Linear(r.ds, r.dx);
    open_.insert(open_.end(), from, from + r.cx);
    r.ax = r.cx;
  }
  void Close(t2k_regs& r) {
    if (r.bx != kHandle) return Fail(r, 6);
    written_[openName_] = open_;
  }

  std::optional<SimulatedPc> pc_ = SimulatedPc::Make();
  std::map<std::string, Bytes> files_;
  std::map<std::string, Bytes> written_;
  std::string openName_;
  Bytes open_;
  std::optional<int> exitCode_;
  std::uint16_t driverSegment_ = 0;
  t2k_hle* hle_ = nullptr;
  std::vector<std::string> failures_;
};

// The emulated CPU over the stand-in's memory.
class Machine {
 public:
  explicit Machine(DosStandIn& dos) : dos_(dos) {
    ok_ = uc_open(UC_ARCH_X86, UC_MODE_16, &uc_) == UC_ERR_OK &&
          uc_mem_map_ptr(uc_, 0, kMemorySize, UC_PROT_ALL, dos.memory()) == UC_ERR_OK &&
          uc_hook_add(uc_, &interrupts_, UC_HOOK_INTR, reinterpret_cast<void*>(&OnInterrupt), this,
                      1, 0) == UC_ERR_OK;
  }
  ~Machine() {
    if (uc_ != nullptr) uc_close(uc_);
  }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  bool ok() const { return ok_; }
  unsigned servedCalls() const { return served_; }
  // What a faulty driver does to the registers as each served call returns.
  void BreakAfterEveryCall(std::function<void(uc_engine*)> change) {
    breakAfterCall_ = std::move(change);
  }

  // Runs the .COM program as DOS would start it, until it exits; false on a fault or runaway.
  bool RunProgram(const Bytes& program, std::uint16_t& psp) {
    SimulatedPc& pc = dos_.pc();
    const DosReply all = pc.DosAllocate(0xFFFF);  // DOS gives a program the largest block
    const DosReply block = pc.DosAllocate(all.largest);
    if (block.error != 0) return false;
    psp = block.segment;
    std::uint8_t* base = dos_.memory() + psp * 16u;
    base[0] = 0xCD;  // INT 20h at offset 0, where a plain RET would land
    base[1] = 0x20;
    base[2] = static_cast<std::uint8_t>(pc.ArenaEnd());  // the end of the program's memory
    base[3] = static_cast<std::uint8_t>(pc.ArenaEnd() >> 8);
    std::memcpy(base + 0x100, program.data(), program.size());
    for (int reg : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) Write(reg, psp);
    Write(UC_X86_REG_SP, 0xFFFE);

    std::uint64_t begin = psp * 16u + 0x100;
    for (;;) {
      pendingCall_ = false;
      if (uc_emu_start(uc_, begin, kMemorySize, 0, kInstructionBudget) != UC_ERR_OK) return false;
      if (dos_.exitCode() || !dos_.failures().empty()) return dos_.exitCode().has_value();
      if (!pendingCall_) return false;  // the budget ran out
      if (!ServeDriverCall(begin)) return false;
    }
  }

 private:
  std::uint16_t Read(int reg) const {
    std::uint16_t v = 0;
    uc_reg_read(uc_, reg, &v);
    return v;
  }
  void Write(int reg, std::uint16_t v) { uc_reg_write(uc_, reg, &v); }

  static void OnInterrupt(uc_engine*, std::uint32_t number, void* self) {
    static_cast<Machine*>(self)->Interrupt(number);
  }
  void Interrupt(std::uint32_t number) {
    t2k_regs r{Read(UC_X86_REG_AX), Read(UC_X86_REG_BX), Read(UC_X86_REG_CX),
               Read(UC_X86_REG_DX), Read(UC_X86_REG_SI), Read(UC_X86_REG_DI),
               Read(UC_X86_REG_DS), Read(UC_X86_REG_ES), Read(UC_X86_REG_FLAGS)};
    const std::uint16_t segment = dos_.driverSegment();
    if (number == 0x21) {
      dos_.Int21(r);
    } else if (number == 0x10) {
      dos_.Int10(r);
    } else {
      dos_.failures().push_back("INT " + std::to_string(number));
    }
    const int regs[] = {UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX,
                        UC_X86_REG_SI, UC_X86_REG_DI, UC_X86_REG_DS, UC_X86_REG_ES};
    const std::uint16_t values[] = {r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.ds, r.es};
    for (std::size_t i = 0; i < std::size(regs); ++i) Write(regs[i], values[i]);
    Write(UC_X86_REG_FLAGS,
          static_cast<std::uint16_t>((Read(UC_X86_REG_FLAGS) & ~kCarry) | (r.flags & kCarry)));
    if (dos_.exitCode() || !dos_.failures().empty()) uc_emu_stop(uc_);
    if (dos_.driverSegment() != segment) HookDriver();
  }

  // Execution that reaches the driver's segment stops before the first instruction runs; the
  // call is then served natively and the far return made here.
  void HookDriver() {
    if (driverHook_ != 0) uc_hook_del(uc_, driverHook_);
    const std::uint64_t from = dos_.driverSegment() * 16u;
    uc_hook_add(uc_, &driverHook_, UC_HOOK_CODE, reinterpret_cast<void*>(&OnDriverCode), this, from,
                from + 0xFFFF);
  }
  static void OnDriverCode(uc_engine* uc, std::uint64_t address, std::uint32_t, void* self) {
    auto* machine = static_cast<Machine*>(self);
    machine->pendingCall_ = true;
    machine->entryAddress_ = address;
    uc_emu_stop(uc);
  }

  bool ServeDriverCall(std::uint64_t& resume) {
    // The address the hook saw: the IP register is not brought up to date inside a block.
    const std::uint16_t cs = Read(UC_X86_REG_CS);
    const auto ip = static_cast<std::uint16_t>(entryAddress_ - cs * 16u);
    const std::uint16_t ss = Read(UC_X86_REG_SS), sp = Read(UC_X86_REG_SP);
    std::uint16_t ax = 0, dx = 0, pop = 0;
    if (t2k_hle_far_call(dos_.hle(), cs, ip, ss, sp, &ax, &dx, &pop) != T2K_OK) {
      dos_.failures().push_back("no driver entry at " + std::to_string(cs) + ":" +
                                std::to_string(ip));
      return false;
    }
    ++served_;
    const HostMemory host{dos_.memory()};
    const std::uint16_t returnIp = host.ReadWord({sp, ss});
    const std::uint16_t returnCs = host.ReadWord({static_cast<std::uint16_t>(sp + 2), ss});
    Write(UC_X86_REG_AX, ax);
    Write(UC_X86_REG_DX, dx);
    Write(UC_X86_REG_SP, static_cast<std::uint16_t>(sp + 4 + pop));
    Write(UC_X86_REG_CS, returnCs);
    if (breakAfterCall_) breakAfterCall_(uc_);
    resume = returnCs * 16u + returnIp;
    return true;
  }

  DosStandIn& dos_;
  uc_engine* uc_ = nullptr;
  uc_hook interrupts_ = 0;
  uc_hook driverHook_ = 0;
  bool ok_ = false;
  bool pendingCall_ = false;
  std::uint64_t entryAddress_ = 0;
  unsigned served_ = 0;
  std::function<void(uc_engine*)> breakAfterCall_;
};

struct DriverFile {
  const char* name;
  std::optional<Bytes> (*make)();
  const char* replayImage;  // the engine the run must match: nullptr native, else this image
};
void PrintTo(const DriverFile& file, std::ostream* os) { *os << file.name; }

std::optional<Bytes> NativeLayout() { return NativeLayoutDriverFile(); }
std::optional<Bytes> BuiltImage() { return ReadFileBytes(T2K_IMAGE_PATH); }

class HleRun : public ::testing::TestWithParam<DriverFile> {};

TEST_P(HleRun, HostProgramOnEmulatedCpuMatchesTheNativeReplay) {
  const auto program = HostProgram::Load(T2K_HOST_COM_PATH);
  ASSERT_TRUE(program) << T2K_HOST_COM_PATH;
  const auto driverFile = GetParam().make();
  if (!driverFile) GTEST_SKIP() << "T2KHIRES.DRV is not built";

  DosStandIn dos({{"T2KHIRES.DRV", *driverFile}});
  Machine machine(dos);
  ASSERT_TRUE(machine.ok());
  std::uint16_t psp = 0;
  const bool exited = machine.RunProgram(program->bytes, psp);
  for (const std::string& f : dos.failures()) ADD_FAILURE() << "unserved: " << f;
  ASSERT_TRUE(exited) << "the program did not exit";
  EXPECT_EQ(dos.exitCode(), 0);
  // The handshake, the session, a GetWorkBuffer after each open and the two calls of the
  // program's own at the end.
  const auto session = program->FixedSession();
  const auto opens = std::count_if(session.begin(), session.end(), [](const auto& call) {
    return call.slot == 0 || call.slot == 2;
  });
  EXPECT_EQ(machine.servedCalls(), 1 + session.size() + static_cast<std::size_t>(opens) + 2);

  const auto out = dos.written().find("T2KRUN.OUT");
  ASSERT_NE(out, dos.written().end());
  const auto run = RunFile::Parse(out->second);
  ASSERT_TRUE(run) << "result file of " << out->second.size() << " bytes";
  EXPECT_EQ(run->HostSegment(), psp);
  EXPECT_EQ(run->LoadSegment(), dos.driverSegment());
  EXPECT_EQ(run->BrokenCalls(), 0);

  const Replayed replayed = Replay(*program, *run, nullptr, GetParam().replayImage);
  const auto replay = RunFile::Parse(replayed.bytes);
  ASSERT_TRUE(replay) << replayed.error;
  EXPECT_EQ(DescribeDifference(*run, *replay), "");
  EXPECT_EQ(dos.pc().Console(), replayed.console);
  EXPECT_EQ(dos.pc().Video().mode, 3) << "CloseDisplay gives the text mode back";
}

INSTANTIATE_TEST_SUITE_P(DriverFiles, HleRun,
                         ::testing::Values(DriverFile{"NativeLayout", NativeLayout, nullptr},
                                           DriverFile{"Image", BuiltImage, T2K_IMAGE_PATH}),
                         [](const auto& param) { return std::string(param.param.name); });

// A driver that does not give back a register or flag a host relies on: the program counts every
// call, names what changed, and still writes its file.
TEST(HleRunWithAFaultyDriver, ProgramNamesWhatTheCallsDidNotKeep) {
  const auto program = HostProgram::Load(T2K_HOST_COM_PATH);
  ASSERT_TRUE(program) << T2K_HOST_COM_PATH;
  auto change = [](int reg, std::uint32_t (*how)(std::uint32_t)) {
    return [reg, how](uc_engine* uc) {
      std::uint32_t v = 0;
      uc_reg_read(uc, reg, &v);
      v = how(v);
      uc_reg_write(uc, reg, &v);
    };
  };
  struct Case {
    const char* name;
    std::function<void(uc_engine*)> fault;
    std::uint16_t broke;
  };
  const Case cases[] = {
      {"one argument word too many removed",
       change(UC_X86_REG_SP, [](std::uint32_t v) { return v + 2; }), 0x001},
      {"SS", change(UC_X86_REG_SS, [](std::uint32_t v) { return v + 1; }), 0x002},
      {"DS", change(UC_X86_REG_DS, [](std::uint32_t v) { return v + 1; }), 0x004},
      {"ES", change(UC_X86_REG_ES, [](std::uint32_t) { return 0xE000u; }), 0x008},
      {"FS", change(UC_X86_REG_FS, [](std::uint32_t) { return 0u; }), 0x010},
      {"GS", change(UC_X86_REG_GS, [](std::uint32_t) { return 0xE000u; }), 0x020},
      {"the high half of ESI", change(UC_X86_REG_ESI, [](std::uint32_t v) { return v & 0xFFFF; }),
       0x040},
      {"DI", change(UC_X86_REG_EDI, [](std::uint32_t v) { return v ^ 1; }), 0x080},
      {"BP", change(UC_X86_REG_EBP, [](std::uint32_t v) { return v + 2; }), 0x100},
      {"the direction flag", change(UC_X86_REG_EFLAGS, [](std::uint32_t v) { return v | 0x400; }),
       0x200},
      {"the interrupt flag", change(UC_X86_REG_EFLAGS, [](std::uint32_t v) { return v & ~0x200u; }),
       0x400},
      {"the carry flag", change(UC_X86_REG_EFLAGS, [](std::uint32_t v) { return v ^ 1; }), 0x800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DosStandIn dos({{"T2KHIRES.DRV", NativeLayoutDriverFile()}});
    Machine machine(dos);
    ASSERT_TRUE(machine.ok());
    machine.BreakAfterEveryCall(c.fault);
    std::uint16_t psp = 0;
    ASSERT_TRUE(machine.RunProgram(program->bytes, psp));
    EXPECT_EQ(dos.exitCode(), 0);
    const auto out = dos.written().find("T2KRUN.OUT");
    ASSERT_NE(out, dos.written().end());
    const auto run = RunFile::Parse(out->second);
    ASSERT_TRUE(run);
    // Every call but CloseDisplay, which comes after the file is written.
    EXPECT_EQ(run->BrokenCalls(), machine.servedCalls() - 1);
    EXPECT_EQ(run->FirstBrokenCall(), 0);
    EXPECT_EQ(run->WhatBroke(), c.broke) << dosrun::DescribeBroken(run->WhatBroke());
  }
}

// Without the driver file the program says so, exits with 2 and writes nothing; nothing is called.
TEST(HleRunWithoutDriver, ProgramReportsTheMissingFile) {
  const auto program = HostProgram::Load(T2K_HOST_COM_PATH);
  ASSERT_TRUE(program) << T2K_HOST_COM_PATH;
  DosStandIn dos({});
  Machine machine(dos);
  ASSERT_TRUE(machine.ok());
  std::uint16_t psp = 0;
  ASSERT_TRUE(machine.RunProgram(program->bytes, psp));
  EXPECT_EQ(dos.exitCode(), 2);
  EXPECT_EQ(dos.pc().Console(), "T2KRUN: T2KHIRES.DRV did not load\r\n");
  EXPECT_TRUE(dos.written().empty());
  EXPECT_EQ(machine.servedCalls(), 0u);
}

}  // namespace
}  // namespace t2k::test
