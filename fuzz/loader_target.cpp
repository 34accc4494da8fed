// The image loader on mutated driver files: each input is the whole file t2k_load_image reads
// (the seeds are the real T2KHIRES.DRV). A file it refuses gives one of the load errors with a
// reason and leaves the PC exactly as it was; a file it takes lies in one new block of the arena,
// nothing outside that block changed, and a short host session then runs on it with a small
// instruction budget: every call comes back (done, refused or faulted), the state and the stack
// reading stay answerable whatever the code did to its own block, and unloading gives the block
// back.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "t2kdrv/t2kdrv.h"
#include "target.hpp"

namespace t2k::fuzz {
namespace {

constexpr std::uint32_t kMemory = 0x100000;
constexpr std::uint16_t kArenaFirst = 0x0800;
constexpr std::uint16_t kArenaEnd = 0xA000;
constexpr std::uint16_t kHost = 0xB000;           // the host's cells and its handshake block
constexpr std::uint64_t kBudget = 50'000;  // per call: four times what the real image's largest needs
constexpr std::size_t kMostStack = 0x10000;        // a stack reading past one segment is wrong

std::uint16_t WordAt(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

Verdict Failed(std::string what) {
  Verdict verdict;
  verdict.ok = false;
  verdict.failure = std::move(what);
  return verdict;
}

// The file the loader reads: one memory file, rewritten for every input.
const std::string& FilePath(std::span<const std::uint8_t> contents) {
  static const int fd = memfd_create("t2k-image", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (ftruncate(fd, 0) != 0 ||
      pwrite(fd, contents.data(), contents.size(), 0) != static_cast<ssize_t>(contents.size())) {
    std::perror("loader fuzz target: the memory file");
    std::abort();
  }
  return path;
}

std::string State(const t2k_driver* drv) {
  std::string s(t2k_state_json(drv, nullptr, 0), '\0');
  t2k_state_json(drv, s.data(), s.size() + 1);
  return s;
}

// The arena block whose body starts at `segment`, if the chain leads to it: its owner, else -1.
int OwnerOf(const std::uint8_t* memory, std::uint16_t segment) {
  for (std::uint32_t header = kArenaFirst; header < kArenaEnd;) {
    const std::uint8_t* h = memory + header * 16;
    if (h[0] != 'M' && h[0] != 'Z') return -1;
    if (header + 1 == segment) return WordAt(h + 1);
    if (h[0] == 'Z') return -1;
    header += WordAt(h + 3) + 1u;
  }
  return -1;
}

struct Pc {
  t2k_pc* pc = t2k_pc_new(0, 0);
  ~Pc() { t2k_pc_free(pc); }
  std::uint8_t* Memory() const { return t2k_pc_memory(pc); }
};

}  // namespace

Verdict RunInput(std::span<const std::uint8_t> input) {
  const std::string& path = FilePath(input);
  Pc pc;
  const std::vector<std::uint8_t> before(pc.Memory(), pc.Memory() + kMemory);
  t2k_driver* drv = nullptr;
  const int status = t2k_load_image(pc.pc, path.c_str(), &drv);
  if (status != 0) {
    if (drv != nullptr) return Failed("a refused image gave a driver");
    if (status != T2K_IMAGE_MISSING && status != T2K_IMAGE_MALFORMED &&
        status != T2K_IMAGE_TOO_LARGE && status != T2K_IMAGE_NOT_A_FILE &&
        status != T2K_IMAGE_UNREADABLE) {
      return Failed("the load gave " + std::to_string(status));
    }
    if (*t2k_load_error() == '\0') return Failed("a refused image without a reason");
    if (std::memcmp(before.data(), pc.Memory(), kMemory) != 0)
      return Failed(std::string("a refused image changed the PC: ") + t2k_load_error());
    return {};
  }
  if (drv == nullptr) return Failed("the load succeeded without a driver");

  // One new block holds the module; nothing else moved but the free block's header behind it.
  const std::uint16_t segment = t2k_image_segment(drv);
  if (segment <= kArenaFirst || segment >= kArenaEnd || OwnerOf(pc.Memory(), segment) <= 0) {
    t2k_unload(drv);
    return Failed("the image is not in a block of the arena");
  }
  const std::uint32_t blockEnd =
      (segment + std::uint32_t{WordAt(pc.Memory() + segment * 16u - 13)}) * 16u;
  for (std::uint32_t at = 0; at < kMemory; ++at) {
    const bool inBlock = at >= (segment - 1u) * 16u && at < blockEnd + 16;
    if (!inBlock && pc.Memory()[at] != before[at]) {
      t2k_unload(drv);
      return Failed("loading changed byte " + std::to_string(at) + " outside the image block");
    }
  }

  // A short session: handshake, open, window, a line, the limits into host cells, close.
  Verdict verdict;
  t2k_set_instruction_budget(drv, kBudget);
  std::uint8_t* memory = pc.Memory();
  memory[(kHost << 4) + 0xFFF6] = 0x5B;  // hostMagic A55Bh: resize the block, print the notice
  memory[(kHost << 4) + 0xFFF7] = 0xA5;
  struct Call {
    int slot;  // -1: the handshake
    std::vector<std::uint16_t> words;
  };
  const Call calls[] = {
      {-1, {kHost, 0xFFF0}},        {0, {kHost, 0x0000, 1, kHost, 0x0002}},
      {11, {0, 0, 639, 399}},       {28, {10, 20, 600, 380}},
      {6, {kHost, 0x0010, kHost, 0x0012}}, {9, {}},
      {1, {}},
  };
  for (const Call& call : calls) {
    std::uint32_t result = 0;
    const int code = call.slot < 0
                         ? t2k_far_call(drv, 0, call.words.data(), call.words.size(), &result)
                         : t2k_call(drv, static_cast<unsigned>(call.slot), call.words.data(),
                                    call.words.size(), &result);
    ++verdict.calls;
    if (code != T2K_OK && code != T2K_FAULT && code != T2K_BAD_OFFSET &&
        code != T2K_BAD_WORD_COUNT) {
      t2k_unload(drv);
      return Failed("slot " + std::to_string(call.slot) + " gave " + std::to_string(code));
    }
    if (code == T2K_FAULT && *t2k_last_error(drv) == '\0') {
      t2k_unload(drv);
      return Failed("slot " + std::to_string(call.slot) + " faulted without a reason");
    }
    const std::string state = State(drv);
    if (state.empty() || state.front() != '{') {
      t2k_unload(drv);
      return Failed("no state after slot " + std::to_string(call.slot) + ": " + state);
    }
    if (t2k_image_stack_used(drv) > kMostStack) {
      t2k_unload(drv);
      return Failed("a stack reading of " + std::to_string(t2k_image_stack_used(drv)) + " bytes");
    }
  }
  t2k_unload(drv);
  // The code may have written anywhere, the chain included; where the chain still leads to the
  // image's block, that block is free.
  if (OwnerOf(memory, segment) > 0) return Failed("the image block is still owned after unload");
  return verdict;
}

}  // namespace t2k::fuzz
