// Host calls through the dispatch table, as a host makes them: lines, rectangles, the zoom table.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench_session.hpp"

namespace t2k {
namespace {

// Lines of every direction class across the whole screen.
void BM_DrawLine(benchmark::State& state) {
  Bench b;
  if (state.range(0) != 0) b.Call(46, {});  // XOR
  std::uint32_t pixels = 0;
  for (auto _ : state) {
    for (std::uint16_t i = 0; i < 400; i += 8) {
      const std::array<std::uint16_t, 4> sloped{0, i, 639, static_cast<std::uint16_t>(399 - i)};
      CallSlot(b.driver, 28, sloped, nullptr);
      pixels += 640;
    }
  }
  state.counters["pixels/s"] = benchmark::Counter(pixels, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawLine)->Arg(0)->Arg(1);

void BM_DrawRow(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    for (std::uint16_t y = 0; y < 400; ++y) {
      const std::array<std::uint16_t, 4> row{3, y, 636, y};
      CallSlot(b.driver, 28, row, nullptr);
    }
  }
  state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(BM_DrawRow);

void BM_FillRectScreen(benchmark::State& state) {
  Bench b;
  const std::array<std::uint16_t, 4> screen{0, 0, 639, 399};
  for (auto _ : state) CallSlot(b.driver, 44, screen, nullptr);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFrameBufferSize));
}
BENCHMARK(BM_FillRectScreen);

void BM_DrawLineZoomed(benchmark::State& state) {
  Bench b;
  b.Call(10, {4});                 // SetZoom 4
  b.Call(11, {0, 0, 2559, 1599});  // the window the screen holds at zoom 4
  for (auto _ : state) {
    for (std::uint16_t i = 0; i < 1600; i += 32) {
      const std::array<std::uint16_t, 4> sloped{0, i, 2559, static_cast<std::uint16_t>(1599 - i)};
      CallSlot(b.driver, 28, sloped, nullptr);
    }
  }
}
BENCHMARK(BM_DrawLineZoomed);

// Grids whose dots mostly share pixels or fall off the screen cost no more than the dots drawn:
// at zoom 50, spacing 1 over the largest window is 31,951 x 19,951 dots on one pixel.
void BM_DrawGridOnePixel(benchmark::State& state) {
  Bench b;
  b.Call(1, {});  // reopen with a table for zoom 50
  b.Call(0, {kHost, 0, 50, kHost, 2});
  b.Call(10, {50});
  b.Call(11, {0, 0, 31950, 19950});
  for (auto _ : state) b.Call(25, {1});
}
BENCHMARK(BM_DrawGridOnePixel);

void BM_DrawGridOffScreen(benchmark::State& state) {
  Bench b;
  b.Call(11, {0, 0, 30000, 20000});  // 7,501 x 5,001 dots, 160 x 100 of them on the screen
  for (auto _ : state) b.Call(25, {4});
}
BENCHMARK(BM_DrawGridOffScreen);

void BM_SetZoomRebuild(benchmark::State& state) {
  Bench b;
  std::uint16_t divisor = 2;
  for (auto _ : state) {
    b.Call(10, {divisor});
    divisor = divisor == 2 ? 3 : 2;
  }
}
BENCHMARK(BM_SetZoomRebuild);

}  // namespace
}  // namespace t2k
