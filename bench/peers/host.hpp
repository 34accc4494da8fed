// The driver as the benchmarks' host drives it: one PC, the driver loaded and the display open
// with a zoom table for divisors up to kMaxZoom, every call through t2k_call.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "t2kdrv/t2kdrv.h"

namespace peers {

constexpr std::uint16_t kHost = 0xB000;        // the host's data segment, above the DOS arena
constexpr std::uint16_t kTextOffset = 0x0000;  // the counted string
constexpr std::uint16_t kBitmapOffset = 0x0200;
constexpr std::uint16_t kWorkSegmentOut = 0x0F00;  // OpenDisplay's results
constexpr std::uint16_t kStatusOut = 0x0F02;
constexpr std::uint16_t kMaxZoom = 4;

// Slots.
enum : unsigned {
  kOpenDisplay = 0,
  kCloseDisplay = 1,
  kSetZoom = 10,
  kSetClipWindow = 11,
  kDrawArc = 17,
  kReserved = 18,
  kDrawOval = 21,
  kDrawLine = 28,
  kMoveTo = 30,
  kDrawBitmap = 32,
  kDrawCountedText = 37,
  kDrawTrack = 41,
  kClearRect = 43,
  kFillRect = 44,
  kInvertRect = 45,
  kSetXorMode = 46,
  kSetOrMode = 47,
};

inline std::uint16_t U(int v) { return static_cast<std::uint16_t>(v); }

struct Host {
  Host() {
    pc = t2k_pc_new(0, 0);
    drv = t2k_load(pc);
    if (pc == nullptr || drv == nullptr) {
      std::fprintf(stderr, "t2k_peers: cannot make the PC or load the driver\n");
      std::exit(1);
    }
    Open();
  }
  ~Host() {
    t2k_unload(drv);
    t2k_pc_free(pc);
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // OpenDisplay (zoom 1, OR) and the whole screen as the clip window.
  void Open() {
    Call(kOpenDisplay, {kHost, kWorkSegmentOut, kMaxZoom, kHost, kStatusOut});
    Call(kSetClipWindow, {0, 0, 639, 399});
  }
  void Call(unsigned slot, std::initializer_list<std::uint16_t> words) {
    std::array<std::uint16_t, 12> w{};
    std::copy(words.begin(), words.end(), w.begin());
    t2k_call(drv, slot, w.data(), words.size(), nullptr);
  }
  template <std::size_t N>
  void Call(unsigned slot, const std::array<std::uint16_t, N>& words) {
    static_assert(N <= 12);
    std::array<std::uint16_t, 12> w{};
    std::copy(words.begin(), words.end(), w.begin());
    t2k_call(drv, slot, w.data(), N, nullptr);
  }
  std::uint8_t* Memory() { return t2k_pc_memory(pc); }
  std::uint8_t* Frame() { return Memory() + 0xE0000; }
  std::uint8_t* HostBytes(std::uint16_t offset) {
    return Memory() + (std::size_t{kHost} << 4) + offset;
  }

  t2k_pc* pc = nullptr;
  t2k_driver* drv = nullptr;
};

}  // namespace peers
