// The C++ interface of the driver: one loaded image on a Platform, called by far address or slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "t2kdrv/driver_state.hpp"
#include "t2kdrv/platform.hpp"

namespace t2k {

// Words are 16-bit argument words. A slot's words are the ones its entry removes (SlotWords,
// t2k_slot_words); an argument's words are the one or two its kind takes (ArgWords).
inline constexpr unsigned kSlotCount = 52;
inline constexpr unsigned kHandshakeWords = 2;  // the far pointer to the HandshakeBlock
inline constexpr unsigned kMostSlotWords = 9;   // DrawBitmap's; no slot takes more

// One loaded driver: its image block in the platform's memory and its DriverState.
struct Driver {
  Platform* platform = nullptr;
  std::uint16_t imageSegment = 0;  // where the image was loaded: the code segment
  DriverState state{};
  // The paragraphs the handshake keeps when the image in memory is not this build's own layout
  // (a driver file an emulator loaded); 0 counts them from this build's layout.
  std::uint16_t residentParagraphs = 0;
#if !defined(T2K_REAL_MODE)
  // platform->Memory() and KeptParagraphs() as Attach took them, so that a call reaching host
  // memory, a driver block or the frame buffer makes no virtual call for them: a platform's memory
  // does not move, and the native build sets the three fields above only through Attach.
  std::uint8_t* memory = nullptr;
  std::uint16_t keptParagraphs = 0;

  // The driver on `p`, its image loaded at `segment`, `resident` as residentParagraphs.
  void Attach(Platform& p, std::uint16_t segment, std::uint16_t resident);
#endif

  // The paragraphs of its block the driver keeps from the handshake on: its code, state and
  // stack.
  std::uint16_t KeptParagraphs() const;
  // Host memory as the driver reaches it through a host's pointers: its own kept block is spared,
  // so no cell a host names can overwrite the driver's code or state.
#if defined(T2K_REAL_MODE)
  std::uint8_t* Memory() const { return platform->Memory(); }
  HostMemory Host() const { return platform->Host().Sparing(imageSegment, KeptParagraphs()); }
  FrameBytes FrameBuffer() const { return platform->FrameBuffer(); }
#else
  std::uint8_t* Memory() const { return memory; }
  HostMemory Host() const { return HostMemory{memory}.Sparing(imageSegment, keptParagraphs); }
  // Out of line, a call as the platform's was: inline, it tips GCC's inlining in the largest
  // shape functions (a filled oval ran 4 % more instructions), for a call's worth saved.
  FrameBytes FrameBuffer() const;
#endif
};

enum class ResultKind : std::uint8_t { None, Word, Byte, FarPointer };

// What a call gave, with the C API's values. Only an emulated engine faults (its code crashed,
// ran away or came back with host registers changed).
enum class CallStatus : int { Ok = 0, BadOffset = -1, BadWordCount = -2, Fault = -3 };

// What one argument of a slot is. A word kind takes one argument word (a byte is the low byte of
// its word); every other kind is a far pointer and takes two, segment first.
enum class ArgKind : std::uint8_t {
  SignedWord,     // a coordinate, size or count
  UnsignedWord,   // a zoom divisor, spacing or transform word
  Byte,           // a flag, colour or kind
  Data,           // far pointer to data the slot reads (a point list, a bitmap)
  OutByte,        // far pointer to a byte the slot writes (a status byte)
  OutWord,        // far pointer to a word the slot writes
  OutRecord,      // far pointer to the three-word record ReadRows writes
  NulString,      // far pointer to a NUL-terminated string
  CountedString,  // far pointer to a length byte followed by the characters
};

constexpr bool IsFarPointer(ArgKind kind) { return kind >= ArgKind::Data; }
constexpr unsigned ArgWords(ArgKind kind) { return IsFarPointer(kind) ? 2 : 1; }
// Bytes the slot writes through a pointer of this kind; 0 for the kinds it only reads.
constexpr unsigned OutBytes(ArgKind kind) {
  return kind == ArgKind::OutByte     ? 1
         : kind == ArgKind::OutWord   ? 2
         : kind == ArgKind::OutRecord ? 6
                                      : 0;
}

struct SlotArg {
  const char* name = "";
  ArgKind kind = ArgKind::SignedWord;
};

inline constexpr unsigned kMaxSlotArgs = 8;
inline constexpr unsigned kMaxSlotFarPointers = 2;  // no slot takes more

// What the dispatch table says of one slot.
struct SlotDescription {
  const char* name;    // the operation's name; slots 46 and 48 share one
  std::uint8_t words;  // argument words the entry removes
  ResultKind result;
  std::uint8_t argCount;
  SlotArg args[kMaxSlotArgs];  // in declaration (push) order

  constexpr std::span<const SlotArg> Args() const { return {args, argCount}; }
};

// Loads the image into a new DOS block (as a host loads an overlay) and lays out its header.
// False when DOS refuses the block; `driver` is then left unloaded.
bool LoadDriver(Platform& platform, Driver& driver);
// Releases the image block.
void UnloadDriver(Driver& driver);

// A far call to imageSegment:offset with the argument words in push order. Offset 0 is the
// handshake; a dispatch-table word is that slot's entry. DX:AX goes to *result (DX high).
CallStatus FarCall(Driver& driver, std::uint16_t offset, std::span<const std::uint16_t> words,
                   std::uint32_t* result);
// The same through slot `slot` of the dispatch table.
CallStatus CallSlot(Driver& driver, unsigned slot, std::span<const std::uint16_t> words,
                    std::uint32_t* result);

// Nothing (nullptr) past slot 51.
const SlotDescription* DescribeSlot(unsigned slot);

// The image's entry offset of a slot (the word the dispatch table holds), 0 past slot 51.
std::uint16_t SlotEntryOffset(unsigned slot);

// The first slot whose dispatch-table word is `offset` (46 for the entry slots 46 and 48 share),
// or kSlotCount when none is; `tableWord(slot)` reads the word of a slot from the table in use.
template <typename TableWord>
constexpr unsigned SlotOwningEntry(std::uint16_t offset, TableWord tableWord) {
  for (unsigned slot = 0; slot < kSlotCount; ++slot) {
    if (tableWord(slot) == offset) return slot;
  }
  return kSlotCount;
}

}  // namespace t2k
