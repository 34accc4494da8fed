#include "capi/state_json.hpp"

#include <string_view>

#include "driver/state_fields.hpp"

namespace t2k {
namespace {

// A field's value as the JSON shows it: a number, the write mode by name, a block by segment.
template <typename T>
void WriteValue(std::string& out, T value) {
  out += std::to_string(value);
}
void WriteValue(std::string& out, CombineOp op) {
  out += op == CombineOp::Xor ? "\"XOR\"" : "\"OR\"";
}
void WriteValue(std::string& out, FarPtr block) { out += std::to_string(block.segment); }

// The fields in list order; a dotted name ("savedAttributes.savedColor") goes into the nested
// object its prefix names, opened at its first field and closed after its last.
class StateWriter {
 public:
  explicit StateWriter(std::string& out) : out_(out) { out_ += '{'; }
  ~StateWriter() { out_ += nested_.empty() ? "}" : "}}"; }
  StateWriter(const StateWriter&) = delete;
  StateWriter& operator=(const StateWriter&) = delete;

  template <typename T>
  void Field(std::string_view path, const T& value) {
    const std::size_t dot = path.find('.');
    const std::string_view group = dot == std::string_view::npos ? "" : path.substr(0, dot);
    if (group != nested_) {
      if (!nested_.empty()) out_ += '}';
      nested_ = group;
      if (!nested_.empty()) {
        Key(nested_);
        out_ += '{';
        first_ = true;
      }
    }
    Key(dot == std::string_view::npos ? path : path.substr(dot + 1));
    WriteValue(out_, value);
  }

 private:
  void Key(std::string_view key) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += key;
    out_ += "\":";
  }

  std::string& out_;
  std::string_view nested_;
  bool first_ = true;
};

}  // namespace

std::string StateJson(const DriverState& s) {
  std::string out;
  {
    StateWriter writer(out);
#define T2K_REPORT(field) writer.Field(#field, s.field);
#define T2K_SKIP(field)
    T2K_DRIVER_STATE_FIELDS_OF(T2K_REPORT, T2K_SKIP)
#undef T2K_SKIP
#undef T2K_REPORT
  }
  return out;
}

namespace {

// A field's value as the field read gives it: an integer, the write mode 0 for OR and 1 for XOR,
// a block by its segment.
template <typename T>
long AsInteger(T value) {
  return static_cast<long>(value);
}
long AsInteger(CombineOp op) { return op == CombineOp::Xor ? 1 : 0; }
long AsInteger(FarPtr block) { return block.segment; }

// A nested field goes by its own name: "savedAttributes.savedColor" is "savedColor".
constexpr std::string_view OwnName(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string_view::npos ? path : path.substr(dot + 1);
}

}  // namespace

bool StateField(const DriverState& s, const char* name, long& value) {
  if (name == nullptr) return false;
  const std::string_view wanted(name);
#define T2K_LOOKUP(field)               \
  if (OwnName(#field) == wanted) {      \
    value = AsInteger(s.field);         \
    return true;                        \
  }
#define T2K_SKIP(field)
  T2K_DRIVER_STATE_FIELDS_OF(T2K_LOOKUP, T2K_SKIP)
#undef T2K_SKIP
#undef T2K_LOOKUP
  return false;
}

std::size_t CopyOut(const std::string& text, char* buf, std::size_t cap) {
  if (buf != nullptr && cap > 0) {
    const std::size_t n = text.size() < cap - 1 ? text.size() : cap - 1;
    text.copy(buf, n);
    buf[n] = '\0';
  }
  return text.size();
}

}  // namespace t2k
