/*
 * Runs a script held in memory and returns its results or its first error, and separately lists
 * the slots as JSON. A run passes four stages in order: the byte count, the line count, the parse
 * and the session, and the first stage to fail supplies the error and ends the run. A failure
 * thrown as a std::exception comes back as a TextRun with ok false, so a caller checks ok before
 * it reads the results.
 */
#include "text_run.hpp"

#include <fmt/format.h>

#include <chrono>
#include <exception>
#include <sstream>

#include "parser.hpp"
#include "slot_reference.hpp"
#include "slots.hpp"
#include "t2kdrv/driver.hpp"

namespace t2k::draw {
namespace {

TextRun Failure(int line, int column, std::string message) {
  TextRun run;
  run.line = line;
  run.column = column;
  run.error = std::move(message);
  return run;
}

// The 1-based line of the first line past `maxLines`, or 0 when the text has no more lines.
int LineOverLimit(std::string_view text, std::size_t maxLines) {
  // Text without a newline is one line, and a newline at the very end opens no further one: with a
  // limit of 2, "a\nb\n" gives 0 and "a\nb\nc" gives 3.
  std::size_t lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' || i + 1 == text.size()) continue;
    if (++lines > maxLines) return static_cast<int>(lines);
  }
  return 0;
}

// `text` as a JSON string, quotes included.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 80h up are negative and would pass the test for
    // control characters; as unsigned they are copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      fmt::format_to(std::back_inserter(out), "\\u{:04x}", byte);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

TextRun RunScriptText(std::string_view text, std::string_view name, const TextLimits& limits) {
  if (text.size() > limits.maxBytes) {
    return Failure(0, 0,
                   fmt::format("the script has {} bytes; the playground runs up to {}", text.size(),
                               limits.maxBytes));
  }
  if (const int line = LineOverLimit(text, limits.maxLines); line != 0) {
    return Failure(line, 1,
                   fmt::format("the playground runs scripts of up to {} lines", limits.maxLines));
  }
  Script script;
  try {
    script = ParseScript(text);
  } catch (const ScriptError& e) {
    return Failure(e.line(), e.column(), e.what());
  }

  std::ostringstream trace;
  SessionConfig config;
  config.name = std::string(name);
  config.trace = limits.trace ? &trace : nullptr;
  // Taken after the parse, so that only the session counts against the limit.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.maxMilliseconds);
  config.stop = [deadline] { return std::chrono::steady_clock::now() > deadline; };
  try {
    SessionResult result = RunSession(script, config);
    TextRun run;
    run.ok = true;
    run.frameBuffer = std::move(result.frameBuffer);
    run.trace = std::move(trace).str();
    run.state = std::move(result.state);
    run.console = std::move(result.console);
    run.notes = std::move(result.notes);
    return run;
  } catch (const SessionStopped& e) {
    return Failure(e.line(), 1,
                   fmt::format("the run took longer than {} ms and stopped before this line",
                               limits.maxMilliseconds));
  } catch (const std::exception& e) {
    return Failure(0, 0, e.what());
  }
}

std::string SlotListJson() {
  std::string out = "[";
  // The list ends at the first number without a description, so a gap in the numbering would hide
  // the slots after it.
  for (unsigned slot = 0; const SlotDescription* d = DescribeSlot(slot); ++slot) {
    const SlotReference* entry = FindSlotReference(slot);
    fmt::format_to(std::back_inserter(out),
                   "{}{{\"slot\":{},\"name\":{},\"words\":{},\"args\":{},\"result\":\"{}\","
                   "\"purpose\":{},\"clipped\":{}}}",
                   slot == 0 ? "" : ",", slot, JsonString(d->name), d->words,
                   JsonString(SpellArgs(slot)), ResultName(d->result),
                   JsonString(entry != nullptr ? entry->purpose : ""),
                   entry != nullptr && entry->clipped);
  }
  out += "]";
  return out;
}

}  // namespace t2k::draw
