// End-to-end runs of the t2kdraw executable: scripts in, pictures, JSON, traces and errors out.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "t2kdrv/version.h"

#ifndef T2KDRAW_PATH
#error "T2KDRAW_PATH names the t2kdraw executable"
#endif

namespace {

namespace fs = std::filesystem;

// What one run left behind. The status stays -1 unless the command exited normally, so it cannot
// be mistaken for an exit code.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class T2kdrawCli : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two runs of the same test apart (two builds, or the runs on both
    // engines) when they go on at once.
    dir_ = fs::path(testing::TempDir()) / (std::string("t2kdraw_") + info->test_suite_name() + "_" +
                                           info->name() + "_" + std::to_string(getpid()));
    // A process id can come round again, so a directory left by an earlier run is emptied before
    // use.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Joining with an absolute path yields that path unchanged, which lets Read also open the
  // example scripts outside the test's directory.
  fs::path Path(const std::string& name) const { return dir_ / name; }

  void Write(const std::string& name, const std::string& text) const {
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // later Run starts the program.
    std::ofstream(Path(name), std::ios::binary) << text;
  }

  // A file that cannot be opened reads as an empty string, so tests that depend on a file check
  // its size or content, or the exit status first.
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs t2kdraw in the test's directory with `args` (shell words) and `input` on stdin.
  Outcome Run(const std::string& args, const std::string& input = "") const {
    // The input file is rewritten on each run, so a run without `input` reads an empty script
    // instead of the previous one. The captured stdout and stderr are overwritten likewise, and an
    // Outcome therefore holds copies.
    Write("stdin", input);
    // The redirections belong to the second command and so take effect after the cd, inside the
    // test's directory. `args` goes to the shell unquoted: a test must quote empty values, '#' and
    // paths itself. The directory and the program path stand in single quotes and must not contain
    // one.
    const std::string command =
        "cd '" + dir_.string() + "' && '" T2KDRAW_PATH "' " + args + " <stdin >stdout 2>stderr";
    Outcome o;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status and not the exit code: an exit with 2 is typically 200h
    // there. The macros unpack it, and an end by a signal becomes -1.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = Read("stdout");
    o.err = Read("stderr");
    return o;
  }

  fs::path dir_;
};

// Common start of the drawing scripts. The clip window has to be opened to the whole screen,
// because until SetClipWindow it is 0 0 0 0 and only point (0, 0) can be drawn. It takes up two
// lines and the cells @work and @status, which shifts later line numbers and cell segments.
constexpr const char* kOpen = "OpenDisplay @work 1 @status\nSetClipWindow 0 0 639 399\n";

TEST_F(T2kdrawCli, StateJsonDescribesTheLastSession) {
  // The first script sets a different clip window. Seeing 0..639 and 399 below shows that the
  // state comes from the second script.
  Write("first.t2k", "SetClipWindow 1 2 3 4\n");
  Write("second.t2k",
        std::string(kOpen) +
            "SetOrigin 5 6\nSetColor 0\nSetXorMode\nMoveTo 7 8\nDrawLine 1 1 30 40\n");
  // Standard error must be empty here: --state counts as an output, so the note about missing
  // output options does not appear.
  const Outcome o = Run("--state - first.t2k second.t2k");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  const nlohmann::json state = nlohmann::json::parse(o.out);
  EXPECT_EQ(state["clipXMin"], 0);
  EXPECT_EQ(state["clipXMax"], 639);
  EXPECT_EQ(state["clipYMax"], 399);
  EXPECT_EQ(state["originX"], 5);
  EXPECT_EQ(state["originY"], 6);
  EXPECT_EQ(state["currentColor"], 0);
  EXPECT_EQ(state["combineOp"], "XOR");
  EXPECT_EQ(state["currentX"], 30);  // a line leaves the position at its end
  EXPECT_EQ(state["currentY"], 40);
  EXPECT_EQ(state["videoModeSet"], 255);
  EXPECT_NE(state["workBuffer"], 0);

  // Running the second script alone must give an equal state, work buffer included, so nothing of
  // the first session carries over. This also covers writing to a file instead of standard output.
  ASSERT_EQ(Run("--state state.json second.t2k").status, 0);
  EXPECT_EQ(nlohmann::json::parse(Read("state.json")), state);
}

