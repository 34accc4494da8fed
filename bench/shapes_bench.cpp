// Ovals and tracks at the largest sizes a host can pass: the work is bounded by the radius or the
// width, and nearly all of it is clipped away.
#include <benchmark/benchmark.h>

#include <vector>

#include "t2kdrv/driver.hpp"
#include "t2kdrv/simulated_pc.hpp"

namespace t2k {
namespace {

constexpr std::uint16_t kHost = 0xB000;

struct Bench {
  Bench() : pc(*SimulatedPc::Make()) {
    LoadDriver(pc, driver);
    Call(0, {kHost, 0, 8, kHost, 2});  // OpenDisplay
    Call(11, {0, 0, 639, 399});        // SetClipWindow
  }
  void Call(unsigned slot, std::initializer_list<std::uint16_t> words) {
    CallSlot(driver, slot, std::vector<std::uint16_t>(words), nullptr);
  }
  SimulatedPc pc;
  Driver driver;
};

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
