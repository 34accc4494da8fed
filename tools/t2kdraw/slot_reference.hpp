// The slot reference: what every slot does, in words. `t2kdraw --help NAME` prints one entry and
// docs/slots.md is generated from all of them (t2kdraw --reference-markdown); the names and
// arguments come from the slot table, the words from here.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace t2k::draw {

struct SlotReference {
  unsigned slot = 0;
  std::string_view purpose;  // one line
  // Paragraphs separated by blank lines; `backticks` mark names and script text.
  std::string_view text;
  // The slot changes the screen: docs/slots/NAME.png shows it, drawn from examples/slots/NAME.t2k.
  bool picture = false;
  // What the slot draws is limited to the clip window (so nothing shows while it is 0 0 0 0).
  bool clipped = false;
};

// Every entry, in slot order.
std::span<const SlotReference> SlotReferences();

// The entry of `slot`, or nullptr past the last slot.
const SlotReference* FindSlotReference(unsigned slot);

// The first slot whose dispatch-table entry `slot` shares, if an earlier slot has the same entry
// point.
std::optional<unsigned> SharedEntry(unsigned slot);

// One slot for the terminal: name, number, arguments, purpose and the text, wrapped.
std::string SlotHelp(unsigned slot);

// docs/slots.md: the coordinates section, an index and every slot's entry with its picture.
std::string ReferenceMarkdown();

// The same for the man page, in help2man's --include format ("[SECTION]" lines start the
// sections): USAGE (`usage`, the text --help prints after the options, as it stands), then
// COORDINATES and SLOTS in roff.
std::string ReferenceRoff(std::string_view usage);

}  // namespace t2k::draw
