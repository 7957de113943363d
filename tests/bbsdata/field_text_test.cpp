/*
 * Checks how fieldText reads a length-prefixed text: the result stops at the stored length, the
 * field's capacity or the first NUL, whichever comes first.
 */
#include "bbsdata/field_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace kelno {
namespace {

TEST(FieldText, EndsAtTheCapacityOrAtANulAmongTheCharacters) {
  struct Case {
    const char* label;
    std::string stored;  // length byte and characters
    std::string expected;
  } cases[] = {
      {"plain", std::string("\x03" "Bobxx", 6), "Bob"},
      {"a NUL among the characters", std::string("\x06" "Bo\0bxy", 7), "Bo"},
      {"a NUL first", std::string("\x03\0ab", 4), ""},
      {"longer than the field", std::string("\xFF") + std::string(40, 'z'), std::string(8, 'z')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::RecordBuilder field(48);
    for (std::size_t i = 0; i < c.stored.size(); ++i) field.setByte(i, static_cast<uint8_t>(c.stored[i]));
    // Nine bytes are the length byte and eight characters, so a stored length of 255 yields eight
    // z's though forty follow it.
    EXPECT_EQ(c.expected, fieldText(field.data(), 9));
  }
}

}  // namespace
}  // namespace kelno