TEST_F(T2kdrawCli, TraceShowsWordsResultsAndTheCellsSlotsWrite) {
  // The trace arrives on standard error, which leaves standard output free for what the driver
  // itself prints.
  const Outcome o = Run("--trace -",
                        "OpenDisplay @work 1 @status\nGetScreenLimits @x @y\nGetColor\n"
                        "DrawText 3 \"A\" -1 2\n");
  ASSERT_EQ(o.status, 0) << o.err;
  std::istringstream lines(o.err);
  std::string handshake, open, limits, color, text;
  // One trace line per step, read in order. The handshake comes before the script's first line and
  // is therefore numbered 0.
  std::getline(lines, handshake);
  std::getline(lines, open);
  std::getline(lines, limits);
  std::getline(lines, color);
  std::getline(lines, text);
  // The paragraphs the driver keeps: the native layout's, or the real-mode image's own size.
  const char* engine = std::getenv("T2K_ENGINE");
  // T2K_ENGINE lets the same tests run on either engine. Only the exact value "image" selects the
  // looser check below.
  const bool image = engine != nullptr && std::string(engine) == "image";
  const std::string prefix = "<stdin>:0: handshake [A000 0000] -> ";
  EXPECT_EQ(handshake.rfind(prefix, 0), 0u) << handshake;
  if (!image) {
    EXPECT_EQ(handshake.substr(prefix.size(), 4), "0448") << handshake;
  }
  // The block must start right behind the four hex digits of the result. Comparing the position,
  // and not just finding the text, also proves that the result is four characters long on both
  // engines.
  EXPECT_EQ(handshake.find("  block={000D 0073 "), prefix.size() + 4) << handshake;
  EXPECT_TRUE(handshake.ends_with(" A55A 0002}")) << handshake;
  // The status byte and the work segment the driver wrote.
  EXPECT_EQ(open.rfind("<stdin>:1: OpenDisplay #0 [A001 0000 0001 A002 0000] -> 0000  @work=", 0),
            0u)
      << open;
  EXPECT_TRUE(open.ends_with(" @status=00")) << open;
  // The work segment's value is not fixed by this test; it must just not be zero.
  EXPECT_EQ(open.find("@work=0000"), std::string::npos) << open;
  // A far pointer is traced as segment, then offset. @x and @y are the third and fourth cells,
  // hence A003 and A004. The values are the last valid coordinates: 27Fh is 639 and 18Fh is 399.
  EXPECT_EQ(limits, "<stdin>:2: GetScreenLimits #6 [A003 0000 A004 0000]  @x=027F @y=018F");
  EXPECT_EQ(color, "<stdin>:3: GetColor #7 [] -> 0F");
  // Four cells fill A001 to A004, so the string literal lies at A005. The argument -1 is shown as
  // its word, FFFF, and a call without a result has no arrow.
  EXPECT_EQ(text, "<stdin>:4: DrawText #33 [0003 A005 0000 FFFF 0002]");
  EXPECT_EQ(o.out, "");  // hostMagic A55Ah: no sign-on notice

  const Outcome notice = Run("--magic A55B -", "");
  ASSERT_EQ(notice.status, 0) << notice.err;
  EXPECT_EQ(notice.out.size(), 79u) << notice.out;  // 77 characters, CR, LF
}

TEST_F(T2kdrawCli, ScriptErrorsExitTwoAndWriteNothing) {
  struct Case {
    const char* script;
    const char* message;
  };
  // Columns count from 1. "DrawLine 1 2 3" has 14 characters, so the missing argument is reported
  // at column 15, one past the end. In the second script the offending 20 starts at column 13.
  const Case cases[] = {
      {"SetOrMode\nDrawLine 1 2 3\n",
       "bad.t2k:2:15: error: expected y2, found end of line; DrawLine takes x1 y1 x2 y2\n"},
      {"DrawText 10 20 0 0\n",
       "bad.t2k:1:13: error: expected a far pointer (\"...\", bytes(...), words(...) or @name) for "
       "text, found '20'; DrawText takes maxLength text:string x y\n"},
      {"FillRectangle 0 0 1 1\n",
       "bad.t2k:1:1: error: unknown slot 'FillRectangle'; --list-slots shows them all\n"},
  };
  Write("good.t2k", std::string(kOpen) + "FillRect 0 0 7 7\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Write("bad.t2k", c.script);
    // The good script comes first on purpose for this check: if it ran before bad.t2k was parsed,
    // its picture and state could already be on disk. All scripts must parse before anything is
    // written.
    const Outcome o = Run("-o out.pbm --rows rows.pbm --state state.json good.t2k bad.t2k");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, c.message);
    EXPECT_FALSE(fs::exists(Path("out.pbm")));
    EXPECT_FALSE(fs::exists(Path("state.json")));
  }
}

