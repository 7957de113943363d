// How a run ends: its exit codes, and the one way a fatal fault stops it.
#pragma once

#include <string_view>

#include "platform/console.h"
#include "platform/printf_format.h"

namespace kelno {

enum class ExitCode : int {
  kDone = 0,
  kConfigFault = 1,    // configuration, free space, the history file, a -C directory
  kBulletinFault = 2,  // done, but at least one bulletin could not be written
  kBbsFileFault = 5,   // a BBS file cannot be opened or read
  kUsage = 64,         // a command line the program cannot take (the BSD EX_USAGE)
  kTryLater = 75,      // another run is active still after the wait (EX_TEMPFAIL)
};

// A fatal fault whose message has been printed. Only the run catches it, and
// ends with its code.
struct RunAbort {
  ExitCode code;
};

// Prints the message (the caller writes its whole framing) and ends the run
// with `code`.
[[noreturn]] void abortRun(Console& console, ExitCode code, const char* format, ...) KELNO_PRINTF_FORMAT(3, 4);

// Ends the run with kBbsFileFault after a failed read of the BBS file at
// `path`: a table filled from part of a file would be written over a good
// bulletin.
[[noreturn]] void abortReadError(Console& console, std::string_view path);

}  // namespace kelno
