// The image engine: the real-mode image file loaded into a SimulatedPc as DOS loads an overlay,
// and far calls into it run on an emulated x86 CPU over the PC's own memory. INT 21h and INT 10h
// are served by the same SimulatedPc code the native engine calls.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "driver/state_fields.hpp"
#include "engines/engine.hpp"
#include "engines/image_file.hpp"
#include "t2kdrv/driver_state.hpp"
#include "t2kdrv/platform.hpp"

namespace t2k {

class ImageEngine final : public Engine {
 public:
  ~ImageEngine() override;
  ImageEngine(const ImageEngine&) = delete;
  ImageEngine& operator=(const ImageEngine&) = delete;

  // Reads the MZ file at `path`, takes a DOS block of its load module's size from `pc`'s arena,
  // copies the module there and applies its relocations. The image's table of where its state
  // lies is checked against the module and kept. On any failure nothing in the PC has changed and
  // `why` says what was wrong.
  static std::unique_ptr<ImageEngine> Load(Platform& pc, const std::string& path,
                                           ImageLoadStatus& status, std::string& why);

  void Unload() override;

  // A far call to segment:offset with the argument words in push order; DX:AX into *result.
  // Offset 0 is the handshake, a dispatch-table word is that slot's entry.
  CallStatus FarCall(std::uint16_t offset, std::span<const std::uint16_t> words,
                     std::uint32_t* result) override;
  // The same through the image's own dispatch table.
  CallStatus CallSlot(unsigned slot, std::span<const std::uint16_t> words,
                      std::uint32_t* result) override;

  // The DriverState as the image holds it, read through the image's field table.
  DriverState State() const override;

  // The most instructions one call may run before it counts as a runaway.
  void SetBudget(std::uint64_t instructions) override;

  std::uint16_t Segment() const override { return segment_; }
  std::uint16_t Paragraphs() const { return paragraphs_; }
  bool IsImage() const override { return true; }
  std::uint64_t LastInstructions() const override { return lastInstructions_; }
  std::uint64_t MostStackBytes() const override;  // the deepest its own stack has been used
  const std::string& LastError() const override { return lastError_; }

  struct Emulator;

 private:
  ImageEngine(Platform& pc, std::uint16_t segment, std::uint16_t paragraphs);

  Platform& pc_;
  std::uint16_t segment_;
  std::uint16_t paragraphs_;
  StateTable<std::uint32_t> table_{};  // as the image file held it, checked at load
  std::uint64_t lastInstructions_ = 0;
  std::string lastError_;
  std::unique_ptr<Emulator> emulator_;
};

}  // namespace t2k