// One line per slot from the dispatch table: number, name, words, result, arguments with kinds.
TEST_F(T2kdrawCli, ListSlotsReadsTheDispatchTable) {
  const Outcome o = Run("--list-slots");
  EXPECT_EQ(o.status, 0);
  // The words column counts 16-bit words: a far pointer takes two and an integer one. OpenDisplay
  // has two pointers and an integer, so 2 + 1 + 2 = 5, and ReadRows has 1 + 1 + 2 = 4. The spacing
  // is part of the check.
  const char* const lines[] = {
      "slot  name                      words  result       arguments\n",
      "   0  OpenDisplay                   5  word         workSegmentOut:out-word "
      "maxZoom:unsigned status:out-byte\n",
      "   4  GetWorkBuffer                 0  far pointer  -\n",
      "   7  GetColor                      0  byte         -\n",
      "  27  DrawPointList                 3  -            count:signed points:data\n",
      "  39  DrawCountedStrokeText         5  -            text:counted x:signed y:signed "
      "size:signed\n",
      "  48  SetXorMode                    0  -            -  (the same entry as slot 46)\n",
      "  51  ReadRows                      4  -            firstRow:signed count:signed "
      "result:out-record\n",
  };
  for (const char* line : lines) EXPECT_NE(o.out.find(line), std::string::npos) << line;
  // The header and the 52 slots, 0 to 51, make 53 of these lines; the rest is the closing text.
  EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 55);  // and a line on --help NAME
}

TEST_F(T2kdrawCli, FileAndOptionProblemsAreMessagesNotCrashes) {
  struct Case {
    const char* args;
    int status;
    const char* message;
  };
  // Status 1 stands for files that cannot be opened, read or written, and for --rows without a
  // capture; status 2 stands for a wrong command line. The arena 0800:0900 spans 100h paragraphs,
  // fewer than the 0448h the native driver keeps. The quoted '' makes the shell pass an empty
  // argument instead of none.
  const Case cases[] = {
      {"missing.t2k", 1, "t2kdraw: cannot open 'missing.t2k': No such file or directory\n"},
      {".", 1, "t2kdraw: cannot read '.': Is a directory\n"},
      {"-o out.gif -", 2, "t2kdraw: -o: 'out.gif' must end in .png or .pbm\n"},
      {"--arena 0800:B000 -", 2,
       "t2kdraw: --arena: END B000 passes A000h, where the host data block begins\n"},
      {"--engine native --arena 0800:0900 -", 2,
       "t2kdraw: the DOS arena has no room for the driver image\n"},
      {"--magic xyz -", 2, "t2kdraw: --magic wants a hex word, not 'xyz'\n"},
      // An empty value is a mistake, not the default.
      {"--magic '' -", 2, "t2kdraw: --magic wants a value, not ''\n"},
      {"--arena '' -", 2, "t2kdraw: --arena wants a value, not ''\n"},
      {"-o '' -", 2, "t2kdraw: --output wants a value, not ''\n"},
      {"--engine '' -", 2, "t2kdraw: --engine wants a value, not ''\n"},
      {"--engine Image -", 2, "t2kdraw: --engine is native or image, not 'Image'\n"},
      {"--paper --colors '#000000,#ffffff' -", 2,
       "t2kdraw: --paper and --colors both choose the colours: give one of them\n"},
      {"", 2, "t2kdraw: no SCRIPT given (--help shows how to use t2kdraw)\n"},
      {"--rows rows.pbm -", 1, "t2kdraw: --rows: the script made no ReadRows call\n"},
      {"-o nodir/out.pbm -", 1,
       "t2kdraw: cannot write 'nodir/out.pbm': No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // The input is a valid script in every case, so the expected message can come only from the
    // arguments.
    const Outcome o = Run(c.args, "SetOrMode\n");
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.err, c.message);
  }
}

