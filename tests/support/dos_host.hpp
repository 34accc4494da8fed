// The DOS host program T2KRUN.COM (realmode/host/) and its result file, for the tests that run it:
// on an emulated CPU with the driver served natively, under DOS in DOSBox, and replayed here
// through the C API.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace t2k::test {

using Bytes = std::vector<std::uint8_t>;

std::optional<Bytes> ReadFileBytes(const std::string& path);

// The program as built, with the layout words it keeps at offset 3 (offsets in its segment).
struct HostProgram {
  Bytes bytes;  // the .COM file, loaded at offset 100h
  std::uint16_t session = 0, record = 0, recordEnd = 0, results = 0, cells = 0, cellsEnd = 0;

  static std::optional<HostProgram> Load(const std::string& path);
};

// One call of the program's session.
struct SessionCall {
  unsigned slot;
  unsigned keep;                     // 0 nothing, 1 AL, 2 AX, 3 AX then DX
  std::vector<std::uint16_t> words;  // push order; marked words already hold the host segment
};
std::vector<SessionCall> ReadSession(const HostProgram& program, std::uint16_t hostSegment);

// The result file, cut into the parts the program writes.
struct RunFile {
  static constexpr std::size_t kWorkBytes = 16384;
  static constexpr std::size_t kScreenBytes = 32000;

  Bytes bytes;
  std::size_t resultsEnd = 0;  // the record's end: the host cells follow
  std::size_t cellsEnd = 0;

  static std::optional<RunFile> Parse(const HostProgram& program, Bytes bytes);
  std::uint16_t Word(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
  }
  std::uint16_t LoadSegment() const { return Word(0); }
  std::uint16_t HostSegment() const { return Word(2); }
  std::uint16_t MemoryTop() const { return Word(4); }
  std::uint16_t Resident() const { return Word(6); }
  std::uint16_t BrokenCalls() const { return Word(60); }
};

// The program's session replayed through the C API on a fresh PC laid out as `run` found it: the
// program's bytes at its segment's offset 100h and the DOS arena from just below the driver's
// load segment to the end of the program's memory, so that the driver's block, and every block
// it asks for, get the segments the run saw. The native driver, or the image engine on the image
// file at `imagePath`. `console`, when given, receives what DOS printed.
Bytes Replay(const HostProgram& program, const RunFile& run, const char* imagePath = nullptr,
             std::string* console = nullptr);

// Empty when the two files agree, else where they first differ, by part.
std::string DescribeDifference(const RunFile& actual, const RunFile& expected);

}  // namespace t2k::test
