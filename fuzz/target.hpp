// What every fuzz target shares: the verdict on one input, the one function each target defines,
// and the reader its input is decoded with. Each target's RunInput is linked both into its
// libFuzzer binary (fuzzer_main.cpp) and into its corpus replay (replay_main.cpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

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

// The first index at which `now` differs from `before` where `allowed` is 0, or `size` when
// there is none. Whole pages are compared first: the memory is large and most of it unchanged.
inline std::size_t FirstChange(const std::uint8_t* now, const std::uint8_t* before,
                               const std::uint8_t* allowed, std::size_t size) {
  constexpr std::size_t kPage = 4096;
  for (std::size_t page = 0; page < size; page += kPage) {
    const std::size_t n = std::min(kPage, size - page);
    if (std::memcmp(now + page, before + page, n) == 0) continue;
    for (std::size_t at = page; at < page + n; ++at) {
      if (allowed[at] == 0 && now[at] != before[at]) return at;
    }
  }
  return size;
}

// 1 MiB whose bytes vary with the address, so that a stray write, even of zeros or of bytes
// copied from elsewhere, shows as a change.
inline const std::vector<std::uint8_t>& PatternMemory() {
  static const std::vector<std::uint8_t> pattern = [] {
    std::vector<std::uint8_t> bytes(0x100000);
    for (std::uint32_t at = 0; at < bytes.size(); ++at)
      bytes[at] = static_cast<std::uint8_t>((at * 0x9E3779B1u) >> 24);
    return bytes;
  }();
  return pattern;
}

}  // namespace t2k::fuzz