// An image file that cannot be read, or is none, is a file problem (1), as a script is.
TEST_F(T2kdrawCli, ImageFilesThatCannotBeLoadedExitOne) {
  Write("text.drv", "not an MZ image at all");
  // A missing file, a file of the wrong format and a directory fail in different ways, so the test
  // fixes the status and the message's prefix but not its wording.
  for (const char* image : {"missing.drv", "text.drv", "."}) {
    SCOPED_TRACE(image);
    const Outcome o = Run(std::string("--engine image --image ") + image + " -", "SetOrMode\n");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.rfind("t2kdraw: ", 0), 0u) << o.err;
    EXPECT_EQ(o.err.find("internal error"), std::string::npos) << o.err;
  }
}

TEST_F(T2kdrawCli, PicturesHaveTheirFormats) {
  // An empty script still writes a picture: the blank screen after the handshake.
  ASSERT_EQ(Run("-o screen.pbm -", "").status, 0);
  ASSERT_EQ(Run("-o screen.png --scale 2 --colors '#112233,#445566' -", "").status, 0);
  const std::string pbm = Read("screen.pbm");
  // The header "P4\n640 400\n" is 11 bytes long. A row is 640 / 8 = 80 bytes, and 400 rows make
  // 32,000.
  ASSERT_EQ(pbm.size(), 11u + 32000u);
  EXPECT_EQ(pbm.substr(0, 11), "P4\n640 400\n");
  EXPECT_EQ(pbm.find_first_not_of('\0', 11), std::string::npos);  // nothing drawn

  const std::string png = Read("screen.png");
  // The signature takes 8 bytes and the IHDR chunk 25 (length, type, 13 bytes of data, checksum),
  // so 33 bytes come before anything else. This makes the fixed offsets below valid.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // Width and height are big-endian: 0500h is 1280 and 0320h is 800, the screen at scale 2. The
  // explicit length 8 is needed because the literal would otherwise end at its first zero byte.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x05\0\0\0\x03\x20", 8));  // 1280 x 800
  EXPECT_EQ(png[24], 1);                                                   // bit depth: two colours
  EXPECT_EQ(png[25], 3);                                                   // palette
  const std::size_t plte = png.find("PLTE");
  ASSERT_NE(plte, std::string::npos);
  // The palette data follows the four-letter chunk type. --colors names the lit colour first, but
  // palette entry 0 is the dark one, so the two appear in reverse order.
  EXPECT_EQ(png.substr(plte + 4, 6), "\x44\x55\x66\x11\x22\x33");  // dark, then lit
}

// These need the rectangle fill and the line drawing of the driver; until those are in the
// build the screen stays empty and they fail.
TEST_F(T2kdrawCli, FillRectAndDrawLineReachThePbm) {
  Write("draw.t2k", std::string(kOpen) +
                        "FillRect 3 10 5 10     # row 10, pixels 3..5: mask 1Ch at offset 800\n"
                        "DrawLine 0 0 7 0       # row 0, byte 0 full\n"
                        "DrawLine 9 1 9 3       # column 9: mask 40h in byte 1 of rows 1..3\n");
  ASSERT_EQ(Run("-o screen.pbm draw.t2k").status, 0);
  const std::string pbm = Read("screen.pbm");
  ASSERT_EQ(pbm.size(), 11u + 32000u);
  std::string picture;  // bytes 0 and 1 of rows 0..11, '#' for a set bit
  for (int row = 0; row < 12; ++row) {
    for (int x = 0; x < 16; ++x) {
      // 11 skips the header. Column 9 of row 1 is in byte 11 + 80 + 1 = 92 of the file, shifted
      // right by 6.
      const auto byte = static_cast<unsigned char>(pbm[11 + row * 80 + x / 8]);
      picture += (byte >> (7 - x % 8)) & 1 ? '#' : '.';
    }
    picture += '\n';
  }
  EXPECT_EQ(picture,
            "########........\n"
            ".........#......\n"
            ".........#......\n"
            ".........#......\n"
            "................\n"
            "................\n"
            "................\n"
            "................\n"
            "................\n"
            "................\n"
            "...###..........\n"
            "................\n");
  // The picture above shows just the top left corner. Those five bytes are the ones it already
  // accounts for, so a count of 5 proves that the rest of the screen is empty.
  std::size_t set = 0;
  for (std::size_t i = 11; i < pbm.size(); ++i) set += pbm[i] != 0 ? 1 : 0;
  EXPECT_EQ(set, 5u);  // bytes 0, 81, 161, 241 and 800, nothing else
}

