// Replays fuzz inputs without libFuzzer: every file named, and every file in every directory
// named, runs through the same session and checks as in the fuzzer. Exits 1 on any failure and
// when there was nothing to run.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "target.hpp"

namespace {

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> inputs;
  if (std::filesystem::is_directory(path)) {
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
  } else {
    inputs.push_back(path);
  }
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s corpus-dir-or-file...\n", argv[0]);
    return 2;
  }
  unsigned passed = 0;
  unsigned failed = 0;
  unsigned long calls = 0;
  for (int a = 1; a < argc; ++a) {
    for (const auto& path : InputsOf(argv[a])) {
      std::ifstream file(path, std::ios::binary);
      if (!file) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        ++failed;
        continue;
      }
      const std::vector<std::uint8_t> input((std::istreambuf_iterator<char>(file)),
                                            std::istreambuf_iterator<char>());
      const t2k::fuzz::Verdict verdict = t2k::fuzz::RunInput(input);
      calls += verdict.calls;
      if (verdict.ok) {
        ++passed;
      } else {
        ++failed;
        std::fprintf(stderr, "FAIL %s: %s\n", path.c_str(), verdict.failure.c_str());
      }
    }
  }
  std::printf("%u passed, %u failed (%lu driver calls)\n", passed, failed, calls);
  return failed == 0 && passed > 0 ? 0 : 1;
}
