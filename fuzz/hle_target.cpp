// High-level emulation with a hostile emulator: each input attaches the native driver to 1 MiB of
// emulated memory, then serves far calls laid out on the emulated stack wherever the input puts
// it, while the emulator's INT 21h and INT 10h answer as the input says: honestly, with any error,
// with a "granted" block at any segment, or with every register and flag made up. Whatever they
// answer, a call must come back with the status and the pop count its entry gives, the driver
// must call the services a bounded number of times, and it may change only the frame buffer, the
// cells the host named, the handshake record and the blocks the services said it was given.
// The memory is allocated at exactly 1 MiB, so AddressSanitizer catches any access past it.
//
// Input layout (little-endian; a short input reads as zeros):
//
//   header   word  the segment the emulator loaded the driver file at
//            word  the paragraphs it loaded (0: the native layout's)
//            byte  bit 0 set: the 52 dispatch table words follow; clear: entries 400h + 6 * slot
//   records  until the input ends, one of:
//            F0h word seg, word off, byte n, n bytes   the host writes memory at seg:off
//            F1h word cs, ip, ss, sp                   a far call as it stands (no words pushed)
//            any other byte s   a call of slot s mod 52: its argument words (a far pointer is a
//                mode byte and two words: mode bit 0 clear maps the segment into 4000h..40FFh,
//                set takes it as it is), then ss and sp; the words and a return address are
//                pushed at ss:sp
//   Every service call the driver makes reads its answer from the input where it stands:
//            INT 21h 48h  byte a: 0 an honest allocator (blocks from 5000h up to 9000h), 1 an
//                         error (words AX, BX), 2 success at segment (word AX), 3 every register
//                         and the flags (words AX BX CX DX SI DI DS ES flags)
//            INT 21h 49h, 4Ah  byte a: even success, odd an error (words AX, BX)
//            INT 10h 0Fh  words AX, BX;  other functions  byte a: odd, every register made up
//            (INT 21h 09h, the notice, reads nothing)
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "t2kdrv/driver.hpp"
#include "t2kdrv/t2kdrv.h"
#include "target.hpp"

namespace t2k::fuzz {
namespace {

constexpr std::uint32_t kMemory = 0x100000;
constexpr std::uint16_t kHostSegment = 0x4000;
constexpr std::uint16_t kHostSegments = 0x100;
constexpr std::uint16_t kHonestFirst = 0x5000;
constexpr std::uint16_t kHonestEnd = 0x9000;
constexpr std::uint16_t kTable = 0x73;
constexpr unsigned kMostServiceCalls = 64;  // per far call; the driver makes a handful at most
constexpr std::size_t kMaxWords = 24;

std::uint32_t LinearOf(std::uint16_t segment, std::uint16_t offset) {
  return ((std::uint32_t{segment} << 4) + offset) & (kMemory - 1);
}

class Session {
 public:
  explicit Session(std::span<const std::uint8_t> input)
      : in_(input),
        memory_(new std::uint8_t[kMemory]),
        snapshot_(kMemory),
        allowed_(kMemory, 0) {
    std::memcpy(memory_.get(), PatternMemory().data(), kMemory);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() { t2k_hle_detach(hle_); }

  Verdict Run() {
    image_ = in_.Word();
    const std::uint16_t paragraphs = in_.Word();
    const bool ownTable = (in_.Byte() & 1) != 0;
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
      const std::uint16_t entry =
          ownTable ? in_.Word() : static_cast<std::uint16_t>(0x400 + 6 * slot);
      Put(image_, static_cast<std::uint16_t>(kTable + 2 * slot), entry);
    }
    const t2k_services services{this, &Int21, &Int10};
    hle_ = t2k_hle_attach(memory_.get(), image_, paragraphs, &services);
    if (hle_ == nullptr) {
      Fail("the driver did not attach");
      return verdict_;
    }
    std::memcpy(snapshot_.data(), memory_.get(), kMemory);
    std::memset(allowed_.data() + LinearOf(0xE000, 0), 1, kFrameBufferSize);
    while (verdict_.ok && !in_.Done()) Step();
    return verdict_;
  }

