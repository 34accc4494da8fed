// Ovals and tracks at the largest sizes a host can pass: the work is bounded by the radius or the
// width, and nearly all of it is clipped away.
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

}  // namespace
}  // namespace t2k
