/*
 * Writes small made-up boards into temporary directories and checks the files byte by byte. A test
 * fills its options, usually from smallBoard(), has the writer create the files, then decodes
 * fixed-size records through little helpers whose offsets are literals rather than the layout
 * constants of the generator. Expected values come either from makeSampleBoard() run again with
 * the same options, which yields the same board, or from properties that must hold for a board,
 * such as unique names and calls in time order. The append tests need a board written first,
 * because the call is added to existing files.
 */
#include "samplebbs/sample_bbs_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "samplebbs/sample_board.h"
#include "support/test_support.h"

namespace kelno::tools {
namespace {

// The test's own view of the BBS's records: offsets written out here, so that
// a wrong constant in the generator or its layouts shows.
uint32_t le16(const std::string& b, std::size_t at) {
  // The casts to uint8_t keep bytes from 0x80 up from being sign-extended where char is signed.
  // at() throws on a file that is too short, so a truncated record fails the test instead of
  // reading past the end. Bytes 50 02 give 0x0250.
  return static_cast<uint8_t>(b.at(at)) | (static_cast<uint8_t>(b.at(at + 1)) << 8);
}
// le16() returns uint32_t, so the shift by 16 is unsigned and a high word of 0x8000 or more does
// not overflow.
uint32_t le32(const std::string& b, std::size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }
// A length-prefixed text of a field of `field` bytes.
std::string text(const std::string& b, std::size_t at, std::size_t field) {
  // `field` counts the length byte too: a 9-byte field holds at most 8 characters, just enough for
  // "MM-DD-YY". A length that does not fit is reported, but the test goes on, so the copy below is
  // cut to the field to keep out the bytes of the next one.
  const std::size_t n = static_cast<uint8_t>(b.at(at));
  EXPECT_LT(n, field) << "length byte at " << at;
  return b.substr(at + 1, std::min(n, field - 1));
}

struct UserView {
  std::string name, handle, lastCall;
  uint8_t flagsA, flagsB;
  uint32_t posted, calls, filesUp, filesDown, kbUp, kbDown;
};
// Decodes record `index` of the user file, counted from 0; record 0 is the sysop. The record is
// cut out first, so the offsets below are relative to its start.
UserView user(const std::string& file, std::size_t index) {
  const std::string r = file.substr(index * 1016, 1016);
  return UserView{text(r, 0, 36),
                  text(r, 266, 36),
                  text(r, 425, 9),
                  static_cast<uint8_t>(r[434]),
                  static_cast<uint8_t>(r[435]),
                  le16(r, 448),
                  le32(r, 456),
                  le32(r, 460),
                  le32(r, 464),
                  le32(r, 468),
                  le32(r, 472)};
}

struct CallView {
  std::string name, time;
  bool hidden;
};
// Decodes record `index` of the last-callers file. The hidden mark is the lowest bit of byte 117,
// the last of the 118; the time is "HH:MM" in a 6-byte field.
CallView call(const std::string& file, std::size_t index) {
  const std::string r = file.substr(index * 118, 118);
  return CallView{text(r, 1, 36), text(r, 111, 6), (r[117] & 1) != 0};
}

// Days between two MM-DD-YY dates of this century, the later first.
long daysBetween(const std::string& later, const std::string& earlier) {
  // "03-14-26" becomes year 126 since 1900, month 2 counted from 0, and day 14. The year is taken
  // as 20YY, so "99" would be read as 2099. Both dates are converted as UTC at noon, so no change
  // to or from summer time can make the difference a day short: 03-14-26 less 02-12-26 is 30.
  auto days = [](const std::string& d) {
    struct tm tm {};
    tm.tm_year = 100 + std::stoi(d.substr(6, 2));
    tm.tm_mon = std::stoi(d.substr(0, 2)) - 1;
    tm.tm_mday = std::stoi(d.substr(3, 2));
    tm.tm_hour = 12;
#if defined(_WIN32)
    return static_cast<long>(_mkgmtime(&tm) / 86400);
#else
    return static_cast<long>(timegm(&tm) / 86400);
#endif
  };
  return days(later) - days(earlier);
}

// Small enough to write quickly, yet large enough for the special cases the generator guarantees:
// from 12 users on it marks one user hidden and one deleted, and from 3 areas on at least one is
// unused. With 15 callers, calls 3 and 10 are drawn from the hidden users. At 15:09, minute 909,
// calls lie between minutes 309 and 908, or 05:09 to 15:08.
SampleOptions smallBoard() {
  SampleOptions o;
  o.users = 300;
  o.areas = 9;
  o.filesPerArea = 25;
  o.callers = 15;
  o.seed = 7;
  o.now = LocalDateTime{2026, 3, 14, 15, 9, 0};
  return o;
}

class SampleBbsWriter : public ::testing::Test {
 protected:
  // Can be called again in one test to write over the same directory. The assertion inside only
  // leaves this helper, not the test that called it.
  void write(const SampleOptions& o, const std::string& cfgDir = "") {
    std::string summary, error;
    ASSERT_TRUE(writeSampleBbs(dir.path(), cfgDir, o, &summary, &error)) << error;
  }
  // A missing file is recorded as a failure and read as empty, so the size assertions that follow
  // in many tests stop them before any record is decoded.
  std::string file(const char* relative) {
    const auto bytes = dir.read(relative);
    EXPECT_TRUE(bytes.has_value()) << relative;
    return bytes.value_or("");
  }
  // GoogleTest builds a new fixture for each test, so no test sees the files of another.
  test::TempDir dir;
};

TEST_F(SampleBbsWriter, ConfigRaNamesTheBbsDirectoriesAsDosPaths) {
  write(smallBoard());
  const std::string setup = file("RA/CONFIG.RA");
  // Fatal, because the fields below are read at offsets up to 3089 and mean nothing in a shorter
  // file.
  ASSERT_GE(setup.size(), 6331u);
  EXPECT_EQ("C:\\RA\\TXT\\", text(setup, 812, 128));
  EXPECT_EQ("C:\\RA\\", text(setup, 995, 64));
  EXPECT_EQ("C:\\RA\\FILES\\", text(setup, 3089, 128));
  // The word is stored low byte first, so 0x0250 appears as 50 02.
  EXPECT_EQ("\x50\x02", setup.substr(0, 2)) << "the version word of 2.50";
  EXPECT_TRUE(dir.exists("RA/TXT"));
  EXPECT_FALSE(dir.exists("RA/TXT/TOPDLK.ans"));
}

TEST_F(SampleBbsWriter, UserFileHoldsTheBoardsUsersWithARealisticSpread) {
  const SampleOptions o = smallBoard();
  write(o);
  const std::string users = file("RA/users.bbs");  // lower case, as some emulators leave it
  ASSERT_EQ(o.users * 1016u, users.size());

  // The board depends on the options alone, so building it again gives the very values the writer
  // should have stored.
  const SampleBoard board = makeSampleBoard(o);
  // The sysop, the first ordinary user and the last record; a wrong record size would shift the
  // later two.
  for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{299}}) {
    SCOPED_TRACE(i);
    const UserView u = user(users, i);
    const SampleUser& want = board.users[i];
    EXPECT_EQ(want.name, u.name);
    EXPECT_EQ(want.handle, u.handle);
    EXPECT_EQ(want.calls, u.calls);
    EXPECT_EQ(want.messagesPosted, u.posted);
    EXPECT_EQ(want.filesUploaded, u.filesUp);
    EXPECT_EQ(want.filesDownloaded, u.filesDown);
    EXPECT_EQ(want.kbUploaded, u.kbUp);
    EXPECT_EQ(want.kbDownloaded, u.kbDown);
  }

