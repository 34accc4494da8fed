// t2kdraw: runs host scripts against the driver on a simulated PC and writes what was asked.
#include <fmt/format.h>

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

namespace {

using namespace t2k::draw;

// The whole file, or standard input for "-". False with a message when it cannot be read.
bool ReadScript(const std::string& path, std::string& text, std::string& error) {
  std::FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = fmt::format("cannot open '{}': {}", path, std::strerror(errno));
    return false;
  }
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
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

void WriteState(const std::string& path, const std::string& json) {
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
  if (std::fclose(f) != 0 || !ok) {
    throw std::runtime_error(fmt::format("cannot write '{}': {}", path, std::strerror(errno)));
  }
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

  SessionResult last;
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    SessionConfig config;
    config.hostMagic = options.hostMagic;
    config.arenaFirst = options.arenaFirst;
    config.arenaEnd = options.arenaEnd;
    config.name = ScriptName(options.scripts[i]);
    config.trace = options.trace ? &std::cerr : nullptr;
    config.progress = options.trace ? nullptr : &std::cerr;
    try {
      last = RunSession(scripts[i], config);
    } catch (const SessionError& e) {
      fmt::print(stderr, "t2kdraw: {}\n", e.what());
      return kExitUsage;
    }
    std::cout << last.console << std::flush;  // the sign-on notice, unless hostMagic is A55Ah
  }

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
      WritePicture(options.output, Bitmap{80, 400, last.frameBuffer}, options.look);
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
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = kExitOk;
  const std::optional<Options> options = ParseOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  if (options->listSlots) {
    std::cout << SlotList();
    return kExitOk;
  }
  try {
    return Run(*options);
  } catch (const std::exception& e) {
    fmt::print(stderr, "t2kdraw: internal error: {}\n", e.what());
    return kExitFailure;
  }
}
