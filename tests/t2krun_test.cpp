// t2krun-compare: a result file of T2KRUN.COM against the replay of its session through the C API.
// The files here are replays themselves, changed where a DOS run could differ.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "support/dos_host.hpp"
#include "support/random_session.hpp"

namespace t2k::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kHostSegment = 0x0192;
constexpr std::uint16_t kMemoryTop = 0x9FFF;

// A record with nothing after it but an empty frame buffer: all a replay reads of a run.
RunFile Skeleton(std::uint16_t loadSegment, std::uint16_t dataSegment, std::uint16_t paragraphs) {
  Bytes b(RunFile::kRecordBytes + paragraphs * 16u + RunFile::kScreenBytes, 0);
  auto put = [&b](std::size_t at, std::uint16_t w) {
    b[at] = static_cast<std::uint8_t>(w);
    b[at + 1] = static_cast<std::uint8_t>(w >> 8);
  };
  put(0, loadSegment);
  put(2, kHostSegment);
  put(4, kMemoryTop);
  put(66, dataSegment);
  put(68, paragraphs);
  return *RunFile::Parse(std::move(b));
}

struct Result {
  int status;
  std::string output;
};
Result Compare(const std::string& arguments) {
  const std::string command = std::string(T2KRUN_COMPARE_PATH) + " --program " + T2K_HOST_COM_PATH +
                              " " + arguments + " 2>&1";
  Result r{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) r.output += buffer;
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::string Temp(const std::string& name) {
  return (fs::temp_directory_path() / ("t2krun-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

TEST(T2krunCompare, AgreesWithTheReplayAndNamesThePartsThatDiffer) {
  const auto program = HostProgram::Load(T2K_HOST_COM_PATH);
  ASSERT_TRUE(program);
  // A calls file's session: the data block follows the program's 64 KB, the driver the block.
  CallsFile calls;
  FillHostData(calls.page.data(), calls.page.size(), 7);
  calls.calls = RandomSession(7, 120, [&](PointerUse, std::mt19937& random) {
    return FarWords{static_cast<std::uint16_t>(random() % 0x100),
                    static_cast<std::uint16_t>(random()), false, true};
  });
  const std::string callsPath = Temp("S.CAL"), resultPath = Temp("S.OUT");
  ASSERT_TRUE(dosrun::WriteFileBytes(callsPath, calls.Serialize()));
  const std::uint16_t data = kHostSegment + 0x1000 + 1;
  const Replayed replayed = Replay(
      *program, Skeleton(data + CallsFile::kDataParagraphs + 1, data, CallsFile::kDataParagraphs),
      &calls);
  auto run = RunFile::Parse(replayed.bytes);
  ASSERT_TRUE(run) << replayed.error;

  struct Case {
    const char* name;
    std::function<void(RunFile&)> change;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"unchanged", [](RunFile&) {}, 0, "agrees with the native replay"},
      {"a pixel", [](RunFile& f) { f.bytes[f.ScreenAt() + 5 * 80 + 10] ^= 0x10; }, 1,
       "frame buffer: 1 bytes differ, the first at row 5, x 80 to 87: "},
      {"a byte of the data block", [](RunFile& f) { f.bytes[f.DataAt() + 0x10010] ^= 1; }, 1,
       "data block: 1 bytes differ, the first at byte 65552 of it"},
      {"a kept result", [](RunFile& f) { f.bytes[RunFile::kRecordBytes] ^= 1; }, 1,
       "kept results: 1 bytes differ"},
      {"GS and DF not kept",
       [](RunFile& f) {
         f.bytes[60] = 3;  // three calls
         f.bytes[62] = 9;  // the first: call 9
         f.bytes[63] = 0;
         f.bytes[64] = 0x20;  // GS
         f.bytes[65] = 0x02;  // DF
       },
       1, "3 calls came back with registers changed (GS, DF), the first call 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFile changed = *run;
    c.change(changed);
    ASSERT_TRUE(dosrun::WriteFileBytes(resultPath, changed.bytes));
    const Result r = Compare(resultPath + " " + callsPath);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }

  // A result file without its calls file, and a file that is none.
  EXPECT_EQ(Compare(resultPath).status, 2);
  EXPECT_EQ(Compare(callsPath + " " + callsPath).status, 2);
  fs::remove(callsPath);
  fs::remove(resultPath);
}

}  // namespace
}  // namespace t2k::test
