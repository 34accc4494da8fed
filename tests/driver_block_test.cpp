// Host cells aimed into the driver's own block, on the native driver and on the real-mode image:
// at every offset of the block (and a paragraph either side), each cell the driver writes (the
// handshake block, OpenDisplay's status and work-buffer cells, GetScreenLimits' two words, the
// ReadRows record) is written where it lies outside the block and not at all where it lies inside.
// The driver's code and state stay as they were, nothing else in the PC changes, and the two
// engines give the same results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/memory_check.hpp"
#include "t2kdrv/t2kdrv.h"

namespace t2k::test {
namespace {

constexpr std::size_t kMemorySize = 0x100000;
constexpr std::uint16_t kHostSegment = 0xB000;  // the host's own cells, far from the driver
constexpr std::uint16_t kMagicQuiet = 0xA55A;

std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

enum class Engine { Native, Image };

// A far pointer from a linear address below 1 MiB: segment 0 past 64 KB does not reach, so the
// segment carries all but the low nibble.
struct Cell {
  std::uint16_t segment, offset;
  explicit Cell(std::size_t linear)
      : segment(static_cast<std::uint16_t>(linear >> 4)),
        offset(static_cast<std::uint16_t>(linear & 15)) {}
};

// A driver loaded and handshaken, with an open display and a window.
struct Session {
  t2k_pc* pc = t2k_pc_new(0, 0);
  t2k_driver* drv = nullptr;
  std::size_t blockBegin = 0, blockEnd = 0;  // the block the driver keeps (linear)
  std::size_t stackBegin = 0, stackEnd = 0;  // the image's own stack inside it; empty natively

