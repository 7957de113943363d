/*
 * Turns text into a single log line: logText trims and converts CP437 console bytes, while
 * hostLogText only masks control bytes, so a line feed inside either becomes '?'.
 */
#include "platform/log_line.h"

#include "platform/cp437.h"

namespace kelno {

namespace {

constexpr char kBell = '\a';
constexpr unsigned char kBlock = 0xFE;

bool isFraming(char c) { return c == '\n' || c == '\r' || c == kBell; }

// The message without the framing before and after its text.
std::string_view unframed(std::string_view message) {
  // Loops because line feeds and blocks may alternate: CR, LF, 0xFE, space, "Done", LF comes out
  // as "Done".
  for (;;) {
    if (!message.empty() && isFraming(message.front())) {
      message.remove_prefix(1);
    } else if (!message.empty() && static_cast<unsigned char>(message.front()) == kBlock) {
      message.remove_prefix(1);
      if (message.starts_with(' ')) message.remove_prefix(1);
    } else {
      break;
    }
  }
  while (!message.empty() && isFraming(message.back())) message.remove_suffix(1);
  return message;
}

}  // namespace

std::string logText(std::string_view message) {
  std::string text;
  for (const char c : unframed(message)) {
    const auto b = static_cast<unsigned char>(c);
    // Tested before the control range, which would turn BEL into '?'.
    if (c == kBell) continue;
    if (b >= 0x80) {
      appendUtf8(text, cp437ToUnicode(b));
    } else if (b < 0x20 || b == 0x7F) {
      text.push_back('?');
    } else {
      text.push_back(c);
    }
  }
  return text;
}

std::string hostLogText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Without the unsigned cast, bytes from 0x80 up could be negative and get masked, breaking
    // UTF-8 names.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return out;
}

}  // namespace kelno
