#include "capi/state_json.hpp"

#include <cstring>

namespace t2k {
namespace {

// Every field the C API shows, in the order of the JSON, with its value as an integer
// (combineOp: 0 OR, 1 XOR; workBuffer: its segment). `nested(name, true)` and
// `nested(name, false)` bracket the saved attributes. One list for the JSON and the field read.
template <typename Field, typename Nested>
void VisitState(const DriverState& s, Field field, Nested nested) {
  field("cursorX", s.cursorX);
  field("cursorY", s.cursorY);
  field("cursorDrawn", s.cursorDrawn);
  field("cursorKind", s.cursorKind);
  field("cursorSize", s.cursorSize);
  field("currentColor", s.currentColor);
  field("zoomDivisor", s.zoomDivisor);
  field("zoomTableFor", s.zoomTableFor);
  field("currentX", s.currentX);
  field("currentY", s.currentY);
  field("clipXMin", s.clipXMin);
  field("clipYMin", s.clipYMin);
  field("clipXMax", s.clipXMax);
  field("clipYMax", s.clipYMax);
  field("originX", s.originX);
  field("originY", s.originY);
  nested("savedAttributes", true);
  const SavedAttributes& a = s.savedAttributes;
  field("savedColor", a.savedColor);
  field("savedZoom", a.savedZoom);
  field("savedCurrentX", a.savedCurrentX);
  field("savedCurrentY", a.savedCurrentY);
  field("savedClipXMin", a.savedClipXMin);
  field("savedClipYMin", a.savedClipYMin);
  field("savedClipXMax", a.savedClipXMax);
  field("savedClipYMax", a.savedClipYMax);
  field("savedOriginX", a.savedOriginX);
  field("savedOriginY", a.savedOriginY);
  nested("savedAttributes", false);
  field("zoomTableSegment", s.zoomTableSegment);
  field("videoModeSet", s.videoModeSet);
  field("altGlyphPending", s.altGlyphPending);
  field("savedVideoMode", s.savedVideoMode);
  field("savedVideoPage", s.savedVideoPage);
  field("blockSaved", s.blockSaved);
  field("combineOp", s.combineOp == CombineOp::Xor ? 1 : 0);
  field("workBuffer", s.workBuffer.segment);
  field("savedBlockOffset", s.savedBlockOffset);
  field("savedBlockWidth", s.savedBlockWidth);
  field("savedBlockRows", s.savedBlockRows);
}

}  // namespace

std::string StateJson(const DriverState& state) {
  std::string out = "{";
  bool first = true;
  auto key = [&](const char* name) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += name;
    out += "\":";
  };
  VisitState(
      state,
      [&](const char* name, long value) {
        key(name);
        if (std::strcmp(name, "combineOp") == 0) {
          out += value != 0 ? "\"XOR\"" : "\"OR\"";
        } else {
          out += std::to_string(value);
        }
      },
      [&](const char* name, bool open) {
        if (open) {
          key(name);
          out += '{';
          first = true;
        } else {
          out += '}';
        }
      });
  return out + "}";
}

bool StateField(const DriverState& state, const char* name, long& value) {
  bool found = false;
  VisitState(
      state,
      [&](const char* field, long v) {
        if (!found && std::strcmp(field, name) == 0) {
          value = v;
          found = true;
        }
      },
      [](const char*, bool) {});
  return found;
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
