// The raster primitives called directly, without clipping, mapping or dispatch: the floor that the
// host calls in drawing_bench.cpp are measured against.
#include <benchmark/benchmark.h>

#include "raster/raster.hpp"
#include "t2kdrv/driver.hpp"
#include "t2kdrv/simulated_pc.hpp"
#include "text/bitmap_text.hpp"

namespace t2k {
namespace {

struct Raster {
  Raster() : pc(*SimulatedPc::Make()) { LoadDriver(pc, driver); }
  SimulatedPc pc;
  Driver driver;
};

// The same 50 sloped lines as BM_DrawLine.
void BM_RasterLine(benchmark::State& state) {
  Raster r;
  if (state.range(0) != 0) r.driver.state.combineOp = CombineOp::Xor;
  for (auto _ : state) {
    for (std::int16_t i = 0; i < 400; i += 8) {
      RasterLine(r.driver, 0, i, 639, static_cast<std::int16_t>(399 - i));
    }
  }
}
BENCHMARK(BM_RasterLine)->Arg(0)->Arg(1);

void BM_RasterRow(benchmark::State& state) {
  Raster r;
  for (auto _ : state) {
    for (std::int16_t y = 0; y < 400; ++y) RasterLine(r.driver, 3, y, 636, y);
  }
}
BENCHMARK(BM_RasterRow);

void BM_RasterFillBoxScreen(benchmark::State& state) {
  Raster r;
  for (auto _ : state) RasterFillBox(r.driver, 0, 0, 639, 399);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFrameBufferSize));
}
BENCHMARK(BM_RasterFillBoxScreen);

void BM_RasterGlyph(benchmark::State& state) {
  Raster r;
  const auto x = static_cast<std::int16_t>(state.range(0));
  for (auto _ : state) {
    for (std::int16_t y = 7; y < 400; y += 8) DrawFontCell(r.driver, 'A', x, y);
  }
}
BENCHMARK(BM_RasterGlyph)->Arg(16)->Arg(13);

}  // namespace
}  // namespace t2k
