// The lists after the eight, through whole runs over a small board.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "support/bbs_fixture.h"

namespace kelno {
namespace {

using test::BbsFixture;
using test::MessageSpec;
using test::UserSpec;

const std::string kIndent(12, ' ');
std::string sp(std::size_t n) { return std::string(n, ' '); }

// A plain line inside the double frame.
std::string framed(const std::string& inner) { return kIndent + "\xBA" + inner + "\xBA\r\n"; }
std::string rule(char left, char right) { return kIndent + left + std::string(55, '\xCD') + right + "\r\n"; }
// A text centred in the 55 columns; an even one has the odd blank on its left.
std::string centred(const std::string& text) {
  const std::size_t left = (54 - text.size()) / 2 + 1;
  return framed(sp(left) + text + sp(55 - text.size() - left));
}
std::string header(const std::string& title) {
  return rule('\xC9', '\xBB') + centred("Small Board") + centred(title) + rule('\xCC', '\xB9');
}
const std::string kFooter = rule('\xC8', '\xBC') + "\r\n";
// A row of the lists: six columns of rank (or blanks), the name in 35, a blank, the value in 11, two blanks.
std::string row(const std::string& rank, const std::string& name, const std::string& value) {
  return framed(rank + name + sp(35 - name.size()) + " " + sp(11 - value.size()) + value + "  ");
}

constexpr const char* kNewListsConfig =
    "BBS Small Board\nSysop Sam Sysop\nTotals TOTALS\nHours HOURS\nNewUsers NEWUSERS\nPostersMonth MONTHPOST\n";

class MoreListsTest : public ::testing::Test {
 protected:
  MoreListsTest() {
    bbs.writeSetup();
    bbs.writeConfig(kNewListsConfig);
    const auto user = [](const char* name, const char* firstCall, uint8_t flagsA = 0, uint8_t flagsB = 0) {
      UserSpec u;
      u.name = name;
      u.firstCall = firstCall;
      u.flagsA = flagsA;
      u.flagsB = flagsB;
      return u;
    };
    const UserSpec ann = user("Ann Able", "12-01-26");
    const UserSpec bob = user("Bob Baker", "11-15-26");
    const UserSpec cid = user("Cid Cole", "12-01-26", 0, 0x08);  // hidden
    const UserSpec dee = user("Dee Dunn", "12-21-26", 0x01);     // deleted
    const UserSpec eve = user("Eve Ewing", "02-30-26");          // no such day
    const UserSpec abe = user("Abe Adams", "12-01-26");
    const UserSpec sam = user("Sam Sysop", "01-01-80");
    bbs.writeUsers({ann, bob, cid, dee, eve, abe, sam});
    bbs.writeCallers({{"Ann Able", "", "09:15", 0}, {"Sam Sysop", "", "10:45", 0}, {"Cid Cole", "", "11:00", 1}});
    bbs.dir.setModified("BBS/LASTCALL.BBS", 2026, 12, 22, 11, 5);
    bbs.writeAreas({"Uploads", "", "Games"});
    bbs.writeHeader(1, {{"GAME.ZIP", 4, 0}, {"NEW.ZIP", 0, 0}});
    bbs.writeHeader(3, {{"DOOM.ZIP", 9, 0}});
    bbs.writeSysInfo(1234);
    std::array<uint16_t, 24> minutes{};
    minutes[0] = 8;
    minutes[9] = 30;
    minutes[10] = 64;
    minutes[23] = 1;
    bbs.writeTimeLog("01-02-26", minutes);
    bbs.writeMessageInfo(42);
    bbs.writeMessages({
        {"Bob Baker", "12-01-26"},
        {"Ann Able", "12-05-26"},
        {"ANN ABLE", "12-31-26"},
        {"Bob Baker", "11-30-26"},        // last month
        {"Bob Baker", "12-02-25"},        // a year before
        {"Sam Sysop", "12-10-26"},        // the Sysop
        {"Bob Baker", "12-03-26", 0x48},  // private
        {"Bob Baker", "12-04-26", 0x41},  // deleted
        {"Bob Baker", "12-05-26", 0x44},  // netmail
        {"Bob Baker", "12-06-26", 0x00},  // not written here
        {"Zed Zane", "12-07-26"},
    });
  }

