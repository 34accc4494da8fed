/*
 * Turns script text into a Script of calls, arguments, data bytes and cell names. ParseScript cuts
 * the text at newlines and gives each line to its own LineParser, which moves one cursor from left
 * to right and appends to the shared Script, so a cell named on one line is known on later ones.
 * The slot is read first, because its declared arguments decide what may follow. The first mistake
 * throws ScriptError with its line and column, and the half-filled Script is dropped.
 * PlaceHostData runs last, when the whole script has been read.
 */
#include "parser.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include "host_data.hpp"
#include "printable.hpp"
#include "suggest.hpp"
#include "t2kdrv/t2kdrv.h"

namespace t2k::draw {
namespace {

// The limits join the signed and the unsigned reading of a 16-bit word, so -1 and 65535 are both
// accepted and both give the word 0xFFFF.
constexpr std::int64_t kMinInteger = -32768;
constexpr std::int64_t kMaxInteger = 65535;
constexpr const char* kFarForms = "\"...\", bytes(...), words(...) or @name";

// '\r' counts as a blank, so lines ending in CR LF parse like lines ending in LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
// The cast is needed because std::isalpha is undefined for negative values, which bytes above 0x7F
// have where char is signed.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decimal with an optional '-', or 0x hex. Nothing when `text` is not an integer at all;
// `value` saturates far outside the word range so that the caller can report the range.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  int base = 10;
  // A bare "0x" is too short for this test, stays decimal and fails at its 'x'. The sign is
  // already gone, so "-0x10" gives -16.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    const int d = HexDigit(c);
    if (d < 0 || d >= base) return std::nullopt;
    // Clamping at each digit keeps the product far below the 64-bit limit, however many digits the
    // script holds.
    value = std::min<std::int64_t>(value * base + d, std::int64_t{1} << 40);
  }
  return negative ? -value : value;
}

// One line of a script, read left to right.
class LineParser {
 public:
  LineParser(std::string_view text, int line, Script& script)
      : text_(text), line_(line), script_(script) {}

  // Appends the line's call and its arguments to the script; false for a blank or comment-only
  // line.
  bool Parse() {
    SkipBlanks();
    if (AtEnd()) return false;
    Call call;
    call.line = line_;
    call.slot = ParseSlot();
    // Calls share one argument list, and a call owns argCount entries from firstArg. With five
    // arguments stored already, a call that takes two gets entries 5 and 6.
    call.firstArg = static_cast<std::uint32_t>(script_.args.size());
    const std::span<const SlotArg> decls = SlotArgs(call.slot);
    for (const SlotArg& decl : decls) {
      // This must run before the blanks are skipped; afterwards the cursor stands on the next
      // token and the check would reject it.
      SeparatorAfterToken();
      SkipBlanks();
      if (AtEnd()) {
        Fail(Column(),
             fmt::format("expected {}, found end of line; {}", SpellArg(decl), Takes(call.slot)));
      }
      // One entry is stored per declaration, in the declared order, so an argument can later be
      // found by the index of its declaration.
      script_.args.push_back(ParseArgument(decl, call.slot));
    }
    call.argCount = static_cast<std::uint32_t>(decls.size());
    SeparatorAfterToken();
    SkipBlanks();
    if (!AtEnd()) {
      Fail(Column(),
           fmt::format("expected end of line, found {}; {}", DescribeHere(), Takes(call.slot)));
    }
    script_.calls.push_back(call);
    return true;
  }

 private:
  [[noreturn]] void Fail(int column, const std::string& message) const {
    throw ScriptError(line_, column, message);
  }

