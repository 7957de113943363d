// Console messages. Every message's framing (line feeds, BEL, the CP437
// block 0xFE) is written out by its caller exactly as the BBS tools print it.
// A message is progress, a fault or a warning: a quiet console (a run from
// cron) drops the progress and ends each fault and warning with a line feed.
#pragma once

#include <cstdarg>
#include <string_view>

#include "platform/platform.h"

namespace kelno {

class Console {
 public:
  explicit Console(Platform& platform, bool quiet = false) : platform_(platform), quiet_(quiet) {}
  bool quiet() const { return quiet_; }

  // Progress: the banner, what is read and made, the end. Dropped when quiet.
  void writeProgress(std::string_view bytes);
  void printProgress(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // A fault (the run stops, or a list is not written) or a warning (the run
  // goes on without something): always shown; when quiet, followed by a line
  // feed so that each stands on a line of its own.
  void writeFault(std::string_view bytes) { writeMessage(bytes); }
  void printFault(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void vprintFault(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
  void writeWarning(std::string_view bytes) { writeMessage(bytes); }
  void printWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // What the program was asked to show (help, version, a report): always
  // shown, exactly as given.
  void writeOutput(std::string_view bytes) { platform_.writeConsole(bytes); }

  // Clears the screen, unless quiet.
  void clearScreen();

 private:
  void writeMessage(std::string_view bytes);
  // Formats and hands the text to `write`.
  void vprintTo(void (Console::*write)(std::string_view), const char* format, va_list args)
      __attribute__((format(printf, 3, 0)));

  Platform& platform_;
  bool quiet_;
};

}  // namespace kelno