  std::vector<uint32_t> calls;
  std::set<std::string> names;
  int deleted = 0, hidden = 0, handles = 0, recent = 0, stale = 0;
  for (std::size_t i = 0; i < o.users; ++i) {
    const UserView u = user(users, i);
    calls.push_back(u.calls);
    names.insert(u.name);
    deleted += u.flagsA & 1;
    hidden += (u.flagsB & 8) != 0;
    handles += !u.handle.empty();
    ASSERT_EQ(8u, u.lastCall.size()) << u.lastCall;
    // Ages of 0 to 30 days are what the generator draws for recent callers; its older groups begin
    // at 31.
    const long age = daysBetween("03-14-26", u.lastCall);
    EXPECT_GE(age, 0) << u.lastCall;
    (age <= 30 ? recent : stale) += 1;
  }
  EXPECT_EQ(o.users, names.size()) << "user names are unique";
  EXPECT_GT(deleted, 0);
  EXPECT_GT(hidden, 0);
  EXPECT_GT(handles, 0);
  EXPECT_GT(recent, 0);
  EXPECT_GT(stale, 0);
  // A few heavy callers, many light ones.
  std::sort(calls.begin(), calls.end());
  // The sysop alone has at least 3000 calls, so this holds whenever the median user has fewer than
  // 300.
  EXPECT_GT(calls.back(), 10 * calls[calls.size() / 2]);
}

