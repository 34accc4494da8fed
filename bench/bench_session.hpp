// A simulated PC with the driver loaded, the display open and the whole screen as the clip
// window: what the host-call benchmarks start from.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "t2kdrv/driver.hpp"
#include "t2kdrv/simulated_pc.hpp"

namespace t2k {

inline constexpr std::uint16_t kHost = 0xB000;  // the host's data, above the DOS arena

struct Bench {
  explicit Bench(std::uint16_t maxZoom = 8) : pc(*SimulatedPc::Make()) {
    LoadDriver(pc, driver);
    Call(0, {kHost, 0, maxZoom, kHost, 2});  // OpenDisplay
    Call(11, {0, 0, 639, 399});              // SetClipWindow
  }
  void Call(unsigned slot, std::initializer_list<std::uint16_t> words) {
    CallSlot(driver, slot, std::vector<std::uint16_t>(words), nullptr);
  }
  SimulatedPc pc;
  Driver driver;
};

}  // namespace t2k
