// Dispatch-table entries that disagree with their operation, one per CASE; each must fail to
// compile with the message named in tests/CMakeLists.txt. CASE 0 is the entry written right and
// must compile, so that a failure of the others comes from the check and not from this file.
#include "driver/slot_table.hpp"

namespace t2k {

void Operation(Driver&, std::int16_t, FarPtr, std::uint8_t) {}
void TakesAnInt(Driver&, int) {}

using namespace slots;

#if CASE == 0
constexpr SlotEntry kEntry = Slot<&Operation>("Operation", Signed("x"), Reads("data"), Byte("flag"));
static_assert(kEntry.description.words == 4 && kEntry.description.argCount == 3);
#elif CASE == 1  // a byte named as a signed word
constexpr SlotEntry kEntry =
    Slot<&Operation>("Operation", Signed("x"), Reads("data"), Signed("flag"));
#elif CASE == 2  // a parameter left out
constexpr SlotEntry kEntry = Slot<&Operation>("Operation", Signed("x"), Reads("data"));
#elif CASE == 3  // a far pointer named as a counted string, which has a type of its own
constexpr SlotEntry kEntry =
    Slot<&Operation>("Operation", Signed("x"), Counted("data"), Byte("flag"));
#elif CASE == 4  // a parameter type the host's words do not give
constexpr SlotEntry kEntry = Slot<&TakesAnInt>("TakesAnInt", Signed("x"));
#endif

}  // namespace t2k
