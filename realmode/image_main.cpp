// The real-mode image's own part: the platform over DOS and the video BIOS, the one Driver, and
// the C++ side of the entry thunk. Built only for the image (clang -m16, T2K_REAL_MODE).
#include <cstddef>
#include <cstdint>

#include "driver/dispatch.hpp"
#include "driver/image.hpp"
#include "driver/state_fields.hpp"
#include "t2kdrv/driver.hpp"
#include "t2kdrv/interrupts.hpp"

namespace t2k {
namespace {

// DOS (interrupt 21h) and the video BIOS (interrupt 10h), called as a real-mode program calls
// them, with the registers of the one codec. DS, SS and ES are the driver's own segment around
// every call.
class RealModePlatform final : public Platform {
 public:
  constexpr RealModePlatform() = default;

  std::uint8_t* Memory() override { return nullptr; }

  DosReply DosAllocate(std::uint16_t paragraphs) override {
    InterruptRegisters r = interrupts::DosAllocateRequest(paragraphs);
    Dos(r);
    return interrupts::DosAllocateReply(r);
  }
  std::uint16_t DosFree(std::uint16_t segment) override {
    InterruptRegisters r = interrupts::DosFreeRequest(segment);
    Dos(r);
    return interrupts::DosFreeReply(r);
  }
  DosReply DosResize(std::uint16_t segment, std::uint16_t paragraphs) override {
    InterruptRegisters r = interrupts::DosResizeRequest(segment, paragraphs);
    Dos(r);
    return interrupts::DosResizeReply(r);
  }
  void DosPrint(FarPtr text) override {
    InterruptRegisters r = interrupts::DosPrintRequest(text);
    Dos(r);
  }

  VideoState VideoReadState() override {
    InterruptRegisters r = interrupts::VideoReadStateRequest();
    VideoBios(r);
    return interrupts::VideoReadStateReply(r);
  }
  void VideoSetMode(std::uint8_t mode) override {
    InterruptRegisters r = interrupts::VideoSetModeRequest(mode);
    VideoBios(r);
  }
  void VideoSelectPage(std::uint8_t page) override {
    InterruptRegisters r = interrupts::VideoSelectPageRequest(page);
    VideoBios(r);
  }
  void VideoSetCursor(std::uint8_t page, std::uint8_t row, std::uint8_t col) override {
    InterruptRegisters r = interrupts::VideoSetCursorRequest(page, row, col);
    VideoBios(r);
  }

 private:
  // The DOS functions the driver calls read AX, BX, DX, DS and ES and give back AX, BX and the
  // carry; SI and DI carry the two segments in.
  [[gnu::always_inline]] static void Dos(InterruptRegisters& r) {
    std::uint8_t carry = 0;
    asm volatile(
        "pushw %%ds\n\tpushw %%es\n\tmovw %%si, %%ds\n\tmovw %%di, %%es\n\t"
        "int $0x21\n\tsetc %2\n\tpopw %%es\n\tpopw %%ds"
        : "+a"(r.ax), "+b"(r.bx), "=q"(carry)
        : "d"(r.dx), "S"(r.ds), "D"(r.es)
        : "cc", "memory");
    r.SetCarry(carry != 0);
  }
  // Some video BIOSes do not keep SI, DI, BP or the upper halves of the registers: the call
  // gives up all of them.
  [[gnu::always_inline]] static void VideoBios(InterruptRegisters& r) {
    std::uint32_t a = r.ax, b = r.bx, c = 0, d = r.dx;
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(a), "+b"(b), "+c"(c), "+d"(d)
                 :
                 : "esi", "edi", "cc", "memory");
    r.ax = static_cast<std::uint16_t>(a);
    r.bx = static_cast<std::uint16_t>(b);
  }
};

constinit RealModePlatform thePlatform;
constinit Driver theDriver{&thePlatform, 0, DriverState{}};

// The handshake's selector; slots are 0 to 51.
constexpr std::uint32_t kHandshake = 0xFFFF;

template <std::size_t N>
struct Text {
  char c[N];
};
template <std::size_t N>
constexpr Text<N - 1> Unterminated(const char (&s)[N]) {
  Text<N - 1> t{};
  for (std::size_t i = 0; i + 1 < N; ++i) t.c[i] = s[i];
  return t;
}
template <std::size_t N>
constexpr Text<N> Terminated(const char (&s)[N]) {
  Text<N> t{};
  for (std::size_t i = 0; i < N; ++i) t.c[i] = s[i];
  return t;
}

}  // namespace

