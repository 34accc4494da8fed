// Reading a driver image file: only a regular file, and no more of it than a DOS arena could ever
// load, so a directory, a device, a FIFO or a huge file is a clear refusal rather than an
// exception, an endless read or a hang.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace t2k {

enum class ImageLoadStatus { Ok, Missing, Unreadable, NotAFile, Malformed, TooLarge };

// An MZ file is its header (at most FFFFh paragraphs) and its load module (at most the FFFFh
// paragraphs of the largest DOS block); a file longer than both together holds no loadable image.
inline constexpr std::size_t kMostImageFileBytes = 2 * std::size_t{0xFFFF0};

// Reads the whole file at `path` into `bytes`. On any other result than Ok `why` says what was
// wrong and `bytes` is empty. Never blocks on a FIFO or device and never throws but bad_alloc.
ImageLoadStatus ReadImageFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                              std::string& why);

}  // namespace t2k
