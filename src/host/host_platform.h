// The platform of the host the program was built for: the one main() runs
// the program on and the tests' double stands on. Nothing above this layer
// names either.
#pragma once

#if defined(_WIN32)
#include "host/windows_platform.h"
namespace kelno {
using HostPlatform = WindowsPlatform;
}
#else
#include "host/posix_platform.h"
namespace kelno {
using HostPlatform = PosixPlatform;
}
#endif
