// Where the C API looks for the real-mode image when the caller names none.
#pragma once

#include <string>
#include <vector>

namespace t2k {

// The places to look, in order: $T2K_IMAGE alone when it is set; otherwise the image installed
// beside the shared library that holds this code (LIBDIR/../share/t2kdrv), the one installed
// beside the running program (BINDIR/../share/t2kdrv), the image of the build tree this library
// came from, and the path the build was configured to install to. So an installed copy finds
// its own image wherever it was installed, and a build-tree program the build's image.
std::vector<std::string> ImageCandidates();

// The first candidate that is a file, or the last one when none is.
std::string FindImage();

// "a, b and c": the candidates, for a message that says where the image was looked for.
std::string DescribeCandidates(const std::vector<std::string>& candidates);

}  // namespace t2k
