/*
 * Runs a real-mode driver image on a Unicorn x86 CPU that shares the PC's memory. Load checks the
 * MZ file and its field table, copies and relocates the module into a DOS block and sets up the
 * CPU with its hooks; FarCall then builds a host stack frame, runs until the far return and checks
 * that the host's registers came back. Interrupts leave the CPU through a hook and are served by
 * the Platform. State and MostStackBytes read the image's memory directly, at places the field
 * table gives. Unload sets segment_ to 0, after which calls are refused and the state reads as
 * empty.
 */
#include "engines/image_engine.hpp"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

#include "engines/image_file.hpp"
#include "driver/image.hpp"
#include "driver/state_fields.hpp"
#include "t2kdrv/driver.hpp"
#include "t2kdrv/interrupts.hpp"

namespace t2k {
namespace {

constexpr std::uint32_t kHostArea = 0x100000;  // 64 KB above the 1 MiB: the host's stack and return
constexpr std::uint32_t kHostAreaSize = 0x10000;
constexpr std::uint16_t kHostSegment = 0xFFFF;  // FFFF:0010 is the first byte above the 1 MiB
constexpr std::uint16_t kReturnOffset = 0x0010;
// FFFF:FFF0 is linear 10FFE0h, inside the host area; the stack grows down from there towards the
// return byte at 100000h.
constexpr std::uint16_t kHostStackTop = 0xFFF0;
constexpr std::uint8_t kStackFill = 0xA5;  // what the driver's stack holds before its first call

// The host's registers around a call: any value serves; the call must give back the same, the
// upper halves of the 32-bit registers included (a 386 host may keep values there).
constexpr std::uint16_t kHostDs = 0x1357;
constexpr std::uint16_t kHostEs = 0x2468;
constexpr std::uint16_t kHostFs = 0x3579;
constexpr std::uint16_t kHostGs = 0x468A;
constexpr std::uint32_t kHostEsi = 0x13575A5A;
constexpr std::uint32_t kHostEdi = 0x2468A5A5;
constexpr std::uint32_t kHostEbp = 0x35796C6C;
// The host's flags: the direction flag set, so that a driver that clears it for its own string
// instructions must give it back; interrupts enabled. The other flags are the call's to change.
constexpr std::uint32_t kHostFlags = 0x0602;
// Of kHostFlags these bits leave 0600h to compare: IF and DF set, TF clear.
constexpr std::uint32_t kKeptFlags = 0x0700;  // TF, IF, DF

// Instructions one call may run; FarCall restarts the count but leaves the budget as it was last
// set.
constexpr std::uint64_t kDefaultBudget = 200'000'000;


// Reads a little-endian word byte by byte, so p needs no alignment.
std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Digits above the requested count are dropped, and shorter values are padded with zeros.
std::string Hex(unsigned value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (int i = digits - 1; i >= 0; --i) s += kDigits[(value >> (4 * i)) & 15];
  return s;
}

}  // namespace

// The CPU and what its hooks share with FarCall. The hooks hold a raw pointer to this object, so
// it must stay at one address for as long as uc is open.
struct ImageEngine::Emulator {
  uc_engine* uc = nullptr;
  Platform* pc = nullptr;
  std::uint64_t count = 0;
  std::uint64_t address = 0;  // the linear address of the instruction running
  std::uint64_t budget = kDefaultBudget;
  std::string fault;
  bool threw = false;  // a hook could not finish (no memory for a text); the call faults

  // uc is still null when uc_open failed.
  ~Emulator() {
    if (uc != nullptr) uc_close(uc);
  }

  std::uint16_t Reg16(int reg) const {
    std::uint16_t v = 0;
    uc_reg_read(uc, reg, &v);
    return v;
  }
  void SetReg16(int reg, std::uint16_t v) const { uc_reg_write(uc, reg, &v); }
  // Also used for the segment registers: v starts at 0, so the half that a 16-bit register does
  // not fill stays clear.
  std::uint32_t Reg32(int reg) const {
    std::uint32_t v = 0;
    uc_reg_read(uc, reg, &v);
    return v;
  }
  void SetReg32(int reg, std::uint32_t v) const { uc_reg_write(uc, reg, &v); }
  void SetCarry(bool carry) const {
    std::uint32_t flags = Reg32(UC_X86_REG_EFLAGS);
    flags = carry ? (flags | 1u) : (flags & ~1u);
    SetReg32(UC_X86_REG_EFLAGS, flags);
  }

