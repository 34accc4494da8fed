// Stroke text through the dispatch table: a full string of 255 characters at a readable size,
// and the same string at a scale whose strokes run far off the screen.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "bench_session.hpp"

namespace t2k {
namespace {

constexpr std::uint16_t kText = 0x1000;
constexpr unsigned kDrawCountedStrokeText = 39;

void BM_DrawCountedStrokeText(benchmark::State& state) {
  Bench b(1);
  std::uint8_t* text = b.pc.Memory() + kHost * 16u + kText;
  text[0] = 255;
  for (int k = 1; k <= 255; ++k) text[k] = static_cast<std::uint8_t>(0x21 + k % 94);
  const auto size = static_cast<std::uint16_t>(state.range(0));
  const std::array<std::uint16_t, 5> call{kHost, kText, 0, 200, size};
  for (auto _ : state) CallSlot(b.driver, kDrawCountedStrokeText, call, nullptr);
  state.SetItemsProcessed(state.iterations() * 255);
}
BENCHMARK(BM_DrawCountedStrokeText)->Arg(2)->Arg(32767);

}  // namespace
}  // namespace t2k
