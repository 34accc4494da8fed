// The image engine of a build without an emulated CPU (the WebAssembly playground): no image can
// be loaded, so t2k_load_image reports that and every driver runs on the native core.
#include "capi/image_engine.hpp"

namespace t2k {

struct ImageEngine::Emulator {};

ImageEngine::ImageEngine(Platform& pc, std::uint16_t segment, std::uint16_t paragraphs)
    : pc_(pc), segment_(segment), paragraphs_(paragraphs) {}

ImageEngine::~ImageEngine() = default;

std::unique_ptr<ImageEngine> ImageEngine::Load(Platform&, const std::string&,
                                               ImageLoadStatus& status, std::string& why) {
  status = ImageLoadStatus::Missing;
  why = "this build has no image engine";
  return nullptr;
}

// No engine is ever made, so none of these is reached.
void ImageEngine::Unload() {
  static_cast<void>(pc_);
  static_cast<void>(table_);
}
ImageCallStatus ImageEngine::FarCall(std::uint16_t, std::span<const std::uint16_t>,
                                     std::uint32_t*) {
  return ImageCallStatus::Fault;
}
ImageCallStatus ImageEngine::CallSlot(unsigned, std::span<const std::uint16_t>, std::uint32_t*) {
  return ImageCallStatus::Fault;
}
DriverState ImageEngine::State() const { return {}; }
void ImageEngine::SetBudget(std::uint64_t) {}
std::uint64_t ImageEngine::MostStackBytes() const { return 0; }

}  // namespace t2k