 private:
  void Step() {
    const std::uint8_t op = in_.Byte();
    if (op == 0xF0) {
      const std::uint16_t segment = in_.Word();
      const std::uint16_t offset = in_.Word();
      for (const std::uint8_t byte : in_.Bytes(in_.Byte())) {
        memory_[LinearOf(segment, static_cast<std::uint16_t>(offset + written_))] = byte;
        ++written_;
      }
      written_ = 0;
      std::memcpy(snapshot_.data(), memory_.get(), kMemory);
      return;
    }
    if (op == 0xF1) {
      const std::uint16_t cs = in_.Word();
      const std::uint16_t ip = in_.Word();
      const std::uint16_t ss = in_.Word();
      const std::uint16_t sp = in_.Word();
      FarCall(cs, ip, ss, sp, "raw far call");
      return;
    }
    const unsigned slot = op % kSlotCount;
    const SlotDescription& description = *DescribeSlot(slot);
    unsigned count = 0;
    for (const SlotArg& arg : description.Args()) {
      if (!IsFarPointer(arg.kind)) {
        words_[count++] = in_.Word();
        continue;
      }
      const bool anywhere = (in_.Byte() & 1) != 0;
      std::uint16_t segment = in_.Word();
      const std::uint16_t offset = in_.Word();
      if (!anywhere) segment = static_cast<std::uint16_t>(kHostSegment + segment % kHostSegments);
      words_[count++] = segment;
      words_[count++] = offset;
    }
    const std::uint16_t ss = in_.Word();
    std::uint16_t sp = in_.Word();
    for (unsigned i = 0; i < count; ++i) Put(ss, sp -= 2, words_[i]);
    Put(ss, sp -= 2, 0x1234);  // the return segment
    Put(ss, sp -= 2, 0x0100);  // and offset
    std::memcpy(snapshot_.data(), memory_.get(), kMemory);
    FarCall(image_, Get(image_, static_cast<std::uint16_t>(kTable + 2 * slot)), ss, sp,
            description.name);
  }

  // Serves one far call and checks what it did.
  void FarCall(std::uint16_t cs, std::uint16_t ip, std::uint16_t ss, std::uint16_t sp,
               const char* what) {
    ++verdict_.calls;
    what_ = what;
    serviceCalls_ = 0;
    // The entry the call reaches: offset 0 is the handshake, with its block; any other offset
    // is the first slot of the loaded table that holds it.
    const SlotDescription* slot = nullptr;
    int words = -1;
    if (cs == image_ && ip == 0) {
      words = 2;
    } else if (cs == image_) {
      for (unsigned s = 0; s < kSlotCount && slot == nullptr; ++s) {
        if (Get(image_, static_cast<std::uint16_t>(kTable + 2 * s)) == ip) slot = DescribeSlot(s);
      }
      if (slot != nullptr) words = slot->words;
    }
    // The cells it may write are those the words on the stack name (the last word pushed lies
    // just above the return address): the handshake record, or the slot's out pointers.
    auto word = [&](unsigned index) {
      return Get(ss, static_cast<std::uint16_t>(sp + 4 + 2 * (words - 1 - static_cast<int>(index))));
    };
    auto allow = [&](unsigned index, unsigned bytes) {
      const std::uint16_t segment = word(index);
      const std::uint16_t offset = word(index + 1);
      for (unsigned i = 0; i < bytes; ++i)
        allowed_[LinearOf(segment, static_cast<std::uint16_t>(offset + i))] = 1;
    };
    if (words == 2 && slot == nullptr) allow(0, 10);
    if (slot != nullptr) {
      unsigned index = 0;
      for (const SlotArg& arg : slot->Args()) {
        if (OutBytes(arg.kind) != 0) allow(index, OutBytes(arg.kind));
        index += ArgWords(arg.kind);
      }
    }
    std::uint16_t ax = 0, dx = 0, pop = 0xFFFF;
    const int status = t2k_hle_far_call(hle_, cs, ip, ss, sp, &ax, &dx, &pop);
    if (!verdict_.ok) return;
    if (words < 0) {
      if (status != T2K_BAD_OFFSET) Fail("a call of no entry was served");
      if (pop != 0xFFFF) Fail("a refused call set the pop count");
    } else if (status != T2K_OK) {
      Fail(("a call of an entry gave " + std::to_string(status)).c_str());
    } else if (pop != 2 * words) {
      Fail(("the entry pops " + std::to_string(pop) + " bytes").c_str());
    }
    if (!verdict_.ok) return;
    std::string state(t2k_hle_state_json(hle_, nullptr, 0), '\0');
    t2k_hle_state_json(hle_, state.data(), state.size() + 1);
    if (state.empty() || state.front() != '{') Fail("no state");
    CheckMemory();
  }

  void CheckMemory() {
    const std::size_t at = FirstChange(memory_.get(), snapshot_.data(), allowed_.data(), kMemory);
    if (at != kMemory) {
      char text[96];
      std::snprintf(text, sizeof text, "byte %05zX changed from %02X to %02X", at, snapshot_[at],
                    memory_[at]);
      Fail(text);
      return;
    }
    std::memcpy(snapshot_.data(), memory_.get(), kMemory);
  }

