// The identification line: the driver's description and version drawn onto the screen.
#pragma once

#include "t2kdrv/driver.hpp"

namespace t2k {

// Draws DescriptionString and then VersionString on one line, in screen coordinates: the cells'
// bottom row is screen row 28 (they cover rows 21..28) and the first cell starts at column 0.
// Every byte takes a cell; control characters draw nothing, and bit 7 is cleared, so no bar is
// drawn. The ClipWindow, Origin and zoom divisor play no part and the CurrentPosition stays.
void ShowDriverIdentity(Driver& driver);

}  // namespace t2k
