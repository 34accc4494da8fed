#include "engines/image_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace t2k {
namespace {

// Closes the descriptor on every way out.
class File {
 public:
  explicit File(int fd) : fd_(fd) {}
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

ImageLoadStatus ReadImageFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                              std::string& why) {
  bytes.clear();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const File file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.fd() < 0) {
    const int error = errno;
    why = "cannot open the image file " + path + ": " + Reason(error);
    return error == ENOENT || error == ENOTDIR ? ImageLoadStatus::Missing
                                               : ImageLoadStatus::Unreadable;
  }
  struct stat info {};
  if (::fstat(file.fd(), &info) != 0) {
    why = "cannot read the image file " + path + ": " + Reason(errno);
    return ImageLoadStatus::Unreadable;
  }
  if (!S_ISREG(info.st_mode)) {
    why = path + " is not a regular file";
    return ImageLoadStatus::NotAFile;
  }
  auto tooLarge = [&] {
    bytes.clear();
    why = path + " is larger than any driver image a DOS arena can hold (" +
          std::to_string(kMostImageFileBytes) + " bytes)";
    return ImageLoadStatus::TooLarge;
  };
  if (static_cast<std::uintmax_t>(info.st_size) > kMostImageFileBytes) return tooLarge();

  // The size fstat gave may be wrong (a file in /proc says 0, a file may grow): read until the
  // end, but never past the bound.
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::vector<std::uint8_t> chunk(0x10000);
  for (;;) {
    const ssize_t n = ::read(file.fd(), chunk.data(), chunk.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      bytes.clear();
      why = "cannot read the image file " + path + ": " + Reason(error);
      return ImageLoadStatus::Unreadable;
    }
    if (bytes.size() + static_cast<std::size_t>(n) > kMostImageFileBytes) return tooLarge();
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
  }
  return ImageLoadStatus::Ok;
}

}  // namespace t2k
