/*
 * Prints a fatal fault through the console, then throws its exit code as a RunAbort.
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

void abortReadError(Console& console, std::string_view path) {
  // The precision bounds the text, since a view need not end in NUL.
  abortRun(console, ExitCode::kBbsFileFault, "\n\nKELNO abort - read error on %.*s\n\n\a",
           static_cast<int>(path.size()), path.data());
}

}  // namespace kelno
