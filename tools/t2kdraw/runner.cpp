/*
 * Runs a parsed Script against a driver loaded into an emulated PC's memory and gathers what the
 * session left behind. RunSession creates the PC, loads the driver, clears the host data, makes
 * the handshake and then sends the calls in script order, copying literals into memory just before
 * the call that uses them. Traps looks at the driver state around each call to explain later why
 * something was not drawn. The frame buffer, state and console text are copied into the result
 * before the driver and the PC are released.
 */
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

constexpr std::size_t kProgressStep = 100000;

struct PcDeleter {
  void operator()(t2k_pc* pc) const { t2k_pc_free(pc); }
};
struct DriverDeleter {
  void operator()(t2k_driver* drv) const { t2k_unload(drv); }
};

// Reads a little-endian word at segment * 16 + offset. The offset wraps within 16 bits, so at
// offset 0xFFFF the high byte comes from offset 0 of the same segment; the mask keeps the address
// inside one megabyte.
std::uint16_t WordAt(const std::uint8_t* memory, std::uint16_t segment, std::uint16_t offset) {
  const std::uint32_t base = std::uint32_t{segment} << 4;
  const std::uint8_t lo = memory[(base + offset) & 0xFFFFF];
  const std::uint8_t hi = memory[(base + static_cast<std::uint16_t>(offset + 1)) & 0xFFFFF];
  return static_cast<std::uint16_t>(lo | (hi << 8));
}

// The argument of `call` that its slot names `name`.
const Argument& ArgNamed(const Script& script, const Call& call, std::string_view name) {
  const std::span<const SlotArg> decls = SlotArgs(call.slot);
  // The index found among the declarations also fits the call's arguments, because the parser
  // stores one per declaration in the same order.
  for (std::size_t i = 0; i < decls.size(); ++i) {
    if (decls[i].name == name) return script.Args(call)[i];
  }
  // A miss means this program asked for a name the slot does not declare, not that the script is
  // wrong, hence logic_error.
  throw std::logic_error(fmt::format("slot {} has no argument {}", call.slot, name));
}

std::int16_t Signed(std::uint16_t word) { return static_cast<std::int16_t>(word); }

