// libFuzzer target: each input is a host session of slot calls (layout in fuzz_session.hpp).
#include <cstdio>
#include <cstdlib>

#include "fuzz_session.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const t2k::fuzz::Verdict verdict = t2k::fuzz::RunSlotInput({data, size});
  if (!verdict.ok) {
    std::fprintf(stderr, "slot_fuzzer: %s\n", verdict.failure.c_str());
    std::abort();
  }
  return 0;
}
