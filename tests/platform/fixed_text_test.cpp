/*
 * Checks a text of fixed capacity, one byte of which is kept for the closing NUL: assign and
 * append keep what fits and return false when they cut. The first test takes one object through a
 * chain of calls, so each expectation rests on the steps before it.
 */
#include "platform/fixed_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kelno {
namespace {

TEST(FixedText, KeepsAtMostItsCapacityAndSaysWhenItCut) {
  FixedText<4> text;  // three characters and the NUL
  static_assert(FixedText<4>::kCapacity == 3);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ('\0', text.back());
  EXPECT_STREQ("", text.c_str());

  EXPECT_TRUE(text.assign("ab"));
  EXPECT_EQ("ab", text.view());
  EXPECT_EQ('b', text.back());
  EXPECT_TRUE(text.append("c"));  // exactly full
  EXPECT_EQ("abc", text.view());
  EXPECT_TRUE(text.append(""));  // nothing to cut
  EXPECT_FALSE(text.append("d"));
  EXPECT_EQ("abc", text.view());
  EXPECT_STREQ("abc", text.c_str());

  EXPECT_FALSE(text.assign("wxyz"));  // cut, not refused
  EXPECT_EQ("wxy", text.view());
  EXPECT_EQ(3u, text.size());
  EXPECT_TRUE(text.assign("q"));  // a shorter text ends at its own NUL
  EXPECT_STREQ("q", text.c_str());
  EXPECT_EQ(1u, std::strlen(text.c_str()));

  // After "q" two of the three places are free, so two of the hundred characters go in.
  EXPECT_FALSE(text.append(std::string(100, 'r')));
  EXPECT_EQ("qrr", text.view());
  text.clear();
  EXPECT_TRUE(text.empty());
  EXPECT_STREQ("", text.c_str());
}

TEST(FixedText, KeepsNulBytesInsideTheText) {
  FixedText<8> text;
  EXPECT_TRUE(text.assign(std::string("a\0b", 3)));
  EXPECT_EQ(3u, text.size());
  EXPECT_EQ(std::string("a\0b", 3), text.view());
}

}  // namespace
}  // namespace kelno