  explicit Session(Engine engine) {
    if (engine == Engine::Native) {
      drv = t2k_load_native(pc);
    } else {
      EXPECT_EQ(t2k_load_image(pc, nullptr, &drv), 0) << t2k_load_error();
    }
    if (drv == nullptr) return;
    // The handshake with A55Bh shrinks the block to what the driver keeps.
    std::uint8_t* host = memory() + kHostSegment * 16u;
    host[6] = 0x5B;
    host[7] = 0xA5;
    const std::uint16_t block[2] = {kHostSegment, 0};
    EXPECT_EQ(t2k_far_call(drv, 0, block, 2, nullptr), T2K_OK);
    blockBegin = std::size_t{t2k_image_segment(drv)} << 4;
    blockEnd = blockBegin + Word(memory() + blockBegin - 16 + 3) * 16u;
    if (engine == Engine::Image) {
      const std::string sig = "T2KSTATE";
      const std::uint8_t* at =
          std::search(memory() + blockBegin, memory() + blockEnd, sig.begin(), sig.end());
      stackBegin = blockBegin + Word(at + 12);
      stackEnd = blockBegin + Word(at + 16);
    }
    const std::uint16_t open[5] = {kHostSegment, 0x20, 1, kHostSegment, 0x22};
    EXPECT_EQ(t2k_call(drv, 0, open, 5, nullptr), T2K_OK);
    const std::uint16_t window[4] = {0, 0, 639, 399};
    EXPECT_EQ(t2k_call(drv, 11, window, 4, nullptr), T2K_OK);
  }
  ~Session() {
    t2k_unload(drv);
    t2k_pc_free(pc);
  }
  std::uint8_t* memory() const { return t2k_pc_memory(pc); }
  bool InBlock(std::size_t linear) const { return linear >= blockBegin && linear < blockEnd; }
  bool InStack(std::size_t linear) const { return linear >= stackBegin && linear < stackEnd; }
  std::uint16_t WorkBuffer() const { return Word(memory() + kHostSegment * 16u + 0x20); }
  std::string State() const {
    std::string s(t2k_state_json(drv, nullptr, 0), '\0');
    t2k_state_json(drv, s.data(), s.size() + 1);
    return s;
  }
};

// One call whose cell lies at a given linear address, and the bytes it writes there.
struct CellCase {
  const char* name;
  unsigned slot;
  std::function<std::vector<std::uint16_t>(Cell)> words;
  std::function<std::vector<std::uint8_t>(const Session&)> bytes;  // from the cell's first byte
  // Every address, or (to keep the run short) the block's edges and every seventh one between.
  bool everyAddress = false;
};

std::vector<std::uint8_t> Bytes(std::initializer_list<std::uint16_t> words) {
  std::vector<std::uint8_t> out;
  for (std::uint16_t w : words) {
    out.push_back(static_cast<std::uint8_t>(w));
    out.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  return out;
}

const Cell kSpare(kHostSegment * 16u + 0x40);  // where the call's other cell goes

const CellCase kCases[] = {
    {"GetScreenLimits xOut", 6,
     [](Cell c) {
       return std::vector<std::uint16_t>{c.segment, c.offset, kSpare.segment, kSpare.offset};
     },
     [](const Session&) { return Bytes({639}); }, true},
    {"GetScreenLimits yOut", 6,
     [](Cell c) {
       return std::vector<std::uint16_t>{kSpare.segment, kSpare.offset, c.segment, c.offset};
     },
     [](const Session&) { return Bytes({399}); }},
    {"OpenDisplay work-buffer cell", 0,
     [](Cell c) {
       return std::vector<std::uint16_t>{c.segment, c.offset, 1, kSpare.segment, kSpare.offset};
     },
     [](const Session& s) { return Bytes({s.WorkBuffer()}); }},
    {"OpenDisplay status", 0,
     [](Cell c) {
       return std::vector<std::uint16_t>{kSpare.segment, kSpare.offset, 1, c.segment, c.offset};
     },
     [](const Session&) { return std::vector<std::uint8_t>{0}; }},
    {"ReadRows record", 51,
     [](Cell c) {
       return std::vector<std::uint16_t>{0, 0, c.segment, c.offset};
     },
     [](const Session& s) {
       return Bytes({0, s.WorkBuffer(), 80});
     }},
    // The handshake block's words 0 to 2; the magic (word 3) is A55Ah wherever the host can
    // write it, so word 4 gets 2 there; inside the driver's block the magic is the driver's own.
    {"handshake block", 0xFFFF,
     [](Cell c) {
       return std::vector<std::uint16_t>{c.segment, c.offset};
     },
     [](const Session& s) {
       return Bytes({13, 0x73, t2k_image_segment(s.drv)});
     }},
};

// Runs `c` with its cell at every address from a paragraph before the driver's block to a
// paragraph past it. Returns the state the session ends with.
std::string Sweep(Engine engine, const CellCase& c) {
  Session s(engine);
  if (s.drv == nullptr) return "";
  const bool handshake = c.slot == 0xFFFF;
  auto call = [&](std::size_t linear) {
    const std::vector<std::uint16_t> words = c.words(Cell(linear));
    std::uint32_t result = 0;
    const int status = handshake ? t2k_far_call(s.drv, 0, words.data(), words.size(), &result)
                                 : t2k_call(s.drv, c.slot, words.data(), words.size(), &result);
    EXPECT_EQ(status, T2K_OK) << t2k_last_error(s.drv);
    return result;
  };
  // The block as the call leaves it with its cell elsewhere: the reference for what it keeps.
  call(kSpare.segment * 16u + 0x80);
  const std::vector<std::uint8_t> block(s.memory() + s.blockBegin, s.memory() + s.blockEnd);
  std::vector<std::uint8_t> expected(s.memory(), s.memory() + kMemorySize);
  const std::vector<std::uint8_t> bytes = c.bytes(s);
  const std::string console = t2k_pc_console(s.pc);
  const std::size_t resident = (s.blockEnd - s.blockBegin) / 16;

  for (std::size_t at = s.blockBegin - 16; at < s.blockEnd + 16; ++at) {
    const bool edge = at < s.blockBegin + 64 || at + 64 >= s.blockEnd;
    if (!c.everyAddress && !edge && (at - s.blockBegin) % 7 != 0) continue;
    std::vector<std::uint8_t> written = bytes;
    if (handshake) {
      // The magic where the host can place it; word 4 follows from the magic the driver reads.
      for (std::size_t k : {at + 6, at + 7}) {
        if (s.InBlock(k)) continue;
        const auto magic = static_cast<std::uint8_t>(k == at + 6 ? kMagicQuiet : kMagicQuiet >> 8);
        expected[k] = s.memory()[k] = magic;
      }
    }
    const std::uint32_t result = call(at);
    if (handshake) {
      if (result != resident) {
        ADD_FAILURE() << "the handshake at " << std::hex << at << " kept " << result;
        return "";
      }
      // Word 4 gets 2 when the magic is the host's A55Ah; a magic from the driver's own bytes
      // (its stack, at the block's end) may be anything, so either answer holds there.
      const bool ownMagic = s.InBlock(at + 6) || s.InBlock(at + 7);
      for (std::size_t k : {at + 8, at + 9}) {
        const std::uint8_t two = k == at + 8 ? 2 : 0;
        if (s.InBlock(k)) continue;
        if (!ownMagic || s.memory()[k] == two) expected[k] = two;
      }
    }
    for (std::size_t k = 0; k < written.size(); ++k) {
      if (!s.InBlock(at + k)) expected[at + k] = written[k];
    }
    // The driver's own block keeps its code and state; its stack may hold anything.
    auto kept = [&](std::size_t from, std::size_t to) {
      return std::memcmp(s.memory() + from, block.data() + (from - s.blockBegin), to - from) == 0;
    };
    const std::size_t stackBegin = s.stackEnd != 0 ? s.stackBegin : s.blockEnd;
    const std::size_t stackEnd = s.stackEnd != 0 ? s.stackEnd : s.blockEnd;
    if (!kept(s.blockBegin, stackBegin) || !kept(stackEnd, s.blockEnd)) {
      ADD_FAILURE() << c.name << " at " << std::hex << at << ": the driver's block changed";
      return "";
    }
    for (std::size_t k = 0; k < written.size() + (handshake ? 4 : 0); ++k) {
      if (!s.InBlock(at + k) && s.memory()[at + k] != expected[at + k]) {
        ADD_FAILURE() << c.name << " at " << std::hex << at << ": cell byte " << k << " is "
                      << int{s.memory()[at + k]} << ", not " << int{expected[at + k]};
        return "";
      }
    }
    // Nothing else anywhere changed: looked at now and then, and at the end.
    if ((at & 0xFFF) < 7 || at + 1 == s.blockEnd + 16) {
      std::copy(s.memory() + s.blockBegin, s.memory() + s.blockEnd,
                expected.begin() + static_cast<std::ptrdiff_t>(s.blockBegin));
      const std::string changed = ChangedOutside(s.memory(), expected, {});
      if (!changed.empty()) {
        ADD_FAILURE() << c.name << " at " << std::hex << at << ": " << changed;
        return "";
      }
    }
  }
  if (!handshake) {
    EXPECT_EQ(t2k_pc_console(s.pc), console);
  }
  // The driver still works: a line lands on the screen.
  const std::uint16_t line[4] = {10, 10, 20, 10};
  EXPECT_EQ(t2k_call(s.drv, 28, line, 4, nullptr), T2K_OK) << t2k_last_error(s.drv);
  EXPECT_EQ(s.memory()[0xE0000 + 10 * 80 + 1], 0x3F);
  return s.State();
}

TEST(DriverBlock, NoHostCellLandsInTheDriversOwnBlockOnEitherEngine) {
  for (const CellCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string native = Sweep(Engine::Native, c);
    const std::string image = Sweep(Engine::Image, c);
    EXPECT_FALSE(native.empty());
    EXPECT_EQ(image, native);
  }
}

}  // namespace
}  // namespace t2k::test
