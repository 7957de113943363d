#include "host/directory_names.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ascii.h"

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
      {"users.bbs", "users.bbs"},
      {"USERS.BBS", "users.bbs"},  // one entry, any case
      {"fdb2.hdr", "fdb2.hdr"},
      {"FDB2.HDR", "FDB2.HDR"},  // two cases: the one as written
      {"Fdb2.Hdr", "FDB2.HDR"},  // neither: the smallest
      {"fdb1.hdr", "FDB1.HDR"},
      {"FDB10.HDR", "Fdb10.hdr"},  // a name that starts another
      {"FDB1", ""},
      {"FDB1.HDRX", ""},
      {"", ""},
      {"_X", "_x"},  // only letters fold
      {"\xC9T\xC9", ""},
      {"\xE9T\xE9", "\xE9t\xE9"},  // bytes above 0x7F never fold
      {".", "."},
      // Names alike in their first eight bytes.
      {"LONGENTRY.ONE", "longentry.one"},
      {"longentry.two", "LONGENTRY.TWO"},
      {"LongEntry.Two", "LongEntry.Two"},
      {"LONGENTRY.TW", ""},
      {"LONGENTRY.TWOS", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.match, names.match(c.name));
  }
  // Only an entry as written goes; one of the same name in other case stays.
  names.remove("Fdb2.Hdr");
  EXPECT_EQ("FDB2.HDR", names.match("fdb2.HDR"));
  names.remove("FDB2.HDR");
  EXPECT_EQ("fdb2.hdr", names.match("FDB2.HDR"));
  names.remove("fdb2.hdr");
  EXPECT_EQ("", names.match("fdb2.hdr"));
  EXPECT_EQ("FDB1.HDR", names.match("fdb1.hdr"));
  names.add("Fdb2.Hdr");
  names.sort();
  EXPECT_EQ("Fdb2.Hdr", names.match("FDB2.HDR"));
  names.clear();
  EXPECT_EQ("", names.match("users.bbs"));
}

TEST(DirectoryNames, ALargeDirectoryMatchesAsThePlainRuleSays) {
  // The header files of a large board in both cases, some in two, and the
  // lookups of each in other case; the rule checked against a plain model of it.
  std::vector<std::string> entries;
  for (int n = 1; n <= 3000; ++n) {
    entries.push_back((n % 2 ? "FDB" : "fdb") + std::to_string(n) + (n % 2 ? ".HDR" : ".hdr"));
    if (n % 7 == 0) entries.push_back("Fdb" + std::to_string(n) + ".Hdr");
  }
  DirectoryNames names;
  names.reserve(entries.size(), 12 * entries.size());
  for (const std::string& entry : entries) names.add(entry);
  names.sort();
  const auto fold = [](std::string text) {
    for (char& c : text) c = static_cast<char>(foldAscii(static_cast<unsigned char>(c)));
    return text;
  };
  // The rule spelled out: the name itself if it is an entry, else the
  // smallest entry of the same folded name.
  std::set<std::string> exact(entries.begin(), entries.end());
  std::map<std::string, std::string> smallestByFolded;
  for (const std::string& entry : entries) {
    auto [it, added] = smallestByFolded.emplace(fold(entry), entry);
    if (!added && entry < it->second) it->second = entry;
  }
  const auto expected = [&](const std::string& name) {
    if (exact.count(name)) return name;
    const auto it = smallestByFolded.find(fold(name));
    return it == smallestByFolded.end() ? std::string() : it->second;
  };
  for (int n = 1; n <= 3100; n += 3) {
    for (const std::string& name : {"fdb" + std::to_string(n) + ".hdr", "FDB" + std::to_string(n) + ".HDR",
                                    "Fdb" + std::to_string(n) + ".Hdr", "fDB" + std::to_string(n) + ".hDR"}) {
      SCOPED_TRACE(name);
      ASSERT_EQ(expected(name), names.match(name));
    }
  }
}

}  // namespace
}  // namespace kelno
