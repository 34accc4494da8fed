/*
 * Turns the command line into a checked Options value and builds the help and slot-list texts.
 * ParseOptions lets CLI11 gather the arguments, takes the structured values as raw text, then
 * parses and range-checks them itself so that a refusal can show the form wanted. Help requests
 * are answered in here, while the listing flags travel back in Options for the caller to act on.
 * The order of the checks matters: empty values are refused first because later parsing counts on
 * text being there, and help is answered before the numbers are examined.
 */
#include "options.hpp"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cctype>
#include <charconv>

#include "host_data.hpp"
#include "printable.hpp"
#include "slot_reference.hpp"
#include "slots.hpp"
#include "suggest.hpp"
#include "t2kdrv/t2kdrv.h"

namespace t2k::draw {
namespace {

const char* const kDescription =
    "t2kdraw runs host scripts against the t2kdrv display driver (640 x 400, one bit per pixel)\n"
    "on a simulated PC and writes the screen as a picture. 't2kdraw --help NAME' tells what the\n"
    "slot NAME does; docs/slots.md describes them all.\n";

}  // namespace

// The raw string keeps the backslashes of the escape list as they are, but it is still a fmt
// format string: a literal brace added to the text must be doubled. The five placeholders are
// filled in order, the first two giving A000 and DFFF, since kHostDataEnd is the first segment
// past the block. The arena defaults are spelled out here and again in the --arena option text, so
// a change has to reach both.
std::string HelpFooter() {
  return fmt::format(
      R"(Scripts: one host call per line; '#' starts a comment, blank lines are ignored.
  A call is the slot's name (or number, 0 to 51) and its arguments in declaration order
  (--list-slots shows them). Each script runs as one host session: a fresh PC, the driver
  loaded and handshaken, then every call in turn.
  Integer arguments: decimal (a leading '-' allowed) or 0x hex, -32768 to 65535, one word each.
  Far-pointer arguments take one data literal, which the tool places in its host data block
  (segments {:04X}h to {:04X}h, above the DOS arena and below the frame buffer):
    "text"        C escapes \n \r \t \\ \" \0 \xNN; NUL-terminated, or length-prefixed for
                  the counted text slots (the tool writes the length byte)
    bytes(F0 0F)  hex bytes
    words(1 -2)   16-bit words, little-endian
    @name         a host cell, zero at the start, kept from call to call under its name;
                  the trace shows what the slot wrote into it
  --list-slots gives each argument as name:kind. signed, unsigned and byte take an integer;
  the other kinds take a far pointer: data (the slot reads it), out-byte, out-word and
  out-record (a cell the slot writes, usually @name), string (NUL-terminated) and counted.
  The clip window is 0 0 0 0 until the script sets it, so a script draws nothing visible
  before 'SetClipWindow 0 0 639 399' (t2kdraw says so on standard error).

Example:
  OpenDisplay @work 4 @status      # open the display; the trace shows @work and @status
  SetClipWindow 0 0 639 399
  DrawLine 10 10 200 100
  DrawText 40 "Hello, world" 10 30
  DrawPointList 4 words(100 100 1 0 0 0 2 0)
  FillRect 300 50 340 90
  ReadRows 0 100 @rows             # --rows dump.pbm writes these 100 rows

  t2kdraw -o screen.png --scale 2 --trace example.t2k

--trace: one line per call, "FILE:LINE: Slot #n [argument words] -> result  @cell=value ...",
  the words in push order, the result for the slots that return one, then the host cells the
  slot writes as they stand after the call; all numbers hex. Line 0 is the handshake.
--state: the DriverState fields by name, numbers in decimal (as a C program reads them with
  t2k_state_field), combineOp as "OR" or "XOR"; the trace's hex 027F is the state's 639.

Several scripts: all are read and checked first; then each runs as its own session, in order.
  -o, --rows and --state describe the last script's session; --trace covers all of them.
--magic HEX: the handshake's hostMagic; with any value but A55A the driver prints its sign-on
  notice, which goes to standard output, or to standard error when --state - writes there.
--crop X,Y,W,H: -o writes only the W x H pixels from screen column X, row Y; W is a
  multiple of 8.
--arena FIRST:END gives the DOS arena in hex segments (default {:04X}:{:04X}); END may not
  pass {:04X}h, where the host data block begins.
Exit status: 0 success; 1 a file could not be read or written, or --rows found no capture;
  2 a script error (file:line:column and what was expected; no picture is written) or a bad
  command line.
)",
      kHostDataFirst, kHostDataEnd - 1, 0x0800, 0xA000, kHostDataFirst);
}

