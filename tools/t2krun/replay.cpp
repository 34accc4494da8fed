// The session of a result file replayed through the C API, and two result files compared.
#include <cstdio>
#include <cstring>

#include "host_files.hpp"
#include "t2kdrv/t2kdrv.h"

namespace t2k::dosrun {
namespace {

constexpr std::uint16_t kHandshakeMagic = 0xA55B;
constexpr unsigned kOpenDisplay = 0;
constexpr unsigned kOpenWorkspace = 2;
constexpr unsigned kGetWorkBuffer = 4;
constexpr unsigned kCloseDisplay = 1;
// With the one unwritten byte after it, the description fills bytes 18 to 59 of the record.
constexpr std::size_t kDescriptionBytes = 41;
constexpr std::uint8_t kUnwritten = 0xEE;  // what the program's record starts as

// Memory seen from a segment, as bytes at their offsets in it.
class Segment {
 public:
  // A segment counts paragraphs of 16 bytes, so segment 1234h starts at 12340h.
  Segment(std::uint8_t* memory, std::uint16_t segment)
      : base_(memory + (std::uint32_t{segment} << 4)) {}
  std::uint8_t* At(std::uint16_t offset) const { return base_ + offset; }
  // Const because the object is only a view: the write changes the PC's memory, not the view.
  void Word(std::uint16_t offset, std::uint16_t value) const {
    base_[offset] = static_cast<std::uint8_t>(value);
    base_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  std::uint16_t Word(std::uint16_t offset) const {
    return static_cast<std::uint16_t>(base_[offset] | base_[offset + 1] << 8);
  }
  void Append(Bytes& out, std::uint16_t from, std::size_t length) const {
    out.insert(out.end(), base_ + from, base_ + from + length);
  }

 private:
  std::uint8_t* base_;
};

void PutWord(Bytes& b, std::uint16_t value) {
  b.push_back(static_cast<std::uint8_t>(value));
  b.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A PC and the driver on it, released together.
struct Machine {
  t2k_pc* pc = nullptr;
  t2k_driver* drv = nullptr;
  // The driver goes first because it lives on the PC. Either pointer may still be null when Replay
  // returns early.
  ~Machine() {
    if (drv != nullptr) t2k_unload(drv);
    if (pc != nullptr) t2k_pc_free(pc);
  }
};

}  // namespace

// Follows the order of a real run: lay out memory, load the driver, shake hands, play the calls,
// copy the results out, close the display. From `run` it takes only the layout, meaning the
// segments, the memory end and the data block's size, so the results it builds are independent of
// those it will be compared with. Each error return leaves `bytes` empty.
Replayed Replay(const HostProgram& program, const RunFile& run, const CallsFile* calls,
                const char* imagePath) {
  Replayed out;
  const std::uint16_t hostSegment = run.HostSegment();
  const std::uint16_t loadSegment = run.LoadSegment();
  const std::uint16_t dataSegment = calls != nullptr ? run.DataSegment() : 0;
  const std::uint16_t dataParagraphs = calls != nullptr ? run.DataParagraphs() : 0;
  // The arena begins one paragraph below the driver, so the data block must end there or lower.
  // With the driver at 3000h, a block of 1100h paragraphs may start at 1EFFh but not at 1F00h.
  if (calls != nullptr && (dataSegment == 0 || dataParagraphs != CallsFile::kDataParagraphs ||
                           dataSegment + dataParagraphs >= loadSegment)) {
    out.error = "the result file names no data block below the driver";
    return out;
  }
  // Without this check the fixed session would be replayed against the results of another one.
  if (calls == nullptr && run.DataSegment() != 0) {
    out.error = "the result file is of a calls file's session: name the calls file";
    return out;
  }
  Machine m;
  // DOS puts a one-paragraph header before each memory block, so an arena from loadSegment - 1
  // lets the first block start at loadSegment.
  m.pc = t2k_pc_new(static_cast<std::uint16_t>(loadSegment - 1), run.MemoryTop());
  if (m.pc == nullptr) {
    out.error = "no DOS arena fits below segment " + std::to_string(loadSegment);
    return out;
  }
  std::uint8_t* memory = t2k_pc_memory(m.pc);
  const Segment host(memory, hostSegment);
  // Words relative to the host segment must find the program's data at the offsets it was built
  // with, and those count the file from 100h.
  std::memcpy(host.At(HostProgram::kOrigin), program.bytes.data(), program.bytes.size());
  if (calls != nullptr) {
    // Written after the program's bytes, so that the page stands wherever the two overlap.
    std::memcpy(host.At(program.hostPage), calls->page.data(), CallsFile::kPageBytes);
    // The block is 1100h * 16 = 69632 bytes, exactly 17 pages, so the last copy ends at the
    // block's end.
    for (std::uint32_t at = 0; at < dataParagraphs * 16u; at += CallsFile::kPageBytes) {
      std::memcpy(memory + dataSegment * 16u + at, calls->page.data(), CallsFile::kPageBytes);
    }
  }

  if (imagePath == nullptr) {
    m.drv = t2k_load_native(m.pc);
  } else if (t2k_load_image(m.pc, imagePath, &m.drv) != 0) {
    out.error = std::string("the image did not load: ") + t2k_load_error();
    return out;
  }
  // The load segment goes into the record and can show up in stored pointers, so a driver
  // elsewhere would make the comparison meaningless. The null test also covers a native load that
  // gave no driver.
  if (m.drv == nullptr || t2k_image_segment(m.drv) != loadSegment) {
    out.error = "the driver did not load at segment " + std::to_string(loadSegment);
    return out;
  }

  // The handshake, with the block where the program keeps it.
  const std::uint16_t block = program.handshakeBlock;
  host.Word(static_cast<std::uint16_t>(block + 6), kHandshakeMagic);
  // In push order the segment comes first, which leaves the offset at the lower address, as a far
  // pointer lies in memory.
  const std::uint16_t handshake[] = {hostSegment, block};
  std::uint32_t resident = 0;
  if (t2k_far_call(m.drv, 0, handshake, 2, &resident) != T2K_OK) {
    out.error = std::string("the handshake failed: ") + t2k_last_error(m.drv);
    return out;
  }

  Bytes results;
  const std::vector<SessionCall> session = calls != nullptr ? calls->calls : program.FixedSession();
  for (std::size_t i = 0; i < session.size(); ++i) {
    const SessionCall& call = session[i];
    const std::vector<std::uint16_t> words = call.Pushed(hostSegment, dataSegment);
    std::uint32_t value = 0;
    if (t2k_call(m.drv, call.slot, words.data(), words.size(), &value) != T2K_OK) {
      // This number counts the session's calls from 0, while the broken-call number in
      // DescribeDifference has 0 for the handshake and 1 for the first call.
      out.error = "call " + std::to_string(i) + " (slot " + std::to_string(call.slot) +
                  ") failed: " + t2k_last_error(m.drv);
      return out;
    }
    if (call.slot == kOpenDisplay || call.slot == kOpenWorkspace) {
      // The host zeroes a new work buffer.
      std::uint32_t work = 0;
      // The buffer's segment is in the high half, and zero there means that no buffer is open.
      // Clearing it keeps bytes left in that memory out of the comparison.
      if (t2k_call(m.drv, kGetWorkBuffer, nullptr, 0, &work) == T2K_OK && work >> 16 != 0)
        std::memset(memory + (work >> 16) * 16u, 0, RunFile::kWorkBytes);
    }
    if (call.keep == 0) continue;
    // Each kept value takes whole words. For 12345678h, keep 1 stores 0078h, keep 2 stores 5678h,
    // and keep 3 stores 5678h and then 1234h.
    PutWord(results, static_cast<std::uint16_t>(call.keep == 1 ? value & 0xFF : value & 0xFFFF));
    if (call.keep == 3) PutWord(results, static_cast<std::uint16_t>(value >> 16));
  }
  // Asked again after the last call, because the session may have opened, moved or closed the
  // buffer.
  std::uint32_t work = 0;
  if (t2k_call(m.drv, kGetWorkBuffer, nullptr, 0, &work) != T2K_OK) {
    out.error = "GetWorkBuffer failed";
    return out;
  }

  // The record as the program writes it: nothing broke.
  Bytes& b = out.bytes;
  for (std::uint16_t w :
       {loadSegment, hostSegment, run.MemoryTop(), static_cast<std::uint16_t>(resident)}) {
    PutWord(b, w);
  }
  // Copied after the session, so it shows the block as the calls left it, at bytes 8 to 17 of the
  // record.
  host.Append(b, block, 10);
  const Segment image(memory, loadSegment);
  // The driver's image holds a far pointer to its description: the offset at 3 and the segment at
  // 5.
  const Segment text(memory, image.Word(5));
  text.Append(b, image.Word(3), kDescriptionBytes);
  b.push_back(kUnwritten);
  const auto workBytes = static_cast<std::uint16_t>(work >> 16 != 0 ? RunFile::kWorkBytes : 0);
  const std::size_t cellsBytes =
      calls != nullptr ? CallsFile::kPageBytes : std::size_t{program.cellsEnd} - program.cells;
  // These eight words fill bytes 60 to 75 and complete the record. The sizes among them must match
  // what is appended below, since RunFile finds every later part by adding them up.
  for (std::uint16_t w : {std::uint16_t{0}, std::uint16_t{0xFFFF}, std::uint16_t{0}, dataSegment,
                          dataParagraphs, static_cast<std::uint16_t>(results.size()),
                          static_cast<std::uint16_t>(cellsBytes), workBytes}) {
    PutWord(b, w);
  }
  b.insert(b.end(), results.begin(), results.end());
  host.Append(b, calls != nullptr ? program.hostPage : program.cells, cellsBytes);
  // For the fixed session both bounds are the start of memory, so nothing is added.
  b.insert(b.end(), memory + dataSegment * 16u, memory + (dataSegment + dataParagraphs) * 16u);
  Segment(memory, static_cast<std::uint16_t>(work >> 16)).Append(b, 0, workBytes);
  Segment(memory, 0xE000).Append(b, 0, RunFile::kScreenBytes);

  // Comes after the copies, so that nothing the close does to the screen or the work buffer gets
  // into the result.
  if (t2k_call(m.drv, kCloseDisplay, nullptr, 0, nullptr) != T2K_OK) {
    out.error = "CloseDisplay failed";
    // The caller recognises a failure by the empty bytes, so the finished record has to go.
    out.bytes.clear();
    return out;
  }
  // Read last, to include whatever was printed during the close.
  out.console = t2k_pc_console(m.pc);
  return out;
}

std::string DescribeDifference(const RunFile& actual, const RunFile& expected) {
  // Equal sizes are needed before the parts are compared: their bounds are worked out from
  // `actual` alone and then index both files.
  if (actual.bytes.size() != expected.bytes.size() ||
      actual.ResultsBytes() != expected.ResultsBytes() ||
      actual.CellsBytes() != expected.CellsBytes() ||
      actual.DataParagraphs() != expected.DataParagraphs() ||
      actual.WorkBytes() != expected.WorkBytes()) {
    return "the files differ in their parts' sizes (" + std::to_string(actual.bytes.size()) +
           " and " + std::to_string(expected.bytes.size()) + " bytes)\n";
  }
  std::string out;
  // The replay always records zero broken calls, so only the actual file can have any to explain.
  if (actual.BrokenCalls() != 0) {
    out += std::to_string(actual.BrokenCalls()) + " calls came back with registers changed (" +
           DescribeBroken(actual.WhatBroke()) + "), the first call " +
           std::to_string(actual.FirstBrokenCall()) + " (0 the handshake, 1 the session's first)\n";
  }
  // The range is half open: `to` is the first byte after the part.
  struct Part {
    const char* name;
    std::size_t from, to;
    bool screen;
  };
  // Bytes 70 to 73, the sizes of the results and the cells, have no entry because they were found
  // equal above.
  const Part parts[] = {
      {"load segment", 0, 2, false},
      {"host segment", 2, 4, false},
      {"memory end", 4, 6, false},
      {"handshake result", 6, 8, false},
      {"handshake block", 8, 18, false},
      {"description", 18, 60, false},
      {"broken calls", 60, 66, false},
      {"data block segment and size", 66, 70, false},
      {"work buffer size", 74, 76, false},
      {"kept results", RunFile::kRecordBytes, actual.CellsAt(), false},
      {"host cells", actual.CellsAt(), actual.DataAt(), false},
      {"data block", actual.DataAt(), actual.WorkAt(), false},
      {"work buffer", actual.WorkAt(), actual.ScreenAt(), false},
      {"frame buffer", actual.ScreenAt(), actual.ScreenAt() + RunFile::kScreenBytes, true},
  };
  for (const Part& p : parts) {
    std::size_t first = p.to, count = 0;
    for (std::size_t i = p.from; i < p.to; ++i) {
      if (actual.bytes[i] == expected.bytes[i]) continue;
      // Only the first difference is kept for the message; the rest are just counted.
      if (count++ == 0) first = i;
    }
    if (count == 0) continue;
    const std::size_t at = first - p.from;
    char line[200];
    if (p.screen) {
      // A row has 80 bytes of 8 pixels each: byte 165 is in row 2 at its byte 5, which is x 40 to
      // 47.
      std::snprintf(line, sizeof line,
                    "%s: %zu bytes differ, the first at row %zu, x %zu to %zu: %02X, expected "
                    "%02X\n",
                    p.name, count, at / 80, at % 80 * 8, at % 80 * 8 + 7, actual.bytes[first],
                    expected.bytes[first]);
    } else {
      std::snprintf(line, sizeof line,
                    "%s: %zu bytes differ, the first at byte %zu of it: %02X, expected %02X\n",
                    p.name, count, at, actual.bytes[first], expected.bytes[first]);
    }
    out += line;
  }
  return out;
}

}  // namespace t2k::dosrun
