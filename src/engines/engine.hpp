// The one seam between the C API and what runs a loaded driver: the native core over the PC, or
// the real-mode image on an emulated CPU. The C API holds an Engine and calls nothing else.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "driver/dispatch.hpp"
#include "engines/image_file.hpp"
#include "engines/owning_platform.hpp"
#include "t2kdrv/driver.hpp"
#include "t2kdrv/driver_state.hpp"

namespace t2k {

class Engine {
 public:
  Engine() = default;
  Engine(const Engine&) = delete;  // native_ points into the engine itself
  Engine& operator=(const Engine&) = delete;
  virtual ~Engine() = default;

  // A far call to the image's segment:offset with the argument words in push order; DX:AX goes
  // to *result. Offset 0 is the handshake, a dispatch-table word is that slot's entry.
  virtual CallStatus FarCall(std::uint16_t offset, std::span<const std::uint16_t> words,
                             std::uint32_t* result) = 0;
  // The same through slot `slot` of the dispatch table.
  virtual CallStatus CallSlot(unsigned slot, std::span<const std::uint16_t> words,
                              std::uint32_t* result) = 0;
  // CallSlot as the C API calls it: the native core's dispatch is inline here, with no virtual
  // call in between; an emulated CPU's engine is called through CallSlot.
  CallStatus Call(unsigned slot, std::span<const std::uint16_t> words, std::uint32_t* result) {
    if (native_ != nullptr) return CallEntry(*native_, slot, words, result);
    return CallSlot(slot, words, result);
  }
  // Releases the image block (the platform frees whatever else the driver still owns).
  virtual void Unload() = 0;

  virtual DriverState State() const = 0;
  virtual std::uint16_t Segment() const = 0;

  // What only an emulated CPU has: which engine this is, its last fault, the instructions of
  // the last call and the most one may run, and how deep the image's own stack has been.
  virtual bool IsImage() const { return false; }
  virtual const std::string& LastError() const;
  virtual std::uint64_t LastInstructions() const { return 0; }
  virtual void SetBudget(std::uint64_t) {}
  virtual std::uint64_t MostStackBytes() const { return 0; }

 protected:
  Driver* native_ = nullptr;  // the native core's Driver; nullptr for an emulated CPU
};

// The native core on `platform`; nothing when DOS has no block for the image.
std::unique_ptr<Engine> LoadNativeEngine(Platform& platform);

// The real-mode image file at `path`, loaded into `platform`'s arena as DOS loads an overlay;
// nothing, with `status` and `why` saying what was wrong, when it cannot be (or when this build
// has no emulated CPU). Nothing in the PC has changed then.
std::unique_ptr<Engine> LoadImageEngine(Platform& platform, const std::string& path,
                                        ImageLoadStatus& status, std::string& why);

}  // namespace t2k
