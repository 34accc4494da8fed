// t2kdraw: runs host scripts against the driver on a simulated PC and writes what was asked.
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "options.hpp"
#include "parser.hpp"
#include "picture.hpp"
#include "runner.hpp"
#include "slot_reference.hpp"

namespace {

using namespace t2k::draw;

// The whole file, or standard input for "-". False with a message when it cannot be read.
bool ReadScript(const std::string& path, std::string& text, std::string& error) {
  // A dash selects the stream that is already open, so fopen is tried for other paths alone.
  // Binary mode hands the bytes over untranslated, line endings included.
  std::FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = fmt::format("cannot open '{}': {}", path, std::strerror(errno));
    return false;
  }
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  // fread returns 0 both at the end of the file and on an error, so the stream's error flag has to
  // tell the two apart. errno is copied right after because fclose may overwrite it before the
  // message is built.
  const bool failed = std::ferror(f) != 0;
  const int readError = errno;
  if (f != stdin) std::fclose(f);
  if (failed) {
    error = fmt::format("cannot read '{}': {}", path == "-" ? "standard input" : path,
                        std::strerror(readError));
    return false;
  }
  return true;
}

std::string ScriptName(const std::string& path) { return path == "-" ? "<stdin>" : path; }

// The state JSON with one field per line, in the driver's order.
std::string Indented(const std::string& json) {
  // ordered_json keeps the fields in the order they were parsed; plain json would sort them by
  // name. Text that is not JSON throws an exception that is no runtime_error, so it passes Run's
  // handler and ends in main's.
  return nlohmann::ordered_json::parse(json).dump(2);
}

void WriteState(const std::string& path, const std::string& oneLine) {
  // Formatting comes before fopen, so a failure here cannot leave an existing file truncated.
  const std::string json = Indented(oneLine);
  if (path == "-") {
    std::cout << json << '\n' << std::flush;
    return;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    throw std::runtime_error(fmt::format("cannot write '{}': {}", path, std::strerror(errno)));
  }
  const bool ok =
      std::fwrite(json.data(), 1, json.size(), f) == json.size() && std::fputc('\n', f) != EOF;
  // fclose stands first in the condition so that it runs even after a failed write. Buffered bytes
  // may be written out as late as this call, so its result counts as much as fwrite's.
  if (std::fclose(f) != 0 || !ok) {
    throw std::runtime_error(fmt::format("cannot write '{}': {}", path, std::strerror(errno)));
  }
}

// The part of the screen --crop asks for, whole bytes wide.
std::vector<std::uint8_t> Cropped(const std::vector<std::uint8_t>& screen, const Crop& c) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(c.width / 8 * c.height), 0);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const int sx = c.x + x, sy = c.y + y;
      // The leftmost pixel of a byte is bit 7, and a row takes 80 bytes: column 13 of row 2 is in
      // byte 2 * 80 + 1 = 161, shifted right by 7 - 5 = 2. The copy goes pixel by pixel because
      // c.x need not be a multiple of 8. No bounds are tested here; ParseOptions has to do that.
      if ((screen[static_cast<std::size_t>(sy * 80 + sx / 8)] >> (7 - sx % 8)) & 1) {
        out[static_cast<std::size_t>(y * (c.width / 8) + x / 8)] |=
            static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return out;
}

int Run(const Options& options) {
  // Every script is read and checked before any runs, so a mistake anywhere writes nothing.
  std::vector<Script> scripts;
  for (const std::string& path : options.scripts) {
    std::string text, error;
    if (!ReadScript(path, text, error)) {
      fmt::print(stderr, "t2kdraw: {}\n", error);
      return kExitFailure;
    }
    try {
      scripts.push_back(ParseScript(text));
    } catch (const ScriptError& e) {
      fmt::print(stderr, "{}:{}:{}: error: {}\n", ScriptName(path), e.line(), e.column(), e.what());
      return kExitUsage;
    }
  }

  // Each session overwrites this, so the pictures and the state below describe the last script.
  // ParseOptions refuses a run without scripts, so a session has filled it by then.
  SessionResult last;
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    SessionConfig config;
    config.hostMagic = options.hostMagic;
    config.arenaFirst = options.arenaFirst;
    config.arenaEnd = options.arenaEnd;
    config.engine = options.engine;
    config.image = options.image;
    config.name = ScriptName(options.scripts[i]);
    // Trace and progress share standard error, so just one of the two streams is set.
    config.trace = options.trace ? &std::cerr : nullptr;
    config.progress = options.trace ? nullptr : &std::cerr;
    try {
      last = RunSession(scripts[i], config);
    } catch (const ImageFileError& e) {
      fmt::print(stderr, "t2kdraw: {}\n", e.what());
      return kExitFailure;
    } catch (const SessionError& e) {
      fmt::print(stderr, "t2kdraw: {}\n", e.what());
      return kExitUsage;
    }
    // The sign-on notice, unless hostMagic is A55Ah; off standard output when the JSON is there.
    (options.state == "-" ? std::cerr : std::cout) << last.console << std::flush;
    for (const std::string& note : last.notes) {
      fmt::print(stderr, "t2kdraw: {}: note: {}\n", config.name, note);
    }
  }

  // Both --rows conditions are tested ahead of the first write, so a run that cannot deliver the
  // rows leaves no -o picture either. They also make the later dereference of last.rows valid.
  if (!options.rows.empty()) {
    if (!last.rows) {
      fmt::print(stderr, "t2kdraw: --rows: the script made no ReadRows call\n");
      return kExitFailure;
    }
    if (!last.rows->problem.empty()) {
      fmt::print(stderr, "t2kdraw: --rows: {}\n", last.rows->problem);
      return kExitFailure;
    }
  }
  try {
    if (!options.output.empty()) {
      if (options.crop) {
        const std::vector<std::uint8_t> part = Cropped(last.frameBuffer, *options.crop);
        WritePicture(options.output, Bitmap{options.crop->width / 8, options.crop->height, part},
                     options.look);
      } else {
        WritePicture(options.output, Bitmap{80, 400, last.frameBuffer}, options.look);
      }
    }
    if (!options.rows.empty()) {
      const RowCapture& rows = *last.rows;
      WritePicture(options.rows, Bitmap{rows.bytesPerRow, rows.count, rows.bytes}, options.look);
    }
    if (!options.state.empty()) WriteState(options.state, last.state);
  } catch (const std::runtime_error& e) {
    fmt::print(stderr, "t2kdraw: {}\n", e.what());
    return kExitFailure;
  }
  if (options.output.empty() && options.rows.empty() && options.state.empty() && !options.trace) {
    fmt::print(stderr,
               "t2kdraw: note: no output option, so nothing was written; -o FILE.png writes the "
               "screen (--help lists the others)\n");
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = kExitOk;
  // An empty result means there is nothing to run: help or the version was printed, or the command
  // line was refused, and exitCode tells which.
  const std::optional<Options> options = ParseOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  if (options->listSlots) {
    std::cout << SlotList();
    return kExitOk;
  }
  if (options->referenceMarkdown) {
    std::cout << ReferenceMarkdown();
    return kExitOk;
  }
  if (options->referenceRoff) {
    std::cout << ReferenceRoff(HelpFooter());
    return kExitOk;
  }
  try {
    return Run(*options);
  } catch (const std::exception& e) {
    // Reached by what Run does not turn into a message of its own, such as a JSON parse error from
    // Indented.
    fmt::print(stderr, "t2kdraw: internal error: {}\n", e.what());
    return kExitFailure;
  }
}
