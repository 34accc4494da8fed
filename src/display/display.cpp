#include "display/display.hpp"

#include "display/write_mode.hpp"
#include "display/zoom.hpp"

namespace t2k {
namespace {

constexpr std::uint8_t kStatusZoomTableRefused = 8;

// Fills a fresh table with 0, 1, 2, ... : value v goes into entry v mod 32,768, so a table of
// more than 32,768 entries wraps onto its start and no byte past offset 65,535 is written.
void FillFreshZoomTable(const BlockView& table, std::uint16_t paragraphs) {
  const std::uint32_t values = std::uint32_t{paragraphs} * 8;
  for (std::uint32_t v = 0; v < values; ++v) {
    table.WriteWord((v % 32768) * 2, static_cast<std::uint16_t>(v));
  }
}

void AllocateWorkBuffer(Driver& driver, FarPtr workSegmentOut, FarPtr status) {
  DriverState& s = driver.state;
  const HostMemory host = driver.Host();
  if (s.workBuffer.segment == 0) {
    const TopAllocation block = AllocateAtTop(*driver.platform, kWorkBufferParagraphs);
    if (block.error != 0) {
      host.WriteByte(status, static_cast<std::uint8_t>(block.error));
      return;
    }
    s.workBuffer = FarPtr{0, block.segment};
    s.workBufferUpper = FarPtr{kWorkBufferHalf, block.segment};
  }
  host.WriteWord(workSegmentOut, s.workBuffer.segment);
  host.WriteByte(status, 0);
}

void FreeWorkBuffer(Driver& driver) {
  DriverState& s = driver.state;
  if (s.workBuffer.segment != 0) {
    driver.platform->DosFree(s.workBuffer.segment);
    s.workBuffer.segment = 0;
    s.workBufferUpper.segment = 0;
  }
}

}  // namespace

TopAllocation AllocateAtTop(Platform& platform, std::uint16_t paragraphs) {
  // Ask for more than DOS can have, to learn the size L of the largest free block.
  DosReply probe = platform.DosAllocate(0xFF00);
  if (probe.error == 0) {
    // An arena that large: give it back and plan with the size that was granted.
    platform.DosFree(probe.segment);
    probe.largest = 0xFF00;
  }
  // A reserve leaves only paragraphs + 2 of that block; when L < paragraphs + 2 the size wraps
  // to one DOS refuses.
  const auto reserveSize = static_cast<std::uint16_t>(probe.largest - paragraphs - 2);
  const DosReply reserve = platform.DosAllocate(reserveSize);
  if (reserve.error != 0) return {reserve.error, 0};
  const DosReply block = platform.DosAllocate(paragraphs);
  platform.DosFree(reserve.segment);
  if (block.error != 0) return {block.error, 0};
  return {0, block.segment};
}

std::uint16_t OpenWorkspace(Driver& driver, FarPtr workSegmentOut, std::uint16_t maxZoom,
                            FarPtr status) {
  DriverState& s = driver.state;
  if (s.zoomTableSegment == 0) {
    s.zoomTableFor = 0xFFFF;
    if (maxZoom != 1) {
      std::uint32_t entries = std::uint32_t{maxZoom} * std::uint32_t{kScreenWidth};
      if ((entries >> 16) != 0 || entries == 0) entries = 32768;
      const auto paragraphs = static_cast<std::uint16_t>(entries / 8 + 1);  // entries + 8 words
      const TopAllocation block = AllocateAtTop(*driver.platform, paragraphs);
      if (block.error != 0) {
        driver.Host().WriteByte(status, kStatusZoomTableRefused);
        return 0;
      }
      s.zoomTableSegment = block.segment;
      s.zoomTableParagraphs = paragraphs;
      FillFreshZoomTable(ZoomTableView(driver), paragraphs);
    }
  }
  AllocateWorkBuffer(driver, workSegmentOut, status);
  SetOrMode(driver);
  return 0;
}

std::uint16_t OpenDisplay(Driver& driver, FarPtr workSegmentOut, std::uint16_t maxZoom,
                          FarPtr status) {
  DriverState& s = driver.state;
  OpenWorkspace(driver, workSegmentOut, maxZoom, status);
  if (s.videoModeSet == 0xFF) {
    driver.Host().WriteByte(status, 0);
  } else {
    s.videoModeSet = 0xFF;
    const VideoState video = driver.platform->VideoReadState();
    s.savedVideoMode = video.mode;
    s.savedVideoPage = video.page;
    driver.platform->VideoSetMode(kGraphicsMode);
    // Reports the buffer made above again, or makes it when the zoom table stopped the workspace.
    AllocateWorkBuffer(driver, workSegmentOut, status);
  }
  s.zoomDivisor = 1;
  SetOrMode(driver);
  return 0;
}

void CloseWorkspace(Driver& driver) {
  DriverState& s = driver.state;
  if (s.zoomTableSegment != 0) {
    driver.platform->DosFree(s.zoomTableSegment);
    s.zoomTableSegment = 0;
    s.zoomTableParagraphs = 0;
  }
  s.zoomTableFor = 0xFFFF;
  FreeWorkBuffer(driver);
}

void CloseDisplay(Driver& driver) {
  DriverState& s = driver.state;
  if (s.videoModeSet != 0) {
    s.videoModeSet = 0;
    driver.platform->VideoSetMode(s.savedVideoMode);
    driver.platform->VideoSelectPage(s.savedVideoPage);
    driver.platform->VideoSetCursor(s.savedVideoPage, 0, 0);
    FreeWorkBuffer(driver);
  }
  CloseWorkspace(driver);
}

FarPtr GetWorkBuffer(const Driver& driver) { return driver.state.workBuffer; }

}  // namespace t2k
