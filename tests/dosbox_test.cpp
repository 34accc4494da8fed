// The real thing: T2KRUN.COM loads T2KHIRES.DRV under DOS (DOSBox, headless) with the DOS loader,
// and its result file must equal the same session replayed through the C API, on the image engine
// and on the native driver. Skipped, not
// failed, only where DOSBox is missing or cannot start here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/dos_host.hpp"

namespace t2k::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kConfig = R"([sdl]
fullscreen=false
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cputype=386
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[dos]
xms=false
ems=false
umb=false
[autoexec]
)";

std::string ReadText(const fs::path& path) {
  const auto bytes = ReadFileBytes(path.string());
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A fresh directory for DOSBox's drive C, removed afterwards.
class DriveC {
 public:
  DriveC() {
    std::string pattern = (fs::temp_directory_path() / "t2kdosbox.XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~DriveC() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  DriveC(const DriveC&) = delete;
  DriveC& operator=(const DriveC&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(DosBox, HostProgramLoadsTheImageUnderDosAndMatchesBothEngines) {
  const std::string dosbox = T2K_DOSBOX_PATH;
  if (dosbox.empty()) GTEST_SKIP() << "DOSBox is not installed (scripts/setup.sh installs it)";
  const auto program = HostProgram::Load(T2K_HOST_COM_PATH);
  ASSERT_TRUE(program) << T2K_HOST_COM_PATH;
  if (!fs::exists(T2K_IMAGE_PATH)) GTEST_SKIP() << "T2KHIRES.DRV is not built";

  const DriveC drive;
  ASSERT_FALSE(drive.path().empty());
  const fs::path c = drive.path();
  fs::copy_file(T2K_HOST_COM_PATH, c / "T2KRUN.COM");
  fs::copy_file(T2K_IMAGE_PATH, c / "T2KHIRES.DRV");
  std::ofstream(c / "box.conf") << kConfig;

  // STARTED.TXT shows that DOSBox came up and ran the commands; CONSOLE.TXT gets what the
  // program and the driver printed; FAILED.TXT says "failed" when the program's exit code is not 0.
  const std::string command =
      "cd '" + c.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 '" +
      dosbox + "' -conf box.conf -c 'mount c \"" + c.string() +
      "\"' -c 'c:' -c 'echo started> STARTED.TXT' -c 'T2KRUN.COM > CONSOLE.TXT'"
      " -c 'if errorlevel 1 echo failed> FAILED.TXT' -c 'exit' > dosbox.log 2>&1";
  const int status = std::system(command.c_str());
  if (!fs::exists(c / "STARTED.TXT")) {
    GTEST_SKIP() << "DOSBox cannot start here (status " << status
                 << "): " << ReadText(c / "dosbox.log");
  }
  EXPECT_EQ(ReadText(c / "FAILED.TXT").find("failed"), std::string::npos)
      << ReadText(c / "CONSOLE.TXT");
  const auto bytes = ReadFileBytes((c / "T2KRUN.OUT").string());
  ASSERT_TRUE(bytes) << "no result file; the program printed: " << ReadText(c / "CONSOLE.TXT");
  const auto run = RunFile::Parse(*program, *bytes);
  ASSERT_TRUE(run) << "result file of " << bytes->size() << " bytes";
  EXPECT_EQ(run->BrokenCalls(), 0) << "calls that came back with the host's registers changed";

  // The image engine runs the same image: everything agrees.
  std::string console;
  const auto onImage = RunFile::Parse(*program, Replay(*program, *run, T2K_IMAGE_PATH, &console));
  ASSERT_TRUE(onImage);
  EXPECT_EQ(DescribeDifference(*run, *onImage), "");

  // The native driver: everything but the paragraphs the handshake keeps. The image keeps at least
  // its whole load module, the native driver its declared 1,096; the driver's blocks sit at the top
  // of the arena either way.
  auto native = RunFile::Parse(*program, Replay(*program, *run));
  ASSERT_TRUE(native);
  const Bytes image = *ReadFileBytes(T2K_IMAGE_PATH);
  auto word = [&image](std::size_t at) { return image[at] | image[at + 1] << 8; };
  const int module = (word(4) - (word(2) != 0 ? 1 : 0)) * 512 + word(2) - word(8) * 16;
  EXPECT_GE(run->Resident() * 16, module);
  EXPECT_EQ(native->Resident(), 1096);
  native->bytes[6] = static_cast<std::uint8_t>(run->Resident());
  native->bytes[7] = static_cast<std::uint8_t>(run->Resident() >> 8);
  EXPECT_EQ(DescribeDifference(*run, *native), "");

  // DOS function 09h wrote the sign-on notice to standard output, which went to the file.
  EXPECT_EQ(ReadText(c / "CONSOLE.TXT"), console);
}

}  // namespace
}  // namespace t2k::test