// Version 2.50 leaves the space of the century zero; 2.6x keeps the century
// of each last call there, the same board otherwise.
TEST_F(SampleBbsWriter, CenturyWritesEachLastCallsCenturyBesideItsDate) {
  SampleOptions o = smallBoard();
  // A last call 19 days back is still 01-01-00, one 20 days back is 12-31-99. The oldest are 1500
  // days back, in 1995, so "00" can only mean 2000 and all other years belong to the 1900s.
  o.now = LocalDateTime{2000, 1, 20, 15, 9, 0};  // last calls in both centuries
  write(o);
  const std::string plain = file("RA/users.bbs");
  o.century = true;
  // Only `century` differs from the first run, so the two user files can be compared record by
  // record.
  write(o);
  const std::string users = file("RA/users.bbs");
  ASSERT_EQ(plain.size(), users.size());
  std::set<std::string> centuries;
  for (std::size_t i = 0; i < o.users; ++i) {
    SCOPED_TRACE(i);
    const std::string record = users.substr(i * 1016, 1016);
    // Built with a count, since a literal of zero bytes would convert to an empty string.
    EXPECT_EQ(std::string(3, '\0'), plain.substr(i * 1016 + 985, 3));
    const std::string yy = user(users, i).lastCall.substr(6, 2);
    EXPECT_EQ(yy == "00" ? "20" : "19", text(record, 985, 3));
    centuries.insert(text(record, 985, 3));
    std::string without = record;
    // With the length byte and two digits zeroed again, the record must equal the plain one, which
    // shows that the option touches nothing else.
    without.replace(985, 3, std::string(3, '\0'));
    EXPECT_EQ(plain.substr(i * 1016, 1016), without);
  }
  EXPECT_EQ(2u, centuries.size());

  // An appended call dates its caller's record with the century of the call.
  o.now = LocalDateTime{2000, 1, 21, 0, 4, 0};
  std::string summary, error;
  ASSERT_TRUE(appendSampleCall(dir.path(), o, &summary, &error)) << error;
  const std::string after = file("RA/users.bbs");
  for (std::size_t i = 0; i < o.users; ++i) {
    // Records that the appended call left alone are skipped; what remains is the caller's.
    if (users.compare(i * 1016, 1016, after, i * 1016, 1016) == 0) continue;
    EXPECT_EQ("01-21-00", user(after, i).lastCall);
    EXPECT_EQ("20", text(after.substr(i * 1016, 1016), 985, 3));
  }
}