  // Records why the run ends and asks Unicorn to stop. Only the first reason is kept, since later
  // ones tend to follow from it. The offset is worked out from the linear address: 12350h with CS
  // 1234h gives 1234:0010.
  void Stop(std::string why) {
    if (fault.empty()) {
      const std::uint16_t cs = Reg16(UC_X86_REG_CS);
      fault = std::move(why) + " at " + Hex(cs, 4) + ":" +
              Hex(static_cast<unsigned>(address - (std::uint64_t{cs} << 4)) & 0xFFFF, 4);
    }
    uc_emu_stop(uc);
  }

  // The DOS and video BIOS functions the driver calls, served by the PC through the one codec.
  void Interrupt(std::uint32_t number) {
    InterruptRegisters r;
    r.ax = Reg16(UC_X86_REG_AX);
    r.bx = Reg16(UC_X86_REG_BX);
    r.cx = Reg16(UC_X86_REG_CX);
    r.dx = Reg16(UC_X86_REG_DX);
    r.si = Reg16(UC_X86_REG_SI);
    r.di = Reg16(UC_X86_REG_DI);
    r.ds = Reg16(UC_X86_REG_DS);
    r.es = Reg16(UC_X86_REG_ES);
    r.flags = static_cast<std::uint16_t>(Reg32(UC_X86_REG_EFLAGS));
    // The interrupt number picks the server, and a function that server does not know falls
    // through to the fault below.
    const bool served = (number == 0x21 && interrupts::ServeInt21(*pc, r)) ||
                        (number == 0x10 && interrupts::ServeInt10(*pc, r));
    if (!served) {
      Stop("interrupt " + Hex(number, 2) + "h function " + Hex(r.ax >> 8, 2) +
           "h, which no one serves,");
      return;
    }
    // The services change no more than AX, BX and the carry.
    SetReg16(UC_X86_REG_AX, r.ax);
    SetReg16(UC_X86_REG_BX, r.bx);
    // Carry is how DOS reports an error; the other flags keep the values the CPU holds.
    SetCarry(r.Carry());
  }
};

namespace {

// The hooks run inside the emulator's C code: nothing may be thrown through it.
void StopOnException(ImageEngine::Emulator& e) noexcept {
  // Only a flag is set here, because building a message could throw again; FarCall supplies the
  // text afterwards.
  e.threw = true;
  uc_emu_stop(e.uc);
}

void OnInterrupt(uc_engine*, std::uint32_t number, void* user) noexcept {
  auto* e = static_cast<ImageEngine::Emulator*>(user);
  try {
    e->Interrupt(number);
  } catch (...) {
    StopOnException(*e);
  }
}

// Runs before each instruction. The address is stored first so that Stop can name the instruction.
// With a budget of 2, the first two pass and the third stops the run before it executes.
void OnInstruction(uc_engine*, std::uint64_t address, std::uint32_t, void* user) noexcept {
  auto* e = static_cast<ImageEngine::Emulator*>(user);
  e->address = address;
  if (++e->count <= e->budget) return;
  try {
    e->Stop("more than " + std::to_string(e->budget) + " instructions");
  } catch (...) {
    StopOnException(*e);
  }
}

bool OnBadMemory(uc_engine*, uc_mem_type, std::uint64_t address, int, std::int64_t,
                 void* user) noexcept {
  auto* e = static_cast<ImageEngine::Emulator*>(user);
  try {
    e->Stop("an access to unmapped address " + Hex(static_cast<unsigned>(address), 6));
  } catch (...) {
    StopOnException(*e);
  }
  // False tells Unicorn the access was not repaired, so the run ends with an error; the text set
  // by Stop takes precedence over Unicorn's own in FarCall.
  return false;
}

}  // namespace

// Leaves table_ and emulator_ for Load to fill in; until then the engine cannot run a call.
ImageEngine::ImageEngine(Platform& pc, std::uint16_t segment, std::uint16_t paragraphs)
    : pc_(pc), segment_(segment), paragraphs_(paragraphs) {}

// Defined here, where Emulator is a complete type. It closes the CPU but does not free the DOS
// block, which is Unload's work.
ImageEngine::~ImageEngine() = default;

namespace {

// The parts of an MZ file DOS uses to load it as an overlay.
struct MzImage {
  // The load module starts headerBytes into the file and is moduleBytes long; the relocation
  // table's offset counts from the start of the file.
  std::uint32_t headerBytes = 0;
  std::uint32_t moduleBytes = 0;
  std::uint16_t relocations = 0;
  std::uint16_t relocationTable = 0;
};

// Checks the header's sizes and relocations against the file: "" when DOS could load it.
std::string ReadMzHeader(const std::vector<std::uint8_t>& file, MzImage& mz) {
  // The fixed header is 28 bytes, which covers the last word read below, at offset 24. Both orders
  // of the signature letters are accepted.
  if (file.size() < 28 ||
      !((file[0] == 'M' && file[1] == 'Z') || (file[0] == 'Z' && file[1] == 'M'))) {
    return " is no MZ image";
  }
  const std::uint16_t lastPage = Word(&file[2]);
  const std::uint16_t pages = Word(&file[4]);
  mz.relocations = Word(&file[6]);
  mz.headerBytes = std::uint32_t{Word(&file[8])} * 16;
  mz.relocationTable = Word(&file[24]);
  // The last page counts only lastPage bytes, with 0 meaning a full page: 3 pages and lastPage 100
  // give 1536 - 412 = 1124 bytes. For 0 pages or a lastPage above 512 the unsigned arithmetic can
  // wrap, but the test below refuses those values themselves.
  const std::uint32_t imageBytes =
      std::uint32_t{pages} * 512 - (lastPage == 0 ? 0 : 512 - std::uint32_t{lastPage});
  if (pages == 0 || lastPage >= 512 || imageBytes > file.size() || mz.headerBytes < 28 ||
      mz.headerBytes >= imageBytes) {
    return ": the MZ header's sizes do not fit the file";
  }
  // Each relocation takes 4 bytes. Keeping the table inside the header also keeps the reads below,
  // and those in Load, inside the file.
  if (std::uint32_t{mz.relocationTable} + 4u * mz.relocations > mz.headerBytes) {
    return ": the relocation table lies outside the header";
  }
  mz.moduleBytes = imageBytes - mz.headerBytes;
  for (unsigned i = 0; i < mz.relocations; ++i) {
    const std::uint8_t* r = &file[mz.relocationTable + 4u * i];
    // An entry is an offset word and then a segment word, both relative to the module's start. The
    // whole 2-byte target must lie in the module, because Load patches it without checking again.
    const std::uint32_t at = (std::uint32_t{Word(r + 2)} << 4) + Word(r);
    if (at + 2 > mz.moduleBytes) {
      return ": relocation " + std::to_string(i) + " points outside the load module";
    }
  }
  return "";
}

// Finds the field table by its signature and checks every place it names against the load
// module: the Driver's fields and the stack must lie inside it, each field the size it has here.
std::string ReadStateTable(const std::uint8_t* module, std::uint32_t moduleBytes,
                           StateTable<std::uint32_t>& table) {
  const auto* found = std::search(module, module + moduleBytes, std::begin(kStateTableSignature),
                                  std::end(kStateTableSignature));
  const auto at = static_cast<std::uint32_t>(found - module);
  // Counts the bytes up to the end of places, leaving out any padding the struct has after them.
  constexpr std::size_t kTableBytes = kStateTablePlacesOffset + sizeof table.places;
  static_assert(offsetof(StateTable<std::uint32_t>, places) == kStateTablePlacesOffset);
  // The signature must be found with room for the whole table behind it. Subtracting from
  // moduleBytes cannot wrap, as at is never larger.
  if (found == module + moduleBytes || kTableBytes > moduleBytes - at) {
    return " holds no state field table of this driver";
  }
  std::memcpy(&table, found, kTableBytes);
  // Places are matched to fields by position alone, so a different count would mean that the two
  // lists do not line up.
  if (table.count != kStateFieldCount) return "'s state field table has the wrong field count";
  // Load fills this range and MostStackBytes scans it, both relying on these bounds.
  if (table.stackBottom >= table.stackTop || table.stackTop > moduleBytes) {
    return "'s state field table places the stack outside the image";
  }
  const StateFieldPlace* place = table.places;
  std::string wrong;
  // Takes the fields in list order and advances place even after a mismatch, so each name stays
  // paired with its own entry while only the first wrong one is reported. The sum is 64 bits wide
  // so that a huge driver address cannot wrap back into range.
  auto check = [&](const auto& field, const char* name) {
    const std::uint64_t end = std::uint64_t{table.driver} + place->offset + place->size;
    if (wrong.empty() && (place->size != sizeof field || end > moduleBytes)) {
      wrong = std::string("'s state field table places ") + name + " wrongly";
    }
    ++place;
  };
  // Only the sizes of its fields are used.
  const DriverState s{};
#define T2K_CHECK(field) check(s.field, #field);
  T2K_DRIVER_STATE_FIELDS(T2K_CHECK)
#undef T2K_CHECK
  return wrong;
}

}  // namespace

// Checks everything about the file before asking DOS for memory, so a file that is refused leaves
// the PC untouched.
std::unique_ptr<ImageEngine> ImageEngine::Load(Platform& pc, const std::string& path,
                                               ImageLoadStatus& status, std::string& why) {
  std::vector<std::uint8_t> file;
  status = ReadImageFile(path, file, why);
  if (status != ImageLoadStatus::Ok) return nullptr;
  // Set in advance for the checks that follow; they only have to fill in why.
  status = ImageLoadStatus::Malformed;

  MzImage mz;
  if (std::string wrong = ReadMzHeader(file, mz); !wrong.empty()) {
    why = path + wrong;
    return nullptr;
  }
  const std::uint8_t* module = file.data() + mz.headerBytes;
  // CallSlot and FarCall index the table in memory without a bounds check of their own, so all of
  // its words must be in the module.
  if (mz.moduleBytes < kDispatchTableOffset + 2u * kSlotCount) {
    why = path + " is too short to hold the dispatch table";
    return nullptr;
  }
  StateTable<std::uint32_t> table{};
  if (std::string wrong = ReadStateTable(module, mz.moduleBytes, table); !wrong.empty()) {
    why = path + wrong;
    return nullptr;
  }
  // FFFF0h is 65,535 paragraphs, the most a 16-bit count can hold; beyond it the cast below would
  // lose bits.
  if (mz.moduleBytes > 0xFFFF0) {
    status = ImageLoadStatus::TooLarge;
    why = path + ": the load module is larger than any DOS block";
    return nullptr;
  }

  // Rounded up, so a module of 17 bytes takes 2 paragraphs.
  const auto paragraphs = static_cast<std::uint16_t>((mz.moduleBytes + 15) / 16);
  const DosReply block = pc.DosAllocate(paragraphs);
  if (block.error != 0) {
    status = ImageLoadStatus::TooLarge;
    why = "the arena has no block of " + std::to_string(paragraphs) + " paragraphs for " + path +
          " (the largest is " + std::to_string(block.largest) + ")";
    return nullptr;
  }

  std::uint8_t* memory = pc.Memory();
  const std::uint32_t base = std::uint32_t{block.segment} << 4;
  std::memcpy(memory + base, module, mz.moduleBytes);
  // Each target word holds a segment counted from the module's start, and adding the block's
  // segment makes it absolute: 0313h in a block at 1000h becomes 1313h.
  for (unsigned i = 0; i < mz.relocations; ++i) {
    const std::uint8_t* r = &file[mz.relocationTable + 4u * i];
    std::uint8_t* word = memory + base + (std::uint32_t{Word(r + 2)} << 4) + Word(r);
    const auto fixed = static_cast<std::uint16_t>(Word(word) + block.segment);
    word[0] = static_cast<std::uint8_t>(fixed);
    word[1] = static_cast<std::uint8_t>(fixed >> 8);
  }

  auto engine = std::unique_ptr<ImageEngine>(new ImageEngine(pc, block.segment, paragraphs));
  engine->table_ = table;
  // The driver's stack starts filled, so the deepest use shows afterwards.
  std::memset(memory + base + table.stackBottom, kStackFill, table.stackTop - table.stackBottom);

  auto e = std::make_unique<Emulator>();
  e->pc = &pc;
  // The chain stops at the first failure, so nothing is called on a CPU that did not open. The
  // first megabyte is mapped onto the PC's own bytes rather than copied: what the driver writes is
  // at once visible to the Platform and to State, and that memory must outlive the engine.
  bool ok = uc_open(UC_ARCH_X86, UC_MODE_16, &e->uc) == UC_ERR_OK &&
            uc_mem_map_ptr(e->uc, 0, kMemorySize, UC_PROT_ALL, memory) == UC_ERR_OK &&
            uc_mem_map(e->uc, kHostArea, kHostAreaSize, UC_PROT_ALL) == UC_ERR_OK;
  // The handle is not kept because the hooks stay until uc_close. A begin of 1 above an end of 0
  // is Unicorn's way of covering all addresses.
  uc_hook hook;
  ok = ok &&
       uc_hook_add(e->uc, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(&OnInterrupt), e.get(), 1,
                   0) == UC_ERR_OK &&
       uc_hook_add(e->uc, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(&OnInstruction), e.get(), 1,
                   0) == UC_ERR_OK &&
       uc_hook_add(e->uc, &hook, UC_HOOK_MEM_INVALID, reinterpret_cast<void*>(&OnBadMemory),
                   e.get(), 1, 0) == UC_ERR_OK;
  const std::uint8_t halt = 0xF4;  // HLT where the driver returns to
  ok = ok && uc_mem_write(e->uc, kHostArea, &halt, 1) == UC_ERR_OK;
  if (!ok) {
    // The engine's destructor would not give the block back, so it is freed here.
    pc.DosFree(block.segment);
    status = ImageLoadStatus::Malformed;
    why = "the x86 emulator could not start";
    return nullptr;
  }
  // Moving the pointer leaves the Emulator where it is, so the address given to the hooks stays
  // valid.
  engine->emulator_ = std::move(e);
  status = ImageLoadStatus::Ok;
  return engine;
}

std::unique_ptr<Engine> LoadImageEngine(Platform& platform, const std::string& path,
                                        ImageLoadStatus& status, std::string& why) {
  return ImageEngine::Load(platform, path, status, why);
}

// A segment of 0 marks the engine as unloaded, so a second call frees nothing.
void ImageEngine::Unload() {
  if (segment_ != 0) pc_.DosFree(segment_);
  segment_ = 0;
}

// Reads the entry offset from the image's table on every call and hands it to FarCall, which finds
// the slot again from that offset. After Unload, FarCall refuses before the offset is used.
CallStatus ImageEngine::CallSlot(unsigned slot, std::span<const std::uint16_t> words,
                                      std::uint32_t* result) {
  if (slot >= kSlotCount) return CallStatus::BadOffset;
  const std::uint8_t* image = pc_.Memory() + (std::uint32_t{segment_} << 4);
  return FarCall(Word(image + kDispatchTableOffset + 2 * slot), words, result);
}

// Runs one call from a fresh register set to the far return. On a fault *result is left alone, but
// whatever the driver had already written to the PC's memory stays.
CallStatus ImageEngine::FarCall(std::uint16_t offset, std::span<const std::uint16_t> words,
                                     std::uint32_t* result) {
  if (segment_ == 0) return CallStatus::BadOffset;
  const std::uint8_t* image = pc_.Memory() + (std::uint32_t{segment_} << 4);
  unsigned expected = kHandshakeWords;
  if (offset != 0) {
    // The image's own table, which the load found inside the block.
    const unsigned slot = SlotOwningEntry(
        offset, [&](unsigned s) { return Word(image + kDispatchTableOffset + 2 * s); });
    if (slot == kSlotCount) return CallStatus::BadOffset;
    expected = DescribeSlot(slot)->words;
  }
  // The entry's far return removes a fixed number of bytes, so a different count would leave SP
  // wrong. Refusals up to this point keep the last error and instruction count of the previous
  // call.
  if (words.size() != expected) return CallStatus::BadWordCount;

  Emulator& e = *emulator_;
  e.fault.clear();
  e.threw = false;
  e.count = 0;
  lastError_.clear();

  // The host pushes its words in declaration order, then the far return address.
  std::vector<std::uint8_t> pushed;
  // The frame is built upwards from SP, so the last word pushed comes first. Words {1, 2} give the
  // return address, then 2, then 1: 8 bytes, with SP at FFE8h.
  for (auto it = words.rbegin(); it != words.rend(); ++it) {
    pushed.push_back(static_cast<std::uint8_t>(*it));
    pushed.push_back(static_cast<std::uint8_t>(*it >> 8));
  }
  const std::uint16_t ret[2] = {kReturnOffset, kHostSegment};
  std::vector<std::uint8_t> frame{
      static_cast<std::uint8_t>(ret[0]), static_cast<std::uint8_t>(ret[0] >> 8),
      static_cast<std::uint8_t>(ret[1]), static_cast<std::uint8_t>(ret[1] >> 8)};
  frame.insert(frame.end(), pushed.begin(), pushed.end());
  const auto sp = static_cast<std::uint16_t>(kHostStackTop - frame.size());
  const std::uint32_t stackLinear = (std::uint32_t{kHostSegment} << 4) + sp;
  uc_mem_write(e.uc, stackLinear, frame.data(), frame.size());

  e.SetReg32(UC_X86_REG_EFLAGS, kHostFlags);
  // In 16-bit mode Unicorn takes a linear start address and derives IP from CS, so CS must be set
  // before the run starts.
  e.SetReg16(UC_X86_REG_CS, segment_);
  e.SetReg32(UC_X86_REG_EIP, offset);
  e.SetReg16(UC_X86_REG_SS, kHostSegment);
  e.SetReg32(UC_X86_REG_ESP, sp);
  e.SetReg16(UC_X86_REG_DS, kHostDs);
  e.SetReg16(UC_X86_REG_ES, kHostEs);
  e.SetReg16(UC_X86_REG_FS, kHostFs);
  e.SetReg16(UC_X86_REG_GS, kHostGs);
  e.SetReg32(UC_X86_REG_ESI, kHostEsi);
  e.SetReg32(UC_X86_REG_EDI, kHostEdi);
  e.SetReg32(UC_X86_REG_EBP, kHostEbp);
  // Cleared so that nothing left by the previous call reaches this one; the driver may return
  // these changed.
  for (int reg : {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX})
    e.SetReg32(reg, 0);

  const std::uint32_t returnLinear = (std::uint32_t{kHostSegment} << 4) + kReturnOffset;
  // The two zeros set no time or instruction limit in Unicorn; the budget in OnInstruction is what
  // ends an endless loop.
  const uc_err err =
      uc_emu_start(e.uc, (std::uint32_t{segment_} << 4) + offset, returnLinear, 0, 0);
  lastInstructions_ = e.count;

  const std::uint16_t cs = e.Reg16(UC_X86_REG_CS);
  const std::uint16_t ip = e.Reg16(UC_X86_REG_IP);
  // The causes are tried from the most exact to the least: a hook's own text, a hook that threw,
  // Unicorn's error, and last a stop at the wrong place.
  if (e.fault.empty() && e.threw) e.fault = "the engine ran out of memory";
  if (e.fault.empty() && err != UC_ERR_OK) {
    e.fault = std::string(uc_strerror(err)) + " at " + Hex(cs, 4) + ":" + Hex(ip, 4);
  }
  if (e.fault.empty() && (cs != kHostSegment || ip != kReturnOffset)) {
    e.fault = "the driver stopped at " + Hex(cs, 4) + ":" + Hex(ip, 4) + " without returning";
  }
  if (e.fault.empty()) {
    // A register the call must hand back, compared only in the bits of mask.
    struct Kept {
      int reg;
      const char* name;
      std::uint32_t value;
      std::uint32_t mask;
    };
    // SP must be back at the stack top, which also shows that the entry removed exactly its
    // argument words: from FFE8h, 4 bytes of return address and 4 of arguments lead to FFF0h.
    const Kept kept[] = {
        {UC_X86_REG_SS, "SS", kHostSegment, 0xFFFF}, {UC_X86_REG_ESP, "SP", kHostStackTop, ~0u},
        {UC_X86_REG_DS, "DS", kHostDs, 0xFFFF},      {UC_X86_REG_ES, "ES", kHostEs, 0xFFFF},
        {UC_X86_REG_FS, "FS", kHostFs, 0xFFFF},      {UC_X86_REG_GS, "GS", kHostGs, 0xFFFF},
        {UC_X86_REG_ESI, "ESI", kHostEsi, ~0u},      {UC_X86_REG_EDI, "EDI", kHostEdi, ~0u},
        {UC_X86_REG_EBP, "EBP", kHostEbp, ~0u},
        {UC_X86_REG_EFLAGS, "flags", kHostFlags, kKeptFlags},
    };
    for (const Kept& k : kept) {
      const std::uint32_t now = e.Reg32(k.reg) & k.mask;
      // Only the first register that differs is reported.
      if (now != (k.value & k.mask) && e.fault.empty()) {
        const int digits = k.mask > 0xFFFF ? 8 : 4;
        e.fault = std::string("the driver returned with the host's ") + k.name + " changed from " +
                  Hex(k.value & k.mask, digits) + " to " + Hex(now, digits);
      }
    }
  }
  if (!e.fault.empty()) {
    lastError_ = e.fault;
    return CallStatus::Fault;
  }
  if (result != nullptr) {
    *result = (std::uint32_t{e.Reg16(UC_X86_REG_DX)} << 16) | e.Reg16(UC_X86_REG_AX);
  }
  return CallStatus::Ok;
}

void ImageEngine::SetBudget(std::uint64_t instructions) { emulator_->budget = instructions; }

// Copies each field out of the running image in the order ReadStateTable checked them, the
// internal ones included. The copy goes byte by byte through memcpy, as an image offset need not
// be aligned for the host.
DriverState ImageEngine::State() const {
  DriverState s{};
  if (segment_ == 0) return s;
  // Every place was checked against the block when the image loaded.
  const std::uint8_t* driver = pc_.Memory() + (std::uint32_t{segment_} << 4) + table_.driver;
  const StateFieldPlace* place = table_.places;
  auto read = [&](auto& field) {
    std::memcpy(&field, driver + place->offset, sizeof field);
    ++place;
  };
#define T2K_READ(field) read(s.field);
  T2K_DRIVER_STATE_FIELDS(T2K_READ)
#undef T2K_READ
  return s;
}

// The deepest use since the image was loaded, not that of the last call, because only Load writes
// the fill.
std::uint64_t ImageEngine::MostStackBytes() const {
  if (segment_ == 0) return 0;
  const std::uint8_t* image = pc_.Memory() + (std::uint32_t{segment_} << 4);
  // The stack grows down, so the first byte from the bottom that lost its fill marks the deepest
  // write: with the top at 1400h and that byte at 13C0h, 64 bytes were used. An untouched stack
  // gives 0, and a deepest byte that happens to equal the fill is not counted.
  std::uint32_t at = table_.stackBottom;
  while (at < table_.stackTop && image[at] == kStackFill) ++at;
  return table_.stackTop - at;
}

}  // namespace t2k
