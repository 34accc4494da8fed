// The command line of t2kdraw.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture.hpp"

namespace t2k::draw {

// A rectangle of the screen in pixels: its top-left corner and its size.
struct Crop {
  int x = 0, y = 0, width = 640, height = 400;
};

struct Options {
  std::vector<std::string> scripts;  // "-" is standard input
  std::string output;                // -o: the screen as .png or .pbm
  std::string rows;                  // --rows: the last ReadRows capture as .pbm or .png
  std::string state;                 // --state: the DriverState JSON, "-" for standard output
  bool trace = false;
  bool listSlots = false;
  bool referenceMarkdown = false;  // --reference-markdown (hidden): docs/slots.md on stdout
  bool referenceRoff = false;      // --reference-roff (hidden): the man page's slot sections
  std::optional<Crop> crop;        // --crop: the part of the screen -o writes
  PngLook look;
  std::uint16_t hostMagic = 0xA55A;
  std::uint16_t arenaFirst = 0;  // 0: the default arena
  std::uint16_t arenaEnd = 0;
  std::string engine;  // --engine: "native" or "image"; "" for what T2K_ENGINE says
  std::string image;   // --image: the image file the image engine loads
};

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a file could not be read or written, or no rows to write
inline constexpr int kExitUsage = 2;    // a script error, or a bad command line

// Parses the command line. Nothing when the program is done already (--help, --version, or a
// bad command line, reported on standard error); `exitCode` then says how it ends.
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode);

// The --list-slots table.
std::string SlotList();

// The text after the options in --help: the script language, the outputs and the exit status.
// The man page shows it as it stands (--help-options leaves it out of the option list there).
std::string HelpFooter();

// The slot a --help topic names: a slot's name (any case) or number. Nothing, with a message in
// `error`, otherwise.
std::optional<unsigned> HelpTopicSlot(const std::string& topic, std::string& error);

// Parsers of option values, for the command line and the tests. Nothing when malformed.
std::optional<std::uint16_t> ParseHexWord(const std::string& text);  // "A55A", "0xA55A", "A55Ah"
std::optional<std::uint32_t> ParseColor(const std::string& text);    // "#rrggbb"

}  // namespace t2k::draw
