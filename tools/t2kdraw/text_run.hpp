// A whole run from script text to results, with no files: what a front end without a file
// system (the browser playground) calls. It parses and runs exactly as t2kdraw does, within
// limits on the script's size and the run's time, so that any text gives an error or a run of
// bounded length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runner.hpp"

namespace t2k::draw {

struct TextLimits {
  std::size_t maxBytes = 1024 * 1024;
  std::size_t maxLines = 10000;
  int maxMilliseconds = 2000;  // of running; the run stops before the next call after that
  bool trace = true;           // collect the --trace lines
};

struct TextRun {
  bool ok = false;
  // When not ok: where (1-based; 0 when the mistake has no place in the script) and what, in
  // t2kdraw's own words.
  int line = 0;
  int column = 0;
  std::string error;
  // When ok: what the session left.
  std::vector<std::uint8_t> frameBuffer;  // 32,000 bytes, 80 per row
  std::string trace;                      // the --trace lines
  std::string state;                      // the DriverState JSON
  std::string console;                    // what the driver printed
  std::vector<std::string> notes;         // as SessionResult::notes
};

TextRun RunScriptText(std::string_view text, std::string_view name, const TextLimits& limits);

// Every slot of the dispatch table as a JSON array of {"slot", "name", "words", "args",
// "result", "purpose", "clipped"}: the arguments as a script spells them ("x1", "@status",
// "text:string"), the result "word", "byte", "far pointer" or "" for none, the reference's one
// line on the slot, and whether what it draws is limited to the clip window.
std::string SlotListJson();

}  // namespace t2k::draw
