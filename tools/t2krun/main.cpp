// t2krun-compare: compares a result file of T2KRUN.COM with the same session replayed through
// the C API, and says where they differ.
#include <cstdio>
#include <cstring>
#include <string>

#include "host_files.hpp"

namespace {

const char* const kUsage =
    "usage: t2krun-compare [--program T2KRUN.COM] [--image FILE] RESULT [CALLS]\n"
    "  Replays the session of RESULT (a T2KRUN.OUT) through the C API, on the native driver or\n"
    "  with --image on the image engine running FILE, and compares the two result files part by\n"
    "  part (all but the handshake's result on the native driver, which keeps fewer paragraphs\n"
    "  than the image). CALLS is the calls file the program played, when it played one.\n"
    "  Exit status: 0 the files agree, 1 they differ, 2 a file could not be read or the command\n"
    "  line is wrong.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

// All input files are read and checked before the replay starts, so that a bad one is reported by
// its own name with status 2. Status 1 is kept for a comparison that was made and found a
// difference.
int main(int argc, char** argv) {
  using namespace t2k::dosrun;
  std::string programPath = T2K_HOST_COM_PATH, imagePath, resultPath, callsPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that comes last has no value to take. It falls through to the test for a leading
    // dash and ends in the usage text.
    if ((arg == "--program" || arg == "--image") && i + 1 < argc) {
      (arg == "--program" ? programPath : imagePath) = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (resultPath.empty()) {
      // Position decides the meaning: the first plain argument is the result file, the second the
      // calls file, and a third is an error.
      resultPath = arg;
    } else if (callsPath.empty()) {
      callsPath = arg;
    } else {
      return Usage();
    }
  }
  if (resultPath.empty()) return Usage();

  const auto program = HostProgram::Load(programPath);
  if (!program) {
    std::fprintf(stderr, "t2krun-compare: cannot read the host program %s\n", programPath.c_str());
    return 2;
  }
  auto bytes = ReadFileBytes(resultPath);
  // A file that cannot be read and one of the wrong form both end as an empty `run`, and share one
  // message.
  const auto run = bytes ? RunFile::Parse(std::move(*bytes)) : std::nullopt;
  if (!run) {
    std::fprintf(stderr, "t2krun-compare: %s is not a result file of T2KRUN.COM\n",
                 resultPath.c_str());
    return 2;
  }
  std::optional<CallsFile> calls;
  if (!callsPath.empty()) {
    const auto callBytes = ReadFileBytes(callsPath);
    if (callBytes) calls = CallsFile::Parse(*callBytes);
    if (!calls) {
      std::fprintf(stderr, "t2krun-compare: %s is not a calls file\n", callsPath.c_str());
      return 2;
    }
  }
  // Null pointers choose the defaults here: the program's fixed session and the native driver.
  const Replayed replay = Replay(*program, *run, calls ? &*calls : nullptr,
                                 imagePath.empty() ? nullptr : imagePath.c_str());
  // Replay leaves its bytes empty on an error, and Parse refuses anything shorter than a record,
  // so this one check catches every error that Replay reports.
  auto expected = RunFile::Parse(replay.bytes);
  if (!expected) {
    std::fprintf(stderr, "t2krun-compare: the replay failed: %s\n", replay.error.c_str());
    return 2;
  }
  // The handshake's result is the paragraphs the driver keeps: the image keeps its load module,
  // the native driver its declared 1,096. The rest must agree.
  if (imagePath.empty()) expected->SetResident(run->Resident());
  const std::string engine = imagePath.empty() ? "the native replay" : "the image engine's replay";
  // The order of the arguments counts, since the messages call the second file's bytes the
  // expected ones.
  const std::string difference = DescribeDifference(*run, *expected);
  if (difference.empty()) {
    std::printf("%s agrees with %s\n", resultPath.c_str(), engine.c_str());
    return 0;
  }
  // No newline follows the last %s, because each line of the difference brings its own.
  std::printf("%s differs from %s:\n%s", resultPath.c_str(), engine.c_str(), difference.c_str());
  return 1;
}