TEST_F(SampleBbsWriter, ConfigFileEnablesEveryListWithTheSysopAndDosLineEnds) {
  const SampleOptions o = smallBoard();
  write(o);
  const std::string cfg = file("RA/KELNO.CFG");
  const std::string sysop = user(file("RA/users.bbs"), 0).name;
  // The line end is part of the search, so a value with more text after it does not match: "Box 0"
  // is not found in "Box 01".
  auto hasLine = [&cfg](const std::string& line) { return cfg.find(line + "\r\n") != std::string::npos; };
  EXPECT_TRUE(hasLine("Sysop " + sysop));
  EXPECT_TRUE(hasLine("BBS " + makeSampleBoard(o).bbsName));
  for (const char* line : {"DownloadsK TOPDLK",
                           "DownloadsF TOPDLF",
                           "UploadsK TOPULK",
                           "UploadsF TOPULF",
                           "Calls TOPCALL",
                           "Posters TOPPOST",
                           "LastTen LASTTEN",
                           "Files TOPFILES",
                           "Totals TOTALS",
                           "Hours HOURS",
                           "NewUsers NEWUSERS",
                           "PostersMonth TOPMONTH",
                           "Box_Color lblue",
                           "Title_Color yellow",
                           "Name_Color lcyan",
                           "K_Color white",
                           "Background black",
                           "Box 0",
                           "Cls",
                           "Pause lgreen,white",
                           "Days 60",
                           "; Exclude Mail Robot"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(hasLine(line));
  }
  // Exclude is shown, not used: every user but the Sysop takes part.
  EXPECT_EQ(std::string::npos, cfg.find("\nExclude"));
  EXPECT_EQ(std::string::npos, cfg.find("\n\n")) << "every line feed follows a carriage return";
  EXPECT_EQ(std::count(cfg.begin(), cfg.end(), '\n'), std::count(cfg.begin(), cfg.end(), '\r'));
}

// The files of the later lists agree with the users and the calls: the
// total of calls is every user's, the first call is never after the last,
// the log's hours hold at least today's calls, and the message base has the
// month's posts beside earlier ones, some private, deleted and netmail.
TEST_F(SampleBbsWriter, SysInfoTimeLogAndMessageBaseAgreeWithTheUsers) {
  SampleOptions o = smallBoard();
  o.messages = 500;
  write(o);
  const std::string users = file("RA/users.bbs");
  uint64_t calls = 0;
  for (std::size_t i = 0; i < o.users; ++i) {
    const UserView u = user(users, i);
    calls += u.calls;
    const std::string first = text(users.substr(i * 1016, 1016), 887, 9);
    ASSERT_EQ(8u, first.size());
    EXPECT_GE(daysBetween(u.lastCall, first), 0) << u.name;
  }
  const std::string sysInfo = file("RA/SYSINFO.BBS");
  ASSERT_EQ(168u, sysInfo.size());
  EXPECT_EQ(calls, le32(sysInfo, 0));
  // Calls are stored oldest first, so the last record names the most recent caller.
  EXPECT_EQ(call(file("RA/LASTCALL.BBS"), o.callers - 1).name, text(sysInfo, 4, 36));

  const std::string timeLog = file("RA/TIMELOG.BBS");
  ASSERT_EQ(71u, timeLog.size());
  // The generator starts the log 60 to 240 days before `now`, so the start date is strictly
  // earlier than today.
  EXPECT_LT(0, daysBetween("03-14-26", text(timeLog, 0, 9)));
  // The 24 words start right after the 9-byte date; hour 23 is at offset 55. No hour can be zero,
  // since the smallest weight is 1 minute a day over at least 60 days.
  for (std::size_t hour = 0; hour < 24; ++hour) EXPECT_GT(le16(timeLog, 9 + 2 * hour), 0u) << hour;

  const std::string headers = file("RA/MSGHDR.BBS");
  ASSERT_EQ(500u * 187, headers.size());
  int thisMonth = 0, earlier = 0, privateOnes = 0, deleted = 0, netmail = 0, local = 0, live = 0;
  for (std::size_t i = 0; i < 500; ++i) {
    const std::string h = headers.substr(i * 187, 187);
    // Message numbers start at 1 and follow the order of the records.
    EXPECT_EQ(i + 1, le16(h, 0));
    // For the 14th, this month's messages are 0 to 13 days old, so the earliest is of 03-01; an
    // age of 14 already gives 02-28.
    const std::string date = text(h, 33, 9);
    (date.substr(0, 2) == "03" && date.substr(6, 2) == "26" ? thisMonth : earlier) += 1;
    const uint8_t attributes = static_cast<uint8_t>(h[24]);
    privateOnes += (attributes & 0x08) != 0;
    deleted += (attributes & 0x01) != 0;
    netmail += (attributes & 0x04) != 0;
    local += (attributes & 0x40) != 0;
    // Counts the messages without the deleted bit, for comparison with the count in MSGINFO.BBS
    // below.
    live += (attributes & 0x01) == 0;
    EXPECT_FALSE(text(h, 78, 36).empty());
  }
  for (const int n : {thisMonth, earlier, privateOnes, deleted, netmail, local}) EXPECT_GT(n, 0);
  const std::string info = file("RA/MSGINFO.BBS");
  ASSERT_EQ(406u, info.size());
  // The lowest number, the highest number and the count of messages not deleted; deleted ones keep
  // their numbers, so the count is below 500.
  EXPECT_EQ(1u, le16(info, 0));
  EXPECT_EQ(500u, le16(info, 2));
  EXPECT_EQ(static_cast<uint32_t>(live), le16(info, 4));
}

TEST_F(SampleBbsWriter, ALaterTimeLogAndNoMessageBase) {
  SampleOptions o = smallBoard();
  o.laterTimeLog = true;
  o.messageBase = false;
  write(o);
  // Only requires a size other than the 71 bytes of the default log; the layout itself is not
  // checked here.
  EXPECT_NE(71u, file("RA/TIMELOG.BBS").size());
  EXPECT_FALSE(dir.exists("RA/MSGHDR.BBS"));
  EXPECT_FALSE(dir.exists("RA/MSGINFO.BBS"));
}

TEST_F(SampleBbsWriter, ConfigFileGoesToTheDirectoryAskedFor) {
  write(smallBoard(), dir.file("sysop"));
  EXPECT_TRUE(dir.exists("sysop/KELNO.CFG"));
  EXPECT_FALSE(dir.exists("RA/KELNO.CFG"));
}

TEST_F(SampleBbsWriter, LastCallersAreTodaysCallsBeforeNowWithAFewHidden) {
  const SampleOptions o = smallBoard();
  write(o);
  const std::string calls = file("RA/LASTCALL.BBS");
  ASSERT_EQ(o.callers * 118u, calls.size());
  const std::string sysop = user(file("RA/users.bbs"), 0).name;
  int hidden = 0;
  // Times are zero-padded "HH:MM", so comparing them as text orders them by time, and "00:00" is
  // the smallest possible start.
  std::string previous = "00:00";
  for (std::size_t i = 0; i < o.callers; ++i) {
    const CallView c = call(calls, i);
    SCOPED_TRACE(c.name);
    ASSERT_EQ(5u, c.time.size());
    EXPECT_EQ(':', c.time[2]);
    EXPECT_LE(previous, c.time) << "oldest call first";
    EXPECT_LT(c.time, "15:09") << "before the moment the board was made";
    EXPECT_FALSE(c.name.empty());
    previous = c.time;
    hidden += c.hidden;
  }
  EXPECT_GT(hidden, 0);

  // The file time counts from the epoch while options.now is local wall-clock time, so it is
  // converted to local time before comparing. tm_mon counts from 0: 2 is March.
  struct stat st {};
  ASSERT_EQ(0, stat(dir.file("RA/LASTCALL.BBS").c_str(), &st));
  struct tm local {};
#if defined(_WIN32)
  localtime_s(&local, &st.st_mtime);
#else
  localtime_r(&st.st_mtime, &local);
#endif
  EXPECT_EQ(2026, local.tm_year + 1900);
  EXPECT_EQ(2, local.tm_mon);
  EXPECT_EQ(14, local.tm_mday);
  EXPECT_EQ(15, local.tm_hour);
  EXPECT_EQ(9, local.tm_min);
}

TEST_F(SampleBbsWriter, FileAreasAndHeaderFilesMatch) {
  const SampleOptions o = smallBoard();
  write(o);
  const std::string areas = file("RA/FILES.RA");
  ASSERT_EQ(o.areas * 168u, areas.size());
  // The first area is never made unused, so it always has a name. The name field runs from offset
  // 4 to the end of the 168-byte record.
  EXPECT_EQ("General Uploads", text(areas, 4, 164));
  int unused = 0, excluded = 0, undownloaded = 0;
  for (uint32_t n = 1; n <= o.areas; ++n) {
    SCOPED_TRACE(n);
    const std::string name = text(areas, (n - 1) * 168 + 4, 164);
    const std::string header =
        "RA/FILES/hdr/" + std::string(n % 2 ? "FDB" : "fdb") + std::to_string(n) + (n % 2 ? ".HDR" : ".hdr");
    if (name.empty()) {
      ++unused;
      // An unused area keeps its record with an empty name but gets no header file.
      EXPECT_FALSE(dir.exists(header));
      continue;
    }
    const std::string files = file(header.c_str());
    ASSERT_EQ(o.filesPerArea * 194u, files.size());
    for (uint32_t f = 0; f < o.filesPerArea; ++f) {
      const std::string fileName = text(files, f * 194, 36);
      // Twelve characters is the DOS limit: eight for the name, the dot and three for the
      // extension.
      EXPECT_LE(fileName.size(), 12u) << fileName;
      EXPECT_NE(std::string::npos, fileName.find('.')) << fileName;
      // 0x2B combines the bits 0x01, 0x02, 0x08 and 0x20; any one of them keeps a file out of the
      // Files list.
      excluded += (static_cast<uint8_t>(files[f * 194 + 71]) & 0x2B) != 0;
      undownloaded += le16(files, f * 194 + 69) == 0;
    }
  }
  EXPECT_GT(unused, 0);
  EXPECT_GT(excluded, 0);
  EXPECT_GT(undownloaded, 0);
}

// The host name of an area's header file, odd numbers in upper case.
std::string headerPath(uint32_t number) {
  return "RA/FILES/hdr/" + std::string(number % 2 ? "FDB" : "fdb") + std::to_string(number) +
         (number % 2 ? ".HDR" : ".hdr");
}

TEST_F(SampleBbsWriter, AreaNumbersAreThePositionsByDefault) {
  const SampleOptions o = smallBoard();
  write(o);
  const std::string areas = file("RA/FILES.RA");
  ASSERT_EQ(o.areas * 168u, areas.size());
  for (uint32_t n = 1; n <= o.areas; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(n, le16(areas, (n - 1) * 168));
  }
}

TEST_F(SampleBbsWriter, RenumberedAreasHaveGapsAreOutOfOrderAndNameTheirHeaderFiles) {
  // Several seeds, because the gaps and the shuffle are random, and the generator steps in only
  // when the draws leave no gap or happen to end in order.
  for (uint64_t seed : {1u, 7u, 12345u}) {
    SCOPED_TRACE(seed);
    // A directory for each seed, so that header files left by the previous seed cannot upset the
    // checks that unused areas have none.
    test::TempDir board;
    SampleOptions o = smallBoard();
    o.seed = seed;
    o.renumber = true;
    std::string summary, error;
    ASSERT_TRUE(writeSampleBbs(board.path(), "", o, &summary, &error)) << error;
    const std::string areas = board.read("RA/FILES.RA").value_or("");
    ASSERT_EQ(o.areas * 168u, areas.size());

    std::vector<uint32_t> numbers;
    std::set<std::string> names;
    for (uint32_t i = 0; i < o.areas; ++i) {
      const uint32_t number = le16(areas, i * 168);
      const std::string name = text(areas, i * 168 + 4, 164);
      SCOPED_TRACE(number);
      EXPECT_GE(number, 1u);
      numbers.push_back(number);
      if (name.empty()) {
        EXPECT_FALSE(board.exists(headerPath(number)));
        continue;
      }
      names.insert(name);
      const auto header = board.read(headerPath(number));
      ASSERT_TRUE(header.has_value()) << "the header file is named after the number";
      EXPECT_EQ(o.filesPerArea * 194u, header->size());
    }
    std::vector<uint32_t> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end())) << "numbers are unique";
    // Nine unique numbers from 1 up without a gap end at 9, so a higher maximum proves one. With
    // up to two skipped before each area, the maximum is at most 27.
    EXPECT_GT(sorted.back(), o.areas) << "at least one gap";
    EXPECT_FALSE(std::is_sorted(numbers.begin(), numbers.end())) << "records out of order";

    // The areas themselves are those of the board without renumbering.
    SampleOptions plain = o;
    plain.renumber = false;
    // Sets, since the shuffle changes the order of the areas. Renumbering draws from a random
    // stream of its own, so it must not change the names.
    std::set<std::string> plainNames;
    for (const SampleArea& a : makeSampleBoard(plain).areas) {
      if (!a.name.empty()) plainNames.insert(a.name);
    }
    EXPECT_EQ(plainNames, names);

    // The same options give the same board.
    test::TempDir again;
    ASSERT_TRUE(writeSampleBbs(again.path(), "", o, &summary, &error)) << error;
    // Compared inside EXPECT_TRUE so that a failure does not print the binary contents; the same
    // is done for the seeds below.
    EXPECT_TRUE(areas == again.read("RA/FILES.RA").value_or(""));
  }
}

