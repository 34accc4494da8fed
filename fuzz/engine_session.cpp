// The image engine against the native driver: each input is one host session played on two PCs
// alike, one with the native driver and one with the real-mode image on the emulated CPU, through
// the C API. After every call both must give the same status, result, DriverState and console,
// and the same bytes everywhere in memory but inside the driver's image block (whose contents
// differ by nature). At the end, memory outside the arena, the frame buffer, the host's data
// block and the cells the host named is as it was after loading, and once the host has freed its
// blocks and both drivers are unloaded every block of both arenas is free again.
//
// Input layout (little-endian; a short input reads as zeros):
//
//   header   byte  handshake magic: 0 -> A55Ah, 1 -> A55Bh, else the next word
//            word  the magic for choice 2 and above (read whatever the choice)
//            word  n, then n bytes copied to the host data block at B000:0000
//   records  until the input ends, one of:
//            F0h word p                      the host allocates p paragraphs on both PCs
//            F1h byte i                      the host frees block i of those it holds
//            F2h word off, byte n, n bytes   the host writes into the WorkBuffer at off (mod 16 KB)
//            F3h word off, byte n, n bytes   the host writes into its data block at B000:off
//            F4h byte slot, byte n, n words  a call with a wrong word count (or slot past 51)
//            F5h byte magic choice, word     the handshake again
//            F6h word b                      the next slot call runs the image with a budget of
//                                            16 * b instructions; if that cuts it short, the
//                                            session ends with the unload check
//            any other byte s                a call of slot s mod 52 with its argument words:
//                a far pointer is a mode byte, a segment and an offset word; mode & 3 is
//                0: segment B000h + (segment mod 100h), 1: the words as they are (anywhere),
//                2: the driver's image segment, 3: its ZoomTable (segment odd) or WorkBuffer
//                (even), when it has one; every other argument is one word.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "step_log.hpp"
#include "t2kdrv/driver.hpp"
#include "t2kdrv/t2kdrv.h"
#include "target.hpp"

