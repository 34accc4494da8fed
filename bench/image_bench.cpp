// The real-mode image on the emulated CPU: time per call, and the instructions the CPU ran for it
// (the "instructions" counter: every instruction the emulator steps, each repetition of a string
// instruction counted once), for one call of every drawing slot.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "t2kdrv/t2kdrv.h"

namespace {

// A real-mode segment, so the constructor turns it into a byte address by multiplying by 16: B000h
// becomes B0000h. The constants below are offsets inside it, spaced so that no item runs into the
// next.
constexpr std::uint16_t kHost = 0xB000;
constexpr std::uint16_t kCounted = 0x200;  // "\x0A" "Hello, DOS"
constexpr std::uint16_t kString = 0x210;   // "Hello, DOS" and a NUL
// 32 rows of 4 bytes, the shape both DrawBitmap cases pass.
constexpr std::uint16_t kBitmap = 0x300;   // 128 bytes
constexpr std::uint16_t kPoints = 0x400;   // an anchor and 31 offsets
constexpr std::uint16_t kRecord = 0x500;   // ReadRows' three words

// Each benchmark run builds its own PC, with the image loaded, the display open and the host data
// in place, so no case sees what another drew.
struct ImageBench {
  ImageBench() : pc(t2k_pc_new(0, 0)) {
    // On failure drv stays null and no host data is written; Run tests for that before making a
    // call.
    if (t2k_load_image(pc, nullptr, &drv) != 0) return;
    std::uint8_t* host = t2k_pc_memory(pc) + kHost * 16u;
    host[0x106] = 0x5A;  // the handshake block at kHost:0100, hostMagic A55Ah
    host[0x107] = 0xA5;
    // The block's far address goes segment first, like the pointers in the slot arguments. This
    // handshake comes before the first t2k_call.
    const std::uint16_t block[2] = {kHost, 0x100};
    t2k_far_call(drv, 0, block, 2, nullptr);
    Call(0, {kHost, 0, 1, kHost, 2});  // OpenDisplay
    Call(11, {0, 0, 639, 399});        // SetClipWindow
    // Eleven bytes are the count, 10, and ten characters, so the NUL stays behind. The copy below
    // also takes 11, but there the last one is the NUL.
    std::memcpy(host + kCounted,
                "\x0A"
                "Hello, DOS",
                11);
    std::memcpy(host + kString, "Hello, DOS", 11);
    for (int i = 0; i < 128; ++i) host[kBitmap + i] = static_cast<std::uint8_t>(i * 37);
    // Stores low byte first, as the 8086 reads words. A negative value keeps its two's complement:
    // -15 is FFF1h, stored as F1h, FFh.
    const auto word = [host](unsigned at, int v) {
      host[at] = static_cast<std::uint8_t>(v);
      host[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    word(kPoints, 320);
    word(kPoints + 2, 200);
    for (unsigned i = 1; i < 32; ++i) {
      // x runs from -15 to 15 and y from -8 to 8; i = 1 gives (-10, -4).
      word(kPoints + 4 * i, static_cast<int>(i % 7) * 5 - 15);
      word(kPoints + 4 * i + 2, static_cast<int>(i % 5) * 4 - 8);
    }
  }
  ~ImageBench() {
    t2k_unload(drv);
    t2k_pc_free(pc);
  }
  void Call(unsigned slot, const std::vector<std::uint16_t>& words) {
    t2k_call(drv, slot, words.data(), words.size(), nullptr);
  }
  t2k_pc* pc;
  t2k_driver* drv = nullptr;
};

// The before call sets up what the measured slot depends on. RestoreBlock replaces the default
// MoveTo with a SaveBlock, so that there is a block to restore.
struct Case {
  const char* name;
  unsigned slot;
  std::vector<std::uint16_t> words;
  unsigned beforeSlot = 30;  // MoveTo (0, 0): each call starts from the same CurrentPosition
  std::vector<std::uint16_t> beforeWords = {0, 0};
};

// Host words as the slot takes them: a negative coordinate is its 16-bit two's complement.
constexpr std::uint16_t W(int v) { return static_cast<std::uint16_t>(v); }

// The registered benchmarks keep references to these elements, so the vector must be static and
// stay unchanged.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"ShowDriverIdentity", 5, {}},
      {"DrawCursor/arrow", 13, {1, 320, 200}},
      {"DrawArc/r50_width9", 17, {320, 200, 400, 200, 320, 120, 50, 9}},
      {"DrawBoldLine", 19, {10, 20, 600, 310}},
      {"DrawBoldLineRel", 20, {590, 290}},
      {"DrawOval/disc_r50", 21, {320, 200, 50, 50, 1}},
      {"DrawOval/circle_r50", 21, {320, 200, 50, 50, 0}},
      {"DrawOvalRel/filled_50x30", 22, {320, 200, 50, 30, 1}},
      {"DrawDashedLine", 23, {10, 20, 600, 310}},
      {"DrawDashedLineRel", 24, {590, 290}},
      {"DrawGrid/16", 25, {16}},
      {"DrawGridOffset/16", 26, {16, 3, 5}},
      {"DrawPointList/32", 27, {32, kHost, kPoints}},
      {"DrawLine", 28, {10, 20, 600, 310}},
      {"DrawLineRel/steep", 29, {W(-120), 390}},
      {"DrawBitmap/32x32_unaligned", 32, {kHost, kBitmap, 32, 4, 100, 100, 31, 31, 0}},
      {"DrawBitmap/32x32_turned", 32, {kHost, kBitmap, 32, 4, 100, 100, 31, 31, 1}},
      {"DrawText/10", 33, {20, kHost, kString, 100, 100}},
      {"DrawTextRel/10", 34, {20, kHost, kString, 100, 100}},
      {"DrawStrokeText/10_size3", 35, {20, kHost, kString, 100, 100, 3}},
      {"DrawStrokeTextRel/10_size3", 36, {20, kHost, kString, 100, 100, 3}},
      {"DrawCountedText/10", 37, {kHost, kCounted, 100, 100}},
      {"DrawCountedTextRel/10", 38, {kHost, kCounted, 100, 100}},
      {"DrawCountedStrokeText/10_size3", 39, {kHost, kCounted, 100, 100, 3}},
      {"DrawCountedStrokeTextRel/10_size3", 40, {kHost, kCounted, 100, 100, 3}},
      {"DrawTrack/width9_round", 41, {100, 100, 500, 300, 9, 1}},
      {"DrawTrackRel/width9_square", 42, {400, 200, 9, 0}},
      {"ClearRect/full_screen", 43, {0, 0, 639, 399}},
      {"FillRect/full_screen", 44, {0, 0, 639, 399}},
      {"InvertRect/full_screen", 45, {0, 0, 639, 399}},
      {"SaveBlock/200x100", 49, {100, 100, 299, 199}},
      {"RestoreBlock/200x100", 50, {}, 49, {100, 100, 299, 199}},
      {"ReadRows/204", 51, {0, 204, kHost, kRecord}},
  };
  return cases;
}

void Run(benchmark::State& state, const Case& c) {
  ImageBench b;
  if (b.drv == nullptr) {
    state.SkipWithError(t2k_load_error());
    return;
  }
  for (auto _ : state) {
    // Inside the timed loop, so the reported time covers both calls. Without it the relative slots
    // would drift: DrawBitmap leaves CurrentPosition at its corner, and a second step of (100,
    // 100) would land at (200, 200).
    b.Call(c.beforeSlot, c.beforeWords);
    b.Call(c.slot, c.words);
  }
  // Read once after the loop, when the last call made was the measured slot; a plain counter is
  // not divided by the iterations.
  state.counters["instructions"] = static_cast<double>(t2k_last_instructions(b.drv));
}

// The initializer runs for its side effect, registering one benchmark per case during static
// initialization.
const bool kRegistered = [] {
  for (const Case& c : Cases()) {
    benchmark::RegisterBenchmark((std::string("BM_Image/") + c.name).c_str(),
                                 [&c](benchmark::State& s) { Run(s, c); });
  }
  return true;
}();

}  // namespace