TEST_F(SampleBbsWriter, SameSeedGivesTheSameFilesAnotherSeedOthers) {
  const SampleOptions o = smallBoard();
  write(o);
  test::TempDir again;
  test::TempDir other;
  std::string summary, error;
  ASSERT_TRUE(writeSampleBbs(again.path(), "", o, &summary, &error)) << error;
  SampleOptions reseeded = o;
  reseeded.seed = 8;
  ASSERT_TRUE(writeSampleBbs(other.path(), "", reseeded, &summary, &error)) << error;
  for (const char* f : {"RA/CONFIG.RA", "RA/users.bbs", "RA/LASTCALL.BBS", "RA/FILES.RA", "RA/KELNO.CFG",
                        "RA/FILES/hdr/FDB1.HDR", "RA/FILES/hdr/fdb2.hdr"}) {
    SCOPED_TRACE(f);
    // The fallback "-" differs from the empty text that file() returns for a missing file, so a
    // file absent from both boards does not count as equal.
    EXPECT_TRUE(file(f) == again.read(f).value_or("-")) << "differs for the same seed";
  }
  EXPECT_FALSE(file("RA/users.bbs") == other.read("RA/users.bbs").value_or(""));
}

TEST_F(SampleBbsWriter, MoreThan65535UsersAreAllWritten) {
  SampleOptions o = smallBoard();
  // Two past 65536, so the last index, 65537, would wrap to 1 in 16 bits. Hence the comparison
  // with record 1 at the end.
  o.users = 65538;
  o.areas = 1;
  write(o);
  struct stat st {};
  ASSERT_EQ(0, stat(dir.file("RA/users.bbs").c_str(), &st));
  EXPECT_EQ(65538 * 1016, st.st_size);
  const std::string users = file("RA/users.bbs");
  const UserView last = user(users, 65537);
  EXPECT_FALSE(last.name.empty());
  EXPECT_GE(last.calls, 1u);
  EXPECT_NE(user(users, 1).name, last.name) << "no record numbers taken modulo 65536";
}