using ImageStateTable = StateTable<const void*>;
static_assert(offsetof(ImageStateTable, driver) == 8 && offsetof(ImageStateTable, count) == 20 &&
              offsetof(ImageStateTable, places) == kStateTablePlacesOffset);

extern "C" const char t2k_stack_bottom[];
extern "C" const char t2k_stack_top[];

namespace {

constexpr ImageStateTable MakeStateTable() {
  ImageStateTable t{};
  for (std::size_t i = 0; i < sizeof t.signature; ++i) t.signature[i] = kStateTableSignature[i];
  t.driver = &theDriver;
  t.stackBottom = t2k_stack_bottom;
  t.stackTop = t2k_stack_top;
  t.count = kStateFieldCount;
  unsigned i = 0;
#define T2K_PLACE(field)                                                                   \
  t.places[i++] = StateFieldPlace{                                                         \
      static_cast<unsigned short>(offsetof(Driver, state) + offsetof(DriverState, field)), \
      static_cast<unsigned short>(sizeof(DriverState{}.field))};
  T2K_DRIVER_STATE_FIELDS(T2K_PLACE)
#undef T2K_PLACE
  return t;
}

}  // namespace
}  // namespace t2k

extern "C" {

// Laid out by the link: the sign-on notice at offset 7, the description the pointer at offset 3
// addresses, and the end of the image (stack included).
[[gnu::section(".header.notice")]] extern constinit const auto t2k_sign_on =
    t2k::Unterminated(t2k::kSignOnNotice);
extern constinit const auto t2k_description = t2k::Terminated(t2k::kDescriptionString);
static_assert(sizeof t2k_sign_on == t2k::kSignOnLength);
extern const char t2k_image_end[];

// Where each DriverState field lies in the image: the image engine finds this table by its
// signature and reads the record back through it.
[[gnu::used]] extern constinit const t2k::ImageStateTable t2k_state_table = t2k::MakeStateTable();

// The offset of the header's return stub that the thunk leaves through: the one that removes
// this call's argument words.
std::uint16_t t2k_return_stub = t2k::kReturnStubsOffset;

// Called by the entry thunk on the driver's stack. The host's argument words lie from
// hostSs:argOffset on, the last one first; codeSegment is where the image was loaded.
[[gnu::regparm(0)]] std::uint32_t t2k_enter(std::uint32_t selector, std::uint32_t hostSs,
                                            std::uint32_t argOffset, std::uint32_t codeSegment) {
  using namespace t2k;
  Driver& driver = theDriver;
  driver.imageSegment = static_cast<std::uint16_t>(codeSegment);
  const unsigned count = selector == kHandshake ? kHandshakeWords : SlotWords(selector);
  // The stubs are one RETF, then RETF 2, RETF 4, ... of three bytes each.
  t2k_return_stub =
      static_cast<std::uint16_t>(kReturnStubsOffset + (count == 0 ? 0 : 3 * count - 2));

  // The host's stack is read as the CPU addresses it, not as a far pointer the host passed.
  // The words lie from SS:argOffset up, the last one first: one string move when they do not
  // run past the end of the host's stack segment (the usual case), else a word at a time.
  std::uint16_t stacked[kMostSlotWords];  // the first `count` are read and used
  std::uint16_t words[kMostSlotWords];
  const FarPtr args{static_cast<std::uint16_t>(argOffset), static_cast<std::uint16_t>(hostSs)};
  if (args.offset + 2 * count <= 0x10000u) {
    realmode::ReadFar(reinterpret_cast<std::uint8_t*>(stacked), args,
                      static_cast<std::uint16_t>(2 * count));
  } else {
    for (unsigned i = 0; i < count; ++i) {
      const FarPtr at = Advance(args, static_cast<std::uint16_t>(2 * i));
      stacked[i] =
          static_cast<std::uint16_t>(realmode::Load(at) | (realmode::Load(Advance(at, 1)) << 8));
    }
  }
  for (unsigned i = 0; i < count; ++i) words[i] = stacked[count - 1 - i];
  if (selector == kHandshake) return DriverEntry(driver, FarPtr{words[1], words[0]});
  std::uint32_t result = 0;
  CallSlot(driver, selector, {words, count}, &result);
  return result;
}

// What the compiler may call in freestanding code. DS and ES are both the driver's segment, so
// the copy and the fill are string instructions on near pointers (DF is clear).
void* memcpy(void* to, const void* from, std::size_t n) {
  auto di = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(to));
  auto si = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(from));
  auto cx = static_cast<std::uint16_t>(n >> 2);
  asm volatile("rep movsl\n\tmovw %w3, %%cx\n\trep movsb"
               : "+D"(di), "+S"(si), "+c"(cx)
               : "r"(static_cast<std::uint16_t>(n & 3))
               : "memory");
  return to;
}
void* memmove(void* to, const void* from, std::size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  if (d < s) {
    while (n-- != 0) *d++ = *s++;
  } else {
    while (n-- != 0) d[n] = s[n];
  }
  return to;
}
void* memset(void* to, int value, std::size_t n) {
  auto di = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(to));
  auto cx = static_cast<std::uint16_t>(n >> 2);
  asm volatile("rep stosl\n\tmovw %w3, %%cx\n\trep stosb"
               : "+D"(di), "+c"(cx)
               : "a"(0x01010101u * static_cast<unsigned char>(value)),
                 "r"(static_cast<std::uint16_t>(n & 3))
               : "memory");
  return to;
}
int memcmp(const void* a, const void* b, std::size_t n) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (; n != 0; --n, ++x, ++y) {
    if (*x != *y) return *x < *y ? -1 : 1;
  }
  return 0;
}
void __cxa_pure_virtual() { __builtin_trap(); }

