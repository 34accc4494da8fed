// The playground's side in WebAssembly: the page hands over a script as UTF-8 text and reads
// back what t2kdraw's runner made of it. Every result stays valid until the next run.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>

#include "text_run.hpp"

namespace {

t2k::draw::TextRun last;    // the latest run, good or not
std::string lastGoodFrame;  // the frame buffer of the latest good run
std::string slots;
std::string notes;  // the latest run's notes, one a line

}  // namespace

extern "C" {

// Runs `text` (`size` bytes) as t2kdraw runs a script called `name`. 1 when it ran, 0 when the
// script has a mistake or the session could not run; the error functions then tell why.
// `maxMilliseconds` above 0 is a shorter time limit than the runner's own (the page's tests set
// one, so that a run stopped by it does not depend on how fast the machine draws).
EMSCRIPTEN_KEEPALIVE int t2kweb_run(const char* text, int size, const char* name,
                                    int maxMilliseconds) {
  t2k::draw::TextLimits limits;
  if (maxMilliseconds > 0 && maxMilliseconds < limits.maxMilliseconds) {
    limits.maxMilliseconds = maxMilliseconds;
  }
  last = t2k::draw::RunScriptText(std::string_view(text, static_cast<std::size_t>(size)), name,
                                  limits);
  if (last.ok) lastGoodFrame.assign(last.frameBuffer.begin(), last.frameBuffer.end());
  notes.clear();
  for (const std::string& note : last.notes) notes += note + '\n';
  return last.ok ? 1 : 0;
}

// The 32,000 bytes of the latest good run's frame buffer (all dark before the first).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* t2kweb_frame() {
  if (lastGoodFrame.size() != 32000) lastGoodFrame.assign(32000, '\0');
  return reinterpret_cast<const std::uint8_t*>(lastGoodFrame.data());
}

EMSCRIPTEN_KEEPALIVE int t2kweb_error_line() { return last.line; }
EMSCRIPTEN_KEEPALIVE int t2kweb_error_column() { return last.column; }
EMSCRIPTEN_KEEPALIVE const char* t2kweb_error() { return last.error.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* t2kweb_trace() { return last.trace.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* t2kweb_state() { return last.state.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* t2kweb_console() { return last.console.c_str(); }
// What t2kdraw notes on standard error about the run, one note a line, without "note: ".
EMSCRIPTEN_KEEPALIVE const char* t2kweb_notes() { return notes.c_str(); }

// The slot table as JSON, for the help.
EMSCRIPTEN_KEEPALIVE const char* t2kweb_slots() {
  if (slots.empty()) slots = t2k::draw::SlotListJson();
  return slots.c_str();
}

}  // extern "C"
