// Console messages. Every message's framing (line feeds, BEL, the CP437
// block 0xFE) is written out by its caller exactly as the BBS tools print it.
#pragma once

#include <string_view>

#include "run/platform.h"

namespace kelno {

class Console {
 public:
  explicit Console(Platform& platform) : platform_(platform) {}
  void write(std::string_view bytes) { platform_.writeConsole(bytes); }
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  Platform& platform_;
};

// Exit codes of the program.
inline constexpr int kExitDone = 0;
inline constexpr int kExitConfigFault = 1;  // configuration, free space, history file
inline constexpr int kExitBbsFileFault = 5; // a BBS file cannot be opened or read

// A fatal fault, thrown once its message has been printed. Only the run
// catches it, and ends with its exit code.
struct RunAbort {
  int exitCode;
};

}  // namespace kelno
