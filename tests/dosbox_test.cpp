// The real thing: T2KRUN.COM loads T2KHIRES.DRV under DOS (DOSBox, headless, with
// realmode/host/dosbox.conf) with the DOS loader. Its result files must equal the same sessions
// replayed through the C API: the fixed session on the image engine and on the native driver,
// and a batch of random sessions, all played in one DOSBox start, on the native driver. Skipped,
// not failed, only where DOSBox is missing or cannot start here (and T2K_REQUIRE_DOSBOX is unset).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/dos_host.hpp"
#include "support/random_session.hpp"

namespace t2k::test {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  const auto bytes = ReadFileBytes(path.string());
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A fresh directory for DOSBox's drive C with the program and the driver file in it, removed
// afterwards.
class DriveC {
 public:
  DriveC() {
    std::string pattern = (fs::temp_directory_path() / "t2kdosbox.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    fs::copy_file(T2K_HOST_COM_PATH, path_ / "T2KRUN.COM");
    fs::copy_file(T2K_IMAGE_PATH, path_ / "T2KHIRES.DRV");
  }
  ~DriveC() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  DriveC(const DriveC&) = delete;
  DriveC& operator=(const DriveC&) = delete;
  const fs::path& path() const { return path_; }

  // Runs the DOS commands in DOSBox, then leaves it. Empty when it ran, else why not: STARTED.TXT
  // shows that DOSBox came up and ran the commands.
  std::string RunDos(const std::vector<std::string>& commands) const {
    std::string command = "cd '" + path_.string() +
                          "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 250 '" +
                          T2K_DOSBOX_PATH + "' -conf '" + T2K_DOSBOX_CONF + "' -c 'mount c \"" +
                          path_.string() + "\"' -c 'c:' -c 'echo started> STARTED.TXT'";
    for (const std::string& c : commands) command += " -c '" + c + "'";
    command += " -c 'exit' > dosbox.log 2>&1";
    const int status = std::system(command.c_str());
    if (fs::exists(path_ / "STARTED.TXT")) return "";
    return "DOSBox cannot start here (status " + std::to_string(status) +
           "): " + ReadText(path_ / "dosbox.log");
  }

 private:
  fs::path path_;
};

// Why the DOSBox tests cannot run here, or empty. With T2K_REQUIRE_DOSBOX set (CI sets it) they
// fail instead of skipping.
void SkipOrFail(const std::string& why) {
  if (std::getenv("T2K_REQUIRE_DOSBOX") != nullptr) FAIL() << why;
  GTEST_SKIP() << why;
}

std::string Missing() {
  if (std::string(T2K_DOSBOX_PATH).empty())
    return "DOSBox is not installed (scripts/setup.sh installs it)";
  if (!fs::exists(T2K_IMAGE_PATH)) return "T2KHIRES.DRV is not built";
  return "";
}

TEST(DosBox, HostProgramLoadsTheImageUnderDosAndMatchesBothEngines) {
  if (const std::string why = Missing(); !why.empty()) return SkipOrFail(why);
  const auto program = HostProgram::Load(T2K_HOST_COM_PATH);
  ASSERT_TRUE(program) << T2K_HOST_COM_PATH;
  const DriveC drive;
  ASSERT_FALSE(drive.path().empty());
  const fs::path c = drive.path();

  // CONSOLE.TXT gets what the program and the driver printed; FAILED.TXT says "failed" when the
  // program's exit code is not 0.
  const std::string why =
      drive.RunDos({"T2KRUN.COM > CONSOLE.TXT", "if errorlevel 1 echo failed> FAILED.TXT"});
  if (!why.empty()) return SkipOrFail(why);
  EXPECT_EQ(ReadText(c / "FAILED.TXT").find("failed"), std::string::npos)
      << ReadText(c / "CONSOLE.TXT");
  auto bytes = ReadFileBytes((c / "T2KRUN.OUT").string());
  ASSERT_TRUE(bytes) << "no result file; the program printed: " << ReadText(c / "CONSOLE.TXT");
  const auto run = RunFile::Parse(std::move(*bytes));
  ASSERT_TRUE(run) << "not a result file";
  EXPECT_EQ(run->BrokenCalls(), 0) << dosrun::DescribeBroken(run->WhatBroke()) << " changed";

  // The image engine runs the same image: everything agrees.
  const Replayed image = Replay(*program, *run, nullptr, T2K_IMAGE_PATH);
  const auto onImage = RunFile::Parse(image.bytes);
  ASSERT_TRUE(onImage) << image.error;
  EXPECT_EQ(DescribeDifference(*run, *onImage), "");

  // The native driver: everything but the paragraphs the handshake keeps. The image keeps at least
  // its whole load module, the native driver its declared 1,096; the driver's blocks sit at the top
  // of the arena either way.
  const Replayed replayed = Replay(*program, *run, nullptr);
  auto native = RunFile::Parse(replayed.bytes);
  ASSERT_TRUE(native) << replayed.error;
  const Bytes file = *ReadFileBytes(T2K_IMAGE_PATH);
  auto word = [&file](std::size_t at) { return file[at] | file[at + 1] << 8; };
  const int module = (word(4) - (word(2) != 0 ? 1 : 0)) * 512 + word(2) - word(8) * 16;
  EXPECT_GE(run->Resident() * 16, module);
  EXPECT_EQ(native->Resident(), 1096);
  native->SetResident(run->Resident());
  EXPECT_EQ(DescribeDifference(*run, *native), "");

  // DOS function 09h wrote the sign-on notice to standard output, which went to the file.
  EXPECT_EQ(ReadText(c / "CONSOLE.TXT"), image.console);
}

// Far pointers into the host page of the program's own segment (cells and strings, which the
// driver reads and writes a bounded stretch of) or anywhere in its data block: a segment up to
// FFh paragraphs into the block, any offset.
PointerSource DosPointers(std::uint16_t hostPage) {
  return [hostPage](PointerUse use, std::mt19937& random) {
    auto in = [&](int lo, int hi) {
      return static_cast<std::uint16_t>(std::uniform_int_distribution<int>(lo, hi)(random));
    };
    if (use != PointerUse::Bulk && in(0, 3) == 0) {
      const int room =
          static_cast<int>(CallsFile::kPageBytes) - (use == PointerUse::Cell ? 6 : 256);
      return FarWords{0, static_cast<std::uint16_t>(hostPage + in(0, room)), true, false};
    }
    return FarWords{in(0, 0xFF), in(0, 0xFFFF), false, true};
  };
}

// A failed session's files, kept in dosbox-failures/ of the test's directory for t2krun-compare.
void Keep(const fs::path& from, const std::vector<std::string>& names) {
  const fs::path to = fs::current_path() / "dosbox-failures";
  std::error_code ignored;
  fs::create_directories(to, ignored);
  for (const std::string& n : names)
    fs::copy_file(from / n, to / n, fs::copy_options::overwrite_existing, ignored);
  ADD_FAILURE() << "kept in " << to.string() << ": t2krun-compare " << (to / names[1]).string()
                << " " << (to / names[0]).string();
}

unsigned SessionCount() {
  const char* text = std::getenv("T2K_DOS_SESSIONS");  // more, for a longer local run
  return text != nullptr && std::atoi(text) > 0 ? static_cast<unsigned>(std::atoi(text)) : 100;
}

TEST(DosBox, RandomSessionsUnderDosMatchTheNativeDriver) {
  if (const std::string why = Missing(); !why.empty()) return SkipOrFail(why);
  const auto program = HostProgram::Load(T2K_HOST_COM_PATH);
  ASSERT_TRUE(program) << T2K_HOST_COM_PATH;
  const DriveC drive;
  ASSERT_FALSE(drive.path().empty());
  const fs::path c = drive.path();

  // Sessions of 300 calls, one calls file each, all played by one batch file in one DOSBox start.
  const unsigned sessions = SessionCount();
  std::vector<CallsFile> calls(sessions);
  std::string batch;
  auto name = [](unsigned n, const char* extension) {
    char text[16];
    std::snprintf(text, sizeof text, "S%03u.%s", n, extension);
    return std::string(text);
  };
  for (unsigned n = 0; n < sessions; ++n) {
    FillHostData(calls[n].page.data(), calls[n].page.size(), n + 1);
    calls[n].calls = RandomSession(n + 1, 300, DosPointers(program->hostPage));
    ASSERT_TRUE(dosrun::WriteFileBytes((c / name(n, "CAL")).string(), calls[n].Serialize()));
    batch += "T2KRUN " + name(n, "CAL") + " " + name(n, "OUT") + " > " + name(n, "TXT") +
             "\r\nif errorlevel 1 echo " + name(n, "CAL") + ">> FAILED.TXT\r\n";
  }
  std::ofstream(c / "RUN.BAT", std::ios::binary) << batch;
  const std::string why = drive.RunDos({"call RUN.BAT"});
  if (!why.empty()) return SkipOrFail(why);
  EXPECT_EQ(ReadText(c / "FAILED.TXT"), "");

  for (unsigned n = 0; n < sessions; ++n) {
    SCOPED_TRACE(name(n, "CAL") + ", seed " + std::to_string(n + 1));
    auto bytes = ReadFileBytes((c / name(n, "OUT")).string());
    ASSERT_TRUE(bytes) << "no result file; the program printed: " << ReadText(c / name(n, "TXT"));
    const auto run = RunFile::Parse(std::move(*bytes));
    ASSERT_TRUE(run) << "not a result file";
    EXPECT_EQ(run->BrokenCalls(), 0) << dosrun::DescribeBroken(run->WhatBroke())
                                     << " changed, first in call " << run->FirstBrokenCall();
    const Replayed replayed = Replay(*program, *run, &calls[n]);
    auto native = RunFile::Parse(replayed.bytes);
    ASSERT_TRUE(native) << replayed.error;
    native->SetResident(run->Resident());  // the image keeps its own paragraphs
    const std::string difference = DescribeDifference(*run, *native);
    EXPECT_EQ(difference, "");
    EXPECT_EQ(ReadText(c / name(n, "TXT")), replayed.console);
    if (!difference.empty() || run->BrokenCalls() != 0) Keep(c, {name(n, "CAL"), name(n, "OUT")});
  }
}

}  // namespace
}  // namespace t2k::test
