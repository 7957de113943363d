#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace kelno {
namespace {

TEST(ParseDecimal, SkipsWhiteSpaceTakesASignAndWraps) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"42", 42},         {" \t\v\f\r\n7", 7},   {"+5", 5},          {"-1", -1},
      {"2abc", 2},        {"abc", 0},            {"", 0},            {"- 5", 0},
      {"4294967295", -1}, {"4294967296", 0},     {"2147483648", INT32_MIN},
      {"65538", 65538},   {"\xA0" "5", 0},  // 0xA0 is no white space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value, parseDecimal(c.text));
  }
}

TEST(AppendDecimal, WritesWhatPrintfWrites) {
  for (const unsigned long long value : {0ull, 7ull, 10ull, 65535ull, 4294967296ull, ULLONG_MAX}) {
    char expected[32];
    std::snprintf(expected, sizeof(expected), "%llu", value);
    SCOPED_TRACE(expected);
    std::string out = "#";
    appendDecimal(out, value);
    EXPECT_EQ(std::string("#") + expected, out);
  }
}

TEST(CompareIgnoreCase, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(0, compareIgnoreCase("Sysop Name", "SYSOP name"));
  EXPECT_LT(compareIgnoreCase("abc", "abd"), 0);
  EXPECT_LT(compareIgnoreCase("ab", "abc"), 0);
  EXPECT_GT(compareIgnoreCase("_", "z"), 0);            // '_' (0x5F) after 'Z' (0x5A)
  EXPECT_NE(0, compareIgnoreCase("\xE9", "\xC9"));      // no folding above 0x7F
  EXPECT_GT(compareIgnoreCase("\x80", "a"), 0);         // unsigned bytes
  EXPECT_TRUE(equalIgnoreCase("LastTen", "lastten"));
  EXPECT_FALSE(equalIgnoreCase("LastTen", "LastTe"));
}

}  // namespace
}  // namespace kelno
