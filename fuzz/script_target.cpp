// t2kdraw's script language: each input is a script's text, parsed and run as the tool and the
// playground run it (RunScriptText, with its limits on size, lines and time). Any text must give
// either a run or one mistake with a place inside the text and a message that is printable as it
// stands; no exception may escape.
#include <algorithm>
#include <string>
#include <string_view>

#include "target.hpp"
#include "text_run.hpp"

namespace t2k::fuzz {
namespace {

Verdict Failed(std::string what) {
  Verdict verdict;
  verdict.ok = false;
  verdict.failure = std::move(what);
  return verdict;
}

// The message with every byte outside printable ASCII as \xNN, for the failure line.
std::string Escaped(std::string_view message) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    }
  }
  return out;
}

bool Printable(std::string_view message) {
  return std::none_of(message.begin(), message.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F;
  });
}

}  // namespace

Verdict RunInput(std::span<const std::uint8_t> input) {
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  const std::size_t lines = 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  draw::TextLimits limits;
  limits.maxMilliseconds = 500;
  draw::TextRun run;
  try {
    run = draw::RunScriptText(text, "fuzz.t2k", limits);
  } catch (const std::exception& e) {
    return Failed(std::string("an exception escaped the run: ") + e.what());
  }
  Verdict verdict;
  verdict.calls = 1;
  if (run.ok) {
    if (run.frameBuffer.size() != 32000) return Failed("the run gave no frame buffer");
    if (run.state.empty() || run.state.front() != '{' || run.state.back() != '}')
      return Failed("the run gave no state: " + run.state);
    return verdict;
  }
  const std::string where = std::to_string(run.line) + ":" + std::to_string(run.column) + " ";
  if (run.error.empty()) return Failed(where + "a mistake without a message");
  if (!Printable(run.error)) return Failed(where + "the message holds raw control bytes: " + Escaped(run.error));
  if (run.line < 0 || static_cast<std::size_t>(run.line) > lines || run.column < 0 ||
      (run.line > 0 && run.column == 0)) {
    return Failed(where + "the mistake has no place in a text of " + std::to_string(lines) +
                  " lines: " + run.error);
  }
  return verdict;
}

}  // namespace t2k::fuzz
