#include "platform/directory_names.h"

#include <gtest/gtest.h>

#include <string>

namespace kelno {
namespace {

TEST(DirectoryNames, MatchesAsWrittenElseTheSmallestOfOtherCase) {
  DirectoryNames names;
  for (const char* entry : {"users.bbs", "FDB2.HDR", "fdb2.hdr", "Fdb10.hdr", "FDB1.HDR", "_x", "\xE9t\xE9", ".",
                            "longentry.one", "LongEntry.Two", "LONGENTRY.TWO"}) {
    names.add(entry);
  }
  names.sort();
  struct Case {
    const char* name;
    const char* match;
  } cases[] = {
      {"users.bbs", "users.bbs"},  {"USERS.BBS", "users.bbs"},  // one entry, any case
      {"fdb2.hdr", "fdb2.hdr"},    {"FDB2.HDR", "FDB2.HDR"},    // two cases: the one as written
      {"Fdb2.Hdr", "FDB2.HDR"},                                 // neither: the smallest
      {"fdb1.hdr", "FDB1.HDR"},    {"FDB10.HDR", "Fdb10.hdr"},  // a name that starts another
      {"FDB1", ""},                {"FDB1.HDRX", ""},           {"", ""},
      {"_X", "_x"},                                             // only letters fold
      {"\xC9T\xC9", ""},           {"\xE9T\xE9", "\xE9t\xE9"},  // bytes above 0x7F never fold
      {".", "."},
      // Names alike in their first eight bytes.
      {"LONGENTRY.ONE", "longentry.one"}, {"longentry.two", "LONGENTRY.TWO"},
      {"LongEntry.Two", "LongEntry.Two"}, {"LONGENTRY.TW", ""},            {"LONGENTRY.TWOS", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.match, names.match(c.name));
  }
  names.clear();
  EXPECT_EQ("", names.match("users.bbs"));
}

}  // namespace
}  // namespace kelno
