#include "runner.hpp"

#include <fmt/format.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host_data.hpp"
#include "slot_reference.hpp"
#include "t2kdrv/geometry.hpp"
#include "t2kdrv/t2kdrv.h"
#include "trace.hpp"

namespace t2k::draw {
namespace {

constexpr unsigned kReadRowsSlot = 51;
constexpr std::size_t kProgressStep = 100000;

struct PcDeleter {
  void operator()(t2k_pc* pc) const { t2k_pc_free(pc); }
};
struct DriverDeleter {
  void operator()(t2k_driver* drv) const { t2k_unload(drv); }
};

std::uint16_t WordAt(const std::uint8_t* memory, std::uint16_t segment, std::uint16_t offset) {
  const std::uint32_t base = std::uint32_t{segment} << 4;
  const std::uint8_t lo = memory[(base + offset) & 0xFFFFF];
  const std::uint8_t hi = memory[(base + static_cast<std::uint16_t>(offset + 1)) & 0xFFFFF];
  return static_cast<std::uint16_t>(lo | (hi << 8));
}

// Reads the record ReadRows wrote and the rows it points at, as the host would.
RowCapture CaptureRows(const Call& call, const std::uint8_t* memory) {
  RowCapture capture;
  capture.line = call.line;
  capture.count = static_cast<std::int16_t>(call.args[1].word);
  const std::uint16_t record = call.args[2].literal.segment;
  capture.offset = WordAt(memory, record, 0);
  capture.segment = WordAt(memory, record, 2);
  capture.bytesPerRow = WordAt(memory, record, 4);
  if (capture.segment == 0 || capture.bytesPerRow == 0) {
    capture.problem =
        fmt::format("the ReadRows call on line {} left its record empty (is the work buffer open?)",
                    capture.line);
    return capture;
  }
  const std::size_t most = kWorkBufferSize / capture.bytesPerRow;
  if (capture.count < 1 || static_cast<std::size_t>(capture.count) > most) {
    capture.problem = fmt::format(
        "the ReadRows call on line {} asked for {} rows; a capture of {}-byte rows holds 1 to {}",
        capture.line, capture.count, capture.bytesPerRow, most);
    return capture;
  }
  const std::size_t size = static_cast<std::size_t>(capture.count) * capture.bytesPerRow;
  capture.bytes.resize(size);
  const std::uint32_t base = std::uint32_t{capture.segment} << 4;
  for (std::size_t i = 0; i < size; ++i) {
    // The offset wraps inside the segment, as a real-mode host's pointer does.
    const auto offset = static_cast<std::uint16_t>(capture.offset + i);
    capture.bytes[i] = memory[(base + offset) & 0xFFFFF];
  }
  return capture;
}

// The number after the first "name": in the state JSON, or -1 when there is none. Top-level
// fields come first, and the saved attributes spell theirs differently ("savedClipXMin").
long StateField(const std::string& state, const char* name) {
  const std::string key = fmt::format("\"{}\":", name);
  const std::size_t at = state.find(key);
  if (at == std::string::npos) return -1;
  return std::strtol(state.c_str() + at + key.size(), nullptr, 10);
}

// A session that ends with the clip window still at its first value, 0 0 0 0, after calls that
// draw inside the window, and with at most the one pixel that window lets through.
bool DrewIntoEmptyWindow(const Script& script, const SessionResult& result) {
  for (const char* edge : {"clipXMin", "clipYMin", "clipXMax", "clipYMax"}) {
    if (StateField(result.state, edge) != 0) return false;
  }
  bool clippedCall = false;
  for (const Call& call : script.calls) {
    const SlotEntry* entry = FindSlotEntry(call.slot);
    clippedCall = clippedCall || (entry != nullptr && entry->clipped);
  }
  int lit = 0;
  for (std::uint8_t byte : result.frameBuffer) lit += std::popcount(byte);
  return clippedCall && lit <= 1;
}

}  // namespace

SessionResult RunSession(const Script& script, const SessionConfig& config) {
  std::unique_ptr<t2k_pc, PcDeleter> pc(t2k_pc_new(config.arenaFirst, config.arenaEnd));
  if (!pc) {
    throw SessionError(fmt::format("the arena {:04X}:{:04X} makes no DOS arena", config.arenaFirst,
                                   config.arenaEnd));
  }
  std::unique_ptr<t2k_driver, DriverDeleter> drv;
  if (config.engine == "image") {
    t2k_driver* loaded = nullptr;
    const int status =
        t2k_load_image(pc.get(), config.image.empty() ? nullptr : config.image.c_str(), &loaded);
    if (status != 0) throw SessionError(t2k_load_error());
    drv.reset(loaded);
  } else {
    drv.reset(config.engine == "native" ? t2k_load_native(pc.get()) : t2k_load(pc.get()));
    if (!drv) throw SessionError("the DOS arena has no room for the driver image");
  }
  std::uint8_t* memory = t2k_pc_memory(pc.get());
  const std::uint32_t dataStart = std::uint32_t{kHostDataFirst} << 4;
  std::memset(memory + dataStart, 0, (std::uint32_t{kHostDataEnd} << 4) - dataStart);

  // The handshake block sits in the first paragraph of the host data block.
  std::uint8_t* block = memory + (std::uint32_t{kHandshakeSegment} << 4);
  block[6] = static_cast<std::uint8_t>(config.hostMagic);
  block[7] = static_cast<std::uint8_t>(config.hostMagic >> 8);
  const std::uint16_t handshake[2] = {kHandshakeSegment, 0};
  std::uint32_t resident = 0;
  if (t2k_far_call(drv.get(), 0, handshake, 2, &resident) != T2K_OK) {
    throw std::logic_error(
        fmt::format("the driver refused the handshake {}", t2k_last_error(drv.get())));
  }
  if (config.trace != nullptr) {
    *config.trace << TraceHandshake(config.name, handshake, resident, block) << '\n';
  }

  SessionResult out;
  std::vector<std::uint16_t> words;
  const std::size_t total = script.calls.size();
  std::size_t done = 0;
  for (const Call& call : script.calls) {
    if (config.stop && config.stop()) {
      throw SessionStopped(call.line, fmt::format("the run was stopped before line {}", call.line));
    }
    words.clear();
    for (const Argument& arg : call.args) {
      if (!IsFarPointer(arg.decl.kind)) {
        words.push_back(arg.word);
        continue;
      }
      const Literal& lit = arg.literal;
      if (lit.kind != Literal::Kind::Cell && !lit.bytes.empty()) {
        std::memcpy(memory + (std::uint32_t{lit.segment} << 4), lit.bytes.data(), lit.bytes.size());
      }
      words.push_back(lit.segment);  // a far pointer: segment first, then offset 0
      words.push_back(0);
    }
    std::uint32_t result = 0;
    const int status = t2k_call(drv.get(), call.slot, words.data(), words.size(), &result);
    if (status != T2K_OK) {
      throw std::logic_error(fmt::format("line {}: the driver refused slot {} ({}) {}", call.line,
                                         call.slot, status, t2k_last_error(drv.get())));
    }
    if (config.trace != nullptr) {
      *config.trace << TraceCall(config.name, call, words, result, memory) << '\n';
    }
    if (call.slot == kReadRowsSlot) out.rows = CaptureRows(call, memory);
    ++done;
    if (config.progress != nullptr && total > kProgressStep && done % kProgressStep == 0) {
      *config.progress << fmt::format("t2kdraw: {}: {} of {} calls\n", config.name, done, total)
                       << std::flush;
    }
  }

  out.frameBuffer.assign(memory + kFrameBufferLinear,
                         memory + kFrameBufferLinear + kFrameBufferSize);
  const std::size_t length = t2k_state_json(drv.get(), nullptr, 0);
  out.state.resize(length);
  t2k_state_json(drv.get(), out.state.data(), length + 1);
  out.console = t2k_pc_console(pc.get());
  if (DrewIntoEmptyWindow(script, out)) {
    out.notes.emplace_back(
        "the clip window is still 0 0 0 0, its value until SetClipWindow, so only host point "
        "(0, 0) can be drawn; add e.g. 'SetClipWindow 0 0 639 399' after OpenDisplay");
  }
  return out;
}

}  // namespace t2k::draw
