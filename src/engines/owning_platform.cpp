#include "engines/owning_platform.hpp"

#include <algorithm>

namespace t2k {

DosReply OwningPlatform::DosAllocate(std::uint16_t paragraphs) {
  const DosReply reply = pc_.DosAllocate(paragraphs);
  if (reply.error != 0) return reply;
  // The driver's core has no exceptions: a block that cannot be remembered is not kept either.
  try {
    owned_.push_back(reply.segment);
  } catch (...) {
    pc_.DosFree(reply.segment);
    return DosReply{8, 0, 0};
  }
  return reply;
}

std::uint16_t OwningPlatform::DosFree(std::uint16_t segment) {
  const std::uint16_t error = pc_.DosFree(segment);
  if (error == 0) {
    const auto it = std::find(owned_.rbegin(), owned_.rend(), segment);
    if (it != owned_.rend()) owned_.erase(std::next(it).base());
  }
  return error;
}

void OwningPlatform::FreeAll() {
  while (!owned_.empty()) {
    pc_.DosFree(owned_.back());
    owned_.pop_back();
  }
}

}  // namespace t2k
