// The step a fuzz session is on and the words of its call, so that a failure says where it came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "t2kdrv/driver.hpp"

namespace t2k::fuzz {

struct StepLog {
  static constexpr std::size_t kMaxWords = 24;  // more than any slot takes: a call may pass extra

  unsigned count = 0;
  const char* kind = "setup";
  unsigned number = 0;
  bool slotCall = false;  // the step calls slot `number`
  std::uint16_t words[kMaxWords]{};
  unsigned wordCount = 0;

  void Begin(const char* nextKind, unsigned nextNumber) {
    ++count;
    kind = nextKind;
    number = nextNumber;
    wordCount = 0;
    slotCall = false;
  }

  // "step 7 (slot 28 DrawLine) words 0001 0002: what".
  std::string Describe(const char* what) const {
    char text[96];
    std::snprintf(text, sizeof text, "step %u (%s %u", count, kind, number);
    std::string message = text;
    if (slotCall) message += std::string(" ") + DescribeSlot(number)->name;
    message += ")";
    if (wordCount != 0) {
      message += " words";
      for (unsigned i = 0; i < wordCount; ++i) {
        std::snprintf(text, sizeof text, " %04X", words[i]);
        message += text;
      }
    }
    message += ": ";
    message += what;
    return message;
  }
};

}  // namespace t2k::fuzz
