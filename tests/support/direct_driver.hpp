// A simulated PC with the driver image loaded, for tests that call the core's operations and
// primitives directly rather than through the slots.
#pragma once

#include <cstdint>
#include <optional>

#include "t2kdrv/driver.hpp"
#include "t2kdrv/simulated_pc.hpp"

namespace t2k::test {

class DirectDriver {
 public:
  DirectDriver();
  ~DirectDriver();
  DirectDriver(const DirectDriver&) = delete;
  DirectDriver& operator=(const DirectDriver&) = delete;

  Driver& driver() { return driver_; }
  DriverState& state() { return driver_.state; }
  std::uint8_t* memory() { return pc_->Memory(); }
  std::uint8_t* frame() { return driver_.FrameBuffer().data(); }
  void SetMode(CombineOp op) { driver_.state.combineOp = op; }

  // Fills the frame buffer with a repeatable pattern of set and clear pixels, so that a test sees
  // both what a primitive draws and what it must leave alone.
  void Scribble(std::uint32_t seed);

 private:
  std::optional<SimulatedPc> pc_;
  Driver driver_;
};

}  // namespace t2k::test
