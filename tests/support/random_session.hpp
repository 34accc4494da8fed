// Random in-contract host sessions: every slot, every argument kind the driver takes, now and then
// any word at all, and far pointers wherever the host says its memory is. The image engine and the
// DOS host play the same sessions against the native driver.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "host_files.hpp"

namespace t2k::test {

using dosrun::SessionCall;

// What a far pointer is for: a cell the driver writes (up to 6 bytes), a string it reads (up to
// 256 bytes), or a point list or bitmap, which it reads as far as the counts say.
enum class PointerUse { Cell, Text, Bulk };

// A far pointer's two words, and whether the host adds its own segment or its data block's to the
// segment word when it pushes it.
struct FarWords {
  std::uint16_t segment = 0, offset = 0;
  bool hostRelative = false, blockRelative = false;
};
using PointerSource = std::function<FarWords(PointerUse, std::mt19937&)>;

// `count` calls from `seed`: OpenDisplay and SetClipWindow first, so that the WorkBuffer's users
// have one and something is visible; then any slot.
std::vector<SessionCall> RandomSession(unsigned seed, int count, const PointerSource& pointers);

// Bytes for host data: text characters, with a NUL now and then.
void FillHostData(std::uint8_t* data, std::size_t size, unsigned seed);

}  // namespace t2k::test
