// The driver's identity: the display it serves and its version line. The image header points the
// host at the description, and the identification display draws both.
#pragma once

namespace t2k {

inline constexpr char kDescriptionString[] = "Tandy 2000 High-Res Graphics 640x400 B&W";
inline constexpr char kVersionString[] = "   V4.02   12-FEB-91\r\n";
static_assert(sizeof(kDescriptionString) == 41 && sizeof(kVersionString) == 23);

}  // namespace t2k
