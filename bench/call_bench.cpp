// The call path alone: how long a host call takes to reach a slot's body and come back.
#include <benchmark/benchmark.h>

#include <array>

#include "bench_session.hpp"
#include "t2kdrv/t2kdrv.h"

namespace t2k {
namespace {

// Slot 18 has no body: the cost is the C API's check, the table look-up and the return.
void BM_CallReservedThroughCApi(benchmark::State& state) {
  t2k_pc* pc = t2k_pc_new(0, 0);
  t2k_driver* drv = t2k_load(pc);
  const std::array<std::uint16_t, 3> words{1, 2, 3};
  std::uint32_t result = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t2k_call(drv, 18, words.data(), words.size(), &result));
  }
  t2k_unload(drv);
  t2k_pc_free(pc);
}
BENCHMARK(BM_CallReservedThroughCApi);

// A small body behind the argument unpacking: two signed words, then a store.
void BM_CallMoveTo(benchmark::State& state) {
  Bench b;
  const std::array<std::uint16_t, 2> words{100, 200};
  for (auto _ : state) benchmark::DoNotOptimize(CallSlot(b.driver, 30, words, nullptr));
}
BENCHMARK(BM_CallMoveTo);

// Two far pointers to cells the slot writes.
void BM_CallGetScreenLimits(benchmark::State& state) {
  Bench b;
  const std::array<std::uint16_t, 4> words{kHost, 0x10, kHost, 0x12};
  for (auto _ : state) benchmark::DoNotOptimize(CallSlot(b.driver, 6, words, nullptr));
}
BENCHMARK(BM_CallGetScreenLimits);

}  // namespace
}  // namespace t2k
