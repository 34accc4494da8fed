// The DOS host program T2KRUN.COM and its files (tools/t2krun/), for the tests that run it: on an
// emulated CPU with the driver served natively, and under DOS in DOSBox.
#pragma once

#include "host_files.hpp"

namespace t2k::test {

using dosrun::Bytes;
using dosrun::CallsFile;
using dosrun::DescribeDifference;
using dosrun::HostProgram;
using dosrun::ReadFileBytes;
using dosrun::Replay;
using dosrun::Replayed;
using dosrun::RunFile;

}  // namespace t2k::test
