// Random in-contract host sessions: every slot, every argument kind the driver takes, now and then
// any word at all, and far pointers wherever the host says its memory is. The image engine and the
// DOS host play the same sessions against the native driver.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <vector>

#include "host_files.hpp"

namespace t2k::test {

using dosrun::SessionCall;

// What a far pointer is for: a cell the driver writes (up to 6 bytes), a string it reads (up to
// 256 bytes), a point list or bitmap, which it reads as far as the counts say, or a bitmap of at
// most 20 rows of 8 bytes.
enum class PointerUse { Cell, Text, Bulk, Bitmap };

// A far pointer's two words, and whether the host adds its own segment or its data block's to the
// segment word when it pushes it.
struct FarWords {
  std::uint16_t segment = 0, offset = 0;
  bool hostRelative = false, blockRelative = false;
};
using PointerSource = std::function<FarWords(PointerUse, std::mt19937&)>;

// `count` calls from `seed`: OpenDisplay and SetClipWindow first, so that the WorkBuffer's users
// have one and something is visible; then any slot. Half the ovals are filled circles and half the
// bitmaps rows of 7 or 8 bytes off the byte grid (after a MoveTo of their own) that nothing clips,
// where the window has room for them: the native driver's fast paths write those straight.
std::vector<SessionCall> RandomSession(unsigned seed, int count, const PointerSource& pointers);

std::vector<std::uint16_t> Words(std::initializer_list<int> values);

// Bytes for host data: text characters, with a NUL now and then.
void FillHostData(std::uint8_t* data, std::size_t size, unsigned seed);

}  // namespace t2k::test
