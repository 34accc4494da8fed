// One fuzz input, run as a host session: a simulated PC with the driver loaded and handshaken,
// then slot call after slot call with the words the input gives, each call checked for memory the
// driver must not touch. The libFuzzer target and the corpus replay share this code.
//
// Input layout (every multi-byte value little-endian; a short input reads as zeros):
//
//   header   byte  arena: bit 0 set makes the DOS arena short
//            word  extra paragraphs beyond the image in a short arena (mod 8192)
//            byte  handshake magic: 0 -> A55Ah, 1 -> A55Bh, else the next word
//            word  the magic for choice 2 and above (read whatever the choice)
//            word  n, then n bytes copied to the host data block at A000:0000
//   records  until the input ends, one of:
//            F0h word p               the host allocates p paragraphs from DOS
//            F1h byte i               the host frees its own block i (mod the blocks it holds)
//            F2h word off, byte n, n bytes   the host writes into the WorkBuffer at off (mod 16 KB)
//            F3h word off, byte n, n bytes   the host writes into its data block at A000:off
//            F4h byte slot, byte n, n words  a call with a wrong word count (or slot past 51)
//            F5h byte magic choice, word     the handshake again
//            any other byte b         a call of slot b mod 52, then its argument words:
//                                     a pointer the driver writes through is two words
//                                     (segment A000h + word mod 3001h, offset); a pointer it only
//                                     reads is a mode byte and two words (mode bit 0 clear: the
//                                     same host-block mapping; set: segment and offset as given,
//                                     anywhere in the 1 MiB); every other argument is one word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace t2k::fuzz {

struct Verdict {
  bool ok = true;
  std::string failure;  // what broke, after which step; empty when ok
  unsigned calls = 0;   // slot calls made
};

Verdict RunSlotInput(std::span<const std::uint8_t> input);

}  // namespace t2k::fuzz