// Reads one 16-bit word in hex, with an optional 0x in front and an optional h behind: A55A,
// 0xA55A and A55Ah all give the same value. Anything else gives an empty result, and the caller
// words the message.
std::optional<std::uint16_t> ParseHexWord(const std::string& text) {
  std::string_view s = text;
  // The prefix goes only when something follows it. A bare "0x" stays whole and fails in the digit
  // loop on its 'x', while "0xh" loses both parts and is refused as empty.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
  if (!s.empty() && (s.back() == 'h' || s.back() == 'H')) s.remove_suffix(1);
  // Four digits reach FFFF at most, so the value cannot overflow and the cast at the end drops
  // nothing.
  if (s.empty() || s.size() > 4) return std::nullopt;
  unsigned value = 0;
  for (char c : s) {
    // The ctype functions accept the values of unsigned char and EOF; a plain char may be negative
    // for a non-ASCII byte, hence the cast.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                   ? c - '0'
                                                   : std::tolower(c) - 'a' + 10);
  }
  return static_cast<std::uint16_t>(value);
}

// Takes exactly '#' and six hex digits, so the short #rgb form is refused. Red ends up in the
// highest of the three bytes: "#ff8000" gives 0xFF8000.
std::optional<std::uint32_t> ParseColor(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    const char c = text[i];
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                        ? c - '0'
                                                        : std::tolower(c) - 'a' + 10);
  }
  return value;
}

std::string SlotList() {
  std::string out = "slot  name                      words  result       arguments\n";
  // Slots are numbered without gaps as far as this loop is concerned: the first number with no
  // description ends the list.
  for (unsigned slot = 0; const SlotDescription* d = DescribeSlot(slot); ++slot) {
    std::string args;
    for (const SlotArg& arg : d->Args()) {
      fmt::format_to(std::back_inserter(args), "{}{}:{}", args.empty() ? "" : " ", arg.name,
                     KindName(arg.kind));
    }
    if (args.empty()) args = "-";
    // Added after the "-" for an empty list has been filled in, so that a slot without arguments
    // still shows the dash before the note.
    if (const std::optional<unsigned> first = SharedEntry(slot)) {
      args += fmt::format("  (the same entry as slot {})", *first);
    }
    // The widths match the heading above: 4, 24, 5 and 11 characters with two spaces between
    // columns. Change both together.
    fmt::format_to(std::back_inserter(out), "{:4}  {:<24}  {:5}  {:<11}  {}\n", slot, d->name,
                   d->words, d->result == ResultKind::None ? "-" : ResultName(d->result), args);
  }
  out += "\n't2kdraw --help NAME' tells what a slot does; docs/slots.md describes them all.\n";
  return out;
}

// Tries the topic as an exact name, then as a number, then as a name whose letters differ in case
// alone. When all three fail, error holds the message, with the nearest name if there is one.
std::optional<unsigned> HelpTopicSlot(const std::string& topic, std::string& error) {
  if (const std::optional<unsigned> slot = FindSlot(topic)) return slot;
  // Two digits at most keep stoi within range, and the test for an empty topic keeps it from
  // throwing. A number that has no slot, such as 99, falls through to the suggestion.
  if (!topic.empty() && topic.size() <= 2 &&
      topic.find_first_not_of("0123456789") == std::string::npos) {
    const unsigned number = static_cast<unsigned>(std::stoi(topic));
    if (t2k_slot_name(number) != nullptr) return number;
  }
  const std::optional<std::string_view> near = SuggestSlot(topic);
  // Equal lengths are required before the loop, which indexes both strings with the same i.
  if (near && std::string_view(topic).size() == near->size()) {
    // Only the case differs: that is the slot meant.
    bool sameLetters = true;
    for (std::size_t i = 0; i < topic.size(); ++i) {
      sameLetters = sameLetters && std::tolower(static_cast<unsigned char>(topic[i])) ==
                                       std::tolower(static_cast<unsigned char>((*near)[i]));
    }
    if (sameLetters) return FindSlot(*near);
  }
  error = near ? fmt::format("--help: no slot {} (did you mean {}?)", Quoted(topic), *near)
               : fmt::format("--help: no slot {}; --list-slots shows them all", Quoted(topic));
  return std::nullopt;
}