  // Columns count bytes from 1, so a two-byte UTF-8 character moves the columns after it by two.
  int Column() const { return static_cast<int>(pos_) + 1; }
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  // A '#' counts as the end, which is how comments are dropped. ParseString does not use this
  // test.
  bool AtEnd() const { return pos_ >= text_.size() || text_[pos_] == '#'; }
  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  }
  bool StartsWith(std::string_view prefix) const { return text_.substr(pos_).starts_with(prefix); }

  // Tokens are separated by blanks; a comment may follow directly.
  void SeparatorAfterToken() const {
    // A plain word runs on to a blank or '#', so what is caught here is text glued to a closing
    // quote, a ')' or a cell name, as in "a"5.
    if (pos_ > 0 && pos_ < text_.size() && !IsBlank(Peek()) && Peek() != '#') {
      std::size_t length = 1;  // one character: a UTF-8 lead byte and its continuation bytes
      while (length < 4 && pos_ + length < text_.size() &&
             (static_cast<unsigned char>(text_[pos_ + length]) & 0xC0) == 0x80) {
        ++length;
      }
      Fail(Column(), fmt::format("expected a blank between arguments, found {}",
                                 Quoted(text_.substr(pos_, length))));
    }
  }

  // The run of characters up to the next blank or comment.
  std::string_view Word() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != '#') ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // What stands at the cursor, for messages: a literal by its form, anything else quoted.
  std::string DescribeHere() const {
    const char c = Peek();
    if (c == '"') return "a string";
    if (c == '@') return "a cell";
    if (StartsWith("bytes(")) return "bytes(...)";
    if (StartsWith("words(")) return "words(...)";
    std::size_t end = pos_;
    while (end < text_.size() && !IsBlank(text_[end]) && text_[end] != '#') ++end;
    return Quoted(text_.substr(pos_, end - pos_), 24);
  }

  static std::string Takes(unsigned slot) {
    return fmt::format("{} takes {}", t2k_slot_name(slot), SpellArgs(slot));
  }

  unsigned ParseSlot() {
    const int column = Column();
    const std::string_view word = Word();
    // Parse has checked that the line is not at its end, so the word holds at least one character
    // and front() is valid.
    if (!IsNameStart(word.front())) {
      // Numbers may be hex here too: 0x10 names slot 16.
      const std::optional<std::int64_t> number = ParseInteger(word);
      if (!number || *number < 0) {
        Fail(column, fmt::format("expected a slot name or number, found {}", Quoted(word)));
      }
      if (*number > 51) {
        Fail(column, fmt::format("there is no slot {}: slots are numbered 0 to 51", word));
      }
      return static_cast<unsigned>(*number);
    }
    if (const std::optional<unsigned> slot = FindSlot(word)) return *slot;
    if (const std::optional<std::string_view> name = SuggestSlot(word)) {
      Fail(column, fmt::format("unknown slot {} (did you mean {}?)", Quoted(word), *name));
    }
    Fail(column, fmt::format("unknown slot {}; --list-slots shows them all", Quoted(word)));
  }

  Argument ParseArgument(const SlotArg& decl, unsigned slot) {
    const int column = Column();
    Argument arg;
    arg.kind = decl.kind;
    // Tested before the cursor moves, so a wrong form is reported at the column where the argument
    // starts.
    const bool literalHere =
        Peek() == '"' || Peek() == '@' || StartsWith("bytes(") || StartsWith("words(");
    if (!IsFarPointer(decl.kind)) {
      if (literalHere) {
        Fail(column, fmt::format("expected an integer for {}, found {}; {}", decl.name,
                                 DescribeHere(), Takes(slot)));
      }
      const std::string_view word = Word();
      const std::optional<std::int64_t> value = ParseInteger(word);
      if (!value) {
        Fail(column, fmt::format("expected an integer for {}, found {}; {}", decl.name,
                                 Quoted(word), Takes(slot)));
      }
      arg.word = Word16(word, *value, column);
      return arg;
    }
    if (!literalHere) {
      Fail(column, fmt::format("expected a far pointer ({}) for {}, found {}; {}", kFarForms,
                               decl.name, DescribeHere(), Takes(slot)));
    }
    ParseLiteral(decl, arg);
    return arg;
  }

  std::uint16_t Word16(std::string_view text, std::int64_t value, int column) const {
    if (value < kMinInteger || value > kMaxInteger) {
      Fail(column,
           fmt::format("integer {} is out of range ({} to {})", text, kMinInteger, kMaxInteger));
    }
    // The mask gives the two's complement word: -2 becomes 0xFFFE, and 65534 gives the same.
    return static_cast<std::uint16_t>(value & 0xFFFF);
  }

  // A cell, or a data literal appended to the script's data.
  void ParseLiteral(const SlotArg& decl, Argument& arg) {
    const int column = Column();
    if (Peek() == '@') {
      ++pos_;
      const std::size_t start = pos_;
      while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
      // The scan above also accepts digits, so the first character is tested apart: @9a is
      // refused, @a9 is a cell.
      if (pos_ == start || !IsNameStart(text_[start])) {
        Fail(column, "expected a cell name after '@' (a letter, then letters, digits or '_')");
      }
      const std::string_view name = text_.substr(start, pos_ - start);
      const auto known = std::find(script_.cells.begin(), script_.cells.end(), name);
      // For a new name this is the current cell count, the place emplace_back then fills. It is
      // computed before the append, which may invalidate the iterator.
      const std::size_t index = static_cast<std::size_t>(known - script_.cells.begin());
      if (known == script_.cells.end()) {
        if (script_.cells.size() == kMaxCells) {
          Fail(column, fmt::format("too many cells: a script may name {} at most", kMaxCells));
        }
        script_.cells.emplace_back(name);
      }
      arg.cell = true;
      arg.word = CellSegment(index);
      return;
    }
    std::vector<std::uint8_t>& data = script_.data;
    // The literal's bytes go straight onto the end of the shared data; its size is later the
    // growth since this point.
    const std::size_t first = data.size();
    if (Peek() == '"') {
      const std::string s = ParseString();
      if (decl.kind == ArgKind::CountedString) {
        // The length has to fit the single byte put in front of the text: "abc" is stored as 03 61
        // 62 63.
        if (s.size() > 255) {
          Fail(column, fmt::format("a counted string holds at most 255 characters, this one has {}",
                                   s.size()));
        }
        data.push_back(static_cast<std::uint8_t>(s.size()));
        data.insert(data.end(), s.begin(), s.end());
      } else {
        data.insert(data.end(), s.begin(), s.end());
        // The closing NUL is part of the literal and counts toward its size, so "abc" takes four
        // bytes and "" takes one.
        data.push_back(0);
      }
    } else if (StartsWith("bytes(")) {
      ParseList("bytes", [&](std::string_view item, int itemColumn) {
        // A single digit is the low one: F gives 0 * 16 + 15, and 1F gives 1 * 16 + 15 = 31.
        // ParseList passes no empty item, so back() is valid.
        const int hi = item.size() == 2 ? HexDigit(item[0]) : 0;
        const int lo = HexDigit(item.back());
        if (item.empty() || item.size() > 2 || hi < 0 || lo < 0) {
          Fail(itemColumn,
               fmt::format("expected a hex byte (00 to FF) in bytes(...), found {}", Quoted(item)));
        }
        data.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
      });
    } else {
      ParseList("words", [&](std::string_view item, int itemColumn) {
        const std::optional<std::int64_t> value = ParseInteger(item);
        if (!value) {
          Fail(itemColumn,
               fmt::format("expected an integer in words(...), found {}", Quoted(item)));
        }
        const std::uint16_t w = Word16(item, *value, itemColumn);
        // The low byte goes first: -2 is the word 0xFFFE and is stored as FE FF.
        data.push_back(static_cast<std::uint8_t>(w & 0xFF));
        data.push_back(static_cast<std::uint8_t>(w >> 8));
      });
    }
    const std::size_t size = data.size() - first;
    // The bytes are already appended here, so a terminator or length byte is counted too. Nothing
    // is undone on failure, since the exception abandons the whole Script.
    if (size > kMaxLiteralBytes) {
      Fail(column,
           fmt::format("a data literal holds at most {} bytes (one segment), this one has {}",
                       kMaxLiteralBytes, size));
    }
    // The position is kept as an index, because the data vector may move its storage as later
    // literals are added.
    arg.dataStart = static_cast<std::uint32_t>(first);
    arg.dataSize = static_cast<std::uint32_t>(size);
  }

  // "bytes(" or "words(" at the cursor, items separated by blanks, then ')'.
  template <typename OnItem>
  void ParseList(std::string_view keyword, OnItem onItem) {
    const int column = Column();
    pos_ += keyword.size() + 1;
    for (;;) {
      SkipBlanks();
      // The error points at the keyword that opened the list, not at the end of the line. A '#'
      // inside the parentheses ends the line as well.
      if (AtEnd()) Fail(column, fmt::format("expected ')' to close {}(", keyword));
      if (Peek() == ')') {
        ++pos_;
        return;
      }
      const int itemColumn = Column();
      const std::size_t start = pos_;
      // The character at the cursor is no blank, ')' or '#', so an item has at least one character
      // and the outer loop moves on.
      while (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != ')' &&
             text_[pos_] != '#') {
        ++pos_;
      }
      onItem(text_.substr(start, pos_ - start), itemColumn);
    }
  }

  // A "..." string with the escapes \n \r \t \\ \" \0 and \xNN.
  std::string ParseString() {
    const int column = Column();
    ++pos_;
    std::string out;
    for (;;) {
      // The real end of the line is tested instead of AtEnd, so a '#' inside quotes is ordinary
      // text.
      if (pos_ >= text_.size()) Fail(column, "unterminated string: expected '\"'");
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      // The cursor is already past the backslash; one column back is where the escape begins.
      const int escapeColumn = Column() - 1;
      const char e = Peek();
      // With a backslash as the last character, Peek gives '\0' and this steps one past the end.
      // The default case then throws, and its two-byte substr still starts at the backslash.
      ++pos_;
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case '\\':
          out += '\\';
          break;
        case '"':
          out += '"';
          break;
        // One digit is taken, with no octal form: \012 gives a NUL followed by the text 12.
        case '0':
          out += '\0';
          break;
        case 'x': {
          const int hi = HexDigit(Peek());
          // The second digit is looked at only when the first is valid. \x41 gives 4 * 16 + 1 =
          // 65, the letter A.
          const int lo = hi < 0 ? -1 : HexDigit(pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0');
          if (lo < 0) Fail(escapeColumn, "expected two hex digits after \\x");
          out += static_cast<char>(hi * 16 + lo);
          pos_ += 2;
          break;
        }
        default:
          Fail(escapeColumn,
               fmt::format("unknown escape {} (use \\n \\r \\t \\\\ \\\" \\0 or \\xNN)",
                           Quoted(text_.substr(pos_ - 2, 2), 2)));
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_;
  Script& script_;
};

}  // namespace

Script ParseScript(std::string_view text) {
  // A byte-order mark some editors write at the start of a UTF-8 file is no part of the script.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  Script script;
  // A line yields at most one call, so the number of lines is enough room.
  script.calls.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  int line = 0;
  // The "<=" gives an empty script one pass, and a text ending in a newline one more with an empty
  // line, which Parse passes over.
  for (std::size_t start = 0; start <= text.size(); ++line) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    LineParser(text.substr(start, end - start), line + 1, script).Parse();
    start = end + 1;
  }
  PlaceHostData(script);
  return script;
}

}  // namespace t2k::draw
