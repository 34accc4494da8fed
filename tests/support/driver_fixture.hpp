// A simulated PC with the driver loaded and handshaken, called through the C API as a host does.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "t2kdrv/geometry.hpp"
#include "t2kdrv/t2kdrv.h"

namespace t2k::test {

class HostSession {
 public:
  // A host data area the tests place cells, strings and records in.
  static constexpr std::uint16_t kHostSegment = 0xB000;  // above the DOS arena

  explicit HostSession(std::uint16_t arenaFirst = 0, std::uint16_t arenaEnd = 0,
                       std::uint16_t hostMagic = 0xA55A);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  t2k_pc* pc() const { return pc_; }
  t2k_driver* driver() const { return drv_; }
  std::uint8_t* memory() const { return t2k_pc_memory(pc_); }
  std::uint8_t* frame() const { return memory() + t2k::kFrameBufferLinear; }

  // Calls a slot; fails the test when the driver refuses the call.
  std::uint32_t Call(unsigned slot, std::initializer_list<int> words);
  std::uint32_t Call(const char* name, std::initializer_list<int> words);

  std::uint16_t HostWord(std::uint16_t offset) const;
  std::uint8_t HostByte(std::uint16_t offset) const;
  void SetHostWord(std::uint16_t offset, std::uint16_t value);

  // OpenDisplay with the work segment cell at host offset 0 and the status byte at offset 2;
  // returns the status byte.
  std::uint8_t Open(int maxZoom = 1);

  std::string StateJson() const;

 private:
  t2k_pc* pc_ = nullptr;
  t2k_driver* drv_ = nullptr;
};

unsigned SlotNumber(const char* name);

// Host bytes from `offset` on in the host segment, wrapping inside it as far pointers do.
void PutBytes(HostSession& host, std::uint16_t offset, std::string_view bytes);
// A counted string (length byte first) and a NUL-terminated one.
void PutCounted(HostSession& host, std::uint16_t offset, std::string_view chars);
void PutNulTerminated(HostSession& host, std::uint16_t offset, std::string_view chars);

}  // namespace t2k::test
