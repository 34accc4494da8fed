#include "t2kdrv/simulated_pc.hpp"

namespace t2k {
namespace {

constexpr std::uint16_t kChainBroken = 7;
constexpr std::uint16_t kNoMemory = 8;
constexpr std::uint16_t kBadBlock = 9;

}  // namespace

std::optional<SimulatedPc> SimulatedPc::Make(std::uint16_t arenaFirst, std::uint16_t arenaEnd) {
  if (arenaFirst == 0 || arenaEnd <= arenaFirst || arenaEnd > kFrameBufferSegment) {
    return std::nullopt;
  }
  return SimulatedPc(arenaFirst, arenaEnd);
}

SimulatedPc::SimulatedPc(std::uint16_t arenaFirst, std::uint16_t arenaEnd)
    : memory_(kMemorySize, 0), arenaFirst_(arenaFirst), arenaEnd_(arenaEnd) {
  // One free block spans the whole arena.
  WriteHeader({arenaFirst_, 'Z', 0, static_cast<std::uint16_t>(arenaEnd_ - arenaFirst_ - 1)});
}

std::optional<SimulatedPc::Header> SimulatedPc::ReadHeader(std::uint16_t segment) const {
  const std::uint8_t* p = memory_.data() + (std::uint32_t{segment} << 4);
  const char signature = static_cast<char>(p[0]);
  if (signature != 'M' && signature != 'Z') return std::nullopt;
  Header h{segment, signature, static_cast<std::uint16_t>(p[1] | (p[2] << 8)),
           static_cast<std::uint16_t>(p[3] | (p[4] << 8))};
  // A block must end inside the arena, and the last one exactly at its end.
  const std::uint32_t next = std::uint32_t{segment} + h.paragraphs + 1;
  if (next > arenaEnd_ || (signature == 'Z') != (next == arenaEnd_)) return std::nullopt;
  return h;
}

void SimulatedPc::WriteHeader(const Header& h) {
  std::uint8_t* p = memory_.data() + (std::uint32_t{h.segment} << 4);
  p[0] = static_cast<std::uint8_t>(h.signature);
  p[1] = static_cast<std::uint8_t>(h.owner);
  p[2] = static_cast<std::uint8_t>(h.owner >> 8);
  p[3] = static_cast<std::uint8_t>(h.paragraphs);
  p[4] = static_cast<std::uint8_t>(h.paragraphs >> 8);
}

std::optional<std::vector<ArenaBlock>> SimulatedPc::Chain() const {
  std::vector<ArenaBlock> blocks;
  // Every step moves at least one paragraph forward and no block runs past the end: the walk ends.
  for (std::uint16_t segment = arenaFirst_;;) {
    const auto h = ReadHeader(segment);
    if (!h) return std::nullopt;
    blocks.push_back({h->segment, h->signature, h->owner, h->paragraphs});
    if (h->signature == 'Z') return blocks;
    segment = static_cast<std::uint16_t>(segment + h->paragraphs + 1);
  }
}

std::optional<SimulatedPc::Header> SimulatedPc::FindBlock(std::uint16_t segment,
                                                          std::uint16_t& error) const {
  for (std::uint16_t at = arenaFirst_;;) {
    const auto h = ReadHeader(at);
    if (!h) {
      error = kChainBroken;
      return std::nullopt;
    }
    if (std::uint32_t{at} + 1 == segment) return h;
    if (h->signature == 'Z' || at >= segment) {
      error = kBadBlock;
      return std::nullopt;
    }
    at = static_cast<std::uint16_t>(at + h->paragraphs + 1);
  }
}

bool SimulatedPc::MergeFollowingFree(Header& h) {
  while (h.signature == 'M') {
    const auto next = ReadHeader(static_cast<std::uint16_t>(h.segment + h.paragraphs + 1));
    if (!next) return false;
    if (next->owner != 0) break;
    h.paragraphs = static_cast<std::uint16_t>(h.paragraphs + next->paragraphs + 1);
    h.signature = next->signature;
    WriteHeader(h);
  }
  return true;
}

// Cuts `h` to `paragraphs`; the rest becomes a free block (of size 0 when one paragraph remains).
void SimulatedPc::Split(Header& h, std::uint16_t paragraphs) {
  if (h.paragraphs == paragraphs) return;
  const Header rest{static_cast<std::uint16_t>(h.segment + paragraphs + 1), h.signature, 0,
                    static_cast<std::uint16_t>(h.paragraphs - paragraphs - 1)};
  h.signature = 'M';
  h.paragraphs = paragraphs;
  WriteHeader(h);
  WriteHeader(rest);
}

DosReply SimulatedPc::DosAllocate(std::uint16_t paragraphs) {
  log_.push_back({ServiceCall::Kind::Allocate, paragraphs});
  // DOS walks the whole chain, merging every run of free blocks and checking every header, and
  // only then takes the first free block that fits.
  std::optional<Header> fit;
  std::uint16_t largest = 0;
  for (std::uint16_t at = arenaFirst_;;) {
    auto h = ReadHeader(at);
    if (!h || (h->owner == 0 && !MergeFollowingFree(*h))) return {kChainBroken, 0, 0};
    if (h->owner == 0) {
      if (!fit && h->paragraphs >= paragraphs) fit = h;
      if (h->paragraphs > largest) largest = h->paragraphs;
    }
    if (h->signature == 'Z') break;
    at = static_cast<std::uint16_t>(at + h->paragraphs + 1);
  }
  if (!fit) return {kNoMemory, 0, largest};
  fit->owner = kOwner;
  Split(*fit, paragraphs);
  WriteHeader(*fit);
  return {0, static_cast<std::uint16_t>(fit->segment + 1), 0};
}

std::uint16_t SimulatedPc::DosFree(std::uint16_t segment) {
  log_.push_back({ServiceCall::Kind::Free, segment});
  std::uint16_t error = 0;
  auto h = FindBlock(segment, error);
  if (!h) return error;
  h->owner = 0;
  WriteHeader(*h);
  return 0;
}

DosReply SimulatedPc::DosResize(std::uint16_t segment, std::uint16_t paragraphs) {
  log_.push_back({ServiceCall::Kind::Resize, segment, paragraphs});
  std::uint16_t error = 0;
  auto h = FindBlock(segment, error);
  if (!h) return {error, 0, 0};
  // The free blocks that follow join the block first; then it is cut to the new size, in place.
  if (!MergeFollowingFree(*h)) return {kChainBroken, 0, 0};
  if (paragraphs > h->paragraphs) return {kNoMemory, 0, h->paragraphs};
  Split(*h, paragraphs);
  return {};
}

void SimulatedPc::DosPrint(FarPtr text) {
  log_.push_back({ServiceCall::Kind::Print, text.segment, text.offset});
  // DOS prints up to the '$'; one segment without a '$' ends the text all the same.
  HostMemory host{memory_.data()};
  for (std::uint32_t i = 0; i < 0x10000; ++i) {
    const std::uint8_t c = host.ReadByte(Advance(text, static_cast<std::uint16_t>(i)));
    if (c == '$') break;
    console_.push_back(static_cast<char>(c));
  }
}

VideoState SimulatedPc::VideoReadState() {
  log_.push_back({ServiceCall::Kind::VideoRead});
  return video_;
}

void SimulatedPc::VideoSetMode(std::uint8_t mode) {
  log_.push_back({ServiceCall::Kind::VideoSetMode, mode});
  // Setting a mode makes page 0 active and homes every page's cursor.
  video_ = {mode, 0};
  for (auto& c : cursors_) c = {0, 0};
}

void SimulatedPc::VideoSelectPage(std::uint8_t page) {
  log_.push_back({ServiceCall::Kind::VideoSelectPage, page});
  video_.page = page & 7;
}

void SimulatedPc::VideoSetCursor(std::uint8_t page, std::uint8_t row, std::uint8_t col) {
  log_.push_back({ServiceCall::Kind::VideoSetCursor, page,
                  static_cast<std::uint16_t>((row << 8) | col)});
  cursors_[page & 7] = {row, col};
}

}  // namespace t2k
