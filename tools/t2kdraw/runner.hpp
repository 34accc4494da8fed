// Runs a parsed script as one host session: a fresh simulated PC, the driver loaded and
// handshaken, then every call through the C API, the way a host far-calls the slots.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "script.hpp"

namespace t2k::draw {

struct SessionConfig {
  std::uint16_t hostMagic = 0xA55A;  // the handshake's hostMagic
  std::uint16_t arenaFirst = 0;      // 0: the PC's default arena
  std::uint16_t arenaEnd = 0;
  std::string engine;                // "native", "image", or "" for what T2K_ENGINE says
  std::string image;                 // the image file for the image engine; "" for the default
  std::string name;                  // the script's name, for the trace and progress lines
  std::ostream* trace = nullptr;     // one line per call when set
  std::ostream* progress = nullptr;  // a line per 100,000 calls for longer scripts when set
  std::function<bool()> stop;        // asked before every call when set: true ends the run
};

// What the last ReadRows call of a session handed the host: its record and the rows it points
// at, read as the host reads them, right after the call.
struct RowCapture {
  int line = 0;
  std::int16_t count = 0;                                  // rows asked for
  std::uint16_t offset = 0, segment = 0, bytesPerRow = 0;  // the record
  std::vector<std::uint8_t> bytes;  // count rows of bytesPerRow bytes; empty with a problem
  std::string problem;              // why there are no rows to show, or empty
};

struct SessionResult {
  std::vector<std::uint8_t> frameBuffer;  // the 32,000 bytes at the end of the session
  std::optional<RowCapture> rows;         // from the last ReadRows call, if any
  std::string state;                      // the DriverState JSON at the end
  std::string console;                    // what the driver printed through DOS
  // What a user may not expect of the run, one sentence each, for the front end to show after
  // "note: " (t2kdraw writes them to standard error).
  std::vector<std::string> notes;
};

// The session could not start: the arena options make no PC, or leave no room for the driver.
class SessionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The image file cannot be read, or is no image of this driver.
class ImageFileError : public SessionError {
 public:
  using SessionError::SessionError;
};

// The session was ended by SessionConfig::stop before the call on `line`.
class SessionStopped : public std::runtime_error {
 public:
  SessionStopped(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

SessionResult RunSession(const Script& script, const SessionConfig& config);

}  // namespace t2k::draw
