#include "driver/image.hpp"

#include <cstring>

namespace t2k {
namespace {
constexpr std::uint16_t kSlotEntriesOffset = kEntryCodeOffset + 4;
constexpr std::uint16_t kEntryStride = 4;
}  // namespace

#if !defined(T2K_REAL_MODE)
namespace {

constexpr std::uint8_t kFarReturn = 0xCB;          // RETF
constexpr std::uint8_t kFarReturnRelease = 0xCA;   // RETF imm16
constexpr std::uint8_t kBreakpoint = 0xCC;         // INT 3, filling the unused code area

// Each entry is a far return that releases the entry's argument words: a machine that calls the
// image directly comes back with its stack as the convention leaves it. The driver's work is done
// where the call is dispatched (FarCall).
std::uint8_t* PutFarReturn(std::uint8_t* at, unsigned words) {
  if (words == 0) {
    *at++ = kFarReturn;
    return at;
  }
  *at++ = kFarReturnRelease;
  *at++ = static_cast<std::uint8_t>(words * 2);
  *at++ = 0;
  return at;
}

}  // namespace

// The real-mode image lays itself out and counts its own paragraphs.
std::uint16_t ResidentParagraphs() { return kResidentParagraphs; }
#endif

std::uint16_t EntryOffset(unsigned slot) {
  if (slot == 48) slot = 46;  // the second SetXorMode entry is the first one
  return static_cast<std::uint16_t>(kSlotEntriesOffset + kEntryStride * slot);
}

#if !defined(T2K_REAL_MODE)
void LayImage(Driver& driver, std::uint16_t blockParagraphs) {
  BlockView block(driver.Memory(), driver.imageSegment, blockParagraphs);
  std::uint8_t* image = block.Data();
  const std::uint32_t codeEnd = std::uint32_t{kDataParagraph} * 16;
  std::memset(image, 0, block.Size());
  std::memset(image + kEntryCodeOffset, kBreakpoint, codeEnd - kEntryCodeOffset);

  // Near jump to the entry code.
  const auto jump = static_cast<std::uint16_t>(kEntryCodeOffset - 3);
  image[0] = 0xE9;
  image[1] = static_cast<std::uint8_t>(jump);
  image[2] = static_cast<std::uint8_t>(jump >> 8);

  // Far pointer to the description, its segment fixed up to the load segment.
  const auto dataSegment = static_cast<std::uint16_t>(driver.imageSegment + kDataParagraph);
  block.WriteWord(kDescriptionPointerOffset, kDescriptionStringOffset);
  block.WriteWord(kDescriptionPointerOffset + 2, dataSegment);

  std::memcpy(image + kSignOnOffset, kSignOnNotice, kSignOnLength);

  // Ten far returns that release 0, 2, ..., 18 bytes.
  std::uint8_t* at = image + kReturnStubsOffset;
  for (unsigned words = 0; words < 10; ++words) at = PutFarReturn(at, words);

  for (unsigned slot = 0; slot < kSlotCount; ++slot) {
    block.WriteWord(kDispatchTableOffset + 2 * slot, EntryOffset(slot));
    PutFarReturn(image + EntryOffset(slot), DescribeSlot(slot)->words);
  }
  PutFarReturn(image + kEntryCodeOffset, 2);  // DriverEntry releases its far pointer

  std::uint8_t* data = image + codeEnd;
  std::memcpy(data + kVersionStringOffset, kVersionString, sizeof kVersionString);
  std::memcpy(data + kDescriptionStringOffset, kDescriptionString, sizeof kDescriptionString);
}

#endif

std::uint16_t Driver::KeptParagraphs() const {
  return residentParagraphs != 0 ? residentParagraphs : ResidentParagraphs();
}

#if !defined(T2K_REAL_MODE)
void Driver::Attach(Platform& p, std::uint16_t segment, std::uint16_t resident) {
  platform = &p;
  imageSegment = segment;
  residentParagraphs = resident;
  memory = p.Memory();
  keptParagraphs = KeptParagraphs();
}

FrameBytes Driver::FrameBuffer() const {
  return FrameBytes(memory + kFrameBufferLinear, kFrameBufferSize);
}
#endif

std::uint16_t DriverEntry(Driver& driver, FarPtr block) {
  constexpr std::uint16_t kMagicQuiet = 0xA55A;
  constexpr std::uint16_t kMagicValue = 0xA55B;
  constexpr std::uint16_t kDriverCode = 13;
  constexpr std::uint16_t kDriverValue = 2;

  const HostMemory host = driver.Host();
  const std::uint16_t hostMagic = host.ReadWord(Advance(block, 6));
  if (hostMagic == kMagicQuiet || hostMagic == kMagicValue) {
    host.WriteWord(Advance(block, 8), kDriverValue);
  }
  const std::uint16_t resident = driver.KeptParagraphs();
  if (hostMagic != kMagicQuiet) {
    // A refused resize (an image not at the start of a DOS block) is ignored.
    driver.platform->DosResize(driver.imageSegment, resident);
    driver.platform->DosPrint(FarPtr{kSignOnOffset, driver.imageSegment});
  }
  host.WriteWord(Advance(block, 0), kDriverCode);
  host.WriteWord(Advance(block, 4), driver.imageSegment);
  host.WriteWord(Advance(block, 2), kDispatchTableOffset);
  return resident;
}

}  // namespace t2k
