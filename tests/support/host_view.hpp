// The host's view for drawing tests (clip window, origin, zoom) set through the slots, and what a
// drawing left behind: the set pixels and the CurrentPosition.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/driver_fixture.hpp"
#include "t2kdrv/geometry.hpp"

namespace t2k::test {

struct View {
  int xMin = 0, yMin = 0, xMax = kMaxX, yMax = kMaxY;
  int originX = 0, originY = 0;
  int zoom = 1;
};

// Opens the display with a ZoomTable for divisors up to max(zoom, maxZoom) and sets the view.
inline void OpenView(HostSession& host, const View& view, int maxZoom = 1) {
  ASSERT_EQ(host.Open(std::max(view.zoom, maxZoom)), 0);
  host.Call("SetClipWindow", {view.xMin, view.yMin, view.xMax, view.yMax});
  host.Call("SetOrigin", {view.originX, view.originY});
  host.Call("SetZoom", {view.zoom});
  ASSERT_EQ(host.Call("GetZoom", {}), static_cast<std::uint32_t>(view.zoom));
}

struct Pixel {
  int x = 0;
  int y = 0;
  friend bool operator==(Pixel, Pixel) = default;
  friend std::ostream& operator<<(std::ostream& out, Pixel p) {
    return out << "(" << p.x << ", " << p.y << ")";
  }
};

// Every set pixel of the frame buffer, row by row.
inline std::vector<Pixel> SetPixels(const std::uint8_t* frame) {
  std::vector<Pixel> pixels;
  for (int i = 0; i < static_cast<int>(kFrameBufferSize); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      if ((frame[i] & (0x80 >> bit)) != 0)
        pixels.push_back({(i % kRowBytes) * 8 + bit, i / kRowBytes});
    }
  }
  return pixels;
}

// "" when the two frame buffers are equal, else where they first differ.
inline std::string FrameDiff(const std::uint8_t* actual, const std::uint8_t* expected) {
  for (int i = 0; i < static_cast<int>(kFrameBufferSize); ++i) {
    if (actual[i] != expected[i]) {
      return "first difference at row " + std::to_string(i / kRowBytes) + ", columns " +
             std::to_string(i % kRowBytes * 8) + ".." + std::to_string(i % kRowBytes * 8 + 7) +
             ": " + std::to_string(actual[i]) + " instead of " + std::to_string(expected[i]);
    }
  }
  return "";
}

inline int StateField(const HostSession& host, const std::string& name) {
  std::int32_t value = 0;
  if (t2k_state_field(host.driver(), name.c_str(), &value) != 0)
    ADD_FAILURE() << "no field " << name;
  return value;
}

inline Pixel CurrentPosition(const HostSession& host) {
  return {StateField(host, "currentX"), StateField(host, "currentY")};
}

}  // namespace t2k::test
