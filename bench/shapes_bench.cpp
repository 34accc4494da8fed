// Ovals, tracks and arcs at the largest sizes a host can pass: the work is bounded by the radius or
// the width, and nearly all of it is clipped away.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_session.hpp"

namespace t2k {
namespace {

void BM_DrawOvalLargest(benchmark::State& state) {
  Bench b;
  const auto fill = static_cast<std::uint16_t>(state.range(0));
  for (auto _ : state) b.Call(21, {0, 0, 32767, 32767, fill});  // the box just fits in 16 bits
}
BENCHMARK(BM_DrawOvalLargest)->Arg(0)->Arg(1);

void BM_DrawTrackWidest(benchmark::State& state) {
  Bench b;
  const auto y2 = static_cast<std::uint16_t>(state.range(0));  // 200: 45 degrees; 150: general
  for (auto _ : state) b.Call(41, {100, 100, 200, y2, 32767, 2});
}
BENCHMARK(BM_DrawTrackWidest)->Arg(200)->Arg(150);

// Rings of outer radius near 32767 round (0, 0), right half: the arcs are walked over the table's
// 400 rows only. Arg 0: a band of 767 units from straight up to straight down, off the screen;
// arg 1: a band from radius 1, between two steep rays, that fills the screen (the radial edges
// take about 30,000 points each).
void BM_DrawArcLargest(benchmark::State& state) {
  Bench b;
  if (state.range(0) == 0) {
    for (auto _ : state) b.Call(17, {0, 0, 0, 0xFF9C, 0, 100, 32000, 767});
  } else {
    for (auto _ : state) b.Call(17, {0, 0, 100, 0x8AD0, 1, 30000, 1, 32765});
  }
}
BENCHMARK(BM_DrawArcLargest)->Arg(0)->Arg(1);

}  // namespace
}  // namespace t2k
