// A build without an emulated CPU (the WebAssembly playground): no image can be loaded, so every
// driver runs on the native core.
#include "engines/engine.hpp"

namespace t2k {

std::unique_ptr<Engine> LoadImageEngine(Platform&, const std::string&, ImageLoadStatus& status,
                                        std::string& why) {
  status = ImageLoadStatus::Missing;
  why = "this build has no image engine";
  return nullptr;
}

}  // namespace t2k
