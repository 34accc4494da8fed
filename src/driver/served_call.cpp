/*
 * Turns a far call found on an emulated stack into a native driver call: it checks the segment,
 * maps the offset to a slot through the loaded image's own table, gathers the argument words in
 * push order and runs the handshake or the slot. The refusals made here return before the stack is
 * read, with popBytes still 0.
 */
#include "driver/served_call.hpp"

#include <array>

#include "driver/dispatch.hpp"
#include "driver/image.hpp"

namespace t2k {
namespace {

constexpr std::uint16_t kReturnAddressBytes = 4;

// The slot whose dispatch-table word in the loaded image is `offset`, or kSlotCount.
unsigned SlotAt(const Driver& driver, std::uint16_t offset) {
  const HostMemory host = driver.Host();
  const FarPtr table{kDispatchTableOffset, driver.imageSegment};
  return SlotOwningEntry(offset, [&](unsigned slot) {
    return host.ReadWord(Advance(table, static_cast<std::uint16_t>(2 * slot)));
  });
}

}  // namespace

ServedCall ServeFarCall(Driver& driver, FarPtr entry, FarPtr stack) {
  ServedCall served;
  unsigned slot = kSlotCount;
  unsigned count = kHandshakeWords;
  if (entry.segment != driver.imageSegment) {
    served.status = CallStatus::BadOffset;
    return served;
  }
  if (entry.offset != 0) {
    slot = SlotAt(driver, entry.offset);
    if (slot == kSlotCount) {
      served.status = CallStatus::BadOffset;
      return served;
    }
    count = SlotWords(slot);
  }
  // The words array holds kMostSlotWords, so a larger count would write past its end.
  if (count > kMostSlotWords) {
    served.status = CallStatus::BadWordCount;
    return served;
  }

  // The last word pushed lies just above the return address; the stack offset wraps in its segment.
  std::array<std::uint16_t, kMostSlotWords> words{};
  const HostMemory host = driver.Host();
  for (unsigned k = 0; k < count; ++k) {
    const auto at = static_cast<std::uint16_t>(kReturnAddressBytes + 2 * k);
    // Filled from the back to restore push order: with count 3, k = 0 reads SP+4 into words[2] and
    // k = 2 reads SP+8 into words[0].
    words[count - 1 - k] = host.ReadWord(Advance(stack, at));
  }

  std::uint32_t value = 0;
  const std::span<const std::uint16_t> args{words.data(), count};
  served.status =
      slot == kSlotCount ? FarCall(driver, 0, args, &value) : CallSlot(driver, slot, args, &value);
  served.ax = static_cast<std::uint16_t>(value);
  served.dx = static_cast<std::uint16_t>(value >> 16);
  served.popBytes = static_cast<std::uint16_t>(2 * count);
  return served;
}

}  // namespace t2k
