// Console messages. Every message's framing (line feeds, BEL, the CP437
// block 0xFE) is written out by its caller exactly as the BBS tools print it.
#pragma once

#include <cstdarg>
#include <string_view>

#include "platform/platform.h"

namespace kelno {

class Console {
 public:
  explicit Console(Platform& platform) : platform_(platform) {}
  void write(std::string_view bytes) { platform_.writeConsole(bytes); }
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void vprint(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

 private:
  Platform& platform_;
};

}  // namespace kelno
