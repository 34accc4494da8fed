#include "capi/image_path.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace t2k {
namespace {

namespace fs = std::filesystem;

constexpr const char* kImageName = "T2KHIRES.DRV";

// The shared library this code was linked into, or empty when it is part of the program itself
// (the static library) or the platform cannot say.
fs::path OwnLibrary() {
#if defined(__linux__)
  static const char marker = 0;  // any address inside this library or program
  Dl_info info{};
  void* extra = nullptr;
  if (dladdr1(&marker, &info, &extra, RTLD_DL_LINKMAP) != 0 && extra != nullptr) {
    const char* name = static_cast<const link_map*>(extra)->l_name;
    if (name != nullptr && name[0] != '\0') return name;  // the program's own map has no name
  }
#endif
  return {};
}

fs::path OwnProgram() {
#if defined(__linux__)
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) return program;
#endif
  return {};
}

// `relative` (from the installed LIBDIR or BINDIR to the installed image's folder) beside `file`.
std::string Beside(const fs::path& file, const char* relative) {
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(file, error);
  return ((error ? file : canonical).parent_path() / relative / kImageName)
      .lexically_normal()
      .string();
}

}  // namespace

std::vector<std::string> ImageCandidates() {
  const char* env = std::getenv("T2K_IMAGE");
  if (env != nullptr && *env != '\0') return {env};
  std::vector<std::string> out;
  auto add = [&out](std::string path) {
    for (const std::string& seen : out) {
      if (seen == path) return;
    }
    out.push_back(std::move(path));
  };
  if (const fs::path library = OwnLibrary(); !library.empty()) {
    add(Beside(library, T2K_IMAGE_FROM_LIBDIR));
  }
  if (const fs::path program = OwnProgram(); !program.empty()) {
    add(Beside(program, T2K_IMAGE_FROM_BINDIR));
  }
  add(T2K_IMAGE_BUILD_PATH);
  add(T2K_IMAGE_INSTALL_PATH);
  return out;
}

std::string FindImage() {
  const std::vector<std::string> candidates = ImageCandidates();
  for (const std::string& path : candidates) {
    std::error_code error;
    if (fs::is_regular_file(path, error)) return path;
  }
  return candidates.back();
}

std::string DescribeCandidates(const std::vector<std::string>& candidates) {
  std::string out;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i > 0) out += i + 1 == candidates.size() ? " and " : ", ";
    out += candidates[i];
  }
  return out;
}

}  // namespace t2k
