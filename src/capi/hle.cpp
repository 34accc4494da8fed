// The C API's high-level emulation: the native driver attached to an emulator's memory and
// services.
#include <new>

#include "capi/guarded.hpp"
#include "capi/state_json.hpp"
#include "engines/hle_engine.hpp"
#include "t2kdrv/t2kdrv.h"

namespace {

// The emulator's two callbacks as the platform's interrupt services.
class CallbackServices final : public t2k::InterruptServices {
 public:
  explicit CallbackServices(const t2k_services& services) : services_(services) {}
  void Int21(t2k::InterruptRegisters& regs) override { Forward(services_.int21, regs); }
  void Int10(t2k::InterruptRegisters& regs) override { Forward(services_.int10, regs); }

 private:
  // A callback that throws (one written in C++) has failed: the driver, which has no exceptions,
  // sees the carry set.
  void Forward(void (*service)(void*, t2k_regs*), t2k::InterruptRegisters& regs) noexcept {
    // Both brace lists here go by position, so their order must match the members of t2k_regs and
    // InterruptRegisters; moving a member in either struct would put one register's value in
    // another.
    t2k_regs r{regs.ax, regs.bx, regs.cx, regs.dx, regs.si, regs.di, regs.ds, regs.es, regs.flags};
    try {
      service(services_.context, &r);
    } catch (...) {
      // Registers the callback changed in r before it threw are still copied back below, along
      // with this carry.
      r.flags |= t2k::InterruptRegisters::kCarry;
    }
    regs = {r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.ds, r.es, r.flags};
  }

  // A copy, so the caller's struct may go away after the attach, but whatever context points to
  // must last as long as the callbacks use it.
  t2k_services services_;
};

}  // namespace

struct t2k_hle {
  t2k_hle(std::uint8_t* memory, std::uint16_t segment, std::uint16_t paragraphs,
          const t2k_services& s)
      : services(s), engine(memory, segment, paragraphs, services) {}
  // Declared before engine, so it is built before the engine receives it and destroyed after it.
  CallbackServices services;
  t2k::HleEngine engine;
};

extern "C" {

t2k_hle* t2k_hle_attach(uint8_t* memory, uint16_t image_segment, uint16_t image_paragraphs,
                        const t2k_services* services) noexcept {
  // Forward calls both pointers without a check, so neither may be null.
  if (memory == nullptr || services == nullptr || services->int21 == nullptr ||
      services->int10 == nullptr) {
    return nullptr;
  }
  return new (std::nothrow) t2k_hle(memory, image_segment, image_paragraphs, *services);
}

void t2k_hle_detach(t2k_hle* hle) noexcept { delete hle; }

int t2k_hle_far_call(t2k_hle* hle, uint16_t cs, uint16_t ip, uint16_t ss, uint16_t sp, uint16_t* ax,
                     uint16_t* dx, uint16_t* pop_bytes) noexcept {
  if (hle == nullptr) return T2K_BAD_OFFSET;
  const t2k::ServedCall served = hle->engine.Serve({ip, cs}, {sp, ss});
  // On any status but Ok the caller's ax, dx and pop_bytes stay untouched.
  if (served.status != t2k::CallStatus::Ok) return static_cast<int>(served.status);
  if (ax != nullptr) *ax = served.ax;
  if (dx != nullptr) *dx = served.dx;
  if (pop_bytes != nullptr) *pop_bytes = served.popBytes;
  return T2K_OK;
}

// The return value is the whole length even when the text is cut: a 40-character JSON with cap 16
// writes 15 characters and the NUL, and returns 40.
size_t t2k_hle_state_json(const t2k_hle* hle, char* buf, size_t cap) noexcept {
  if (hle == nullptr) return 0;
  return t2k::Guarded(size_t{0},
                      [&] { return t2k::CopyOut(t2k::StateJson(hle->engine.State()), buf, cap); });
}

}  // extern "C"
