#include "fuzz_session.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/display.hpp"
#include "driver/image.hpp"
#include "step_log.hpp"
#include "t2kdrv/driver.hpp"
#include "t2kdrv/simulated_pc.hpp"

namespace t2k::fuzz {
namespace {

// The DOS arena: room for the image, the largest ZoomTable, the WorkBuffer and host blocks.
constexpr std::uint16_t kArenaFirst = SimulatedPc::kDefaultArenaFirst;
constexpr std::uint16_t kArenaEnd = 0x3000;

// The host's data block, well above the arena. A pointer the driver writes through has a segment
// in A000h..A0FFh and any offset, so it stays in A000:0000 up to linear B0FF0h.
constexpr std::uint16_t kHostSegment = 0xA000;
constexpr std::uint16_t kHostSegments = 0x100;
// A write pointer's segment word with this high byte aims at a driver block instead: odd low
// byte the ZoomTable, even the WorkBuffer.
constexpr std::uint16_t kAimAtDriverBlock = 0xD7;
constexpr std::uint32_t kHostStart = std::uint32_t{kHostSegment} << 4;
constexpr std::uint32_t kHostEnd = kHostStart + (std::uint32_t{kHostSegments} << 4) + 0x10000;
constexpr FarPtr kHandshakeBlock{0xFFF0, kHostSegment};
constexpr std::uint16_t kHandshakeBytes = 10;

constexpr std::size_t kMaxHostBlocks = 32;

// Forwards every service to the simulated PC and notes, after each DOS memory request, the
// control blocks of the chain as it then stands: every header DOS writes is among them.
class RecordingPlatform final : public Platform {
 public:
  explicit RecordingPlatform(SimulatedPc& pc) : pc_(pc) {}

  std::uint8_t* Memory() override { return pc_.Memory(); }
  DosReply DosAllocate(std::uint16_t paragraphs) override {
    const DosReply reply = pc_.DosAllocate(paragraphs);
    NoteChain();
    return reply;
  }
  std::uint16_t DosFree(std::uint16_t segment) override {
    const std::uint16_t error = pc_.DosFree(segment);
    NoteChain();
    return error;
  }
  DosReply DosResize(std::uint16_t segment, std::uint16_t paragraphs) override {
    const DosReply reply = pc_.DosResize(segment, paragraphs);
    NoteChain();
    return reply;
  }
  void DosPrint(FarPtr text) override { pc_.DosPrint(text); }
  VideoState VideoReadState() override { return pc_.VideoReadState(); }
  void VideoSetMode(std::uint8_t mode) override { pc_.VideoSetMode(mode); }
  void VideoSelectPage(std::uint8_t page) override { pc_.VideoSelectPage(page); }
  void VideoSetCursor(std::uint8_t page, std::uint8_t row, std::uint8_t col) override {
    pc_.VideoSetCursor(page, row, col);
  }

  std::vector<std::uint16_t> headers;  // header segments seen since the last clear

 private:
  void NoteChain() {
    if (const auto chain = pc_.Chain()) {
      for (const ArenaBlock& b : *chain) headers.push_back(b.header);
    }
  }

  SimulatedPc& pc_;
};

// Linear addresses [begin, end).
struct Interval {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;

