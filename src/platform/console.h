// Console messages. Every message's framing (line feeds, BEL, the CP437
// block 0xFE) is written out by its caller exactly as the BBS tools print it.
// A message is progress, a fault or a warning: a quiet console (a run from
// cron) drops the progress and ends each fault and warning with a line feed;
// a logging one (a quiet run's own) writes each fault and warning as a log
// line to standard error instead: "kelno: ", the text without its framing
// and, for a fault on a file, the host path and the system's reason.
#pragma once

#include <cstdarg>
#include <string_view>

#include "platform/platform.h"
#include "platform/printf_format.h"

namespace kelno {

class Console {
 public:
  explicit Console(Platform& platform, bool quiet = false, bool logging = false)
      : platform_(platform), quiet_(quiet || logging), logging_(logging) {}
  bool quiet() const { return quiet_; }
  bool logging() const { return logging_; }

  // Progress: the banner, what is read and made, the end. Dropped when quiet.
  void writeProgress(std::string_view bytes);
  void printProgress(const char* format, ...) KELNO_PRINTF_FORMAT(2, 3);

  // A fault (the run stops, or a list is not written) or a warning (the run
  // goes on without something): always shown; when quiet, followed by a line
  // feed so that each stands on a line of its own.
  void writeFault(std::string_view bytes) { writeMessage(bytes); }
  void printFault(const char* format, ...) KELNO_PRINTF_FORMAT(2, 3);
  void vprintFault(const char* format, va_list args) KELNO_PRINTF_FORMAT(2, 0);
  // A fault on a file: `context` (its keyword and DOS path) joins a log line.
  void writeFault(std::string_view bytes, std::string_view context) { writeMessage(bytes, context); }
  // A fault whose cause is the host's `cause` ("/srv/bbs: Permission denied
  // (the history directory)"): a log line names it in place of the file's
  // last failure.
  void writeFaultCausedBy(std::string_view bytes, std::string_view cause);
  void writeWarning(std::string_view bytes) { writeMessage(bytes); }
  // A fault or warning on a file whose failure was met before other calls:
  // `failure` joins a log line as the platform's last one would.
  void writeFault(std::string_view bytes, const FileFailure& failure) { writeWarning(bytes, failure); }
  void writeWarning(std::string_view bytes, const FileFailure& failure);
  // A warning that only a log has: "kelno: warning: " and `text`. Dropped
  // unless logging.
  void writeLogWarning(std::string_view text);
  // A line of what was done that only a log has: "kelno: " and `text`.
  // Dropped unless logging.
  void writeLogNote(std::string_view text);
  void printWarning(const char* format, ...) KELNO_PRINTF_FORMAT(2, 3);

  // What the program was asked to show (help, version, a report): always
  // shown, exactly as given.
  void writeOutput(std::string_view bytes) { platform_.writeConsole(bytes); }

  // Clears the screen, unless quiet.
  void clearScreen();

 private:
  void writeMessage(std::string_view bytes, std::string_view context = {});
  void writeText(std::string_view bytes) { writeMessage(bytes); }
  void writeLogLine(std::string_view bytes, std::string_view context);
  void writeLogLine(std::string_view bytes, std::string_view context, const FileFailure& failure,
                    const std::string* cause = nullptr);
  // Formats and hands the text to `write`.
  void vprintTo(void (Console::*write)(std::string_view), const char* format, va_list args) KELNO_PRINTF_FORMAT(3, 0);

  Platform& platform_;
  bool quiet_;
  bool logging_;
};

}  // namespace kelno
