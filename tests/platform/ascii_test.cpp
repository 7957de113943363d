#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>

namespace kelno {
namespace {

TEST(ParseDecimal, SkipsWhiteSpaceTakesASignAndWraps) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"42", 42},
      {" \t\v\f\r\n7", 7},
      {"+5", 5},
      {"-1", -1},
      {"2abc", 2},
      {"abc", 0},
      {"", 0},
      {"- 5", 0},
      {"4294967295", -1},
      {"4294967296", 0},
      {"2147483648", INT32_MIN},
      {"65538", 65538},
      {"\xA0"
       "5",
       0},  // 0xA0 is no white space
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

TEST(TextLength, StopsAtTheFirstNulAndReadsOnlyTheGivenBytes) {
  // Every size up to a 36-byte field, the NUL at every place or nowhere, and
  // a second NUL after the first; each text sits at the very end of its own
  // allocation, so a read past it is caught by the address sanitizer.
  for (std::size_t size = 0; size <= 36; ++size) {
    for (std::size_t nul = 0; nul <= size; ++nul) {
      SCOPED_TRACE(testing::Message() << "size " << size << ", NUL at " << nul);
      std::unique_ptr<char[]> text(new char[size ? size : 1]);
      // Bytes with the high bit or only the low bit set, beside the letters.
      const char fill[] = {'\x01', '\x80', '\xFF', 'a'};
      for (std::size_t i = 0; i < size; ++i) text[i] = i == nul ? '\0' : fill[i % 4];
      if (nul + 3 < size) text[nul + 3] = 0;
      EXPECT_EQ(nul, textLength(text.get(), size));
      EXPECT_EQ(nul, textInBuffer(text.get(), size).size());
    }
  }
}

TEST(CompareIgnoreCase, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(0, compareIgnoreCase("Sysop Name", "SYSOP name"));
  EXPECT_LT(compareIgnoreCase("abc", "abd"), 0);
  EXPECT_LT(compareIgnoreCase("ab", "abc"), 0);
  EXPECT_GT(compareIgnoreCase("_", "z"), 0);        // '_' (0x5F) after 'Z' (0x5A)
  EXPECT_NE(0, compareIgnoreCase("\xE9", "\xC9"));  // no folding above 0x7F
  EXPECT_GT(compareIgnoreCase("\x80", "a"), 0);     // unsigned bytes
  EXPECT_TRUE(equalIgnoreCase("LastTen", "lastten"));
  EXPECT_FALSE(equalIgnoreCase("LastTen", "LastTe"));
}

TEST(StartsAndEndsWithIgnoreCase, FoldOnlyAsciiLetters) {
  struct Case {
    const char* text;
    const char* part;
    bool starts;
    bool ends;
  } cases[] = {
      {"fdb12.HDR", "FDB", true, false}, {"fdb12.HDR", ".hdr", false, true}, {"TOP.ans", "", true, true},
      {"ab", "abc", false, false},       {"\xE9x", "\xC9", false, false},    {"x\xE9", "\xE9", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.part);
    EXPECT_EQ(c.starts, startsWithIgnoreCase(c.text, c.part));
    EXPECT_EQ(c.ends, endsWithIgnoreCase(c.text, c.part));
  }
}

}  // namespace
}  // namespace kelno