// 64-bit shifts by a variable count, from the 32-bit halves (a shift by 32 is only moves).
static std::uint64_t Join(std::uint32_t high, std::uint32_t low) {
  return (std::uint64_t{high} << 32) | low;
}
std::uint64_t __lshrdi3(std::uint64_t a, int b) {
  const auto high = static_cast<std::uint32_t>(a >> 32);
  const auto low = static_cast<std::uint32_t>(a);
  if (b == 0) return a;
  if (b >= 32) return Join(0, high >> (b - 32));
  return Join(high >> b, (high << (32 - b)) | (low >> b));
}
std::uint64_t __ashldi3(std::uint64_t a, int b) {
  const auto high = static_cast<std::uint32_t>(a >> 32);
  const auto low = static_cast<std::uint32_t>(a);
  if (b == 0) return a;
  if (b >= 32) return Join(low << (b - 32), 0);
  return Join((high << b) | (low >> (32 - b)), low << b);
}
long long __ashrdi3(long long a, int b) {
  const auto high = static_cast<std::int32_t>(static_cast<std::uint64_t>(a) >> 32);
  const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(a));
  if (b == 0) return a;
  if (b >= 32) {
    return static_cast<long long>(
        Join(static_cast<std::uint32_t>(high >> 31), static_cast<std::uint32_t>(high >> (b - 32))));
  }
  return static_cast<long long>(Join(static_cast<std::uint32_t>(high >> b),
                                     (static_cast<std::uint32_t>(high) << (32 - b)) | (low >> b)));
}

// 64-bit division, which a 16-bit target has no instruction for: one bit per step.
static std::uint64_t DivideUnsigned(std::uint64_t n, std::uint64_t d, std::uint64_t* remainder) {
  std::uint64_t q = 0;
  std::uint64_t r = 0;
  for (int bit = 63; bit >= 0; --bit) {
    r = (r << 1) | ((n >> bit) & 1);
    if (r >= d) {
      r -= d;
      q |= std::uint64_t{1} << bit;
    }
  }
  if (remainder != nullptr) *remainder = r;
  return q;
}
static std::uint64_t Magnitude(long long v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}
std::uint64_t __udivdi3(std::uint64_t n, std::uint64_t d) { return DivideUnsigned(n, d, nullptr); }
std::uint64_t __umoddi3(std::uint64_t n, std::uint64_t d) {
  std::uint64_t r = 0;
  DivideUnsigned(n, d, &r);
  return r;
}
long long __divdi3(long long n, long long d) {
  const std::uint64_t q = DivideUnsigned(Magnitude(n), Magnitude(d), nullptr);
  return static_cast<long long>((n < 0) != (d < 0) ? 0 - q : q);
}
long long __moddi3(long long n, long long d) {
  std::uint64_t r = 0;
  DivideUnsigned(Magnitude(n), Magnitude(d), &r);
  return static_cast<long long>(n < 0 ? 0 - r : r);
}

}  // extern "C"

namespace t2k {
std::uint16_t ResidentParagraphs() {
  return static_cast<std::uint16_t>((reinterpret_cast<std::uintptr_t>(t2k_image_end) + 15) >> 4);
}
}  // namespace t2k

// The platform is never deleted; its virtual destructor still names these.
void operator delete(void*) noexcept { __builtin_trap(); }
void operator delete(void*, std::size_t) noexcept { __builtin_trap(); }
