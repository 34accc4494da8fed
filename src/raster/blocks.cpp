#include "raster/blocks.hpp"

#include <algorithm>
#include <cstring>

#include "raster/tables.hpp"
#include "raster/work_buffer.hpp"

// Block save, restore and row capture copy bytes between the FrameBuffer and the start of the
// WorkBuffer, in screen coordinates; the clip window, zoom, origin and write mode play no part.
//
// The host keeps these calls inside their limits: a WorkBuffer exists, corners in order and on
// the screen, a block of at most 16 KB, a first row on the screen and at most 204 rows. Outside
// them each operation copies only what lies both on the screen and in the WorkBuffer, and
// nothing when that is nothing; no byte outside either is read or written. Inside the limits the
// results are exactly the ones described with each operation.

namespace t2k {
namespace {

// How many rows of a block at `offset`, `width` bytes wide, lie in the frame buffer and fit
// packed into `capacity` bytes: at most `rows`, 0 for a block that is no block.
std::size_t FittingRows(std::size_t offset, std::size_t width, std::size_t rows,
                        std::size_t capacity) {
  if (width == 0 || width > kRowBytes || offset % kRowBytes + width > kRowBytes) return 0;
  if (offset >= kFrameBufferSize) return 0;
  const std::size_t onScreen =
      std::size_t{kScreenHeight} - offset / kRowBytes;  // its rows down to row 399
  return std::min({rows, onScreen, capacity / width});
}

}  // namespace

// A call whose corners are out of order, whose block misses the screen, or that finds no
// WorkBuffer is ignored: nothing is copied and the state, including a block saved before and not
// yet restored, stays as it was. A block that reaches off the screen is cut to the screen, and
// one of more than 16 KB keeps only its top rows that fit; the recorded offset, width and rows
// describe what was saved, so RestoreBlock puts back exactly that.
void SaveBlock(Driver& driver, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  const BlockView work = WorkBufferView(driver);
  if (work.Size() == 0 || x1 > x2 || y1 > y2) return;
  const int left = std::max<int>(x1, 0);
  const int right = std::min<int>(x2, kMaxX);
  const int top = std::max<int>(y1, 0);
  const int bottom = std::min<int>(y2, kMaxY);
  if (left > right || top > bottom) return;

  // The block covers every byte from the one holding x1 to the one holding x2.
  const int firstPixel = left & ~7;
  const auto offset = static_cast<std::size_t>(RowTable[static_cast<unsigned>(top)] +
                                               (static_cast<unsigned>(firstPixel) >> 3));
  const auto width = static_cast<std::size_t>(((right - firstPixel) >> 3) + 1);
  const std::size_t rows =
      FittingRows(offset, width, static_cast<std::size_t>(bottom - top + 1), work.Size());

  DriverState& s = driver.state;
  s.blockSaved = 0xFF;
  s.savedBlockOffset = static_cast<std::uint16_t>(offset);
  s.savedBlockWidth = static_cast<std::uint16_t>(width);
  s.savedBlockRows = static_cast<std::uint16_t>(rows);

  const std::uint8_t* screen = driver.FrameBuffer().data() + offset;
  std::uint8_t* saved = work.Data();
  for (std::size_t row = 0; row < rows; ++row, screen += kRowBytes, saved += width) {
    std::memcpy(saved, screen, width);
  }
}

// Copies back once. The first bytes of the WorkBuffer are written as they stand now, whoever
// wrote them since the save. If the WorkBuffer was released since, nothing is copied; if it was
// released and a new one allocated, the new one's first bytes are what is written. The recorded
// block is checked again against both buffers, so no state value can make it reach outside them.
void RestoreBlock(Driver& driver) {
  DriverState& s = driver.state;
  if (s.blockSaved == 0) return;
  s.blockSaved = 0;
  const BlockView work = WorkBufferView(driver);
  const std::size_t width = s.savedBlockWidth;
  const std::size_t rows = FittingRows(s.savedBlockOffset, width, s.savedBlockRows, work.Size());

  std::uint8_t* screen = driver.FrameBuffer().data() + s.savedBlockOffset;
  const std::uint8_t* saved = work.Data();
  for (std::size_t row = 0; row < rows; ++row, screen += kRowBytes, saved += width) {
    std::memcpy(screen, saved, width);
  }
}

// The record is written in every case; with no WorkBuffer its address is 0000:0000, the same
// "none" that GetWorkBuffer reports. Buffer row i holds screen row firstRow + i: rows below the
// screen's bottom stay 00h, and so, for a first row above the screen, do the rows above row 0.
// A count of 0 or less clears and copies nothing; a count of more than the WorkBuffer holds
// clears all of it and fills it with the rows that fit, the last one possibly in part.
void ReadRows(Driver& driver, std::int16_t firstRow, std::int16_t count, FarPtr result) {
  const HostMemory host = driver.Host();
  host.WriteWord(result, driver.state.workBuffer.offset);
  host.WriteWord(Advance(result, 2), driver.state.workBuffer.segment);
  host.WriteWord(Advance(result, 4), kRowBytes);

  const BlockView work = WorkBufferView(driver);
  if (count <= 0 || work.Size() == 0) return;
  const std::size_t bytes = std::min(static_cast<std::size_t>(count) * kRowBytes, work.Size());
  std::memset(work.Data(), 0, bytes);

  const std::uint8_t* frame = driver.FrameBuffer().data();
  for (std::size_t at = 0, row = 0; at < bytes; at += kRowBytes, ++row) {
    const std::int32_t screenRow = firstRow + static_cast<std::int32_t>(row);
    if (screenRow < 0 || screenRow > kMaxY) continue;
    const std::size_t n = std::min<std::size_t>(kRowBytes, bytes - at);
    std::memcpy(work.Data() + at, frame + RowTable[static_cast<std::size_t>(screenRow)], n);
  }
}

}  // namespace t2k