  // The driver may write the block a service said it has: `paragraphs` from `segment`, wrapping
  // at the end of memory as real-mode addresses do.
  void Grant(std::uint16_t segment, std::uint16_t paragraphs) {
    const std::uint32_t begin = std::uint32_t{segment} << 4;
    const std::uint32_t end = begin + std::uint32_t{paragraphs} * 16;
    std::memset(allowed_.data() + begin, 1, std::min(end, kMemory) - begin);
    if (end > kMemory) std::memset(allowed_.data(), 1, end - kMemory);
  }

  bool Counted() {
    if (++serviceCalls_ <= kMostServiceCalls) return true;
    Fail("the driver keeps calling its services");
    return false;
  }

  void MadeUp(t2k_regs& r) {
    r = {in_.Word(), in_.Word(), in_.Word(), in_.Word(), in_.Word(),
         in_.Word(), in_.Word(), in_.Word(), in_.Word()};
  }

  static void Int21(void* self, t2k_regs* regs) {
    auto& s = *static_cast<Session*>(self);
    if (!s.Counted()) return;
    t2k_regs& r = *regs;
    const std::uint16_t asked = r.bx;
    const std::uint8_t function = static_cast<std::uint8_t>(r.ax >> 8);
    if (function != 0x48 && function != 0x49 && function != 0x4A) return;  // 09h prints
    const std::uint8_t answer = s.in_.Byte();
    switch (function) {
      case 0x48:
        switch (answer % 4) {
          case 0:
            if (s.next_ + std::uint32_t{asked} <= kHonestEnd) {
              r.ax = s.next_;
              r.flags &= ~1u;
              s.next_ = static_cast<std::uint16_t>(s.next_ + asked);
              s.Grant(r.ax, asked);
            } else {
              r.ax = 8;
              r.bx = static_cast<std::uint16_t>(kHonestEnd - s.next_);
              r.flags |= 1;
            }
            return;
          case 1:
            r.ax = s.in_.Word();
            r.bx = s.in_.Word();
            r.flags |= 1;
            return;
          case 2:
            r.ax = s.in_.Word();
            r.flags &= ~1u;
            s.Grant(r.ax, asked);
            return;
          default:
            s.MadeUp(r);
            if ((r.flags & 1) == 0) s.Grant(r.ax, asked);
            return;
        }
      default:  // 49h, 4Ah
        if (answer % 2 == 0) {
          r.flags &= ~1u;
          if (function == 0x4A) s.Grant(r.es, asked);
        } else {
          r.ax = s.in_.Word();
          r.bx = s.in_.Word();
          r.flags |= 1;
        }
        return;
    }
  }

  static void Int10(void* self, t2k_regs* regs) {
    auto& s = *static_cast<Session*>(self);
    if (!s.Counted()) return;
    if (regs->ax >> 8 == 0x0F) {
      regs->ax = s.in_.Word();
      regs->bx = s.in_.Word();
    } else if ((s.in_.Byte() & 1) != 0) {
      s.MadeUp(*regs);
    }
  }

  void Put(std::uint16_t segment, std::uint16_t offset, std::uint16_t word) {
    memory_[LinearOf(segment, offset)] = static_cast<std::uint8_t>(word);
    memory_[LinearOf(segment, static_cast<std::uint16_t>(offset + 1))] =
        static_cast<std::uint8_t>(word >> 8);
  }
  std::uint16_t Get(std::uint16_t segment, std::uint16_t offset) const {
    return static_cast<std::uint16_t>(
        memory_[LinearOf(segment, offset)] |
        memory_[LinearOf(segment, static_cast<std::uint16_t>(offset + 1))] << 8);
  }

  bool Fail(const char* what) {
    if (!verdict_.ok) return false;
    verdict_.ok = false;
    verdict_.failure =
        "call " + std::to_string(verdict_.calls) + " (" + what_ + "): " + std::string(what);
    return false;
  }

  Reader in_;
  std::unique_ptr<std::uint8_t[]> memory_;
  std::vector<std::uint8_t> snapshot_;  // memory before the call under way
  std::vector<std::uint8_t> allowed_;   // 1 where the driver may write
  t2k_hle* hle_ = nullptr;
  std::uint16_t image_ = 0;
  std::uint16_t next_ = kHonestFirst;  // the honest allocator's next block
  std::size_t written_ = 0;
  unsigned serviceCalls_ = 0;
  const char* what_ = "attach";
  std::uint16_t words_[kMaxWords]{};
  Verdict verdict_;
};

}  // namespace

Verdict RunInput(std::span<const std::uint8_t> input) { return Session(input).Run(); }

}  // namespace t2k::fuzz
