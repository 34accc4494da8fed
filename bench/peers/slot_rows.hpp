// A typical call of every one of the 52 slots, for the table of the whole driver. Each row is
// timed at zoom 1 and at zoom divisor kSlotZoom, in OR and in XOR mode.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host.hpp"

namespace peers {

constexpr int kSlotZoom = 2;

// calls(first, n, z) makes n calls of the row's kind, cycling through its cases from `first`, in
// host coordinates for zoom divisor z: positions and sizes are z times those of zoom 1, so the
// screen shows about the same work at either zoom. The caller sets the zoom, the clip window
// (the whole screen) and the write mode before, and puts them back after.
struct SlotRow {
  std::string id;
  unsigned slot;
  std::string label;
  std::function<void(std::size_t first, std::size_t n, int z)> calls;
};

std::vector<SlotRow> SlotRows(Host& host);

// The session state a slot row runs in: zoom z with the clip window covering the screen, and
// the write mode; Leave puts back zoom 1, OR and the screen's window.
void EnterSlotState(Host& host, int z, bool xorMode);
void LeaveSlotState(Host& host);

}  // namespace peers