  BbsFixture bbs;
};

TEST_F(MoreListsTest, EachNewListsBytesOnASmallBoard) {
  ASSERT_EQ(0, bbs.run());
  EXPECT_BYTES(header("Board Totals") + row(sp(6), "Users", "6") + row(sp(6), "Calls", "1234") +
                   row(sp(6), "Calls today", "3") + row(sp(6), "Messages", "42") + row(sp(6), "Files", "2") + kFooter,
               bbs.bulletin("TOTALS.asc"));

  // 64 minutes is the busiest hour: its bar is 16 halves; 30 is 7.5, rounded to 8; 8 is 2; 1 is at least one half.
  const std::string full(2, '\xDB');
  const std::string half(2, '\xDC');
  std::string chart;
  for (int r = 0; r < 8; ++r) {
    std::string bars(48, ' ');
    if (r >= 4) bars.replace(18, 2, full);
    bars.replace(20, 2, full);
    if (r == 7) bars.replace(0, 2, full);
    if (r == 7) bars.replace(46, 2, half);
    chart += framed(sp(4) + bars + sp(3));
  }
  std::string scale(48, ' ');
  scale.replace(0, 1, "0").replace(12, 1, "6").replace(24, 2, "12").replace(36, 2, "18").replace(46, 2, "23");
  chart += framed(sp(4) + scale + sp(3));
  chart += centred("since 01-02-26");
  EXPECT_BYTES(header("Busiest Hours") + chart + kFooter, bbs.bulletin("HOURS.asc"));

  // Latest first, one date's users by name; the hidden, deleted, Sysop and
  // invalid-dated users are left out.
  const std::string newUsers = bbs.bulletin("NEWUSERS.asc");
  EXPECT_BYTES(header("Newest Users") + row("   1. ", "Abe Adams", "12-01-26") + row("   2. ", "Ann Able", "12-01-26") +
                   row("   3. ", "Bob Baker", "11-15-26"),
               newUsers.substr(0, 7 * 71));
  EXPECT_BYTES(row("   4. ", "Nobody", ""), newUsers.substr(7 * 71, 71));

  const std::string posters = bbs.bulletin("MONTHPOST.asc");
  EXPECT_BYTES(header("Top Posters This Month") + row("   1. ", "Ann Able", "2") + row("   2. ", "Bob Baker", "1") +
                   row("   3. ", "Zed Zane", "1") + row("   4. ", "Nobody", "0"),
               posters.substr(0, 8 * 71));
}

}  // namespace
}  // namespace kelno

