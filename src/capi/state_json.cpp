#include "capi/state_json.hpp"

namespace t2k {
namespace {

class ObjectWriter {
 public:
  explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
  ~ObjectWriter() { out_ += '}'; }
  ObjectWriter(const ObjectWriter&) = delete;
  ObjectWriter& operator=(const ObjectWriter&) = delete;

  void Number(const char* key, long value) {
    Key(key);
    out_ += std::to_string(value);
  }
  void String(const char* key, const char* value) {
    Key(key);
    out_ += '"';
    out_ += value;
    out_ += '"';
  }
  void Key(const char* key) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += key;
    out_ += "\":";
  }

 private:
  std::string& out_;
  bool first_ = true;
};

}  // namespace

std::string StateJson(const DriverState& s) {
  std::string out;
  {
    ObjectWriter o(out);
    o.Number("cursorX", s.cursorX);
    o.Number("cursorY", s.cursorY);
    o.Number("cursorDrawn", s.cursorDrawn);
    o.Number("cursorKind", s.cursorKind);
    o.Number("cursorSize", s.cursorSize);
    o.Number("currentColor", s.currentColor);
    o.Number("zoomDivisor", s.zoomDivisor);
    o.Number("zoomTableFor", s.zoomTableFor);
    o.Number("currentX", s.currentX);
    o.Number("currentY", s.currentY);
    o.Number("clipXMin", s.clipXMin);
    o.Number("clipYMin", s.clipYMin);
    o.Number("clipXMax", s.clipXMax);
    o.Number("clipYMax", s.clipYMax);
    o.Number("originX", s.originX);
    o.Number("originY", s.originY);
    o.Key("savedAttributes");
    {
      const SavedAttributes& a = s.savedAttributes;
      ObjectWriter n(out);
      n.Number("savedColor", a.savedColor);
      n.Number("savedZoom", a.savedZoom);
      n.Number("savedCurrentX", a.savedCurrentX);
      n.Number("savedCurrentY", a.savedCurrentY);
      n.Number("savedClipXMin", a.savedClipXMin);
      n.Number("savedClipYMin", a.savedClipYMin);
      n.Number("savedClipXMax", a.savedClipXMax);
      n.Number("savedClipYMax", a.savedClipYMax);
      n.Number("savedOriginX", a.savedOriginX);
      n.Number("savedOriginY", a.savedOriginY);
    }
    o.Number("zoomTableSegment", s.zoomTableSegment);
    o.Number("videoModeSet", s.videoModeSet);
    o.Number("altGlyphPending", s.altGlyphPending);
    o.Number("savedVideoMode", s.savedVideoMode);
    o.Number("savedVideoPage", s.savedVideoPage);
    o.Number("blockSaved", s.blockSaved);
    o.String("combineOp", s.combineOp == CombineOp::Xor ? "XOR" : "OR");
    o.Number("workBuffer", s.workBuffer.segment);
    o.Number("savedBlockOffset", s.savedBlockOffset);
    o.Number("savedBlockWidth", s.savedBlockWidth);
    o.Number("savedBlockRows", s.savedBlockRows);
  }
  return out;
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