// Returns the options when there is something left for the caller to do. Otherwise the result is
// empty and exitCode is set: kExitUsage after a refusal, success after help or the version has
// been printed.
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
  Options o;
  std::string colors, magic, arena, scale, crop, helpTopic;
  bool paper = false;
  CLI::App app(kDescription, "t2kdraw");
  app.footer(HelpFooter());
  app.set_version_flag("--version", fmt::format("t2kdraw {}", t2k_version()));
  // Called without a name, this removes CLI11's built-in help flag, which takes no value, and
  // frees -h and --help for the option below with its optional slot name.
  app.set_help_flag();
  auto* helpOption =
      app.add_option("-h,--help", helpTopic,
                     "Print this help; with a slot's NAME or number, what that slot does")
          ->expected(0, 1)
          ->type_name("[NAME]");
  app.add_option("SCRIPT", o.scripts, "Scripts to run, '-' for standard input")->type_name("FILE");
  // The options that take a value. None may be given an empty one: '--magic ""' is a mistake,
  // not a request for the default.
  std::vector<CLI::Option*> valued;
  valued.push_back(
      app.add_option("-o,--output", o.output, "Write the screen to FILE (.png or .pbm)")
          ->type_name("FILE"));
  valued.push_back(
      app.add_option("--rows", o.rows,
                     "Write the rows the last ReadRows captured to FILE (.pbm or .png)")
          ->type_name("FILE"));
  valued.push_back(app.add_option("--state", o.state,
                                  "Write the DriverState JSON to FILE ('-': standard output)")
                       ->type_name("FILE"));
  app.add_flag("--trace", o.trace, "One line per call on standard error");
  app.add_flag("--paper", paper, "PNG: dark pixels on light paper (not with --colors)");
  auto* scaleOption =
      app.add_option("--scale", scale, "PNG: N x N picture pixels per screen pixel (1 to 16)")
          ->type_name("N");
  auto* colorsOption =
      app.add_option("--colors", colors, "PNG: lit and dark colour, #rrggbb,#rrggbb")
          ->type_name("FG,BG");
  auto* cropOption =
      app.add_option("--crop", crop,
                     "-o: only W x H pixels from screen column X, row Y (W: a multiple of 8)")
          ->type_name("X,Y,W,H");
  auto* magicOption =
      app.add_option("--magic", magic, "The handshake's hostMagic in hex (default A55A)")
          ->type_name("HEX");
  auto* arenaOption =
      app.add_option("--arena", arena, "The DOS arena in hex segments (default 0800:A000)")
          ->type_name("FIRST:END");
  // These five are kept in variables of their own because the checks below ask whether each was
  // given. --help stays out of the list, since it may stand without a value.
  valued.insert(valued.end(), {scaleOption, colorsOption, cropOption, magicOption, arenaOption});
  app.add_flag("--list-slots", o.listSlots,
               "List the slots: number, name, words, result, arguments with their kinds");
  valued.push_back(app.add_option("--engine", o.engine,
                                  "native (the driver core) or image (T2KHIRES.DRV on an emulated "
                                  "CPU); default: T2K_ENGINE, else native")
                       ->type_name("NAME"));
  valued.push_back(
      app.add_option("--image", o.image, "The image file for --engine image")->type_name("FILE"));
  // An empty group name hides an option from the help text in CLI11; it still parses as usual.
  app.add_flag("--reference-markdown", o.referenceMarkdown,
               "Write the slot reference, docs/slots.md, to standard output")
      ->group("");  // for scripts/make-docs.sh
  app.add_flag("--reference-roff", o.referenceRoff,
               "Write the slot reference as sections for help2man's --include")
      ->group("");  // for the man page, t2kdraw(1)
  bool helpOptions = false;
  app.add_flag("--help-options", helpOptions, "Print --help without the text after the options")
      ->group("");  // for help2man, which reads the option list; the rest comes as it stands

  // Prints the message, sets the exit code and yields an empty result, so that each check below
  // can refuse with a single return statement.
  auto fail = [&](const std::string& message) {
    fmt::print(stderr, "t2kdraw: {}\n", message);
    exitCode = kExitUsage;
    return std::nullopt;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --version by throwing as well, with exit code 0; app.exit prints the text and
    // returns that code. Real mistakes carry another code and go through fail.
    if (e.get_exit_code() == 0) {  // --version
      exitCode = app.exit(e);
      return std::nullopt;
    }
    return fail(fmt::format("{} (--help shows the options)", e.what()));
  }
  // This has to precede the parsing below: an empty --scale would pass the digit test there, as it
  // contains no wrong character, and make stoi throw.
  for (const CLI::Option* option : valued) {
    if (option->count() == 0) continue;
    for (const std::string& value : option->results()) {
      if (value.empty()) return fail(fmt::format("{} wants a value, not ''", option->get_name()));
    }
  }
  if (!o.engine.empty() && o.engine != "native" && o.engine != "image") {
    return fail(fmt::format("--engine is native or image, not {}", Quoted(o.engine)));
  }
  if (paper && colorsOption->count() > 0) {
    return fail("--paper and --colors both choose the colours: give one of them");
  }
  // app.help() appends the footer, so it is cleared first to leave the description and the option
  // list.
  if (helpOptions) {
    app.footer("");
    fmt::print("{}", app.help());
    exitCode = kExitOk;
    return std::nullopt;
  }
  // Answered ahead of the value checks below, so '--scale 99 --help' still prints the help. Errors
  // from CLI11 itself, empty values, a wrong engine name and --paper with --colors are reported
  // before this point.
  if (helpOption->count() > 0) {
    if (helpTopic.empty()) {
      fmt::print("{}", app.help());
      exitCode = kExitOk;
      return std::nullopt;
    }
    std::string error;
    const std::optional<unsigned> slot = HelpTopicSlot(helpTopic, error);
    if (!slot) return fail(error);
    fmt::print("{}", SlotHelp(*slot));
    exitCode = kExitOk;
    return std::nullopt;
  }
  if (scaleOption->count() > 0) {
    // The length limit keeps stoi within range, and the digit test turns away signs and fractions.
    // Text that fails becomes 0, which the range test refuses along with real values such as 0 or
    // 17.
    const bool digits =
        scale.size() <= 2 && scale.find_first_not_of("0123456789") == std::string::npos;
    const int value = digits ? std::stoi(scale) : 0;
    if (value < 1 || value > 16) {
      return fail(fmt::format("--scale wants a whole number from 1 to 16, not '{}'", scale));
    }
    o.look.scale = value;
  }
  if (cropOption->count() > 0) {
    Crop c;
    int* const fields[4] = {&c.x, &c.y, &c.width, &c.height};
    const char* at = crop.data();
    const char* const end = crop.data() + crop.size();
    bool ok = true;
    for (int i = 0; ok && i < 4; ++i) {
      // from_chars skips no blanks and stops at the first character that is not part of the
      // number. The first three numbers must be followed by a comma and the fourth by the end of
      // the text, so "8,10,16" and "8,10,16,20," both fail, while "8,10,16,20" fills x, y, width
      // and height in turn.
      const auto [next, error] = std::from_chars(at, end, *fields[i]);
      ok = error == std::errc() && next != at &&
           (i == 3 ? next == end : next != end && *next == ',');
      at = next + 1;
    }
    // Cropped indexes the 80-byte rows without a check of its own and divides the width by 8, so
    // it depends on these limits. The column may be any number: 3,0,8,1 is accepted, 0,0,12,1 is
    // not.
    ok = ok && c.x >= 0 && c.y >= 0 && c.width > 0 && c.width % 8 == 0 && c.height > 0 &&
         c.x + c.width <= 640 && c.y + c.height <= 400;
    if (!ok) {
      return fail(fmt::format(
          "--crop wants X,Y,W,H: a rectangle on the 640 x 400 screen, W a multiple of 8, not '{}'",
          crop));
    }
    o.crop = c;
  }
  // Lit pixels become black and dark ones white. --colors cannot override this afterwards, because
  // giving both was refused above.
  if (paper) {
    o.look.lit = 0x000000;
    o.look.dark = 0xFFFFFF;
  }
  if (colorsOption->count() > 0) {
    // Without a comma the first substr takes the whole text and bg is left empty, so a single
    // colour is refused. A third colour is refused too, as the part after the first comma is then
    // too long for ParseColor.
    const std::size_t comma = colors.find(',');
    const auto fg = ParseColor(colors.substr(0, comma));
    const auto bg =
        comma == std::string::npos ? std::nullopt : ParseColor(colors.substr(comma + 1));
    if (!fg || !bg) return fail(fmt::format("--colors wants #rrggbb,#rrggbb, not '{}'", colors));
    o.look.lit = *fg;
    o.look.dark = *bg;
  }
  if (magicOption->count() > 0) {
    const auto value = ParseHexWord(magic);
    if (!value) return fail(fmt::format("--magic wants a hex word, not '{}'", magic));
    o.hostMagic = *value;
  }
  if (arenaOption->count() > 0) {
    const std::size_t colon = arena.find(':');
    const auto first = ParseHexWord(arena.substr(0, colon));
    const auto end =
        colon == std::string::npos ? std::nullopt : ParseHexWord(arena.substr(colon + 1));
    if (!first || !end) return fail(fmt::format("--arena wants FIRST:END in hex, not '{}'", arena));
    // END may equal A000h, so the default 0800:A000 passes and 0800:A001 does not. The limit keeps
    // the arena clear of the segments where the literals and cells are placed.
    if (*end > kHostDataFirst) {
      return fail(
          fmt::format("--arena: END {:04X} passes {:04X}h, where the host data block begins", *end,
                      kHostDataFirst));
    }
    if (*first == 0 || *first >= *end) {
      return fail(fmt::format("--arena: FIRST must be above 0 and below END, not '{}'", arena));
    }
    o.arenaFirst = *first;
    o.arenaEnd = *end;
  }
  // A wrong ending is found here, before any script runs, and not when the finished picture is to
  // be written.
  if (!o.output.empty() && !FormatOf(o.output)) {
    return fail(fmt::format("-o: '{}' must end in .png or .pbm", o.output));
  }
  if (!o.rows.empty() && !FormatOf(o.rows)) {
    return fail(fmt::format("--rows: '{}' must end in .pbm or .png", o.rows));
  }
  // One PNG among the two pictures is enough for the look options to have an effect: '-o a.png
  // --rows b.pbm --scale 2' gives no note, '-o a.pbm --scale 2' does. The note does not stop the
  // run.
  const bool anyPng = (!o.output.empty() && FormatOf(o.output) == PictureFormat::Png) ||
                      (!o.rows.empty() && FormatOf(o.rows) == PictureFormat::Png);
  const bool looks = paper || colorsOption->count() > 0 || scaleOption->count() > 0;
  if (looks && !anyPng && (!o.output.empty() || !o.rows.empty())) {
    fmt::print(stderr,
               "t2kdraw: note: --paper, --colors and --scale shape PNG pictures only; a .pbm is "
               "written bit for bit\n");
  }
  if (o.crop && o.output.empty()) {
    fmt::print(stderr, "t2kdraw: note: --crop shapes the -o picture only, and there is none\n");
  }
  // The listing requests need no script, so they leave before the test for one.
  if (o.listSlots || o.referenceMarkdown || o.referenceRoff) return o;
  if (o.scripts.empty()) return fail("no SCRIPT given (--help shows how to use t2kdraw)");
  int stdinCount = 0;
  // The first read of standard input takes it to its end, which would leave a second '-' with an
  // empty script.
  for (const std::string& s : o.scripts) stdinCount += s == "-" ? 1 : 0;
  if (stdinCount > 1) return fail("'-' (standard input) may be given once only");
  return o;
}

}  // namespace t2k::draw
