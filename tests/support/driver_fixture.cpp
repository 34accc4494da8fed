/*
 * Sets up a simulated PC, loads the driver and performs the handshake in the constructor, then
 * passes slot calls and host memory accesses on to the C API. Arguments and results meet in the
 * host segment: tests place data there, pass its address as segment and offset words, and read
 * back what the driver wrote.
 */
#include "support/driver_fixture.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace t2k::test {

unsigned SlotNumber(const char* name) {
  for (unsigned slot = 0; t2k_slot_name(slot) != nullptr; ++slot) {
    if (std::strcmp(t2k_slot_name(slot), name) == 0) return slot;
  }
  ADD_FAILURE() << "no slot named " << name;
  // The test has already failed here; the number only gives the caller something to return.
  return 18;
}

HostSession::HostSession(std::uint16_t arenaFirst, std::uint16_t arenaEnd,
                         std::uint16_t hostMagic) {
  pc_ = t2k_pc_new(arenaFirst, arenaEnd);
  if (pc_ == nullptr) {
    ADD_FAILURE() << "no PC";
    return;
  }
  drv_ = t2k_load(pc_);
  if (drv_ == nullptr) {
    ADD_FAILURE() << "no driver " << t2k_load_error();
    return;
  }
  // The handshake block at the start of the host segment's last paragraph.
  const std::uint16_t block = 0xFFF0;
  SetHostWord(block + 6, hostMagic);
  const std::uint16_t words[2] = {kHostSegment, block};
  uint32_t result = 0;
  EXPECT_EQ(t2k_far_call(drv_, 0, words, 2, &result), T2K_OK) << t2k_last_error(drv_);
}

HostSession::~HostSession() {
  // The driver goes first, since it was loaded into this PC's memory.
  t2k_unload(drv_);
  t2k_pc_free(pc_);
}

std::uint32_t HostSession::Call(unsigned slot, std::initializer_list<int> words) {
  std::vector<std::uint16_t> w;
  for (int v : words) w.push_back(static_cast<std::uint16_t>(v));
  // A nonzero start value keeps a result that was not written from passing for a real 0.
  std::uint32_t result = 0xDEADBEEF;
  EXPECT_EQ(t2k_call(drv_, slot, w.data(), w.size(), &result), T2K_OK) << "slot " << slot;
  return result;
}

std::uint32_t HostSession::Call(const char* name, std::initializer_list<int> words) {
  return Call(SlotNumber(name), words);
}

std::uint16_t HostSession::HostWord(std::uint16_t offset) const {
  const std::uint8_t* p = memory() + kHostSegment * 16u;
  // The cast wraps the high byte's offset inside the segment: a word at FFFFh has its high byte at
  // 0.
  return static_cast<std::uint16_t>(p[offset] | (p[static_cast<std::uint16_t>(offset + 1)] << 8));
}

std::uint8_t HostSession::HostByte(std::uint16_t offset) const {
  return memory()[kHostSegment * 16u + offset];
}

void HostSession::SetHostWord(std::uint16_t offset, std::uint16_t value) {
  std::uint8_t* p = memory() + kHostSegment * 16u;
  p[offset] = static_cast<std::uint8_t>(value);
  p[static_cast<std::uint16_t>(offset + 1)] = static_cast<std::uint8_t>(value >> 8);
}

std::uint8_t HostSession::Open(int maxZoom) {
  Call("OpenDisplay", {kHostSegment, 0, maxZoom, kHostSegment, 2});
  return HostByte(2);
}

std::string HostSession::StateJson() const {
  const size_t n = t2k_state_json(drv_, nullptr, 0);
  std::string s(n, '\0');
  // The first call, without a buffer, gives the length. The size n + 1 counts the terminating NUL,
  // which falls on the string's own terminator.
  t2k_state_json(drv_, s.data(), n + 1);
  return s;
}

void PutBytes(HostSession& host, std::uint16_t offset, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Four bytes put at FFFEh land at FFFEh, FFFFh, 0 and 1.
    host.memory()[HostSession::kHostSegment * 16u + static_cast<std::uint16_t>(offset + i)] =
        static_cast<std::uint8_t>(bytes[i]);
  }
}

void PutCounted(HostSession& host, std::uint16_t offset, std::string_view chars) {
  // The length must fit in one byte, so at most 255 characters: "abc" becomes 03 61 62 63.
  std::string counted(1, static_cast<char>(chars.size()));
  counted.append(chars);
  PutBytes(host, offset, counted);
}

void PutNulTerminated(HostSession& host, std::uint16_t offset, std::string_view chars) {
  std::string terminated(chars);
  terminated.push_back('\0');
  PutBytes(host, offset, terminated);
}

}  // namespace t2k::test
