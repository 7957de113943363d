/*
 * Prints a fault's message, then throws its exit code as a RunAbort.
 */
#include "platform/exit_code.h"

#include <cstdarg>

namespace kelno {

void abortRun(Console& console, ExitCode code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  console.vprintFault(format, args);
  va_end(args);
  throw RunAbort{code};
}

}  // namespace kelno
