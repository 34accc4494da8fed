// The DOS host program T2KRUN.COM (realmode/host/), the calls files it plays and the result files
// it writes, and the same session replayed through the C API: what the DOSBox and emulated-CPU
// tests and the t2krun-compare command share.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace t2k::dosrun {

using Bytes = std::vector<std::uint8_t>;

std::optional<Bytes> ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const Bytes& bytes);

// One far call of a session, as the program keeps it: a word marked in hostMask has the
// program's own segment added when it is pushed, one marked in blockMask the data block's.
struct SessionCall {
  unsigned slot = 0;
  unsigned keep = 0;  // 0 nothing, 1 AL, 2 AX, 3 AX then DX
  std::uint16_t hostMask = 0, blockMask = 0;
  std::vector<std::uint16_t> words;  // push order

  // The words as pushed by a host at hostSegment with its data block at dataSegment.
  std::vector<std::uint16_t> Pushed(std::uint16_t hostSegment, std::uint16_t dataSegment) const;
};

// The program as built, with the layout words it keeps at offset 3 (offsets in its segment).
struct HostProgram {
  static constexpr std::uint16_t kOrigin = 0x100;

  Bytes bytes;  // the .COM file, loaded at offset 100h
  std::uint16_t session = 0, handshakeBlock = 0, cells = 0, cellsEnd = 0, results = 0;
  std::uint16_t hostPage = 0;

  static std::optional<HostProgram> Load(const std::string& path);
  std::vector<SessionCall> FixedSession() const;  // the session of session.inc
};

// A calls file: "T2KC", version 1, the data page, then the calls; FFh ends them.
struct CallsFile {
  static constexpr std::size_t kPageBytes = 4096;
  static constexpr std::uint16_t kDataParagraphs = 0x1100;  // the data block the program takes

  std::array<std::uint8_t, kPageBytes> page{};
  std::vector<SessionCall> calls;

  Bytes Serialize() const;
  static std::optional<CallsFile> Parse(const Bytes& bytes);
};

// A result file, T2KRUN.OUT: the record, then parts whose sizes the record gives.
struct RunFile {
  static constexpr std::size_t kRecordBytes = 76;
  static constexpr std::size_t kWorkBytes = 16384;
  static constexpr std::size_t kScreenBytes = 32000;

  Bytes bytes;

  static std::optional<RunFile> Parse(Bytes bytes);
  std::uint16_t Word(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
  }
  std::uint16_t LoadSegment() const { return Word(0); }
  std::uint16_t HostSegment() const { return Word(2); }
  std::uint16_t MemoryTop() const { return Word(4); }
  std::uint16_t Resident() const { return Word(6); }
  void SetResident(std::uint16_t paragraphs) {
    bytes[6] = static_cast<std::uint8_t>(paragraphs);
    bytes[7] = static_cast<std::uint8_t>(paragraphs >> 8);
  }
  std::uint16_t BrokenCalls() const { return Word(60); }
  std::uint16_t FirstBrokenCall() const { return Word(62); }  // FFFFh: none
  std::uint16_t WhatBroke() const { return Word(64); }
  std::uint16_t DataSegment() const { return Word(66); }  // 0: the fixed session
  std::uint16_t DataParagraphs() const { return Word(68); }
  std::size_t ResultsBytes() const { return Word(70); }
  std::size_t CellsBytes() const { return Word(72); }
  std::size_t WorkBytes() const { return Word(74); }  // 0: the work buffer was closed
  std::size_t CellsAt() const { return kRecordBytes + ResultsBytes(); }
  std::size_t DataAt() const { return CellsAt() + CellsBytes(); }
  std::size_t WorkAt() const { return DataAt() + DataParagraphs() * std::size_t{16}; }
  std::size_t ScreenAt() const { return WorkAt() + WorkBytes(); }
};

// The registers and flags WhatBroke names, bit by bit.
std::string DescribeBroken(std::uint16_t what);

// The session of `run` (the calls file's, or the program's fixed one when `calls` is null)
// replayed through the C API on a fresh PC laid out as the run found it: the program's bytes at
// its segment's offset 100h, the data page in the host page and the data block, and the DOS
// arena from just below the driver's load segment to the end of the program's memory, so that
// the driver's block, and every block it asks for, get the segments the run saw. The native
// driver, or the image engine on the image file at `imagePath`.
struct Replayed {
  Bytes bytes;          // the result file the program would have written; empty on an error
  std::string console;  // what DOS printed
  std::string error;
};
Replayed Replay(const HostProgram& program, const RunFile& run, const CallsFile* calls,
                const char* imagePath = nullptr);

// Empty when the two files agree, else where they differ, by part, one line each.
std::string DescribeDifference(const RunFile& actual, const RunFile& expected);

}  // namespace t2k::dosrun
