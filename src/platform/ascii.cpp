/*
 * Byte-level helpers that compare text and convert decimal numbers. They work on views by index,
 * so no text needs a terminating NUL, and an empty text or a sign without digits still gives a
 * plain result.
 */
#include "platform/ascii.h"

#include <cstring>

namespace kelno {

bool isDosSpace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

int compareIgnoreCase(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = foldAscii(static_cast<unsigned char>(a[i]));
    const int cb = foldAscii(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int32_t parseDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isDosSpace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  uint32_t value = 0;  // unsigned, so overflow wraps instead of being undefined
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    ++i;
  }
  // Negating while unsigned covers the smallest value too: "-2147483648" leaves 2147483648, which
  // modulo 2^32 is its own negation and converts to INT32_MIN.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

void appendDecimal(std::string& out, unsigned long long value) {
  char digits[20];  // 18446744073709551615
  std::size_t n = 0;
  // Digits come lowest first and fill the buffer from its end: 407 lands at indexes 19, 18 and 17.
  // Testing afterwards gives 0 its one digit.
  do {
    digits[sizeof(digits) - 1 - n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  out.append(digits + sizeof(digits) - n, n);
}

}  // namespace kelno
