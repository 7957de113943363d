/*
 * Checks how a month's messages are counted per author. One test asks messageCounts about single
 * records; the others write files into the fixture's BBS directory and run the real functions on
 * them. The scan tests go through scan(), which empties the shared table, scans for December 2026
 * and sorts, so a test writes MSGHDR.BBS first, calls scan() and then compares rows. The last test
 * counts areas in MESSAGES.RA and leaves that table alone.
 */
#include "bbsdata/month_posters.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/record_reader.h"
#include "support/bbs_fixture.h"

namespace kelno {
namespace {

using test::abortCode;
using test::BbsFixture;
using test::MessageSpec;
using test::ReadFaults;
using test::RecordBuilder;
using test::tableRows;

// The third member of a MessageSpec, where given, is the attribute byte. Taken together the cases
// ask for 0x40 set and 0x01, 0x02, 0x04 and 0x08 clear, while 0x10 and 0x20 make no difference:
// 0x60 and 0x50 count, 0x41 and 0x00 do not. The year is compared in full, so 12-15-26 is no
// message of 1926.
TEST(MonthPosters, WhichMessagesCountForAMonth) {
  struct Case {
    const char* label;
    MessageSpec message;
    int year, month;
    bool counts;
  } cases[] = {
      {"the first day", {"A", "12-01-26"}, 2026, 12, true},
      {"the last day", {"A", "12-31-26"}, 2026, 12, true},
      {"the day before the first", {"A", "11-30-26"}, 2026, 12, false},
      {"the day after the last", {"A", "01-01-27"}, 2026, 12, false},
      {"the month of another year", {"A", "12-15-25"}, 2026, 12, false},
      {"the month of a hundred years before", {"A", "12-15-26"}, 1926, 12, false},
      {"79 is 2079", {"A", "03-15-79"}, 2079, 3, true},
      {"80 is 1980", {"A", "03-15-80"}, 1980, 3, true},
      {"29 February of a leap year", {"A", "02-29-28"}, 2028, 2, true},
      {"29 February of another year", {"A", "02-29-27"}, 2027, 2, false},
      {"a day that is none", {"A", "12-32-26"}, 2026, 12, false},
      {"no date", {"A", ""}, 2026, 12, false},
      {"a date of another form", {"A", "12/15/2026"}, 2026, 12, false},
      {"not written on this board", {"A", "12-15-26", 0x00}, 2026, 12, false},
      {"echomail written here", {"A", "12-15-26", 0x60}, 2026, 12, true},
      {"deleted", {"A", "12-15-26", 0x41}, 2026, 12, false},
      {"unmoved netmail", {"A", "12-15-26", 0x42}, 2026, 12, false},
      {"netmail", {"A", "12-15-26", 0x44}, 2026, 12, false},
      {"private", {"A", "12-15-26", 0x48}, 2026, 12, false},
      {"received", {"A", "12-15-26", 0x50}, 2026, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string record = BbsFixture::messageRecord(c.message);
    EXPECT_EQ(c.counts, messageCounts(reinterpret_cast<const uint8_t*>(record.data()), c.year, c.month));
  }
}

class MonthPostersScan : public ::testing::Test {
 protected:
  // console is built from bbs.platform, so bbs has to be declared before it. The scan tests run
  // with a Sysop and one excluded name set, whose messages are read as headers but counted for
  // nobody.
  MonthPostersScan() : console(bbs.platform) {
    paths.userDir.assign("BBS\\");
    paths.systemDir.assign("BBS\\");
    settings.sysopGiven = true;
    settings.sysopName.assign("Sam Sysop");
    settings.excludedNames.emplace_back().name.assign("Xena");
  }
  MonthPosts scan() {
    // A test may scan twice, so rows of the run before must not stay in the table.
    table = RankTable{};
    MonthPosts posts = scanMonthPosters(bbs.platform, console, settings, paths, LocalDate{2026, 12, 22}, table);
    sortRankTable(table);
    return posts;
  }
  BbsFixture bbs;
  Console console;
  BbsPaths paths;
  Settings settings;
  RankTable table{};
};

TEST_F(MonthPostersScan, AuthorsAreCountedByNameAsUsersAreCompared) {
  // A From whose length byte runs past its field is cut at 35; the bytes after a length are never shown.
  std::string longFrom = BbsFixture::messageRecord({std::string(35, 'L'), "12-02-26"});
  longFrom[78] = static_cast<char>(250);
  bbs.dir.write("BBS/MSGHDR.BBS", BbsFixture::messagesFile({
                                      {"bob baker", "12-01-26"},
                                      {"Ann Able", "12-02-26"},
                                      {"BOB BAKER", "12-03-26"},
                                      {"Ann Able", "12-04-26"},
                                      {"Sam Sysop", "12-05-26"},
                                      {"SAM SYSOP", "12-05-26"},
                                      {"xena", "12-05-26"},
                                      {"", "12-05-26"},
                                  }) + longFrom +
                                      BbsFixture::messageRecord({"Cut", "12-02-26"}).substr(0, 186));
  const MonthPosts posts = scan();
  EXPECT_TRUE(posts.baseFound);
  // Eight listed headers and longFrom make 9; the last record, cut to 186 of its 187 bytes, is no
  // header. Of the 9, two are the Sysop's, one is Xena's and one has no author, which leaves 5
  // counted.
  EXPECT_EQ(9u, posts.headers);
  EXPECT_EQ(5u, posts.counted);
  // A tie in the rank order of names; each under the spelling met first.
  EXPECT_EQ("Ann Able=2\nbob baker=2\n" + std::string(35, 'L') + "=1\n=0\n", tableRows(table, 4));
}

// More authors than the table's first slots hold (it grows past 65536) and
// than one chunk of names holds: each is still found again, by any case.
TEST_F(MonthPostersScan, ManyAuthorsAreEachCountedOnce) {
  constexpr int kAuthors = 66000;
  const auto name = [](int i) {
    char text[40];
    // The text is 35 characters long, the full From field, so the names differ in their digits
    // alone and none is cut.
    std::snprintf(text, sizeof(text), "Author %05d of the busy board ....", i);
    return std::string(text);
  };
  std::string base;
  base.reserve(static_cast<std::size_t>(kAuthors + 60) * 187);
  for (int i = 0; i < kAuthors; ++i) base += BbsFixture::messageRecord({name(i), "12-02-26"});
  // Ten authors met early, in later chunks and after the growth post again,
  // in capitals: author k of them k more times.
  std::string expected;
  // Author k has 1 message from the first loop and k + 1 from the second: k = 9 is author 63123
  // with 11, k = 0 is author 123 with 2. Going down from 9 gives the rank order.
  for (int k = 9; k >= 0; --k) expected += name(k * 7000 + 123) + "=" + std::to_string(k + 2) + "\n";
  for (int k = 0; k < 10; ++k) {
    std::string shouted = name(k * 7000 + 123);
    for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int again = 0; again <= k; ++again) base += BbsFixture::messageRecord({shouted, "12-03-26"});
  }
  bbs.dir.write("BBS/MSGHDR.BBS", base);
  const MonthPosts posts = scan();
  // The repeated posts add 1 + 2 + ... + 10 = 55 messages.
  EXPECT_EQ(static_cast<uint64_t>(kAuthors + 55), posts.counted);
  EXPECT_EQ(expected, tableRows(table, 10));
}

TEST_F(MonthPostersScan, AMissingOrEmptyBaseLeavesNobody) {
  // A missing base does not end the run: baseFound is false and the path is filled in all the
  // same. An empty file counts as found, with no headers.
  MonthPosts posts = scan();
  EXPECT_FALSE(posts.baseFound);
  EXPECT_EQ("BBS\\MSGHDR.BBS", posts.path);
  EXPECT_EQ("=0\n", tableRows(table, 1));
  bbs.dir.write("BBS/MSGHDR.BBS", "");
  posts = scan();
  EXPECT_TRUE(posts.baseFound);
  EXPECT_EQ(0u, posts.headers);
}

TEST_F(MonthPostersScan, AReadErrorPartWayEndsTheRunWithFive) {
  // A block holds perRead whole headers. Two more force a second read, and that is the one that
  // fails, so the fault comes after good records.
  const std::size_t perRead = kRecordBlockBytes / 187;
  std::string headers;
  for (std::size_t i = 0; i < perRead + 2; ++i) headers += BbsFixture::messageRecord({"Ann", "12-02-26"});
  bbs.dir.write("BBS/MSGHDR.BBS", headers);
  bbs.platform.faultReads("MSGHDR.BBS", ReadFaults::readsFailAfter(perRead * 187));
  EXPECT_EQ(ExitCode::kBbsFileFault, abortCode([&] { scan(); }));
  EXPECT_BYTES("\n\nKELNO abort - read error on BBS\\MSGHDR.BBS\n\n\a", bbs.platform.console());
}

TEST_F(MonthPostersScan, JamAreasOfMessagesRa) {
  EXPECT_EQ(std::nullopt, countJamAreas(bbs.platform, paths));
  // Byte 47 decides by its top bit: 0x80 and 0xFF count, 0x00 and 0x7F do not. The five bytes of
  // "short" are no whole 224-byte record and add nothing.
  const auto area = [](uint8_t kind) { return RecordBuilder(224).setByte(47, kind).bytes(); };
  bbs.dir.write("BBS/MESSAGES.RA", area(0x00) + area(0x80) + area(0x7F) + area(0xFF) + "short");
  EXPECT_EQ(2u, countJamAreas(bbs.platform, paths));
}

}  // namespace
}  // namespace kelno
