// The libFuzzer entry of every target: the input runs through the target's RunInput, and a
// failed check aborts with its message, so libFuzzer keeps the input as crash-*.
#include <cstdio>
#include <cstdlib>

#include "target.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const t2k::fuzz::Verdict verdict = t2k::fuzz::RunInput({data, size});
  if (!verdict.ok) {
    std::fprintf(stderr, "%s\n", verdict.failure.c_str());
    std::abort();
  }
  return 0;
}