// Reads the record ReadRows wrote and the rows it points at, as the host would.
RowCapture CaptureRows(const Script& script, const Call& call, const std::uint8_t* memory) {
  RowCapture capture;
  capture.line = call.line;
  // The count is read as signed, so a word of 0xFFFF is -1 and is refused below instead of asking
  // for 65535 rows.
  capture.count = Signed(ArgNamed(script, call, "count").word);
  // The argument's word is the record's segment; the record starts at offset 0 and holds offset,
  // segment and bytes per row as three words.
  const std::uint16_t record = ArgNamed(script, call, "result").word;
  capture.offset = WordAt(memory, record, 0);
  capture.segment = WordAt(memory, record, 2);
  capture.bytesPerRow = WordAt(memory, record, 4);
  // This must come before the division below, which a row size of 0 would break.
  if (capture.segment == 0 || capture.bytesPerRow == 0) {
    capture.problem =
        fmt::format("the ReadRows call on line {} left its record empty (is the work buffer open?)",
                    capture.line);
    return capture;
  }
  const std::size_t most = kWorkBufferSize / capture.bytesPerRow;
  // The test for less than 1 comes first, so a negative count is not turned into a huge unsigned
  // one.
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

// A DriverState field through the C API.
long StateField(const t2k_driver* drv, const char* name) {
  std::int32_t value = 0;
  if (t2k_state_field(drv, name, &value) != 0) {
    throw std::logic_error(fmt::format("the driver has no state field {}", name));
  }
  return value;
}

// What a session may do that draws nothing without a word from the driver, noted once each with
// the first line it happened on.
class Traps {
 public:
  explicit Traps(const t2k_driver* drv) : drv_(drv) {}

  // Before the call: what the call's note needs from the state as it was.
  void Before(const Call& call) {
    // The position is saved only until a DrawBitmap has been noted, so the note keeps the values
    // that belong to its line.
    if (call.slot == drawBitmap_ && bitmapLine_ == 0) {
      fromX_ = StateField(drv_, "currentX");
      fromY_ = StateField(drv_, "currentY");
    }
  }

  void After(const Script& script, const Call& call) {
    const std::string_view name = t2k_slot_name(call.slot);
    if (call.slot == drawBitmap_) {
      // The note blames the starting position, so a bitmap drawn from 0, 0 gets none even when it
      // lies outside.
      if (bitmapLine_ == 0 && (fromX_ != 0 || fromY_ != 0) && BitmapOutside(script, call)) {
        bitmapLine_ = call.line;
      }
    } else if (name == "OpenDisplay" || name == "OpenWorkspace") {
      maxZoom_ = ArgNamed(script, call, "maxZoom").word;
    } else if (name == "SetZoom") {
      const std::uint16_t zoom = ArgNamed(script, call, "zoom").word;
      // Whether the driver took the zoom is seen by reading it back after the call: a divisor
      // other than the one asked for means it was ignored.
      if (zoomNote_.empty() && StateField(drv_, "zoomDivisor") != zoom) {
        const std::string why =
            zoom == 0 ? "a divisor is never 0"
            : StateField(drv_, "zoomTableSegment") == 0
                ? std::string(
                      "there is no zoom table; OpenDisplay makes one when its maxZoom is "
                      "not 1") +
                      (maxZoom_ < 0 ? "" : fmt::format(" (it was {})", maxZoom_))
                : fmt::format(
                      "it is above the maxZoom, {}, that OpenDisplay made the zoom table "
                      "for",
                      maxZoom_);
        zoomNote_ = fmt::format("SetZoom {} on line {} was ignored: {}", zoom, call.line, why);
      }
    } else if (textLine_ == 0 && (name == "DrawText" || name == "DrawTextRel" ||
                                  name == "DrawCountedText" || name == "DrawCountedTextRel")) {
      const long zoom = StateField(drv_, "zoomDivisor");
      if (zoom != 1) {
        textLine_ = call.line;
        textSlot_ = name;
        textZoom_ = zoom;
      }
    }
  }

  void Notes(std::vector<std::string>& notes) const {
    if (!zoomNote_.empty()) notes.push_back(zoomNote_);
    if (textLine_ != 0) {
      notes.push_back(fmt::format(
          "{} on line {} drew nothing: the bitmap font draws at zoom 1 only (the zoom was {}); "
          "DrawStrokeText scales with the zoom",
          textSlot_, textLine_, textZoom_));
    }
    if (bitmapLine_ != 0) {
      notes.push_back(fmt::format(
          "DrawBitmap on line {} drew nothing: it is placed at dx dy from the current position "
          "({}, {} there), which put it outside the clip window; MoveTo 0 0 first places it at "
          "dx dy",
          bitmapLine_, fromX_, fromY_));
    }
  }

 private:
  // Whether the bitmap the call placed lies wholly outside the clip window, as the driver tests
  // it: in 16-bit host arithmetic, its size scaled by the zoom divisor.
  bool BitmapOutside(const Script& script, const Call& call) const {
    const long x = StateField(drv_, "currentX"), y = StateField(drv_, "currentY");
    const long zoom = StateField(drv_, "zoomDivisor");
    // Eight pixels to a byte: 4 bytes per row at zoom 2 give a width of 64. The product is formed
    // in long and cut to 16 bits only when added to the position.
    const long width = 8L * Signed(ArgNamed(script, call, "bytesPerRow").word) * zoom;
    const long height = long{Signed(ArgNamed(script, call, "rows").word)} * zoom;
    const auto wrap = [](long v) {
      return static_cast<long>(Signed(static_cast<std::uint16_t>(v)));
    };
    // The position here is the one the call left, unlike fromX_ and fromY_. The sums wrap as
    // 16-bit values: 33000 becomes -32536, and so counts as left of or above a window that starts
    // at 0.
    return x > StateField(drv_, "clipXMax") || y > StateField(drv_, "clipYMax") ||
           wrap(x + width) < StateField(drv_, "clipXMin") ||
           wrap(y + height) < StateField(drv_, "clipYMin");
  }

  const t2k_driver* drv_;
  // Looked up once. An empty optional equals no slot number, so an unknown name would simply match
  // no call.
  const std::optional<unsigned> drawBitmap_ = FindSlot("DrawBitmap");
  int maxZoom_ = -1;  // of the last OpenDisplay or OpenWorkspace, -1 before any
  std::string zoomNote_;
  int textLine_ = 0;
  std::string_view textSlot_;
  long textZoom_ = 0;
  int bitmapLine_ = 0;
  long fromX_ = 0, fromY_ = 0;
};

// A session that ends with the clip window still at its first value, 0 0 0 0, after calls that
// draw inside the window, and with at most the one pixel that window lets through.
bool DrewIntoEmptyWindow(const Script& script, const t2k_driver* drv,
                         const std::vector<std::uint8_t>& frameBuffer) {
  // One edge other than 0 is enough to rule this case out.
  for (const char* edge : {"clipXMin", "clipYMin", "clipXMax", "clipYMax"}) {
    if (StateField(drv, edge) != 0) return false;
  }
  bool clippedCall = false;
  for (const Call& call : script.calls) {
    const SlotReference* entry = FindSlotReference(call.slot);
    clippedCall = clippedCall || (entry != nullptr && entry->clipped);
  }
  int lit = 0;
  // A window from 0, 0 to 0, 0 still lets one pixel through, so one lit bit fits the diagnosis and
  // two do not.
  for (std::uint8_t byte : frameBuffer) lit += std::popcount(byte);
  return clippedCall && lit <= 1;
}

// The driver the session asks for: the image engine (--engine image, or T2K_ENGINE=image), the
// native one, or what t2k_load makes of T2K_ENGINE.
t2k_driver* LoadEngine(t2k_pc* pc, const SessionConfig& config) {
  const char* env = std::getenv("T2K_ENGINE");
  // The option wins over the environment: with engine "native", T2K_ENGINE=image has no effect,
  // since the variable is read only when the option is empty.
  const bool image = config.engine == "image" ||
                     (config.engine.empty() && env != nullptr && std::strcmp(env, "image") == 0);
  if (image) {
    t2k_driver* loaded = nullptr;
    const int status =
        t2k_load_image(pc, config.image.empty() ? nullptr : config.image.c_str(), &loaded);
    // Trouble with the image file itself gets its own exception type, so a caller can tell it from
    // a session that could not start.
    if (status == T2K_IMAGE_MISSING || status == T2K_IMAGE_MALFORMED ||
        status == T2K_IMAGE_NOT_A_FILE || status == T2K_IMAGE_UNREADABLE) {
      throw ImageFileError(t2k_load_error());
    }
    if (status != 0) throw SessionError(t2k_load_error());
    return loaded;
  }
  // t2k_load is reached when the option does not say "native", and picks the engine itself.
  t2k_driver* drv = config.engine == "native" ? t2k_load_native(pc) : t2k_load(pc);
  if (drv == nullptr) {
    const std::string why = t2k_load_error();
    throw SessionError(why.empty() ? "the DOS arena has no room for the driver image" : why);
  }
  return drv;
}

}  // namespace

