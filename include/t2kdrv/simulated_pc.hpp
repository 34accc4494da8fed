// SimulatedPc: the default platform. 1 MiB of real-mode memory holding a DOS memory arena kept as
// DOS keeps it (a memory control block before every block), the video BIOS state, and the text that
// DOS function 09h printed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "t2kdrv/platform.hpp"

namespace t2k {

// One memory control block of the arena, as a caller sees it.
struct ArenaBlock {
  std::uint16_t header = 0;  // segment of the control block; the block's data starts one paragraph on
  char signature = 'Z';      // 'M', or 'Z' for the last block
  std::uint16_t owner = 0;   // 0 for a free block
  std::uint16_t paragraphs = 0;
};

// One service call, as the PC saw it; tests read the log to see what the driver asked for.
struct ServiceCall {
  enum class Kind : std::uint8_t { Allocate, Free, Resize, Print, VideoRead, VideoSetMode,
                                   VideoSelectPage, VideoSetCursor };
  Kind kind;
  std::uint16_t a = 0;  // paragraphs, segment, mode or page
  std::uint16_t b = 0;  // resize: paragraphs; cursor: row << 8 | column
};

class SimulatedPc final : public Platform {
 public:
  static constexpr std::uint16_t kDefaultArenaFirst = 0x0800;
  static constexpr std::uint16_t kDefaultArenaEnd = 0xA000;
  static constexpr std::uint16_t kOwner = 0x0060;  // the owner word written into granted blocks

  // An arena whose first control block sits at `arenaFirst` and which ends before `arenaEnd`.
  // Nothing when the two make no arena (the end must lie past the first header and at or below
  // the frame buffer's segment).
  static std::optional<SimulatedPc> Make(std::uint16_t arenaFirst = kDefaultArenaFirst,
                                         std::uint16_t arenaEnd = kDefaultArenaEnd);

  std::uint8_t* Memory() override { return memory_.data(); }
  const std::uint8_t* Memory() const { return memory_.data(); }

  DosReply DosAllocate(std::uint16_t paragraphs) override;
  std::uint16_t DosFree(std::uint16_t segment) override;
  DosReply DosResize(std::uint16_t segment, std::uint16_t paragraphs) override;
  void DosPrint(FarPtr text) override;

  VideoState VideoReadState() override;
  void VideoSetMode(std::uint8_t mode) override;
  void VideoSelectPage(std::uint8_t page) override;
  void VideoSetCursor(std::uint8_t page, std::uint8_t row, std::uint8_t col) override;

  // Inspection, for callers and tests; none of these is a service call.
  const std::string& Console() const { return console_; }
  VideoState Video() const { return video_; }
  std::pair<std::uint8_t, std::uint8_t> TextCursor(std::uint8_t page) const {
    return cursors_[page & 7];
  }
  const std::vector<ServiceCall>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  std::uint16_t ArenaFirst() const { return arenaFirst_; }
  std::uint16_t ArenaEnd() const { return arenaEnd_; }
  // The chain as it stands in memory, or nothing when it is broken (a bad signature, or a block
  // that runs past the arena's end, or a last block that does not end exactly at it).
  std::optional<std::vector<ArenaBlock>> Chain() const;

 private:
  SimulatedPc(std::uint16_t arenaFirst, std::uint16_t arenaEnd);

  struct Header {
    std::uint16_t segment;
    char signature;
    std::uint16_t owner;
    std::uint16_t paragraphs;
  };
  std::optional<Header> ReadHeader(std::uint16_t segment) const;
  void WriteHeader(const Header& h);
  // The header of the block whose data starts at `segment`, if it is one of the chain's blocks.
  std::optional<Header> FindBlock(std::uint16_t segment, std::uint16_t& error) const;
  // Merges the free blocks that follow `h` into it; returns false when the chain is broken.
  bool MergeFollowingFree(Header& h);
  void Split(Header& h, std::uint16_t paragraphs);

  std::vector<std::uint8_t> memory_;
  std::uint16_t arenaFirst_;
  std::uint16_t arenaEnd_;
  VideoState video_{};
  std::pair<std::uint8_t, std::uint8_t> cursors_[8]{};
  std::string console_;
  std::vector<ServiceCall> log_;
};

}  // namespace t2k
