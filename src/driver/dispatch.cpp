/*
 * Routes a call to its handler by slot number or image offset, and natively allocates and frees
 * the block holding the image. FarCall resolves an offset to a slot, then goes through CallSlot to
 * CallEntry, which checks the word count before the handler runs. LoadDriver attaches the platform
 * that handlers work through.
 */
#include "driver/dispatch.hpp"

#include "driver/image.hpp"

namespace t2k {

std::uint8_t SlotWords(unsigned slot) {
  return slot < kSlotCount ? DispatchTable[slot].Words() : 0;
}

std::uint16_t SlotEntryOffset(unsigned slot) { return slot < kSlotCount ? EntryOffset(slot) : 0; }

#if !defined(T2K_REAL_MODE)
const SlotDescription* DescribeSlot(unsigned slot) {
  return slot < kSlotCount ? &DispatchTable[slot].description : nullptr;
}

bool LoadDriver(Platform& platform, Driver& driver) {
  const DosReply reply = platform.DosAllocate(kLoadParagraphs);
  if (reply.error != 0) return false;
  // Reset only once DOS has granted the block, so a refused load leaves the driver unchanged.
  driver = Driver{};
  driver.Attach(platform, reply.segment, 0);
  LayImage(driver, kLoadParagraphs);
  return true;
}

void UnloadDriver(Driver& driver) {
  if (driver.platform != nullptr && driver.imageSegment != 0) {
    driver.platform->DosFree(driver.imageSegment);
  }
  // The platform stays attached but the segment becomes 0, so a second unload frees nothing.
  if (driver.platform != nullptr) driver.Attach(*driver.platform, 0, driver.residentParagraphs);
}

#endif

CallStatus CallSlot(Driver& driver, unsigned slot, std::span<const std::uint16_t> words,
                    std::uint32_t* result) {
  return CallEntry(driver, slot, words, result);
}

CallStatus FarCall(Driver& driver, std::uint16_t offset, std::span<const std::uint16_t> words,
                   std::uint32_t* result) {
  if (offset == 0) {
    if (words.size() != kHandshakeWords) return CallStatus::BadWordCount;
    // The segment is pushed first, so words[1] is the offset and words[0] the segment.
    const std::uint16_t resident = DriverEntry(driver, FarPtr{words[1], words[0]});
    if (result != nullptr) *result = resident;
    return CallStatus::Ok;
  }
  const unsigned slot = SlotOwningEntry(offset, EntryOffset);
  if (slot == kSlotCount) return CallStatus::BadOffset;
  return CallSlot(driver, slot, words, result);
}

}  // namespace t2k