namespace t2k::fuzz {
namespace {

constexpr std::uint16_t kArenaFirst = 0x0800;  // the C API's default arena
constexpr std::uint16_t kArenaEnd = 0xA000;
constexpr std::uint16_t kHostSegment = 0xB000;
constexpr std::uint16_t kHostSegments = 0x100;
constexpr std::uint32_t kHostStart = std::uint32_t{kHostSegment} << 4;
constexpr std::uint32_t kHostEnd = kHostStart + (std::uint32_t{kHostSegments} << 4) + 0x10000;
constexpr std::uint16_t kHandshakeSegment = kHostSegment;
constexpr std::uint16_t kHandshakeOffset = 0xFFF0;
constexpr std::size_t kMaxHostBlocks = 16;
// The engine's own default: a call past it ran away. (A track of width 11,410 drawn from far off
// the screen takes 108 million instructions, so much less would not do.)
constexpr std::uint64_t kBudget = 200'000'000;

std::uint16_t WordAt(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The number after "key": in a state JSON object, or 0.
unsigned JsonNumber(const std::string& json, const char* key) {
  const std::string quoted = std::string("\"") + key + "\":";
  const std::size_t at = json.find(quoted);
  return at == std::string::npos ? 0u
                                 : static_cast<unsigned>(std::strtoul(
                                       json.c_str() + at + quoted.size(), nullptr, 10));
}

// One PC with one driver on it.
struct Side {
  t2k_pc* pc = nullptr;
  t2k_driver* drv = nullptr;

  Side() = default;
  Side(const Side&) = delete;
  Side& operator=(const Side&) = delete;
  ~Side() {
    t2k_unload(drv);
    t2k_pc_free(pc);
  }
  std::uint8_t* Memory() const { return t2k_pc_memory(pc); }
  std::string State() const {
    std::string s(t2k_state_json(drv, nullptr, 0), '\0');
    t2k_state_json(drv, s.data(), s.size() + 1);
    return s;
  }
  void Unload() {
    t2k_unload(drv);
    drv = nullptr;
  }
};

// The arena's blocks as "segment/owner/size" words, walked from its first header; a broken
// chain ends with "broken".
std::string Chain(const std::uint8_t* memory) {
  std::string out;
  for (std::uint32_t segment = kArenaFirst; segment < kArenaEnd;) {
    const std::uint8_t* h = memory + segment * 16;
    if (h[0] != 'M' && h[0] != 'Z') return out + "broken";
    out += std::to_string(segment) + "/" + std::to_string(WordAt(h + 1)) + "/" +
           std::to_string(WordAt(h + 3)) + " ";
    if (h[0] == 'Z') return out;
    segment += WordAt(h + 3) + 1u;
  }
  return out + "broken";
}

bool AllFree(const std::uint8_t* memory) {
  for (std::uint32_t segment = kArenaFirst; segment < kArenaEnd;) {
    const std::uint8_t* h = memory + segment * 16;
    if ((h[0] != 'M' && h[0] != 'Z') || WordAt(h + 1) != 0) return false;
    if (h[0] == 'Z') return true;
    segment += WordAt(h + 3) + 1u;
  }
  return false;
}

class Session {
 public:
  explicit Session(std::span<const std::uint8_t> input) : in_(input) {}

  Verdict Run() {
    if (Setup()) {
      while (!in_.Done() && !cutShort_ && Step()) {
      }
      if (verdict_.ok && !cutShort_) FinalCheck();
    }
    return verdict_;
  }

 private:
  bool Setup() {
    native_.pc = t2k_pc_new(0, 0);
    image_.pc = t2k_pc_new(0, 0);
    if (native_.pc == nullptr || image_.pc == nullptr) return Fail("no PC");
    // Memory outside the arena holds bytes that vary with the address, so that a stray write,
    // even of zeros, shows as a change.
    for (Side* side : {&native_, &image_}) {
      std::uint8_t* memory = side->Memory();
      const std::uint8_t* pattern = PatternMemory().data();
      std::memcpy(memory, pattern, std::uint32_t{kArenaFirst} << 4);
      std::memcpy(memory + (kArenaEnd << 4), pattern + (kArenaEnd << 4),
                  kMemorySize - (std::uint32_t{kArenaEnd} << 4));
    }
    native_.drv = t2k_load_native(native_.pc);
    if (native_.drv == nullptr) return Fail("the native driver did not load");
    if (t2k_load_image(image_.pc, nullptr, &image_.drv) != 0) {
      return Fail((std::string("the image did not load: ") + t2k_load_error()).c_str());
    }
    t2k_set_instruction_budget(image_.drv, kBudget);
    // The image's block is larger than the native one: a filler block after the native image
    // makes both arenas continue at the same segment.
    segment_ = t2k_image_segment(image_.drv);
    if (t2k_image_segment(native_.drv) != segment_) return Fail("the two images lie apart");
    const std::uint16_t imageParagraphs = WordAt(image_.Memory() + segment_ * 16u - 13);
    const std::uint16_t nativeParagraphs = WordAt(native_.Memory() + segment_ * 16u - 13);
    std::uint16_t largest = 0;
    if (imageParagraphs <= nativeParagraphs ||
        t2k_dos_alloc(native_.pc, static_cast<std::uint16_t>(imageParagraphs - nativeParagraphs - 1),
                      &filler_, &largest) != 0) {
      return Fail("no filler block");
    }
    nativeParagraphs_ = nativeParagraphs;
    imageBegin_ = (segment_ - 1u) * 16u;
    imageEnd_ = (segment_ + std::uint32_t{imageParagraphs}) * 16u;

    const std::uint8_t magicChoice = in_.Byte();
    const std::uint16_t magicWord = in_.Word();
    const auto data = in_.Bytes(in_.Word());
    for (Side* side : {&native_, &image_}) {
      std::memcpy(side->Memory() + kHostStart, data.data(), data.size());
    }
    pristine_.assign(native_.Memory(), native_.Memory() + kMemorySize);
    return Handshake(magicChoice, magicWord);
  }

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
        const unsigned segment = JsonNumber(native_.State(), "workBuffer");
        if (segment == 0) return true;
        const std::uint32_t at = offset % kWorkBufferSize;
        HostWrite((segment << 4) + at,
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
      case 0xF6:
        budget_ = 16u * in_.Word();
        return true;
      default:
        return CallSlot(op % kSlotCount);
    }
  }

  bool CallSlot(unsigned slot) {
    const SlotDescription& description = *DescribeSlot(slot);
    Begin("slot", slot);
    step_.slotCall = true;
    const std::string state = native_.State();
    for (const SlotArg& arg : description.Args()) {
      if (!IsFarPointer(arg.kind)) {
        step_.words[step_.wordCount++] = in_.Word();
        continue;
      }
      const std::uint8_t mode = in_.Byte();
      std::uint16_t segment = in_.Word();
      const std::uint16_t offset = in_.Word();
      const unsigned writes = OutBytes(arg.kind);
      switch (mode & 3) {
        case 0:
          segment = static_cast<std::uint16_t>(kHostSegment + segment % kHostSegments);
          break;
        case 1:
          // What the driver reads inside its own image block differs between the engines by
          // nature, so a pointer it reads through keeps its whole segment clear of that block.
          if (writes == 0 && ReachesImage(segment)) {
            segment = static_cast<std::uint16_t>(kHostSegment + segment % kHostSegments);
          }
          break;
        case 2:
          segment = writes != 0 ? segment_ : kHostSegment;
          break;
        default: {
          const unsigned block =
              JsonNumber(state, (segment & 1) != 0 ? "zoomTableSegment" : "workBuffer");
          segment = block != 0 ? static_cast<std::uint16_t>(block) : kHostSegment;
          break;
        }
      }
      step_.words[step_.wordCount++] = segment;
      step_.words[step_.wordCount++] = offset;
      for (unsigned i = 0; i < writes; ++i) {
        const std::uint32_t at =
            Linear(FarPtr{static_cast<std::uint16_t>(offset + i), segment});
        cells_.push_back(at);
        if (!InsideBlock(native_.Memory(), at)) cellsOnChain_ = true;
      }
    }

    std::uint32_t imageResult = 0xDEADBEEF;
    std::uint32_t nativeResult = 0xDEADBEEF;
    if (budget_ != 0) {
      t2k_set_instruction_budget(image_.drv, budget_);
      budget_ = 0;
      const int status = t2k_call(image_.drv, slot, step_.words, step_.wordCount, &imageResult);
      t2k_set_instruction_budget(image_.drv, kBudget);
      if (status == T2K_FAULT) return CutShort();
      if (status != T2K_OK) return Fail("the image refused the call");
    } else {
      const int status = t2k_call(image_.drv, slot, step_.words, step_.wordCount, &imageResult);
      if (status != T2K_OK) {
        return Fail((std::string("the image gave ") + std::to_string(status) + ": " +
                     t2k_last_error(image_.drv))
                        .c_str());
      }
    }
    ++verdict_.calls;
    if (t2k_call(native_.drv, slot, step_.words, step_.wordCount, &nativeResult) != T2K_OK) {
      return Fail("the native driver refused the call");
    }
    if (imageResult != nativeResult) {
      char text[80];
      std::snprintf(text, sizeof text, "results differ: native %08X, image %08X", nativeResult,
                    imageResult);
      return Fail(text);
    }
    return Compare();
  }

  // Marks the paragraph of every control block of the chain as it stands.
  void NoteHeaders(const std::uint8_t* memory) {
    for (std::uint32_t segment = kArenaFirst; segment < kArenaEnd;) {
      const std::uint8_t* h = memory + segment * 16;
      if (h[0] != 'M' && h[0] != 'Z') return;
      headers_[segment] = 1;
      if (h[0] == 'Z') return;
      segment += WordAt(h + 3) + 1u;
    }
  }

  // The arena from the end of the image block on: each allocated block as "segment/owner/size",
  // each run of free paragraphs as "segment/free/paragraphs", whatever control blocks split it.
  std::string Layout(const std::uint8_t* memory) const {
    const std::uint32_t from = imageEnd_ >> 4;
    std::string out;
    std::uint32_t freeStart = 0, freeEnd = 0;
    auto flush = [&] {
      if (freeEnd > freeStart) {
        out += std::to_string(freeStart) + "/free/" + std::to_string(freeEnd - freeStart) + " ";
      }
      freeStart = freeEnd = 0;
    };
    for (std::uint32_t segment = kArenaFirst; segment < kArenaEnd;) {
      const std::uint8_t* h = memory + segment * 16;
      if (h[0] != 'M' && h[0] != 'Z') return out + "broken";
      const std::uint32_t end = segment + 1 + WordAt(h + 3);
      if (end > from) {
        const std::uint32_t start = std::max(segment, from);
        if (WordAt(h + 1) == 0) {
          if (freeEnd != start) {
            flush();
            freeStart = start;
          }
          freeEnd = end;
        } else {
          flush();
          out += std::to_string(segment) + "/" + std::to_string(WordAt(h + 1)) + "/" +
                 std::to_string(WordAt(h + 3)) + " ";
        }
      }
      if (h[0] == 'Z') break;
      segment = end;
    }
    flush();
    return out;
  }

  // Whether linear address `at` lies outside the arena or inside the body of a block that is
  // allocated now: where a cell the host names cannot land on a control block.
  static bool InsideBlock(const std::uint8_t* memory, std::uint32_t at) {
    if (at < std::uint32_t{kArenaFirst} << 4 || at >= std::uint32_t{kArenaEnd} << 4) return true;
    for (std::uint32_t segment = kArenaFirst; segment < kArenaEnd;) {
      const std::uint8_t* h = memory + segment * 16;
      if (h[0] != 'M' && h[0] != 'Z') return false;
      const std::uint32_t body = (segment + 1) * 16;
      const std::uint32_t end = body + WordAt(h + 3) * 16u;
      if (at < body) return false;
      if (at < end) return WordAt(h + 1) != 0;
      if (h[0] == 'Z') return false;
      segment += WordAt(h + 3) + 1u;
    }
    return false;
  }

  // Whether some offset of `segment` lands in the image block (with the 20-bit wrap).
  bool ReachesImage(std::uint16_t segment) const {
    const std::uint32_t begin = std::uint32_t{segment} << 4;
    const std::uint32_t end = begin + 0x10000;
    auto overlaps = [&](std::uint32_t from, std::uint32_t to) {
      return from < imageEnd_ && imageBegin_ < to;
    };
    return overlaps(begin, end) ||
           (end > kMemorySize && overlaps(0, end - kMemorySize));
  }

  bool CallWrongCount() {
    const std::uint8_t slot = in_.Byte();
    Begin("refused call of slot", slot);
    step_.wordCount = in_.Byte() % 16;
    const int words = t2k_slot_words(slot);
    if (words >= 0 && step_.wordCount == static_cast<unsigned>(words)) ++step_.wordCount;
    for (unsigned i = 0; i < step_.wordCount; ++i) step_.words[i] = in_.Word();
    const int expected = words < 0 ? T2K_BAD_OFFSET : T2K_BAD_WORD_COUNT;
    std::uint32_t result = 0xDEADBEEF;
    if (t2k_call(native_.drv, slot, step_.words, step_.wordCount, &result) != expected ||
        t2k_call(image_.drv, slot, step_.words, step_.wordCount, &result) != expected) {
      return Fail("the call was not refused as it should be");
    }
    if (result != 0xDEADBEEF) return Fail("a refused call gave a result");
    return Compare();
  }

  bool Handshake(std::uint8_t choice, std::uint16_t word) {
    const std::uint16_t magic = choice == 0 ? 0xA55A : choice == 1 ? 0xA55B : word;
    Begin("handshake with magic", magic);
    const std::uint16_t words[2] = {kHandshakeSegment, kHandshakeOffset};
    std::uint32_t results[2] = {};
    Side* sides[2] = {&native_, &image_};
    for (int i = 0; i < 2; ++i) {
      std::uint8_t* block = sides[i]->Memory() + (kHandshakeSegment << 4) + kHandshakeOffset;
      block[6] = static_cast<std::uint8_t>(magic);
      block[7] = static_cast<std::uint8_t>(magic >> 8);
      if (t2k_far_call(sides[i]->drv, 0, words, 2, &results[i]) != T2K_OK) {
        return Fail((std::string("handshake refused: ") + t2k_last_error(sides[i]->drv)).c_str());
      }
    }
    KeepNativeBlock();
    for (std::uint32_t at = 0; at < 10; ++at) cells_.push_back(kHostStart + kHandshakeOffset + at);
    // Each keeps its own image's paragraphs; the rest of the record must agree.
    if ((results[0] == 0) != (results[1] == 0)) return Fail("the handshakes' results differ");
    return Compare();
  }

  // A handshake that resizes shrinks the native image block to its layout's paragraphs and leaves
  // a free block before the filler, which the image side does not have: the block is given its
  // size back, as if DOS had refused the resize, so that both arenas go on alike.
  void KeepNativeBlock() {
    std::uint8_t* h = native_.Memory() + imageBegin_;
    const std::uint32_t size = WordAt(h + 3);
    if (size >= nativeParagraphs_) return;
    const std::uint8_t* next = h + 16 + size * 16;
    if (WordAt(next + 1) != 0 || size + 1 + WordAt(next + 3) != nativeParagraphs_) return;
    h[3] = static_cast<std::uint8_t>(nativeParagraphs_);
    h[4] = static_cast<std::uint8_t>(nativeParagraphs_ >> 8);
  }

  bool HostAllocate(std::uint16_t paragraphs) {
    if (hostBlocks_.size() >= kMaxHostBlocks) return true;
    Begin("host allocates paragraphs", paragraphs);
    std::uint16_t segments[2] = {};
    std::uint16_t largest[2] = {};
    const int native = t2k_dos_alloc(native_.pc, paragraphs, &segments[0], &largest[0]);
    const int image = t2k_dos_alloc(image_.pc, paragraphs, &segments[1], &largest[1]);
    if (native != image || segments[0] != segments[1] || largest[0] != largest[1]) {
      return Fail("the two arenas answer differently");
    }
    if (native == 0) hostBlocks_.push_back(segments[0]);
    return Compare();
  }

  bool HostFree(std::uint8_t index) {
    if (hostBlocks_.empty()) return true;
    const auto block = hostBlocks_.begin() + index % hostBlocks_.size();
    Begin("host frees its block at segment", *block);
    if (t2k_dos_free(native_.pc, *block) != t2k_dos_free(image_.pc, *block)) {
      return Fail("the two arenas answer differently");
    }
    hostBlocks_.erase(block);
    return Compare();
  }

  void HostWrite(std::uint32_t linear, std::span<const std::uint8_t> bytes) {
    for (Side* side : {&native_, &image_}) {
      for (std::size_t i = 0; i < bytes.size(); ++i)
        side->Memory()[(linear + i) & (kMemorySize - 1)] = bytes[i];
    }
    for (std::size_t i = 0; i < bytes.size(); ++i)
      pristine_[(linear + i) & (kMemorySize - 1)] = bytes[i];
  }

  // Both PCs alike but for the image block; the states and consoles alike.
  bool Compare() {
    const std::uint8_t* a = native_.Memory();
    const std::uint8_t* b = image_.Memory();
    NoteHeaders(a);
    NoteHeaders(b);
    // Byte for byte but for the control blocks: the native side's filler block ends a run of
    // free blocks where the image side has none, so DOS merges free blocks in other places.
    for (const auto& [begin, end] : {std::pair{0u, imageBegin_}, std::pair{imageEnd_, kMemorySize}}) {
      if (std::memcmp(a + begin, b + begin, end - begin) == 0) continue;
      for (std::uint32_t at = begin; at < end; ++at) {
        if (a[at] == b[at] || headers_[at >> 4] != 0) continue;
        char text[96];
        std::snprintf(text, sizeof text, "byte %05X differs: native %02X, image %02X", at, a[at],
                      b[at]);
        return Fail(text);
      }
    }
    // The same blocks behind the image block, free ones taken together.
    if (Layout(a) != Layout(b)) {
      return Fail(("the arenas differ: native " + Chain(a) + ", image " + Chain(b)).c_str());
    }
    if (native_.State() != image_.State()) {
      return Fail(("the states differ: native " + native_.State() + ", image " + image_.State())
                      .c_str());
    }
    if (std::strcmp(t2k_pc_console(native_.pc), t2k_pc_console(image_.pc)) != 0) {
      return Fail("the consoles differ");
    }
    return true;
  }

  // The image was stopped part way through a call: whatever that left, unloading must give back
  // every block the driver held.
  bool CutShort() {
    cutShort_ = true;
    Begin("unload after the call cut short", step_.count);
    return UnloadCheck();
  }

  // Outside the arena, the frame buffer, the host's data block and the cells it named, memory is
  // as it was after loading; then the host frees its blocks, both drivers unload and every block
  // is free.
  void FinalCheck() {
    Begin("end of session after step", step_.count);
    std::vector<std::uint8_t> allowed(kMemorySize, 0);
    std::memset(allowed.data() + (kArenaFirst << 4), 1, (kArenaEnd - kArenaFirst) << 4);
    std::memset(allowed.data() + kFrameBufferLinear, 1, kFrameBufferSize);
    std::memset(allowed.data() + kHostStart, 1, kHostEnd - kHostStart);
    for (const std::uint32_t at : cells_) allowed[at] = 1;
    const std::uint8_t* memory = native_.Memory();
    const std::size_t at = FirstChange(memory, pristine_.data(), allowed.data(), kMemorySize);
    if (at != kMemorySize) {
      char text[96];
      std::snprintf(text, sizeof text, "byte %05zX (%04zX:%04zX) changed from %02X to %02X", at,
                    at >> 4, at & 15, pristine_[at], memory[at]);
      Fail(text);
      return;
    }
    UnloadCheck();
  }

  bool UnloadCheck() {
    // A cell the host aimed at a control block or free memory may have broken the chain or
    // claimed a block: that is the host's doing.
    if (cellsOnChain_) return true;
    for (const std::uint16_t block : hostBlocks_) {
      t2k_dos_free(native_.pc, block);
      t2k_dos_free(image_.pc, block);
    }
    hostBlocks_.clear();
    native_.Unload();
    image_.Unload();
    t2k_dos_free(native_.pc, filler_);
    for (const Side* side : {&native_, &image_}) {
      if (!AllFree(side->Memory())) {
        return Fail(("after unloading, the arena is " + Chain(side->Memory()) +
                     (side == &native_ ? " (native)" : " (image)"))
                        .c_str());
      }
    }
    return true;
  }

  void Begin(const char* kind, unsigned number) {
    if (std::getenv("T2K_FUZZ_TRACE") != nullptr && step_.count > 0) {
      std::fprintf(stderr, "step %u %s %u:", step_.count, step_.kind, step_.number);
      for (unsigned i = 0; i < step_.wordCount; ++i) std::fprintf(stderr, " %04X", step_.words[i]);
      std::fprintf(stderr, "\n");
    }
    step_.Begin(kind, number);
  }

  bool Fail(const char* what) {
    verdict_.ok = false;
    verdict_.failure = step_.Describe(what);
    return false;
  }

  Reader in_;
  Side native_;
  Side image_;
  std::uint16_t segment_ = 0;  // both images'
  std::uint16_t filler_ = 0;   // the native side's block that evens the arenas out
  std::uint16_t nativeParagraphs_ = 0;  // the native image block's, as loaded
  std::uint32_t imageBegin_ = 0, imageEnd_ = 0;  // the image block with its header, linear
  std::vector<std::uint8_t> pristine_;          // the native PC after loading, host writes since
  std::vector<std::uint8_t> headers_ = std::vector<std::uint8_t>(0x10000);  // by paragraph
  std::vector<std::uint32_t> cells_;            // every byte the host let the driver write
  bool cellsOnChain_ = false;  // a cell lay where a control block is or may come
  std::vector<std::uint16_t> hostBlocks_;
  std::uint64_t budget_ = 0;  // for the next slot call; 0 for the usual
  bool cutShort_ = false;
  Verdict verdict_;

  StepLog step_;  // the step under way, for the failure message
};

}  // namespace

Verdict RunInput(std::span<const std::uint8_t> input) { return Session(input).Run(); }

}  // namespace t2k::fuzz
