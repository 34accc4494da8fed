#include "support/random_session.hpp"

#include <utility>

namespace t2k::test {
namespace {

// One argument's kind, by letter: x, y coordinates; d a relative move; r a radius or width;
// z a zoom; c a colour; b a small flag; g a grid spacing; s a stroke size; n a small count;
// m bytes per bitmap row; w any word; o a cell the driver writes; p data; t a NUL-terminated and
// k a counted string.
const char* const kSlotArgs[52] = {
    "ozo",   "",     "ozo",  "",      "",      "",         "oo",   "",     "c",
    "",      "z",    "xyxy", "xy",    "bxy",   "br",       "",     "",     "xyxyxyrr",
    "www",   "xyxy", "dd",   "xyrrb", "ddrrb", "xyxy",     "dd",   "g",    "gdd",
    "np",    "xyxy", "dd",   "xy",    "dd",    "pnmddnnb", "ntxy", "ntdd", "ntxys",
    "ntdds", "kxy",  "kdd",  "kxys",  "kdds",  "xyxyrb",   "ddrb", "xyxy", "xyxy",
    "xyxy",  "",     "",     "",      "xyxy",  "",         "yno"};

// What the host keeps of DX:AX: the slots with a result.
unsigned Keep(unsigned slot) {
  switch (slot) {
    case 0:
    case 2:
    case 9:
      return 2;
    case 4:
      return 3;
    case 7:
      return 1;
    default:
      return 0;
  }
}

SessionCall RandomCall(unsigned slot, std::mt19937& random, const PointerSource& pointers) {
  auto in = [&](int lo, int hi) {
    return static_cast<std::uint16_t>(std::uniform_int_distribution<int>(lo, hi)(random));
  };
  SessionCall call{slot, Keep(slot), 0, 0, {}};
  auto number = [&](int lo, int hi) {
    // A host word is any word: one in sixteen is anything from -32,768 to 65,535.
    call.words.push_back(in(0, 15) == 0 ? in(0, 0xFFFF) : in(lo, hi));
  };
  auto pointer = [&](PointerUse use) {
    const FarWords p = pointers(use, random);
    const auto bit = static_cast<std::uint16_t>(1u << call.words.size());
    if (p.hostRelative) call.hostMask |= bit;
    if (p.blockRelative) call.blockMask |= bit;
    call.words.push_back(p.segment);
    call.words.push_back(p.offset);
  };
  for (const char* k = kSlotArgs[slot]; *k != '\0'; ++k) {
    switch (*k) {
      case 'x':
        number(-60, 700);
        break;
      case 'y':
        number(-60, 460);
        break;
      case 'd':
        number(-150, 150);
        break;
      case 'r':
        number(0, 70);
        break;
      case 'z':
        number(0, 4);
        break;
      case 'c':
        number(0, 15);
        break;
      case 'b':
        number(0, 7);
        break;
      case 'g':
        number(3, 40);
        break;
      case 's':
        number(-5, 5);
        break;
      case 'n':
        number(0, 30);
        break;
      case 'm':
        number(1, 8);  // up to a whole 64-bit word of row
        break;
      case 'w':
        call.words.push_back(in(0, 0xFFFF));
        break;
      case 'o':
        pointer(PointerUse::Cell);
        break;
      case 't':
      case 'k':
        pointer(PointerUse::Text);
        break;
      default:  // p
        pointer(PointerUse::Bulk);
        break;
    }
  }
  std::vector<std::uint16_t>& w = call.words;
  if (slot == 11 && in(0, 4) != 0) {  // mostly a window with its corners in order
    if (static_cast<std::int16_t>(w[0]) > static_cast<std::int16_t>(w[2])) std::swap(w[0], w[2]);
    if (static_cast<std::int16_t>(w[1]) > static_cast<std::int16_t>(w[3])) std::swap(w[1], w[3]);
  }
  return call;
}

}  // namespace

std::vector<SessionCall> RandomSession(unsigned seed, int count, const PointerSource& pointers) {
  std::mt19937 random(seed);
  std::vector<SessionCall> calls;
  for (int i = 0; i < count; ++i) {
    const unsigned slot = i < 2 ? 11u * static_cast<unsigned>(i)
                                : std::uniform_int_distribution<unsigned>(0, 51)(random);
    calls.push_back(RandomCall(slot, random, pointers));
  }
  return calls;
}

void FillHostData(std::uint8_t* data, std::size_t size, unsigned seed) {
  std::mt19937 fill(seed);
  for (std::size_t i = 0; i < size; ++i) {
    const auto v = static_cast<std::uint8_t>(fill());
    data[i] = (v & 0xC0) == 0 ? 0 : static_cast<std::uint8_t>(0x20 + v % 0x60);
  }
}

}  // namespace t2k::test
