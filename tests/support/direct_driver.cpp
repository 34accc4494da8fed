/*
 * Keeps a driver loaded on a simulated PC for the object's lifetime.
 */
#include "support/direct_driver.hpp"

#include <gtest/gtest.h>

#include <random>

namespace t2k::test {

DirectDriver::DirectDriver() : pc_(SimulatedPc::Make()) {
  // A null pc_ short-circuits before it is dereferenced.
  if (!pc_ || !LoadDriver(*pc_, driver_)) ADD_FAILURE() << "no driver";
}

DirectDriver::~DirectDriver() {
  if (driver_.platform != nullptr) UnloadDriver(driver_);
}

void DirectDriver::Scribble(std::uint32_t seed) {
  // Equal seeds give equal bytes, since the standard fixes mt19937's sequence.
  std::mt19937 random(seed);
  for (std::uint8_t& byte : driver_.FrameBuffer()) byte = static_cast<std::uint8_t>(random());
}

}  // namespace t2k::test
