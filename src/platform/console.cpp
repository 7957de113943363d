/*
 * Routes the program's text either to the platform's console or, while logging_ is set, as single
 * "kelno: " lines to its error output. Progress and screen clearing depend on quiet_ alone, while
 * messages and warnings get through in either mode. The printf-style calls format their text in
 * vprintTo, which hands the result to the member function it was given.
 */
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/log_line.h"

namespace kelno {

void Console::writeProgress(std::string_view bytes) {
  if (!quiet_) platform_.writeConsole(bytes);
}

void Console::writeMessage(std::string_view bytes, std::string_view context) {
  if (logging_) return writeLogLine(bytes, context);
  platform_.writeConsole(bytes);
  // Progress is dropped under quiet_, so no later progress text can end this line.
  if (quiet_) platform_.writeConsole("\n");
}

// The failure that the platform met last joins the line when the message or
// its context names its file.
void Console::writeLogLine(std::string_view bytes, std::string_view context) {
  writeLogLine(bytes, context, platform_.lastFailure());
}

void Console::writeWarning(std::string_view bytes, const FileFailure& failure) {
  // Only the log line makes use of `failure`; on the console the warning goes out without it.
  if (logging_) return writeLogLine(bytes, {}, failure);
  writeMessage(bytes);
}

void Console::writeLogLine(std::string_view bytes, std::string_view context, const FileFailure& failure,
                           const std::string* cause) {
  std::string line("kelno: ");
  line.append(logText(bytes));
  std::string detail = logText(context);
  // An empty path is found in any text, which makes `named` true, so the branch below also tests
  // that the path is not empty.
  const bool named =
      bytes.find(failure.path) != std::string_view::npos || context.find(failure.path) != std::string_view::npos;
  // A given cause wins over the failure, even when it is an empty string.
  if (cause) {
    if (!detail.empty()) detail.append(", ");
    detail.append(hostLogText(*cause));
  } else if (!failure.path.empty() && named) {
    if (!detail.empty()) detail.append(", ");
    if (!failure.hostPath.empty()) detail.append(hostLogText(failure.hostPath)).append(": ");
    detail.append(hostLogText(failure.reason));
  }
  // Context C, host path H and reason R end the line as " (C, H: R)"; with no detail the brackets
  // are left out.
  if (!detail.empty()) line.append(" (").append(detail).append(")");
  line.append("\n");
  platform_.writeError(line);
}

void Console::writeFaultCausedBy(std::string_view bytes, std::string_view cause) {
  if (!logging_) return writeMessage(bytes);
  const std::string shown(cause);
  writeLogLine(bytes, {}, FileFailure{}, &shown);
}

void Console::writeLogWarning(std::string_view text) {
  if (!logging_) return;
  std::string line("kelno: warning: ");
  line.append(logText(text)).append("\n");
  platform_.writeError(line);
}

void Console::writeLogNote(std::string_view text) {
  if (!logging_) return;
  std::string line("kelno: ");
  line.append(logText(text)).append("\n");
  platform_.writeError(line);
}

void Console::clearScreen() {
  if (!quiet_) platform_.clearScreen();
}

void Console::printProgress(const char* format, ...) {
  if (quiet_) return;
  va_list args;
  va_start(args, format);
  vprintTo(&Console::writeProgress, format, args);
  va_end(args);
}

void Console::printFault(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintTo(&Console::writeText, format, args);
  va_end(args);
}

void Console::vprintFault(const char* format, va_list args) { vprintTo(&Console::writeText, format, args); }

void Console::printWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintTo(&Console::writeText, format, args);
  va_end(args);
}

void Console::vprintTo(void (Console::*write)(std::string_view), const char* format, va_list args) {
  char small[512];
  // The first vsnprintf uses up `args`, so a second pass needs its own copy.
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof(small), format, args);
  if (n < 0) {
    va_end(again);
    return;
  }
  // `n` leaves out the closing NUL: 511 bytes still fit in `small`, while 512 take a 513-byte
  // string, cut back to 512 afterwards.
  if (static_cast<std::size_t>(n) < sizeof(small)) {
    (this->*write)(std::string_view(small, static_cast<std::size_t>(n)));
  } else {
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, again);
    big.resize(static_cast<std::size_t>(n));
    (this->*write)(big);
  }
  va_end(again);
}

}  // namespace kelno
