/*
 * Converts between the host program's binary files and the structures that the replay works on.
 * The program's built-in session and a calls file hold their calls in the same encoding, so one
 * reader serves both, and Serialize writes what Parse accepts. Loading and parsing check sizes and
 * offsets first, because the later word reads index the bytes without a check of their own. Words
 * are stored low byte first.
 */
#include "host_files.hpp"

#include <fstream>
#include <iterator>

namespace t2k::dosrun {
namespace {

constexpr std::uint16_t kLayoutOffset = 3;  // after the program's near jump
constexpr std::uint16_t kCallsVersion = 1;
constexpr std::size_t kCallsHeader = 6;  // "T2KC" and the version
constexpr unsigned kMostWords = 16;      // the masks' width

std::uint16_t WordAt(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
void PutWord(Bytes& b, std::uint16_t value) {
  b.push_back(static_cast<std::uint8_t>(value));
  b.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Entries from `at` to the FFh after the last: slot, count, keep, 0, host mask, block mask,
// words. Nothing when an entry runs past the end.
std::optional<std::vector<SessionCall>> ReadEntries(const Bytes& b, std::size_t at) {
  std::vector<SessionCall> calls;
  while (at < b.size() && b[at] != 0xFF) {
    // The eight fixed bytes must all be there before any of them is read.
    if (at + 8 > b.size()) return std::nullopt;
    SessionCall call;
    call.slot = b[at];
    call.keep = b[at + 2];
    const unsigned count = b[at + 1];
    // Each mask has one bit per word, hence the limit of 16. An entry of 3 words takes 8 + 6 = 14
    // bytes.
    if (count > kMostWords || at + 8 + 2 * count > b.size()) return std::nullopt;
    call.hostMask = WordAt(b, at + 4);
    call.blockMask = WordAt(b, at + 6);
    for (unsigned i = 0; i < count; ++i) call.words.push_back(WordAt(b, at + 8 + 2 * i));
    calls.push_back(std::move(call));
    at += 8 + 2 * count;
  }
  // Without the closing FFh the list counts as cut short and is refused. An FFh at the very start
  // is a valid empty list.
  if (at >= b.size()) return std::nullopt;
  return calls;
}

}  // namespace

std::optional<Bytes> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::vector<std::uint16_t> SessionCall::Pushed(std::uint16_t hostSegment,
                                               std::uint16_t dataSegment) const {
  std::vector<std::uint16_t> out = words;
  for (std::size_t i = 0; i < out.size() && i < kMostWords; ++i) {
    // The sum wraps at 16 bits. With bit 0 set and the host at 1234h, a first word of 0010h is
    // pushed as 1244h.
    if ((hostMask >> i & 1) != 0) out[i] = static_cast<std::uint16_t>(out[i] + hostSegment);
    if ((blockMask >> i & 1) != 0) out[i] = static_cast<std::uint16_t>(out[i] + dataSegment);
  }
  return out;
}

std::optional<HostProgram> HostProgram::Load(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  // Six layout words from offset 3 end at byte 15, the least size accepted.
  if (!bytes || bytes->size() < kLayoutOffset + 12) return std::nullopt;
  HostProgram p;
  p.bytes = std::move(*bytes);
  std::uint16_t* fields[] = {&p.session,  &p.handshakeBlock, &p.cells,
                             &p.cellsEnd, &p.results,        &p.hostPage};
  for (std::size_t i = 0; i < std::size(fields); ++i)
    *fields[i] = WordAt(p.bytes, kLayoutOffset + 2 * i);
  // FixedSession subtracts kOrigin from session, and Replay subtracts cells from cellsEnd; neither
  // difference may go below zero.
  if (p.session < kOrigin || p.cellsEnd < p.cells) return std::nullopt;
  return p;
}

std::vector<SessionCall> HostProgram::FixedSession() const {
  // A malformed session gives no calls instead of an error.
  return ReadEntries(bytes, session - kOrigin).value_or(std::vector<SessionCall>{});
}

Bytes CallsFile::Serialize() const {
  Bytes out{'T', '2', 'K', 'C'};
  PutWord(out, kCallsVersion);
  out.insert(out.end(), page.begin(), page.end());
  for (const SessionCall& call : calls) {
    out.push_back(static_cast<std::uint8_t>(call.slot));
    out.push_back(static_cast<std::uint8_t>(call.words.size()));
    out.push_back(static_cast<std::uint8_t>(call.keep));
    out.push_back(0);
    PutWord(out, call.hostMask);
    PutWord(out, call.blockMask);
    for (std::uint16_t w : call.words) PutWord(out, w);
  }
  // This end mark shares its place with an entry's slot byte, so no slot may be FFh.
  out.push_back(0xFF);
  return out;
}

std::optional<CallsFile> CallsFile::Parse(const Bytes& bytes) {
  if (bytes.size() < kCallsHeader + kPageBytes + 1 || bytes[0] != 'T' || bytes[1] != '2' ||
      bytes[2] != 'K' || bytes[3] != 'C' || WordAt(bytes, 4) != kCallsVersion) {
    return std::nullopt;
  }
  CallsFile f;
  std::copy(bytes.begin() + kCallsHeader, bytes.begin() + kCallsHeader + kPageBytes,
            f.page.begin());
  auto calls = ReadEntries(bytes, kCallsHeader + kPageBytes);
  if (!calls) return std::nullopt;
  f.calls = std::move(*calls);
  return f;
}

std::optional<RunFile> RunFile::Parse(Bytes bytes) {
  RunFile f;
  f.bytes = std::move(bytes);
  // The order matters: ScreenAt reads the part sizes from the record, which must be present first.
  // With 10 bytes of results, 20 of cells, no data block and no work buffer, the file must have 76
  // + 30 + 32000 = 32106 bytes.
  if (f.bytes.size() < kRecordBytes || f.bytes.size() != f.ScreenAt() + kScreenBytes) {
    return std::nullopt;
  }
  return f;
}

std::string DescribeBroken(std::uint16_t what) {
  static const char* const kNames[] = {"SP",  "SS",  "DS",  "ES", "FS", "GS",
                                       "ESI", "EDI", "EBP", "DF", "IF", "other flags"};
  std::string out;
  // Bit 0 is the first name, so 0009h gives "SP, ES"; bits from 12 up are ignored.
  for (unsigned bit = 0; bit < std::size(kNames); ++bit) {
    if ((what >> bit & 1) == 0) continue;
    if (!out.empty()) out += ", ";
    out += kNames[bit];
  }
  return out;
}

}  // namespace t2k::dosrun
