// The C API's seam against exceptions: a body that throws gives the entry's error result instead.
#pragma once

#include <utility>

namespace t2k {

template <typename T, typename Body>
T Guarded(T failed, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return failed;
  }
}

template <typename Body>
void Guarded(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

}  // namespace t2k