// Needs FillRect and ReadRows of the driver.
TEST_F(T2kdrawCli, RowsWritesTheLastCapture) {
  // ReadRows stands between two fills of the same row, so the captured rows tell whether they were
  // copied at the time of the call or read at the end.
  Write("dump.t2k", std::string(kOpen) +
                        "FillRect 0 1 7 1\n"
                        "ReadRows 0 3 @rows\n"
                        "FillRect 8 1 15 1      # after the capture: not in it\n");
  const Outcome o = Run("--trace --rows rows.pbm dump.t2k");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string rows = Read("rows.pbm");
  // The header "P4\n640 3\n" has 9 bytes, and three rows of 80 bytes make 240.
  ASSERT_EQ(rows.size(), 9u + 240u);
  EXPECT_EQ(rows.substr(0, 9), "P4\n640 3\n");
  std::string expected(240, '\0');
  // Byte 80 is the start of row 1, filled before the capture. The later fill would have set byte
  // 81.
  expected[80] = '\xFF';
  EXPECT_EQ(rows.substr(9), expected);
  // @rows is the third cell after the opening lines' @work and @status, hence A003. Only the
  // record's first and last words are fixed here.
  EXPECT_NE(o.err.find("ReadRows #51 [0000 0003 A003 0000]  @rows={0000 "), std::string::npos)
      << o.err;
  EXPECT_NE(o.err.find(" 0050}"), std::string::npos) << o.err;
}

// Every example draws the same screen and leaves the same state on the native driver and on the
// real-mode image (and captures the same rows where it reads any).
TEST_F(T2kdrawCli, ExamplesMatchOnBothEngines) {
  // The test passes --engine for both engines itself, so repeating it for each value of T2K_ENGINE
  // would add nothing.
  if (std::getenv("T2K_ENGINE") != nullptr) GTEST_SKIP() << "chooses its engines itself";
  for (const auto& entry : fs::directory_iterator(T2K_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".t2k") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string script = Read(entry.path().string());
    // --rows may be given only for scripts that capture rows, because without a ReadRows call the
    // program exits with 1.
    const bool rows = script.find("ReadRows") != std::string::npos;
    std::string outputs[2];
    for (const char* engine : {"native", "image"}) {
      const Outcome o =
          Run(std::string("--engine ") + engine + " -o screen.pbm --state state.json" +
              (rows ? " --rows rows.pbm '" : " '") + entry.path().string() + "'");
      // Both engines write to the same file names. The assertion must come before the files are
      // read, or a failed second run would be compared through the first run's leftovers.
      ASSERT_EQ(o.status, 0) << engine << ": " << o.err;
      // The comparison picks the slot: native goes to 0 and image to 1.
      outputs[engine[0] == 'i'] =
          Read("screen.pbm") + Read("state.json") + (rows ? Read("rows.pbm") : std::string());
    }
    EXPECT_EQ(outputs[0].size(), outputs[1].size());
    // EXPECT_TRUE on the comparison keeps a mismatch from printing two 32,000-byte binary strings;
    // the size check above gives a first hint instead.
    EXPECT_TRUE(outputs[0] == outputs[1]);
  }
}

}  // namespace

