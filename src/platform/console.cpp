#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace kelno {

void Console::writeProgress(std::string_view bytes) {
  if (!quiet_) platform_.writeConsole(bytes);
}

void Console::writeMessage(std::string_view bytes) {
  platform_.writeConsole(bytes);
  if (quiet_) platform_.writeConsole("\n");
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
  vprintTo(&Console::writeMessage, format, args);
  va_end(args);
}

void Console::vprintFault(const char* format, va_list args) { vprintTo(&Console::writeMessage, format, args); }

void Console::printWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintTo(&Console::writeMessage, format, args);
  va_end(args);
}

void Console::vprintTo(void (Console::*write)(std::string_view), const char* format, va_list args) {
  char small[512];
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof(small), format, args);
  if (n < 0) {
    va_end(again);
    return;
  }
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
