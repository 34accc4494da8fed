// The real-mode image on the emulated CPU: time per call, and the instructions the CPU ran for it
// (the "instructions" counter), for one call of each kind.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "t2kdrv/t2kdrv.h"

namespace {

constexpr std::uint16_t kHost = 0xB000;

struct ImageBench {
  ImageBench() : pc(t2k_pc_new(0, 0)) {
    if (t2k_load_image(pc, nullptr, &drv) != 0) return;
    std::uint8_t* host = t2k_pc_memory(pc) + kHost * 16u;
    host[0x106] = 0x5A;  // the handshake block at kHost:0100, hostMagic A55Ah
    host[0x107] = 0xA5;
    const std::uint16_t block[2] = {kHost, 0x100};
    t2k_far_call(drv, 0, block, 2, nullptr);
    Call(0, {kHost, 0, 1, kHost, 2});  // OpenDisplay
    Call(11, {0, 0, 639, 399});        // SetClipWindow
    std::memcpy(host + 0x200,
                "\x0A"
                "Hello, DOS",
                11);
    for (int i = 0; i < 128; ++i) host[0x300 + i] = static_cast<std::uint8_t>(i * 37);
  }
  ~ImageBench() {
    t2k_unload(drv);
    t2k_pc_free(pc);
  }
  void Call(unsigned slot, std::vector<std::uint16_t> words) {
    t2k_call(drv, slot, words.data(), words.size(), nullptr);
  }
  t2k_pc* pc;
  t2k_driver* drv = nullptr;
};

void Run(benchmark::State& state, unsigned slot, std::vector<std::uint16_t> words) {
  ImageBench b;
  if (b.drv == nullptr) {
    state.SkipWithError(t2k_load_error());
    return;
  }
  // Each call starts from the same CurrentPosition, so relative calls draw the same each time.
  for (auto _ : state) {
    b.Call(30, {0, 0});  // MoveTo
    b.Call(slot, words);
  }
  state.counters["instructions"] = static_cast<double>(t2k_last_instructions(b.drv));
}

void BM_ImageLine(benchmark::State& s) { Run(s, 28, {10, 20, 600, 310}); }          // DrawLine
void BM_ImageFullScreenFill(benchmark::State& s) { Run(s, 44, {0, 0, 639, 399}); }  // FillRect
void BM_ImageTenCharacters(benchmark::State& s) { Run(s, 37, {kHost, 0x200, 100, 100}); }
void BM_ImageDisc(benchmark::State& s) { Run(s, 21, {320, 200, 50, 50, 1}); }  // filled DrawOval
void BM_ImageBitmap32(benchmark::State& s) {  // 32 x 32 pixels, 4 bytes a row, no transform
  Run(s, 32, {kHost, 0x300, 32, 4, 100, 100, 31, 31, 0});
}
BENCHMARK(BM_ImageLine);
BENCHMARK(BM_ImageFullScreenFill);
BENCHMARK(BM_ImageTenCharacters);
BENCHMARK(BM_ImageDisc);
BENCHMARK(BM_ImageBitmap32);

}  // namespace