SessionResult RunSession(const Script& script, const SessionConfig& config) {
  // Declared before the driver, so it is destroyed after it: the driver is unloaded while its PC
  // still exists.
  std::unique_ptr<t2k_pc, PcDeleter> pc(t2k_pc_new(config.arenaFirst, config.arenaEnd));
  if (!pc) {
    throw SessionError(fmt::format("the arena {:04X}:{:04X} makes no DOS arena", config.arenaFirst,
                                   config.arenaEnd));
  }
  const std::unique_ptr<t2k_driver, DriverDeleter> drv(LoadEngine(pc.get(), config));
  std::uint8_t* memory = t2k_pc_memory(pc.get());
  const std::uint32_t dataStart = std::uint32_t{kHostDataFirst} << 4;
  // The whole block is zeroed before anything is written to it, so the script starts from known
  // contents. Segments become linear addresses by a shift of 4.
  std::memset(memory + dataStart, 0, (std::uint32_t{kHostDataEnd} << 4) - dataStart);

  // The handshake block sits in the first paragraph of the host data block.
  std::uint8_t* block = memory + (std::uint32_t{kHandshakeSegment} << 4);
  // The magic word is stored low byte first: 0xA55A puts 5A at offset 6 and A5 at offset 7. It has
  // to be in place before the handshake call.
  block[6] = static_cast<std::uint8_t>(config.hostMagic);
  block[7] = static_cast<std::uint8_t>(config.hostMagic >> 8);
  // A far pointer to the block, segment before offset, the same order the script's far pointers
  // use below.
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
  Traps traps(drv.get());
  const std::optional<unsigned> readRows = FindSlot("ReadRows");
  std::vector<std::uint16_t> words;
  const std::size_t total = script.calls.size();
  std::size_t done = 0;
  for (const Call& call : script.calls) {
    // Asked before each call, so a stop takes effect between calls and the line named has not run.
    if (config.stop && config.stop()) {
      throw SessionStopped(call.line, fmt::format("the run was stopped before line {}", call.line));
    }
    // The vector is reused from call to call. It can be longer than the argument list: one integer
    // and one far pointer make three words.
    words.clear();
    for (const Argument& arg : script.Args(call)) {
      words.push_back(arg.word);
      if (!IsFarPointer(arg.kind)) continue;
      const std::span<const std::uint8_t> data = script.Data(arg);
      // A literal is copied afresh for its own call. An argument without data, such as bytes(),
      // leaves memory as it is, and a cell has to come this way to keep its value between calls.
      if (!data.empty())
        std::memcpy(memory + (std::uint32_t{arg.word} << 4), data.data(), data.size());
      words.push_back(0);  // a far pointer: its segment first, then offset 0
    }
    // Has to precede t2k_call, since the driver may move the current position during the call.
    traps.Before(call);
    std::uint32_t result = 0;
    const int status = t2k_call(drv.get(), call.slot, words.data(), words.size(), &result);
    if (status != T2K_OK) {
      throw std::logic_error(fmt::format("line {}: the driver refused slot {} ({}) {}", call.line,
                                         call.slot, status, t2k_last_error(drv.get())));
    }
    if (config.trace != nullptr) {
      *config.trace << TraceCall(config.name, script, call, words, result, memory) << '\n';
    }
    traps.After(script, call);
    // Copied right after the call, before later calls can change the memory. A later ReadRows
    // replaces the capture, so the last one remains.
    if (call.slot == readRows) out.rows = CaptureRows(script, call, memory);
    ++done;
    // Short scripts stay silent: 250000 calls report at 100000 and 200000, while exactly 100000
    // report nothing.
    if (config.progress != nullptr && total > kProgressStep && done % kProgressStep == 0) {
      *config.progress << fmt::format("t2kdraw: {}: {} of {} calls\n", config.name, done, total)
                       << std::flush;
    }
  }

  out.frameBuffer.assign(memory + kFrameBufferLinear,
                         memory + kFrameBufferLinear + kFrameBufferSize);
  // The first call, with no buffer, gives the length; the second gets one byte more for the
  // closing NUL, which lands on the string's own terminator.
  const std::size_t length = t2k_state_json(drv.get(), nullptr, 0);
  out.state.resize(length);
  t2k_state_json(drv.get(), out.state.data(), length + 1);
  out.console = t2k_pc_console(pc.get());
  // This note replaces those of Traps, so an untouched clip window is reported alone.
  if (DrewIntoEmptyWindow(script, drv.get(), out.frameBuffer)) {
    out.notes.emplace_back(
        "the clip window is still 0 0 0 0, its value until SetClipWindow, so only host point "
        "(0, 0) can be drawn; add e.g. 'SetClipWindow 0 0 639 399' after OpenDisplay");
  } else {
    traps.Notes(out.notes);
  }
  return out;
}

}  // namespace t2k::draw
