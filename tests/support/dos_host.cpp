/*
 * Plays the call list stored inside a host program against the driver in a simulated PC, and
 * gathers what the calls left in memory as bytes laid out like a run file. HostProgram::Load reads
 * the offsets that ReadSession and Replay work from. Replay also needs a parsed RunFile, because
 * it takes over that run's segments so that stored addresses agree. Its output must pass
 * RunFile::Parse before DescribeDifference can compare it.
 */
#include "support/dos_host.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "t2kdrv/t2kdrv.h"

namespace t2k::test {
namespace {

// A .COM program sits at offset 100h of its segment, so a segment offset minus 100h is an index
// into the file's bytes.
constexpr std::uint16_t kProgramOrigin = 0x100;
constexpr std::uint16_t kLayoutOffset = 3;  // after the program's near jump
constexpr std::uint16_t kHandshakeMagic = 0xA55B;
constexpr unsigned kGetWorkBuffer = 4;
constexpr unsigned kCloseDisplay = 1;

// Offsets inside the record, as t2krun.asm lays it out.
constexpr std::size_t kLoadSegmentAt = 0;
constexpr std::size_t kHostSegmentAt = 2;
constexpr std::size_t kMemoryTopAt = 4;
constexpr std::size_t kResidentAt = 6;
constexpr std::size_t kHandshakeBlockAt = 8;
constexpr std::size_t kDescriptionAt = 18;
constexpr std::size_t kDescriptionBytes = 41;

// Low byte first: 34h 12h reads as 1234h. The caller must make sure that at + 1 is in range.
std::uint16_t WordAt(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// The program's own segment, seen as bytes at their offsets in it.
class Segment {
 public:
  Segment(std::uint8_t* memory, std::uint16_t segment)
      : base_(memory + (std::uint32_t{segment} << 4)) {}
  std::uint8_t* At(std::uint16_t offset) const { return base_ + offset; }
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

}  // namespace

std::optional<Bytes> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::optional<HostProgram> HostProgram::Load(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  // The six layout words fill bytes 3 to 14, so the file needs at least 15.
  if (!bytes || bytes->size() < kLayoutOffset + 12) return std::nullopt;
  HostProgram p;
  p.bytes = std::move(*bytes);
  // The order here must match the order of the words in the program.
  std::uint16_t* fields[] = {&p.session, &p.record, &p.recordEnd,
                             &p.results, &p.cells,  &p.cellsEnd};
  for (std::size_t i = 0; i < std::size(fields); ++i)
    *fields[i] = WordAt(p.bytes, kLayoutOffset + 2 * i);
  return p;
}

std::vector<SessionCall> ReadSession(const HostProgram& program, std::uint16_t hostSegment) {
  // Each entry: slot, word count, keep, 0, the far mask, then the words; FFh ends the list.
  std::vector<SessionCall> calls;
  std::size_t at = program.session - kProgramOrigin;
  while (at < program.bytes.size() && program.bytes[at] != 0xFF) {
    SessionCall call{program.bytes[at], program.bytes[at + 2], {}};
    const unsigned count = program.bytes[at + 1];
    const std::uint16_t mask = WordAt(program.bytes, at + 4);
    for (unsigned i = 0; i < count; ++i) {
      // A set mask bit replaces the stored word with the host's own segment. For the words
      // segment, 0, zoom, segment, 2 the mask is 0009h: bits 0 and 3.
      call.words.push_back((mask >> i & 1) != 0 ? hostSegment
                                                : WordAt(program.bytes, at + 6 + 2 * i));
    }
    calls.push_back(std::move(call));
    // A replaced word still takes up its two bytes, so five words always make an entry of 16
    // bytes.
    at += 6 + 2 * count;
  }
  return calls;
}

std::optional<RunFile> RunFile::Parse(const HostProgram& program, Bytes bytes) {
  RunFile f;
  f.resultsEnd = std::size_t{program.recordEnd} - program.record;
  f.cellsEnd = f.resultsEnd + (std::size_t{program.cellsEnd} - program.cells);
  // The size must match exactly: the part boundaries are computed from the program, and later
  // reads rely on them being inside the bytes.
  if (bytes.size() != f.cellsEnd + kWorkBytes + kScreenBytes) return std::nullopt;
  f.bytes = std::move(bytes);
  return f;
}

Bytes Replay(const HostProgram& program, const RunFile& run, const char* imagePath,
             std::string* console) {
  Bytes out;
  const std::uint16_t hostSegment = run.HostSegment();
  const std::uint16_t loadSegment = run.LoadSegment();
  // The arena starts one paragraph below the load segment, because DOS keeps a one-paragraph
  // header in front of each memory block. The driver's block can then begin at loadSegment itself,
  // which is checked after loading.
  t2k_pc* pc = t2k_pc_new(static_cast<std::uint16_t>(loadSegment - 1), run.MemoryTop());
  if (pc == nullptr) {
    ADD_FAILURE() << "no arena below " << loadSegment;
    return out;
  }
  std::uint8_t* memory = t2k_pc_memory(pc);
  const Segment host(memory, hostSegment);
  // With the image in place at its origin, the program's offsets address the record, results and
  // cells directly, and bytes not written below keep their initial values.
  std::memcpy(host.At(kProgramOrigin), program.bytes.data(), program.bytes.size());

  t2k_driver* drv = nullptr;
  if (imagePath == nullptr) {
    drv = t2k_load_native(pc);
  } else {
    EXPECT_EQ(t2k_load_image(pc, imagePath, &drv), 0) << t2k_load_error();
  }
  // At another segment, the addresses the driver stores would differ from the recorded run's, and
  // the comparison would mean nothing.
  if (drv == nullptr || t2k_image_segment(drv) != loadSegment) {
    ADD_FAILURE() << "the driver did not load at " << loadSegment;
    if (drv != nullptr) t2k_unload(drv);
    t2k_pc_free(pc);
    return out;
  }
  const auto record = program.record;
  host.Word(static_cast<std::uint16_t>(record + kLoadSegmentAt), loadSegment);
  host.Word(static_cast<std::uint16_t>(record + kHostSegmentAt), hostSegment);
  host.Word(static_cast<std::uint16_t>(record + kMemoryTopAt), run.MemoryTop());

  // The description through the far pointer at offset 3 of the image.
  const Segment image(memory, loadSegment);
  // A far pointer is stored offset first, so the segment is the word at 5. It is already added to
  // the base here, hence segment 0.
  const Segment text(memory + image.Word(5) * 16u, 0);
  std::memcpy(host.At(static_cast<std::uint16_t>(record + kDescriptionAt)), text.At(image.Word(3)),
              kDescriptionBytes);

  const auto block = static_cast<std::uint16_t>(record + kHandshakeBlockAt);
  host.Word(static_cast<std::uint16_t>(block + 6), kHandshakeMagic);
  const std::uint16_t handshake[] = {hostSegment, block};
  std::uint32_t value = 0;
  EXPECT_EQ(t2k_far_call(drv, 0, handshake, 2, &value), T2K_OK);
  host.Word(static_cast<std::uint16_t>(record + kResidentAt), static_cast<std::uint16_t>(value));

  std::uint16_t result = program.results;
  for (const SessionCall& call : ReadSession(program, hostSegment)) {
    value = 0;
    EXPECT_EQ(t2k_call(drv, call.slot, call.words.data(), call.words.size(), &value), T2K_OK)
        << "slot " << call.slot;
    if (call.keep == 0) continue;
    // For a value of 12345678h, keep 1 stores 0078h, keep 2 stores 5678h, and keep 3 stores 5678h
    // followed by 1234h. Even a single byte takes a whole word.
    host.Word(result, static_cast<std::uint16_t>(call.keep == 1 ? value & 0xFF : value & 0xFFFF));
    result = static_cast<std::uint16_t>(result + 2);
    if (call.keep == 3) {
      host.Word(result, static_cast<std::uint16_t>(value >> 16));
      result = static_cast<std::uint16_t>(result + 2);
    }
  }

  // The buffer's segment comes back in the high word. It is fetched and copied before
  // CloseDisplay, so that nothing closing does to memory shows in the output.
  EXPECT_EQ(t2k_call(drv, kGetWorkBuffer, nullptr, 0, &value), T2K_OK);
  const Segment work(memory, static_cast<std::uint16_t>(value >> 16));
  const Segment screen(memory, 0xE000);
  // These four parts must be appended in the order that RunFile::Parse assumes: record, cells,
  // work buffer, screen.
  host.Append(out, program.record, std::size_t{program.recordEnd} - program.record);
  host.Append(out, program.cells, std::size_t{program.cellsEnd} - program.cells);
  work.Append(out, 0, RunFile::kWorkBytes);
  screen.Append(out, 0, RunFile::kScreenBytes);

  EXPECT_EQ(t2k_call(drv, kCloseDisplay, nullptr, 0, nullptr), T2K_OK);
  if (console != nullptr) *console = t2k_pc_console(pc);
  t2k_unload(drv);
  t2k_pc_free(pc);
  return out;
}

// Gives an empty string for equal runs, otherwise one line for each part that differs. Offsets
// count from the start of the part: file byte 20 is byte 2 of the description.
std::string DescribeDifference(const RunFile& actual, const RunFile& expected) {
  struct Part {
    const char* name;
    std::size_t from, to;
  };
  const std::size_t work = actual.cellsEnd;
  const std::size_t screen = work + RunFile::kWorkBytes;
  const Part parts[] = {
      {"load segment", 0, 2},
      {"host segment", 2, 4},
      {"memory end", 4, 6},
      {"handshake result", 6, 8},
      {"handshake block", 8, 18},
      {"description", 18, 60},
      {"calls that broke the host's registers", 60, 62},
      {"kept results", 62, actual.resultsEnd},
      {"host cells", actual.resultsEnd, actual.cellsEnd},
      {"work buffer", work, screen},
      {"frame buffer", screen, screen + RunFile::kScreenBytes},
  };
  if (actual.bytes.size() != expected.bytes.size()) return "the files differ in size";
  std::string out;
  for (const Part& p : parts) {
    for (std::size_t i = p.from; i < p.to; ++i) {
      if (actual.bytes[i] == expected.bytes[i]) continue;
      char line[160];
      std::snprintf(line, sizeof line, "%s differs first at byte %zu of it: %02X, expected %02X\n",
                    p.name, i - p.from, actual.bytes[i], expected.bytes[i]);
      out += line;
      break;
    }
  }
  return out;
}

}  // namespace t2k::test