  friend bool operator==(const Interval&, const Interval&) = default;
};

Interval BlockInterval(std::uint16_t segment, std::uint32_t paragraphs) {
  const std::uint32_t begin = std::uint32_t{segment} << 4;
  return {begin, std::min(begin + (paragraphs << 4), kMemorySize)};
}

constexpr Interval kFrameBufferInterval{kFrameBufferLinear, kFrameBufferLinear + kFrameBufferSize};
constexpr Interval kAllMemory{0, kMemorySize};
// Where a change made in one step could be hidden by a change the driver may make in a later one:
// the arena, where its blocks come and go, and the part of the host block it writes through
// pointers. Each step compares these; the rest of memory, which only the frame buffer in it may
// ever change, is compared once at the end of the session.
constexpr Interval kWatchedEachStep[] = {
    {std::uint32_t{kArenaFirst} << 4, std::uint32_t{kArenaEnd} << 4}, {kHostStart, kHostEnd}};

// The PC every session runs on, reset from a pristine copy, and the memory as it stood after the
// last checked step. Made once: a fresh 1 MiB per run would cost more than the run itself.
struct Machine {
  SimulatedPc pristine;
  SimulatedPc pc;
  std::vector<std::uint8_t> snapshot;
};

Machine& TheMachine() {
  static Machine machine = [] {
    SimulatedPc pc = *SimulatedPc::Make(kArenaFirst, kArenaEnd);
    // Apart from the arena's first control block, memory holds bytes that vary with the address,
    // so that a stray write, even of zeros or of bytes copied from elsewhere, shows as a change.
    const std::uint32_t header = std::uint32_t{kArenaFirst} << 4;
    for (std::uint32_t at = 0; at < kMemorySize; ++at) {
      if (at < header || at >= header + 16)
        pc.Memory()[at] = static_cast<std::uint8_t>((at * 0x9E3779B1u) >> 24);
    }
    return Machine{pc, pc, std::vector<std::uint8_t>(kMemorySize)};
  }();
  return machine;
}

class Session {
 public:
  // A thorough session compares all of memory after every step, to name the step at fault.
  Session(std::span<const std::uint8_t> input, bool thorough)
      : in_(input),
        pc_(TheMachine().pc),
        platform_(pc_),
        snapshot_(TheMachine().snapshot),
        thorough_(thorough) {
    pc_ = TheMachine().pristine;
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Verdict Run() {
    if (Setup()) {
      while (!in_.Done() && Step()) {
      }
    }
    if (verdict_.ok) FinalCheck();
    return verdict_;
  }

 private:
  bool Setup() {
    const std::uint8_t arena = in_.Byte();
    const std::uint16_t extra = static_cast<std::uint16_t>(in_.Word() % 0x2000);
    if (!LoadDriver(platform_, driver_)) return Fail("no room to load the driver");
    if ((arena & 1) != 0) {
      // Short memory: the host holds all but `extra` paragraphs of the free memory behind the
      // image in a block of its own (one it may free later).
      const auto chain = pc_.Chain();
      const std::uint16_t free = chain ? chain->back().paragraphs : 0;
      if (chain && chain->back().owner == 0 && free > extra) {
        const auto paragraphs = static_cast<std::uint16_t>(free - extra - 1);
        hostBlocks_.push_back({pc_.DosAllocate(paragraphs).segment, paragraphs});
      }
    }
    if (!CheckBlocks()) return false;

    const std::uint8_t magicChoice = in_.Byte();
    const std::uint16_t magicWord = in_.Word();
    const std::uint16_t hostBytes = in_.Word();
    const auto data = in_.Bytes(hostBytes);
    std::memcpy(pc_.Memory() + kHostStart, data.data(), data.size());

    std::memcpy(snapshot_.data(), pc_.Memory(), kMemorySize);
    return Handshake(magicChoice, magicWord);
  }

  // One record of the input; false once a check failed.
  bool Step() {
    const std::uint8_t op = in_.Byte();
    switch (op) {
      case 0xF0:
        return HostAllocate(in_.Word());
      case 0xF1:
        return HostFree(in_.Byte());
      case 0xF2: {
        const std::uint16_t offset = in_.Word();
        const auto bytes = in_.Bytes(in_.Byte());
        const std::uint16_t segment = driver_.state.workBuffer.segment;
        if (segment == 0) return true;
        const std::uint32_t at = offset % kWorkBufferSize;
        HostWrite((std::uint32_t{segment} << 4) + at,
                  bytes.first(std::min<std::size_t>(bytes.size(), kWorkBufferSize - at)));
        return true;
      }
      case 0xF3: {
        const std::uint16_t offset = in_.Word();
        HostWrite(kHostStart + offset, in_.Bytes(in_.Byte()));
        return true;
      }
      case 0xF4:
        return CallWrongCount();
      case 0xF5: {
        const std::uint8_t choice = in_.Byte();
        return Handshake(choice, in_.Word());
      }
      default:
        return CallSlot(op % kSlotCount);
    }
  }

  // The far pointers among the arguments come from the dispatch table: one it writes through
  // reaches the bytes its kind says, one it only reads (data, a string) may also lie anywhere.
  bool CallSlot(unsigned slot) {
    const SlotDescription& description = *DescribeSlot(slot);
    BeginStep("slot", slot);
    step_.slotCall = true;
    struct Target {
      FarPtr at;
      unsigned bytes;
    };
    Target targets[kMaxSlotFarPointers]{};
    unsigned targetCount = 0;
    for (const SlotArg& arg : description.Args()) {
      if (!IsFarPointer(arg.kind)) {
        step_.words[step_.wordCount++] = in_.Word();
        continue;
      }
      const unsigned writes = OutBytes(arg.kind);
      const bool anywhere = writes == 0 && (in_.Byte() & 1) != 0;
      std::uint16_t segment = in_.Word();
      const std::uint16_t offset = in_.Word();
      if (writes != 0 && (segment >> 8) == kAimAtDriverBlock) {
        // The host may aim a pointer the driver writes through at the driver's own blocks (the
        // WorkBuffer it was given, the ZoomTable it can find in the chain): what the driver reads
        // back from them later must still keep it inside its memory.
        const DriverState& st = driver_.state;
        const std::uint16_t block =
            (segment & 1) != 0 ? st.zoomTableSegment : st.workBuffer.segment;
        segment = block != 0 ? block : kHostSegment;
      } else if (!anywhere) {
        segment = static_cast<std::uint16_t>(kHostSegment + segment % kHostSegments);
      }
      step_.words[step_.wordCount++] = segment;
      step_.words[step_.wordCount++] = offset;
      if (writes != 0) targets[targetCount++] = {FarPtr{offset, segment}, writes};
    }

    return CheckedStep([&] {
      std::uint32_t result = 0xDEADBEEF;
      const CallStatus status =
          t2k::CallSlot(driver_, slot, {step_.words, step_.wordCount}, &result);
      ++verdict_.calls;
      if (status != CallStatus::Ok) return Fail("the call was refused");
      if (!CheckResult(slot, description.result, result)) return false;
      for (unsigned t = 0; t < targetCount; ++t) {
        for (unsigned i = 0; i < targets[t].bytes; ++i) {
          const std::uint32_t at = Linear(Advance(targets[t].at, static_cast<std::uint16_t>(i)));
          AllowAndRefresh({at, at + 1});
        }
      }
      return true;
    });
  }

  bool CheckResult(unsigned slot, ResultKind kind, std::uint32_t result) {
    char text[64];
    std::snprintf(text, sizeof text, "unexpected result %08X", static_cast<unsigned>(result));
    switch (kind) {
      case ResultKind::None:
        if (result != 0) return Fail(text);
        break;
      case ResultKind::Byte:
        if (result > 0xFF) return Fail(text);
        break;
      case ResultKind::Word:
        // OpenDisplay and OpenWorkspace always answer 0; their outcome is the status byte.
        if (result > 0xFFFF || ((slot == 0 || slot == 2) && result != 0)) return Fail(text);
        break;
      case ResultKind::FarPointer:
        // GetWorkBuffer: the host writes through this pointer, so it must be the buffer itself.
        if (result != PackFarPtr(driver_.state.workBuffer)) return Fail(text);
        break;
    }
    return true;
  }

  // Slot numbers past 51 and word counts other than the slot's are refused, and nothing runs.
  bool CallWrongCount() {
    const std::uint8_t slot = in_.Byte();
    BeginStep("refused call of slot", slot);
    step_.wordCount = in_.Byte() % 16;
    const SlotDescription* description = DescribeSlot(slot);
    if (description != nullptr && step_.wordCount == description->words) ++step_.wordCount;
    for (unsigned i = 0; i < step_.wordCount; ++i) step_.words[i] = in_.Word();
    return CheckedStep([&] {
      std::uint32_t result = 0xDEADBEEF;
      const CallStatus status =
          t2k::CallSlot(driver_, slot, {step_.words, step_.wordCount}, &result);
      const CallStatus expected =
          description == nullptr ? CallStatus::BadOffset : CallStatus::BadWordCount;
      if (status != expected) return Fail("the call was not refused as it should be");
      if (result != 0xDEADBEEF) return Fail("a refused call gave a result");
      return true;
    });
  }

  bool Handshake(std::uint8_t choice, std::uint16_t word) {
    const std::uint16_t magic = choice == 0 ? 0xA55A : choice == 1 ? 0xA55B : word;
    BeginStep("handshake with magic", magic);
    pc_.Host().WriteWord(Advance(kHandshakeBlock, 6), magic);
    const std::uint32_t at = Linear(kHandshakeBlock);
    std::memcpy(snapshot_.data() + at, pc_.Memory() + at, kHandshakeBytes);

    return CheckedStep([&] {
      const std::uint16_t words[2] = {kHandshakeBlock.segment, kHandshakeBlock.offset};
      std::uint32_t result = 0;
      if (FarCall(driver_, 0, words, &result) != CallStatus::Ok) return Fail("handshake refused");
      if (result != kResidentParagraphs) return Fail("handshake gave the wrong paragraph count");
      AllowAndRefresh({at, at + kHandshakeBytes});
      return true;
    });
  }

  bool HostAllocate(std::uint16_t paragraphs) {
    if (hostBlocks_.size() >= kMaxHostBlocks) return true;
    BeginStep("host allocates paragraphs", paragraphs);
    return CheckedStep([&] {
      const DosReply reply = platform_.DosAllocate(paragraphs);
      if (reply.error == 0) hostBlocks_.push_back({reply.segment, paragraphs});
      return true;
    });
  }

  bool HostFree(std::uint8_t index) {
    if (hostBlocks_.empty()) return true;
    const auto block = hostBlocks_.begin() + index % hostBlocks_.size();
    BeginStep("host frees its block at segment", block->segment);
    return CheckedStep([&] {
      if (platform_.DosFree(block->segment) != 0) return Fail("DOS refused to free a host block");
      hostBlocks_.erase(block);
      return true;
    });
  }

  // One step of the session: `act` does it (and may fail the session, or allow what it writes
  // through the host's pointers); then the chain must be intact, and nothing may have changed
  // outside the driver's blocks as they stood before and after, the frame buffer, the control
  // blocks DOS rewrote and what `act` allowed.
  template <typename Act>
  bool CheckedStep(Act&& act) {
    const DriverBlocks before = Blocks();
    platform_.headers.clear();
    if (!act()) return false;
    if (!CheckBlocks()) return false;
    AllowDriver(before);
    return CheckMemory();
  }

  // The host writes memory it may write between calls; the snapshot follows.
  void HostWrite(std::uint32_t linear, std::span<const std::uint8_t> bytes) {
    std::memcpy(pc_.Memory() + linear, bytes.data(), bytes.size());
    std::memcpy(snapshot_.data() + linear, bytes.data(), bytes.size());
  }

  void BeginStep(const char* kind, unsigned number) { step_.Begin(kind, number); }

  // The driver's blocks at one moment: image, ZoomTable, WorkBuffer (empty when it has none).
  struct DriverBlocks {
    Interval blocks[3];
  };
  DriverBlocks Blocks() const {
    const DriverState& s = driver_.state;
    DriverBlocks b{};
    b.blocks[0] = BlockInterval(driver_.imageSegment, imageParagraphs_);
    if (s.zoomTableSegment != 0) {
      b.blocks[1] = BlockInterval(s.zoomTableSegment, s.zoomTableParagraphs);
    }
    if (s.workBuffer.segment != 0) {
      b.blocks[2] = BlockInterval(s.workBuffer.segment, kWorkBufferParagraphs);
    }
    return b;
  }

  // What a step may change: the driver's blocks as they were before it and as they are after it,
  // the frame buffer, and the control blocks DOS rewrote. The snapshot of a driver block stays
  // stale while the driver holds the block; once it gives the block up, the snapshot takes the
  // block's bytes over and from then on they are watched like any other.
  void AllowDriver(const DriverBlocks& before) {
    const DriverBlocks after = Blocks();
    for (const Interval& b : before.blocks) {
      allowed_.push_back(b);
      if (std::find(std::begin(after.blocks), std::end(after.blocks), b) ==
          std::end(after.blocks)) {
        refresh_.push_back(b);
      }
    }
    for (const Interval& b : after.blocks) allowed_.push_back(b);
    allowed_.push_back(kFrameBufferInterval);
    for (const std::uint16_t header : platform_.headers) AllowAndRefresh(BlockInterval(header, 1));
  }

  void AllowAndRefresh(Interval interval) {
    allowed_.push_back(interval);
    refresh_.push_back(interval);
  }

  // Outside the allowed intervals, the watched memory is as the last step left it; then the
  // snapshot takes the bytes to refresh over.
  bool CheckMemory() {
    if (thorough_) {
      if (!Compare({&kAllMemory, 1})) return false;
    } else if (!Compare(kWatchedEachStep)) {
      return false;
    }
    for (const Interval& interval : refresh_) {
      std::memcpy(snapshot_.data() + interval.begin, pc_.Memory() + interval.begin,
                  interval.end - interval.begin);
    }
    allowed_.clear();
    refresh_.clear();
    return true;
  }

  // After the last step, all of memory but the driver's blocks and the frame buffer.
  void FinalCheck() {
    BeginStep("end of session after step", step_.count);
    platform_.headers.clear();
    AllowDriver(Blocks());
    Compare({&kAllMemory, 1});
  }

  bool Compare(std::span<const Interval> watched) {
    std::sort(allowed_.begin(), allowed_.end(),
              [](const Interval& a, const Interval& b) { return a.begin < b.begin; });
    const std::uint8_t* memory = pc_.Memory();
    const std::uint8_t* snapshot = snapshot_.data();
    for (const Interval& w : watched) {
      std::uint32_t at = w.begin;
      auto differs = [&](std::uint32_t end) {
        return at < end && std::memcmp(memory + at, snapshot + at, end - at) != 0;
      };
      for (const Interval& a : allowed_) {
        if (a.end <= at || a.begin == a.end) continue;
        if (a.begin >= w.end) break;
        if (differs(a.begin)) return ReportChange(at, a.begin);
        at = std::max(at, a.end);
      }
      if (differs(w.end)) return ReportChange(at, w.end);
    }
    return true;
  }

  bool ReportChange(std::uint32_t begin, std::uint32_t end) {
    const std::uint8_t* memory = pc_.Memory();
    std::uint32_t at = begin;
    while (at < end && memory[at] == snapshot_[at]) ++at;
    char text[128];
    std::snprintf(text, sizeof text, "byte %05X (%04X:%04X) changed from %02X to %02X",
                  static_cast<unsigned>(at), static_cast<unsigned>(at >> 4),
                  static_cast<unsigned>(at & 15), snapshot_[at], memory[at]);
    return Fail(text);
  }

  // The chain is intact and holds every block the driver and the host think they own, each
  // granted, large enough and distinct from the others.
  bool CheckBlocks() {
    const auto chain = pc_.Chain();
    if (!chain) return Fail("the memory control block chain is broken");
    std::uint16_t owned[kMaxHostBlocks + 3];
    std::size_t ownedCount = 0;
    auto holds = [&](std::uint16_t segment, std::uint32_t paragraphs,
                     std::uint32_t* size = nullptr) {
      for (const ArenaBlock& b : *chain) {
        if (std::uint32_t{b.header} + 1 != segment) continue;
        if (b.owner == 0 || b.paragraphs < paragraphs) return false;
        if (size != nullptr) *size = b.paragraphs;
        for (std::size_t i = 0; i < ownedCount; ++i) {
          if (owned[i] == segment) return false;
        }
        owned[ownedCount++] = segment;
        return true;
      }
      return false;
    };
    if (!holds(driver_.imageSegment, kResidentParagraphs, &imageParagraphs_)) {
      return Fail("the image block is gone or too small");
    }
    const DriverState& s = driver_.state;
    if (s.zoomTableSegment != 0 && !holds(s.zoomTableSegment, s.zoomTableParagraphs)) {
      return Fail("the ZoomTable is not a block the driver owns");
    }
    if (s.workBuffer.segment != 0 && !holds(s.workBuffer.segment, kWorkBufferParagraphs)) {
      return Fail("the WorkBuffer is not a block the driver owns");
    }
    if (s.workBuffer.offset != 0 || s.workBufferUpper != FarPtr{0x2000, s.workBuffer.segment}) {
      return Fail("the WorkBuffer's two halves disagree");
    }
    for (const HostBlock& b : hostBlocks_) {
      if (!holds(b.segment, b.paragraphs)) return Fail("a host block was taken over");
    }
    return true;
  }

  bool Fail(const char* what) {
    verdict_.ok = false;
    verdict_.failure = step_.Describe(what);
    return false;
  }

  struct HostBlock {
    std::uint16_t segment;
    std::uint16_t paragraphs;
  };

  Reader in_;
  SimulatedPc& pc_;
  RecordingPlatform platform_;
  Driver driver_;
  std::vector<std::uint8_t>& snapshot_;
  std::vector<Interval> allowed_;  // what the step under way may change
  std::vector<Interval> refresh_;  // what the snapshot takes over after the step
  std::vector<HostBlock> hostBlocks_;
  std::uint32_t imageParagraphs_ = 0;
  bool thorough_;
  Verdict verdict_;

  StepLog step_;  // the step under way, for the failure message
};

}  // namespace

Verdict RunInput(std::span<const std::uint8_t> input) {
  Verdict verdict = Session(input, false).Run();
  // A change found at the end of the session belongs to some step: run again, comparing all of
  // memory after every step, to name it.
  if (!verdict.ok) {
    Verdict named = Session(input, true).Run();
    if (!named.ok) verdict = named;
  }
  return verdict;
}

}  // namespace t2k::fuzz