namespace {

TEST_F(T2kdrawCli, HelpNamesASlotAndMistakesSayWhatWasMeant) {
  struct Case {
    const char* args;
    int status;
    const char* out;  // how standard output starts
    const char* err;
  };
  // --help takes a slot by number or by name in any case, unlike scripts, where 'drawline' is an
  // error. The crop width 12 is refused because a row of the cropped picture must be whole bytes.
  const Case cases[] = {
      {"--help DrawLine", 0, "DrawLine (slot 28): Draw a line between two points.\n", ""},
      {"--help drawline", 0, "DrawLine (slot 28): ", ""},
      {"--help 48", 0, "SetXorMode (slot 48): Draw in XOR mode: the same entry as slot 46.", ""},
      {"--version", 0, "t2kdraw " T2KDRV_VERSION "\n", ""},  // the library's version
      {"--help DrawLyne", 2, "", "t2kdraw: --help: no slot 'DrawLyne' (did you mean DrawLine?)\n"},
      {"--scale two -o x.png -", 2, "",
       "t2kdraw: --scale wants a whole number from 1 to 16, not 'two'\n"},
      {"--scale 17 -o x.png -", 2, "",
       "t2kdraw: --scale wants a whole number from 1 to 16, not '17'\n"},
      {"--crop 0,0,12,8 -o x.pbm -", 2, "",
       "t2kdraw: --crop wants X,Y,W,H: a rectangle on the 640 x 400 screen, W a multiple of 8, "
       "not '0,0,12,8'\n"},
      {"--bogus -", 2, "",
       "t2kdraw: The following argument was not expected: --bogus (--help shows the options)\n"},
      {"--help", 0, "t2kdraw runs host scripts", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome o = Run(c.args, "");
    EXPECT_EQ(o.status, c.status);
    // Standard output is compared by its start, so long help texts need only their first words
    // here, and an empty string matches anything. Standard error must match in full.
    EXPECT_EQ(o.out.rfind(c.out, 0), 0u) << o.out;
    EXPECT_EQ(o.err, c.err);
  }
  // Every option's description on its own line, beside the option, with nothing else there.
  const std::string help = Run("--help").out;
  // The spacing belongs to the expected text, so a description that wraps or moves to another line
  // fails the test.
  for (const char* line : {"  --paper                     PNG: dark pixels on light paper",
                           "  --colors FG,BG              PNG: lit and dark colour",
                           "  --engine NAME               native (the driver core)"}) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(help.find("Excludes"), std::string::npos);
}

// One line on standard error each, and the exit status stays 0.
TEST_F(T2kdrawCli, NotesForSilentTrapsAndForNoOutput) {
  constexpr const char* kEmptyWindow =
      "t2kdraw: <stdin>: note: the clip window is still 0 0 0 0, its value until SetClipWindow, "
      "so only host point (0, 0) can be drawn; add e.g. 'SetClipWindow 0 0 639 399' after "
      "OpenDisplay\n";
  constexpr const char* kNoOutput =
      "t2kdraw: note: no output option, so nothing was written; -o FILE.png writes the screen "
      "(--help lists the others)\n";
  struct Case {
    const char* args;
    const char* script;
    std::string err;
  };
  // Most scripts come in pairs around a limit: SetZoom 4 is ignored with maxZoom 2 but gives no
  // note with maxZoom 4. A bitmap placed at 100 100 from (600, 380) starts at (700, 480), outside
  // the window, while from (10, 10) it starts at (110, 110) and draws.
  const Case cases[] = {
      {"-o out.pbm -", "OpenDisplay @w 1 @s\nDrawLine 0 0 100 50\n", kEmptyWindow},
      {"-o out.pbm -", "OpenDisplay @w 1 @s\nSetClipWindow 0 0 639 399\nDrawLine 0 0 100 50\n", ""},
      {"-o out.pbm -", "OpenDisplay @w 1 @s\n", ""},  // nothing drawn, nothing asked
      {"-", "OpenDisplay @w 1 @s\nSetClipWindow 0 0 639 399\n", kNoOutput},
      {"-", "OpenDisplay @w 1 @s\nFillRect 0 0 9 9\n", std::string(kEmptyWindow) + kNoOutput},
      {"--trace -", "", "<stdin>:0: handshake"},
      // Calls the driver ignores or that draw nothing by its rules, without a word of its own.
      {"-o out.pbm -", "OpenDisplay @w 2 @s\nSetClipWindow 0 0 639 399\nSetZoom 4\n",
       "t2kdraw: <stdin>: note: SetZoom 4 on line 3 was ignored: it is above the maxZoom, 2, that "
       "OpenDisplay made the zoom table for\n"},
      {"-o out.pbm -", "OpenDisplay @w 1 @s\nSetClipWindow 0 0 639 399\nSetZoom 2\nSetZoom 3\n",
       "t2kdraw: <stdin>: note: SetZoom 2 on line 3 was ignored: there is no zoom table; "
       "OpenDisplay makes one when its maxZoom is not 1 (it was 1)\n"},
      {"-o out.pbm -", "OpenDisplay @w 0 @s\nSetClipWindow 0 0 639 399\nSetZoom 0\n",
       "t2kdraw: <stdin>: note: SetZoom 0 on line 3 was ignored: a divisor is never 0\n"},
      {"-o out.pbm -", "OpenDisplay @w 4 @s\nSetClipWindow 0 0 639 399\nSetZoom 4\n", ""},
      {"-o out.pbm -",
       "OpenDisplay @w 2 @s\nSetClipWindow 0 0 639 399\nSetZoom 2\nDrawText 9 \"Hi\" 9 9\n",
       "t2kdraw: <stdin>: note: DrawText on line 4 drew nothing: the bitmap font draws at zoom 1 "
       "only (the zoom was 2); DrawStrokeText scales with the zoom\n"},
      {"-o out.pbm -",
       "OpenDisplay @w 2 @s\nSetClipWindow 0 0 639 399\nSetZoom 2\nSetZoom 1\n"
       "DrawCountedText \"Hi\" 9 9\n",
       ""},
      {"-o out.pbm -",
       "OpenDisplay @w 1 @s\nSetClipWindow 0 0 639 399\nMoveTo 600 380\n"
       "DrawBitmap bytes(ff) 1 1 100 100 0 0 0\n",
       "t2kdraw: <stdin>: note: DrawBitmap on line 4 drew nothing: it is placed at dx dy from the "
       "current position (600, 380 there), which put it outside the clip window; MoveTo 0 0 "
       "first places it at dx dy\n"},
      {"-o out.pbm -",
       "OpenDisplay @w 1 @s\nSetClipWindow 0 0 639 399\nMoveTo 10 10\n"
       "DrawBitmap bytes(ff) 1 1 100 100 0 0 0\nDrawBitmap bytes(ff) 1 1 -200 0 0 0 0\n",
       "t2kdraw: <stdin>: note: DrawBitmap on line 5 drew nothing"},
      {"-o out.pbm -",
       "OpenDisplay @w 1 @s\nSetClipWindow 0 0 639 399\nMoveTo 10 10\n"
       "DrawBitmap bytes(ff) 1 1 100 100 0 0 0\n",
       ""},
      {"--paper -o out.pbm -", "",
       "t2kdraw: note: --paper, --colors and --scale shape PNG pictures only; a .pbm is written "
       "bit for bit\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + std::string(" ") + c.script);
    const Outcome o = Run(c.args, c.script);
    EXPECT_EQ(o.status, 0);
    // Only the beginning is compared, which lets a case give the first words of a long message or
    // trace.
    EXPECT_EQ(o.err.substr(0, c.err.size()), c.err);
    // This check carries the silent cases: with an empty expectation the comparison above passes
    // for any output, but here both searches must find no "note". Otherwise the first note must
    // stand at the expected place.
    EXPECT_EQ(o.err.find("note"), c.err.find("note")) << o.err;
  }
}

TEST_F(T2kdrawCli, StateOnStandardOutputIsIndentedJsonWithoutTheNotice) {
  // The other magic word makes the driver print its notice, which normally goes to standard
  // output. With the state sent there, the notice must move to standard error, or the JSON could
  // not be parsed.
  const Outcome o = Run("--magic A55B --state - -", "");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out.rfind("{\n  \"cursorX\": 0,\n", 0), 0u) << o.out;
  EXPECT_EQ(nlohmann::json::parse(o.out)["zoomDivisor"], 1);
  EXPECT_EQ(o.err.size(), 79u) << o.err;  // the sign-on notice: 77 characters, CR, LF
}

TEST_F(T2kdrawCli, CropWritesPartOfTheScreen) {
  // Columns 8..23 of rows 0..1: row 0 has pixels 8..15 lit, row 1 pixel 23.
  ASSERT_EQ(Run("--crop 8,0,16,2 -o part.pbm -",
                std::string(kOpen) + "FillRect 8 0 15 0\nFillRect 23 1 23 1\nFillRect 0 0 0 9\n")
                .status,
            0);
  // Sixteen pixels are two bytes per row. Screen column 23 becomes column 15 of the crop, the
  // lowest bit of the second byte. The third fill, in column 0, lies left of the crop and must not
  // show. The length 12 is needed because of the zero bytes.
  EXPECT_EQ(Read("part.pbm"), std::string("P4\n16 2\n\xFF\x00\x00\x01", 12));
}

}  // namespace
