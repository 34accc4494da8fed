// A SimulatedPc with the driver loaded, driven through the C++ interface, for tests that look at
// the PC's service log and the DriverState directly.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "t2kdrv/driver.hpp"
#include "t2kdrv/simulated_pc.hpp"

namespace t2k::test {

struct PcSession {
  static constexpr std::uint16_t kHost = 0xB000;  // host data segment, above the arena

  explicit PcSession(std::uint16_t arenaFirst = SimulatedPc::kDefaultArenaFirst,
                     std::uint16_t arenaEnd = SimulatedPc::kDefaultArenaEnd)
      : pc(*SimulatedPc::Make(arenaFirst, arenaEnd)) {
    loaded = LoadDriver(pc, driver);
  }

  std::uint32_t Call(unsigned slot, std::initializer_list<int> words) {
    std::vector<std::uint16_t> w;
    for (int v : words) w.push_back(static_cast<std::uint16_t>(v));
    std::uint32_t result = 0xDEADBEEF;
    EXPECT_EQ(CallSlot(driver, slot, w, &result), CallStatus::Ok) << "slot " << slot;
    return result;
  }
  std::uint8_t* Host(std::uint16_t offset = 0) { return pc.Memory() + kHost * 16u + offset; }
  std::uint16_t HostWord(std::uint16_t offset) {
    return static_cast<std::uint16_t>(Host(offset)[0] | (Host(offset)[1] << 8));
  }
  // Open (slot 0) or OpenWorkspace (slot 2) with the work cell at host 0 and the status at 2.
  std::uint8_t Open(unsigned slot, int maxZoom) {
    Call(slot, {kHost, 0, maxZoom, kHost, 2});
    return *Host(2);
  }
  std::size_t Count(ServiceCall::Kind kind) const {
    std::size_t n = 0;
    for (const ServiceCall& c : pc.Log()) n += c.kind == kind;
    return n;
  }
  // How many blocks of the chain are taken.
  std::size_t TakenBlocks() const {
    const auto chain = pc.Chain();
    std::size_t n = 0;
    for (const ArenaBlock& b : chain.value()) n += b.owner != 0;
    return n;
  }

  SimulatedPc pc;
  Driver driver;
  bool loaded = false;
};

}  // namespace t2k::test
