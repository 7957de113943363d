/*
 * Copies the text first, then overwrites control bytes within the copy.
 */
#include "platform/shown_text.h"

namespace kelno {

void appendShownText(std::string& out, std::string_view text) {
  // Bytes already in `out` stay untouched.
  const std::size_t start = out.size();
  out.append(text);
  for (std::size_t i = start; i < out.size(); ++i) {
    // As a signed char, 0x80-0xFF would be negative and become '?'.
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte < 0x20 || byte == 0x7F) out[i] = '?';
  }
}

std::string shownText(std::string_view text) {
  std::string shown;
  appendShownText(shown, text);
  return shown;
}

std::string quoted(std::string_view text) {
  std::string out("\"");
  out.append(text).append("\"");
  return out;
}

}  // namespace kelno
