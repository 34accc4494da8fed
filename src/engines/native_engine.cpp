// The native engine: the driver core, compiled for this machine, over the PC's memory and
// services.
#include "engines/engine.hpp"

namespace t2k {

const std::string& Engine::LastError() const {
  // Static because the caller receives a reference, which must stay valid after the return.
  static const std::string none;
  return none;
}

namespace {

class NativeEngine final : public Engine {
 public:
  // The pointer must go to the member, not the parameter: LoadNativeEngine passes a local that is
  // gone once it returns.
  explicit NativeEngine(const Driver& driver) : driver_(driver) { native_ = &driver_; }

  CallStatus FarCall(std::uint16_t offset, std::span<const std::uint16_t> words,
                     std::uint32_t* result) override {
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // namespace function taking a Driver.
    return t2k::FarCall(driver_, offset, words, result);
  }
  CallStatus CallSlot(unsigned slot, std::span<const std::uint16_t> words,
                      std::uint32_t* result) override {
    return t2k::CallSlot(driver_, slot, words, result);
  }
  void Unload() override { UnloadDriver(driver_); }
  // Returned by value, so a caller holds a snapshot that later calls don't change.
  DriverState State() const override { return driver_.state; }
  std::uint16_t Segment() const override { return driver_.imageSegment; }

 private:
  Driver driver_;
};

}  // namespace

std::unique_ptr<Engine> LoadNativeEngine(Platform& platform) {
  Driver driver;
  if (!LoadDriver(platform, driver)) return nullptr;
  return std::make_unique<NativeEngine>(driver);
}

}  // namespace t2k
