/*
 * Holds a compile-time table that gives each slot's arguments a name and a kind, and answers from
 * it how many words a call takes, how help and error messages spell it, and which slot a name
 * means. SlotArgs is the one way into the table; the counting, spelling and checking functions
 * build on it. The driver's dispatch table is a separate second source, and an edit to one does
 * not reach the other, so CheckSignatures compares them slot by slot. There is no mutable state,
 * and the functions may be called in any order.
 */
#include "signatures.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "host_data.hpp"
#include "t2kdrv/t2kdrv.h"

namespace t2k::draw {
namespace {

// DrawArc and DrawBitmap fill all eight places, so a slot with nine arguments needs this raised
// first. It counts arguments, not words: DrawBitmap has eight arguments but takes nine words.
constexpr std::size_t kMaxArgs = 8;

struct Signature {
  // Places past the last argument hold default ArgDecls, whose kind is Int, so they look like real
  // integers. This count alone tells where the arguments end.
  std::uint8_t count = 0;
  std::array<ArgDecl, kMaxArgs> args{};
};

template <typename... A>
constexpr Signature Sig(A... args) {
  // A row that is too long stops the build here. The limit also keeps the count well inside its
  // single byte.
  static_assert(sizeof...(args) <= kMaxArgs);
  return Signature{static_cast<std::uint8_t>(sizeof...(args)), {args...}};
}

// Each of these keeps only a view of the name, so the names have to be string literals, which live
// as long as the table.
constexpr ArgDecl Int(std::string_view name) { return {name, ArgKind::Int}; }
constexpr ArgDecl OutByte(std::string_view name) { return {name, ArgKind::OutByte}; }
constexpr ArgDecl OutWord(std::string_view name) { return {name, ArgKind::OutWord}; }
constexpr ArgDecl OutRecord(std::string_view name) { return {name, ArgKind::OutRecord}; }
constexpr ArgDecl Data(std::string_view name) { return {name, ArgKind::Data}; }
constexpr ArgDecl NulText(std::string_view name) { return {name, ArgKind::NulText}; }
constexpr ArgDecl CountedText(std::string_view name) { return {name, ArgKind::CountedText}; }

// In slot order; the comment names the slot as the dispatch table does.
constexpr std::array<Signature, 52> kSignatures{{
    /*  0 OpenDisplay */ Sig(OutWord("workSegmentOut"), Int("maxZoom"), OutByte("status")),
    /*  1 CloseDisplay */ Sig(),
    /*  2 OpenWorkspace */ Sig(OutWord("workSegmentOut"), Int("maxZoom"), OutByte("status")),
    /*  3 CloseWorkspace */ Sig(),
    /*  4 GetWorkBuffer */ Sig(),
    /*  5 ShowDriverIdentity */ Sig(),
    /*  6 GetScreenLimits */ Sig(OutWord("xOut"), OutWord("yOut")),
    /*  7 GetColor */ Sig(),
    /*  8 SetColor */ Sig(Int("color")),
    /*  9 GetZoom */ Sig(),
    /* 10 SetZoom */ Sig(Int("zoom")),
    /* 11 SetClipWindow */ Sig(Int("xMin"), Int("yMin"), Int("xMax"), Int("yMax")),
    /* 12 SetOrigin */ Sig(Int("x"), Int("y")),
    /* 13 DrawCursor */ Sig(Int("show"), Int("x"), Int("y")),
    /* 14 SetCursorShape */ Sig(Int("kind"), Int("size")),
    /* 15 PushAttributes */ Sig(),
    /* 16 PopAttributes */ Sig(),
    /* 17 DrawArc */
    Sig(Int("cx"), Int("cy"), Int("sx"), Int("sy"), Int("ex"), Int("ey"), Int("r"), Int("width")),
    /* 18 Reserved18 */ Sig(Int("unused1"), Int("unused2"), Int("unused3")),
    /* 19 DrawBoldLine */ Sig(Int("x1"), Int("y1"), Int("x2"), Int("y2")),
    /* 20 DrawBoldLineRel */ Sig(Int("dx"), Int("dy")),
    /* 21 DrawOval */ Sig(Int("x"), Int("y"), Int("rx"), Int("ry"), Int("fill")),
    /* 22 DrawOvalRel */ Sig(Int("dx"), Int("dy"), Int("rx"), Int("ry"), Int("fill")),
    /* 23 DrawDashedLine */ Sig(Int("x1"), Int("y1"), Int("x2"), Int("y2")),
    /* 24 DrawDashedLineRel */ Sig(Int("dx"), Int("dy")),
    /* 25 DrawGrid */ Sig(Int("spacing")),
    /* 26 DrawGridOffset */ Sig(Int("spacing"), Int("offsetX"), Int("offsetY")),
    /* 27 DrawPointList */ Sig(Int("count"), Data("points")),
    /* 28 DrawLine */ Sig(Int("x1"), Int("y1"), Int("x2"), Int("y2")),
    /* 29 DrawLineRel */ Sig(Int("dx"), Int("dy")),
    /* 30 MoveTo */ Sig(Int("x"), Int("y")),
    /* 31 MoveRel */ Sig(Int("dx"), Int("dy")),
    /* 32 DrawBitmap */
    Sig(Data("bitmap"), Int("rows"), Int("bytesPerRow"), Int("dx"), Int("dy"), Int("lastColumn"),
        Int("lastRow"), Int("transform")),
    /* 33 DrawText */ Sig(Int("maxLength"), NulText("text"), Int("x"), Int("y")),
    /* 34 DrawTextRel */ Sig(Int("maxLength"), NulText("text"), Int("dx"), Int("dy")),
    /* 35 DrawStrokeText */ Sig(Int("maxLength"), NulText("text"), Int("x"), Int("y"), Int("size")),
    /* 36 DrawStrokeTextRel */
    Sig(Int("maxLength"), NulText("text"), Int("dx"), Int("dy"), Int("size")),
    /* 37 DrawCountedText */ Sig(CountedText("text"), Int("x"), Int("y")),
    /* 38 DrawCountedTextRel */ Sig(CountedText("text"), Int("dx"), Int("dy")),
    /* 39 DrawCountedStrokeText */ Sig(CountedText("text"), Int("x"), Int("y"), Int("size")),
    /* 40 DrawCountedStrokeTextRel */ Sig(CountedText("text"), Int("dx"), Int("dy"), Int("size")),
    /* 41 DrawTrack */
    Sig(Int("x1"), Int("y1"), Int("x2"), Int("y2"), Int("width"), Int("flags")),
    /* 42 DrawTrackRel */ Sig(Int("dx"), Int("dy"), Int("width"), Int("flags")),
    /* 43 ClearRect */ Sig(Int("x1"), Int("y1"), Int("x2"), Int("y2")),
    /* 44 FillRect */ Sig(Int("x1"), Int("y1"), Int("x2"), Int("y2")),
    /* 45 InvertRect */ Sig(Int("x1"), Int("y1"), Int("x2"), Int("y2")),
    /* 46 SetXorMode */ Sig(),
    /* 47 SetOrMode */ Sig(),
    /* 48 SetXorMode */ Sig(),
    /* 49 SaveBlock */ Sig(Int("x1"), Int("y1"), Int("x2"), Int("y2")),
    /* 50 RestoreBlock */ Sig(),
    /* 51 ReadRows */ Sig(Int("firstRow"), Int("count"), OutRecord("result")),
}};

}  // namespace

std::span<const ArgDecl> SlotArgs(unsigned slot) {
  // A slot without arguments gives an empty span too, so an empty answer does not prove that the
  // slot number is unknown.
  if (slot >= kSignatures.size()) return {};
  const Signature& s = kSignatures[slot];
  // The span points into the static table and stays valid for the whole run. It is cut to count so
  // that the filler places stay out.
  return std::span<const ArgDecl>(s.args.data(), s.count);
}

int ArgWords(std::span<const ArgDecl> args) {
  int words = 0;
  // A far pointer is an offset word and a segment word. OpenDisplay has a pointer, an integer and
  // a pointer: 2 + 1 + 2 = 5 words.
  for (const ArgDecl& a : args) words += IsFarPointer(a.kind) ? 2 : 1;
  return words;
}

std::string SpellArg(const ArgDecl& arg) {
  // With no default label, a compiler that warns about unhandled enumerators can point out a new
  // kind that has no spelling yet. The return after the switch is reached only by a value outside
  // the enum.
  switch (arg.kind) {
    case ArgKind::Int:
      return std::string(arg.name);
    case ArgKind::OutByte:
    case ArgKind::OutWord:
    case ArgKind::OutRecord:
      return fmt::format("@{}", arg.name);
    case ArgKind::Data:
      return fmt::format("{}:data", arg.name);
    case ArgKind::NulText:
      return fmt::format("{}:string", arg.name);
    case ArgKind::CountedText:
      return fmt::format("{}:counted", arg.name);
  }
  return std::string(arg.name);
}

std::string SpellArgs(unsigned slot) {
  const std::span<const ArgDecl> args = SlotArgs(slot);
  if (args.empty()) return "no arguments";
  std::string out;
  for (const ArgDecl& a : args) {
    if (!out.empty()) out += ' ';
    out += SpellArg(a);
  }
  return out;
}

std::optional<unsigned> FindSlot(std::string_view name) {
  // The names come from the driver, and its null pointer ends the walk. The match is exact, case
  // included. SetXorMode stands at slots 46 and 48 and gives 46, because the walk goes upward and
  // stops at the first hit.
  for (unsigned slot = 0; const char* n = t2k_slot_name(slot); ++slot) {
    if (name == n) return slot;
  }
  return std::nullopt;
}

std::string CheckSignatures() {
  for (unsigned slot = 0; slot < kSignatures.size(); ++slot) {
    const int table = t2k_slot_words(slot);
    const std::span<const ArgDecl> args = SlotArgs(slot);
    const int ours = ArgWords(args);
    // Totals are compared, not kinds: OutByte in place of OutWord still makes two words and
    // passes, so a changed kind has to be checked against the driver by hand.
    if (table != ours) {
      const char* name = t2k_slot_name(slot);
      return fmt::format("slot {} ({}): the dispatch table says {} words, the signature {}", slot,
                         name != nullptr ? name : "?", table, ours);
    }
    const auto farPointers = std::count_if(args.begin(), args.end(),
                                           [](const ArgDecl& a) { return IsFarPointer(a.kind); });
    // Matching words are not enough: a call's pointer arguments must also fit the places that the
    // host data block keeps for their data.
    if (static_cast<std::size_t>(farPointers) > kMaxFarPointers) {
      return fmt::format("slot {} takes more far pointers than the host data block has room for",
                         slot);
    }
  }
  // The loop visits only the slots this table has. A slot added to the driver shows up by asking
  // for the name one past the end, slot 52, which must be null.
  if (t2k_slot_name(static_cast<unsigned>(kSignatures.size())) != nullptr) {
    return fmt::format("the dispatch table has more than {} slots", kSignatures.size());
  }
  return {};
}

}  // namespace t2k::draw
