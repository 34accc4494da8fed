#include "support/random_session.hpp"

#include <algorithm>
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
      case 'm':  // up to 9: rows of 7 bytes (8 with the spill byte) and longer
        number(1, 9);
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

// The host box of `window` (SetClipWindow's words) that lands on the screen at zoom 1 with
// `origin` (SetOrigin's): what is drawn inside it is not clipped.
struct OnScreenPart {
  int xLo, yLo, xHi, yHi;

  OnScreenPart(const std::vector<std::uint16_t>& window, const std::vector<std::uint16_t>& origin) {
    const auto at = [](const std::vector<std::uint16_t>& w, int i) {
      return int{static_cast<std::int16_t>(w[static_cast<std::size_t>(i)])};
    };
    xLo = at(window, 0) + std::max(0, -at(origin, 0));
    xHi = std::min(at(window, 2), at(window, 0) + 639 - at(origin, 0));
    yLo = at(window, 1) + std::max(0, -at(origin, 1));
    yHi = std::min(at(window, 3), at(window, 1) + 399 - at(origin, 1));
  }
};

int In(std::mt19937& random, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(random);
}

// A filled circle (DrawOval) that nothing clips, so the native driver writes its spans straight
// and the image draws each with DrawLine. Empty when the window has no room for one.
std::vector<std::uint16_t> CircleInside(const OnScreenPart& part, std::mt19937& random) {
  const int room = std::min({70, (part.xHi - part.xLo) / 2, (part.yHi - part.yLo) / 2});
  if (room < 1) return {};
  const int r = In(random, 1, room);
  return Words({In(random, part.xLo + r, part.xHi - r), In(random, part.yLo + r, part.yHi - r), r,
                r, In(random, 1, 7)});
}

// A bitmap of 7 or 8 bytes a row at a column off the byte grid that nothing clips (DrawBitmap
// at the CurrentPosition, which `at` gets: MoveTo's words), its data at `data`'s words. Empty
// when the window has no room.
std::vector<std::uint16_t> BitmapInside(const OnScreenPart& part,
                                        const std::vector<std::uint16_t>& origin,
                                        std::mt19937& random, std::vector<std::uint16_t>& at,
                                        const FarWords& data) {
  const int bytes = In(random, 7, 8);
  const int rows = In(random, 1, 20);
  if (part.xHi - part.xLo < 8 * bytes + 16 || part.yHi - part.yLo < rows) return {};
  int x = In(random, part.xLo, part.xHi - 8 * bytes - 8);
  const int screenX = x - part.xLo + std::max(0, int{static_cast<std::int16_t>(origin[0])});
  if (screenX % 8 == 0) ++x;
  at = Words({x, In(random, part.yLo, part.yHi - rows + 1)});
  return Words({data.segment, data.offset, rows, bytes, 0, 0, 0, 0, 0});
}

}  // namespace

std::vector<std::uint16_t> Words(std::initializer_list<int> values) {
  std::vector<std::uint16_t> words;
  for (const int v : values) words.push_back(static_cast<std::uint16_t>(v));
  return words;
}

std::vector<SessionCall> RandomSession(unsigned seed, int count, const PointerSource& pointers) {
  std::mt19937 random(seed);
  std::vector<SessionCall> calls;
  std::vector<std::uint16_t> window(4, 0), origin(2, 0);
  for (int i = 0; i < count; ++i) {
    const unsigned slot = i < 2 ? 11u * static_cast<unsigned>(i)
                                : std::uniform_int_distribution<unsigned>(0, 51)(random);
    SessionCall call = RandomCall(slot, random, pointers);
    if (slot == 11) window = call.words;
    if (slot == 12) origin = call.words;
    if ((slot == 21 || slot == 32) && random() % 2 == 0) {
      std::vector<std::uint16_t> at, inside;
      if (slot == 21) {
        inside = CircleInside(OnScreenPart(window, origin), random);
      } else {
        const FarWords data = pointers(PointerUse::Bitmap, random);
        inside = BitmapInside(OnScreenPart(window, origin), origin, random, at, data);
        if (!inside.empty()) {
          call.hostMask = data.hostRelative ? 1 : 0;
          call.blockMask = data.blockRelative ? 1 : 0;
        }
      }
      if (!at.empty()) calls.push_back(SessionCall{30, 0, 0, 0, at});  // MoveTo
      if (!inside.empty()) call.words = inside;
    }
    calls.push_back(std::move(call));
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
