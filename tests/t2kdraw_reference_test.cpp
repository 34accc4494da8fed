// The slot reference: an entry for every slot, a picture script for every slot that draws, and
// docs/slots.md as t2kdraw generates it. Also the "did you mean" of slot names.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "parser.hpp"
#include "runner.hpp"
#include "slot_reference.hpp"
#include "suggest.hpp"
#include "t2kdrv/t2kdrv.h"

#ifndef T2K_SOURCE_DIR
#error "T2K_SOURCE_DIR names the source tree"
#endif

namespace t2k::draw {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const fs::path kSource = T2K_SOURCE_DIR;

TEST(SlotReference, EverySlotOfTheTableHasItsEntry) {
  unsigned slots = 0;
  while (t2k_slot_name(slots) != nullptr) ++slots;
  ASSERT_EQ(SlotReferences().size(), slots);
  for (unsigned slot = 0; slot < slots; ++slot) {
    const SlotReference& e = SlotReferences()[slot];
    SCOPED_TRACE(t2k_slot_name(slot));
    EXPECT_EQ(e.slot, slot);
    EXPECT_FALSE(e.purpose.empty());
    EXPECT_EQ(e.purpose.find('\n'), std::string_view::npos);
    EXPECT_FALSE(e.text.empty());
    if (const std::optional<unsigned> first = SharedEntry(slot)) {  // one entry, one name
      EXPECT_LT(*first, slot);
      EXPECT_STREQ(t2k_slot_name(slot), t2k_slot_name(*first));
    }
    // The help shows the name, the number and the purpose.
    const std::string help = SlotHelp(slot);
    EXPECT_EQ(help.rfind(std::string(t2k_slot_name(slot)) + " (slot " + std::to_string(slot) +
                             "): " + std::string(e.purpose),
                         0),
              0u)
        << help;
  }
  EXPECT_EQ(FindSlotReference(slots), nullptr);
  EXPECT_EQ(SharedEntry(48), 46u);
  EXPECT_EQ(SharedEntry(46), std::nullopt);
}

// Every slot that changes the screen has a picture script whose picture depends on that slot's
// calls, and there is no script for a slot without a picture.
TEST(SlotReference, PictureScriptsDrawTheirSlot) {
  std::set<std::string> scripts;
  for (const fs::directory_entry& f : fs::directory_iterator(kSource / "examples/slots")) {
    scripts.insert(f.path().stem().string());
  }
  std::set<std::string> pictured;  // slot 48 shares slot 46's name, SetXorMode, and its picture
  for (const SlotReference& e : SlotReferences()) {
    const std::string name = t2k_slot_name(e.slot);
    SCOPED_TRACE(name);
    if (!e.picture) {
      EXPECT_TRUE(scripts.count(name) == 0 || pictured.count(name) == 1)
          << "a script for a slot without a picture";
      continue;
    }
    pictured.insert(name);
    ASSERT_EQ(scripts.count(name), 1u) << "examples/slots/" << name << ".t2k is missing";
    const std::string text = ReadFile(kSource / "examples/slots" / (name + ".t2k"));
    Script script;
    ASSERT_NO_THROW(script = ParseScript(text));
    bool calls = false;
    for (const Call& call : script.calls) calls = calls || call.slot == e.slot;
    EXPECT_TRUE(calls) << "the script does not call its slot";
    // The slot's own calls make the picture: without them the screen ends up otherwise.
    Script without = script;
    std::erase_if(without.calls, [&](const Call& call) { return call.slot == e.slot; });
    EXPECT_NE(RunSession(script, SessionConfig{}).frameBuffer,
              RunSession(without, SessionConfig{}).frameBuffer);
  }
}

TEST(SlotReference, DocsSlotsMdIsGenerated) {
  // scripts/make-docs.sh writes it; edit tools/t2kdraw/slot_reference.cpp, then run that.
  EXPECT_EQ(ReadFile(kSource / "docs/slots.md"), ReferenceMarkdown());
}

// The man page's sections: an entry per slot, and every line either text or one of the few
// requests written on purpose, so that no sentence starting with '.' is taken for a request.
TEST(SlotReference, ManPageSectionsAreRoff) {
  const std::string roff = ReferenceRoff("Usage:\n.hidden -x \\n\n\n**more**");
  for (unsigned slot = 0; slot < 52; ++slot) {
    EXPECT_NE(roff.find(fmt::format(".SS \"{} {}\"\n", slot, t2k_slot_name(slot))),
              std::string::npos)
        << slot;
  }
  const std::set<std::string> requests = {".SS", ".PP", ".nf", ".fi"};
  std::istringstream lines(roff);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with('.') || line.starts_with('\'')) {
      EXPECT_EQ(requests.count(line.substr(0, 3)), 1u) << line;
    }
    EXPECT_EQ(line.find("**"), std::string::npos) << line;
  }
  EXPECT_EQ(roff.find("Usage:\n\\&.hidden \\-x \\en\n.PP\n\\fBmore\\fR\n"), 12u)
      << roff;  // after "[USAGE]\n.nf\n"
}

TEST(SlotReference, SuggestionsCatchCaseAndTypos) {
  struct Case {
    const char* word;
    std::optional<std::string_view> meant;
  };
  const Case cases[] = {
      {"drawline", "DrawLine"},
      {"DrawLyne", "DrawLine"},
      {"DrwaLine", "DrawLine"},
      {"MoveTp", "MoveTo"},
      {"setxormod", "SetXorMode"},
      {"FillRec", "FillRect"},
      {"FillRectangle", std::nullopt},
      {"Foo", std::nullopt},
      {"x", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SuggestSlot(c.word), c.meant) << c.word;
  }
}

}  // namespace
}  // namespace t2k::draw