namespace kelno {
namespace {

// "Calls today" counts the records whose log-off time is a time of day:
// from the calls the LastTen list took when it is on (LASTCALL.BBS is then
// read once), by its own read when it is off; both give the same count.
TEST_F(MoreListsTest, CallsTodayIsTheSameWithOrWithoutTheLastTenList) {
  bbs.writeCallers({{"Ann Able", "", "09:15", 0}, {"Bob Baker", "", "9:1x", 0}, {"Cid Cole", "", "11:00", 1}});
  const struct {
    const char* label;
    int day;  // of LASTCALL.BBS's last change; the board's today is the 22nd
    const char* count;
  } cases[] = {{"changed today", 22, "2"}, {"changed yesterday", 21, "0"}};
  for (const auto& c : cases) {
    for (const bool lastTen : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (lastTen ? ", with LastTen" : ", without LastTen"));
      bbs.dir.setModified("BBS/LASTCALL.BBS", 2026, 12, c.day, 11, 5);
      std::filesystem::remove(bbs.dir.file("kelno.dat"));
      bbs.writeConfig(std::string(kNewListsConfig) + (lastTen ? "LastTen LASTTEN\n" : ""));
      const std::size_t opensBefore = bbs.platform.opens().size();
      ASSERT_EQ(0, bbs.run());
      EXPECT_NE(std::string::npos, bbs.bulletin("TOTALS.asc").find(row(sp(6), "Calls today", c.count)))
          << bbs.bulletin("TOTALS.asc");
      const auto& opens = bbs.platform.opens();
      EXPECT_EQ(1, std::count_if(opens.begin() + static_cast<std::ptrdiff_t>(opensBefore), opens.end(),
                                 [](const auto& open) { return open.path.ends_with("LASTCALL.BBS"); }));
    }
  }
}

// A TIMELOG.BBS that is not read: no Hours pair, one line, and the run ends with 0.
TEST_F(MoreListsTest, ATimeLogThatIsNotReadGivesOneLineAndNoChart) {
  struct Case {
    const char* label;
    std::string bytes;  // empty: no file
    std::string line;
  } cases[] = {
      {"missing", "", "cannot open C:\\BBS\\TIMELOG.BBS: no busiest hours file"},
      {"of 2.6x, longer", std::string(185, '\0'),
       "C:\\BBS\\TIMELOG.BBS is 185 bytes, not the 71 of BBS versions 2.0x-2.5x: no busiest hours file"},
      {"one byte short", std::string(70, '\0'),
       "C:\\BBS\\TIMELOG.BBS is 70 bytes, not the 71 of BBS versions 2.0x-2.5x: no busiest hours file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove(bbs.dir.file("BBS/TIMELOG.BBS"));
    if (!c.bytes.empty()) bbs.dir.write("BBS/TIMELOG.BBS", c.bytes);
    EXPECT_EQ(0, bbs.run());
    EXPECT_NE(std::string::npos,
              bbs.platform.console().find("\n\xFE KELNO - " + c.line + "\n\xFE KELNO - selecting newest users"))
        << bbs.platform.console();
    EXPECT_FALSE(bbs.dir.exists("BBS/TXT/HOURS.asc"));
    EXPECT_TRUE(bbs.dir.exists("BBS/TXT/NEWUSERS.asc"));
    // Quiet, the line is the run's only one, as a warning on standard error.
    EXPECT_EQ(0, bbs.run({"-q"}));
    EXPECT_BYTES("", bbs.platform.console());
    EXPECT_NE(std::string::npos, bbs.platform.errors().find("kelno: warning: " + c.line + "\n"))
        << bbs.platform.errors();
  }
}

TEST_F(MoreListsTest, MissingFilesShowADashOrNobodyAndTheRunEndsWithZero) {
  for (const char* name : {"BBS/MSGHDR.BBS", "BBS/MSGINFO.BBS", "BBS/SYSINFO.BBS", "BBS/FILES/HDR/fdb3.hdr"}) {
    std::filesystem::remove(bbs.dir.file(name));
  }
  // A LASTCALL.BBS of yesterday's calls: none today yet.
  bbs.dir.setModified("BBS/LASTCALL.BBS", 2026, 12, 21, 23, 59);
  ASSERT_EQ(0, bbs.run());
  EXPECT_BYTES(header("Board Totals") + row(sp(6), "Users", "6") + row(sp(6), "Calls", "-") +
                   row(sp(6), "Calls today", "0") + row(sp(6), "Messages", "-") + row(sp(6), "Files", "-") + kFooter,
               bbs.bulletin("TOTALS.asc"));
  const std::string posters = bbs.bulletin("MONTHPOST.asc");
  EXPECT_BYTES(row("   1. ", "Nobody", "0"), posters.substr(4 * 71, 71));
  EXPECT_BYTES(row("  10. ", "Nobody", "0"), posters.substr(13 * 71, 71));
}

// In the .ans file the bars are in the value colour, the hours and the date
// in the name colour.
TEST_F(MoreListsTest, TheChartsColours) {
  bbs.writeConfig(std::string(kNewListsConfig) + "K_Color Red\nName_Color Green\n");
  ASSERT_EQ(0, bbs.run());
  const std::string ans = bbs.bulletin("HOURS.ans");
  EXPECT_NE(std::string::npos, ans.find("\x1B[0;0;31;40m    " + sp(18) + std::string(4, '\xDB')));
  EXPECT_NE(std::string::npos, ans.find("\x1B[0;0;32;40m    0"));
  EXPECT_NE(std::string::npos, ans.find("\x1B[0;0;32;40m" + sp(21) + "since 01-02-26"));
}

}  // namespace
}  // namespace kelno
