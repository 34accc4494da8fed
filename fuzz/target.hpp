// What every fuzz target shares: the verdict on one input, the one function each target defines,
// and the reader its input is decoded with. Each target's RunInput is linked both into its
// libFuzzer binary (fuzzer_main.cpp) and into its corpus replay (replay_main.cpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace t2k::fuzz {

struct Verdict {
  bool ok = true;
  std::string failure;  // what broke, after which step; empty when ok
  unsigned calls = 0;   // driver calls made
};

// Runs one input through the target's session and checks.
Verdict RunInput(std::span<const std::uint8_t> input);

// Reads an input front to back; past its end every value is 0.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
  bool Done() const { return at_ >= data_.size(); }
  std::uint8_t Byte() { return at_ < data_.size() ? data_[at_++] : 0; }
  std::uint16_t Word() {
    const std::uint8_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }
  std::span<const std::uint8_t> Bytes(std::size_t n) {
    n = std::min(n, data_.size() - std::min(at_, data_.size()));
    const auto bytes = data_.subspan(at_, n);
    at_ += n;
    return bytes;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t at_ = 0;
};

}  // namespace t2k::fuzz