TEST_F(SampleBbsWriter, AppendedCallIsTheLatestAndCountsInTheCallersRecord) {
  SampleOptions o = smallBoard();
  write(o);
  const std::string usersBefore = file("RA/users.bbs");
  const std::string callsBefore = file("RA/LASTCALL.BBS");
  // The last record is the latest caller, whom the appended call must avoid when another user is
  // available.
  const std::string lastBefore = call(callsBefore, o.callers - 1).name;

  // Just after midnight on the next day: "00:04" is below every earlier time as text, so the new
  // call is the latest by its position in the file, and the caller's date must move on too.
  o.now = LocalDateTime{2026, 3, 15, 0, 4, 0};
  std::string summary, error;
  ASSERT_TRUE(appendSampleCall(dir.path(), o, &summary, &error)) << error;
  const std::string calls = file("RA/LASTCALL.BBS");
  ASSERT_EQ(callsBefore.size() + 118, calls.size());
  // Existing calls must stay byte for byte as they were, with the new record after them.
  EXPECT_EQ(callsBefore, calls.substr(0, callsBefore.size()));
  const CallView added = call(calls, o.callers);
  EXPECT_EQ("00:04", added.time);
  EXPECT_FALSE(added.hidden);
  EXPECT_NE(lastBefore, added.name);
  EXPECT_NE(user(usersBefore, 0).name, added.name) << "the sysop's own calls are not made up";

  const std::string users = file("RA/users.bbs");
  ASSERT_EQ(usersBefore.size(), users.size());
  int changed = 0;
  for (std::size_t i = 0; i < o.users; ++i) {
    if (usersBefore.compare(i * 1016, 1016, users, i * 1016, 1016) == 0) continue;
    ++changed;
    // The same record before and after the call: the count rises by exactly one and the date
    // becomes that of the call.
    const UserView was = user(usersBefore, i), is = user(users, i);
    EXPECT_EQ(added.name, is.name);
    EXPECT_EQ(was.calls + 1, is.calls);
    EXPECT_EQ("03-15-26", is.lastCall);
    EXPECT_EQ(0, is.flagsA & 1);
    EXPECT_EQ(0, is.flagsB & 8);
  }
  // Exactly one record may differ; without this count the loop would also pass if no record had
  // been updated.
  EXPECT_EQ(1, changed);

  struct stat st {};
  ASSERT_EQ(0, stat(dir.file("RA/LASTCALL.BBS").c_str(), &st));
  struct tm local {};
#if defined(_WIN32)
  localtime_s(&local, &st.st_mtime);
#else
  localtime_r(&st.st_mtime, &local);
#endif
  EXPECT_EQ(15, local.tm_mday);
  EXPECT_EQ(4, local.tm_min);
}

TEST_F(SampleBbsWriter, AppendWithoutABoardFails) {
  std::string summary, error;
  EXPECT_FALSE(appendSampleCall(dir.path(), smallBoard(), &summary, &error));
  // The message names the file in upper case, although the writer creates it as users.bbs.
  EXPECT_NE(std::string::npos, error.find("USERS.BBS")) << error;
}

}  // namespace
}  // namespace kelno::tools
