/*
 * Turns text into one log line by two routes, one per source encoding. Console messages lose their
 * framing and BEL bytes, then go byte by byte through the CP437 route; host text is decoded as
 * UTF-8. Both put '?' for control characters, so no line feed can split the line.
 */
#include "platform/log_line.h"

#include "platform/cp437.h"
#include "platform/utf8.h"

#include <optional>

namespace kelno {

namespace {

constexpr char kBell = '\a';
constexpr unsigned char kBlock = 0xFE;

bool isFraming(char c) { return c == '\n' || c == '\r' || c == kBell; }

// The message without the framing before and after its text.
std::string_view unframed(std::string_view message) {
  // Loops because line feeds, BELs and blocks may alternate: "\n", 0xFE, " Done\r\n" gives "Done".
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
    // An inner BEL must go here, or ownLogText would show it as '?', as it does an inner line
    // feed.
    if (c != kBell) text.push_back(c);
  }
  return ownLogText(text);
}

std::string ownLogText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would otherwise compare as negative.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) {
      appendUtf8(out, cp437ToUnicode(b));
    } else if (b < 0x20 || b == 0x7F) {
      out.push_back('?');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string hostLogText(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::optional<Utf8Character> c = decodeUtf8(text);
    // A C1 control (the 8-bit CSI U+009B among them) is a control as well.
    const bool control = !c || c->codePoint < 0x20 || (c->codePoint >= 0x7F && c->codePoint <= 0x9F);
    // An undecodable byte is consumed alone, so decoding resumes at the next one.
    const std::size_t length = c ? c->length : 1;
    if (control) {
      out.push_back('?');
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace kelno
