// The driver image as the host sees it in memory: header, return stubs, dispatch table, entry code
// and the data segment, laid into the DOS block the image was loaded into.
#pragma once

#include <cstdint>
#include <span>

#include "base/identity.hpp"
#include "t2kdrv/driver.hpp"

namespace t2k {

inline constexpr std::uint16_t kDescriptionPointerOffset = 0x0003;
inline constexpr std::uint16_t kSignOnOffset = 0x0007;
inline constexpr std::uint16_t kSignOnLength = 80;
inline constexpr std::uint16_t kReturnStubsOffset = 0x0057;
inline constexpr std::uint16_t kDispatchTableOffset = 0x0073;
inline constexpr std::uint16_t kEntryCodeOffset = 0x00DB;

inline constexpr std::uint16_t kDataParagraph = 787;      // the data segment, from the image start
inline constexpr std::uint16_t kDeclaredDataSize = 4912;  // bytes
inline constexpr std::uint16_t kResidentParagraphs = kDataParagraph + kDeclaredDataSize / 16 + 2;
static_assert(kResidentParagraphs == 1096);

// A loader that reads the whole file takes a little more than the driver keeps; the handshake's
// resize then really shrinks the block.
inline constexpr std::uint16_t kLoadParagraphs = kResidentParagraphs + 32;

// Offsets inside the data segment.
inline constexpr std::uint16_t kVersionStringOffset = 0x0000;
inline constexpr std::uint16_t kDescriptionStringOffset = 0x0020;

// The sign-on notice: 77 printable characters, then CR, LF and the '$' that DOS 09h stops at.
inline constexpr char kSignOnNotice[] =
    "t2kdrv 640 x 400 monochrome high-resolution graphics driver, loaded and ready"
    "\r\n$";
static_assert(sizeof(kSignOnNotice) - 1 == kSignOnLength);

// Offset of the code the handshake and each slot enter at; slots 46 and 48 share one entry.
std::uint16_t EntryOffset(unsigned slot);

// Writes the header, stubs, table, entry code and data into the loaded image block.
void LayImage(Driver& driver, std::uint16_t blockParagraphs);

// The paragraphs the driver keeps, counted from the first byte of the image.
std::uint16_t ResidentParagraphs();

// The handshake at offset 0: block is the host's HandshakeBlock. Returns ResidentParagraphs.
std::uint16_t DriverEntry(Driver& driver, FarPtr block);

}  // namespace t2k
