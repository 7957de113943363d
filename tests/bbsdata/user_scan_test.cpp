/*
 * Checks the way from a user record in USERS.BBS to the ranking tables. The first tests hand
 * single records to selectUser, isOlderUserFile and userDisplayName; the fixture tests then run
 * scanUserFile over whole files and compare the console text, the log and the table rows. The scan
 * refuses an older file, announces the count it takes from the file size, reads blocks of records
 * and offers each selected user to the tables. The fixture's tables and settings live on between
 * the cases of one test, so a loop that scans again has to reset what it changed.
 */
#include "bbsdata/user_scan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bbsdata/record_text.h"
#include "platform/record_reader.h"
#include "support/bbs_fixture.h"

namespace kelno {
namespace {

using test::abortCode;
using test::BbsFixture;
using test::FakePlatform;
using test::ReadFaults;
using test::tableRows;
using test::text;
using test::UserSpec;

// The record size shared by the 2.50 and 2.6x files. Fault positions and expected counts below are
// multiples of it.
constexpr std::size_t kUserSize = 1016;
// The users of one read.
constexpr int kUsersPerRead = static_cast<int>(kRecordBlockBytes / kUserSize);

// The record of `user`, in a buffer of exactly one record, so that a read
// past it is caught by the address sanitizer.
std::vector<uint8_t> recordOf(const UserSpec& user) {
  const std::string bytes = BbsFixture::userRecord(user);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Fields not set here keep the defaults of UserSpec, with which a user passes selectUser under
// plain settings, as the "plain user" case shows. A test then changes just the field it is about.
UserSpec named(std::string name, std::string handle = {}) {
  UserSpec u;
  u.name = std::move(name);
  u.handle = std::move(handle);
  return u;
}

UserSpec lastCalled(std::string date) {
  UserSpec u = named("Dee");
  u.lastCall = std::move(date);
  return u;
}

// A case brings its own day because some windows cross New Year or lie in 2000. The test turns it
// into a day number, and selectUser sees no other clock.
struct Today {
  int16_t year, month, day;
};

// One record, one group of settings and one day per case. Most cases differ from a selected user
// in a single point, so a failure names the rule that broke; the labels show up through
// SCOPED_TRACE.
TEST(SelectUser, AppliesTheFlagsTheSysopTheExcludedAndTheDaysWindowInOrder) {
  const Today dec22{2026, 12, 22};
  struct Case {
    const char* label;
    UserSpec user;
    Settings settings;
    Today today;
    bool selected;
  };
  Settings plain;
  Settings hidden;
  hidden.includeHidden = true;
  Settings sysop;
  sysop.sysopGiven = true;
  sysop.sysopName.assign("John Sysop");
  Settings sysopAlias = sysop;
  sysopAlias.useAlias = true;
  // Case is folded for the letters A to Z but not above 0x7F: \x8E followed by "KE" is this Sysop
  // and is left out, while \x84, the lower-case form of the same letter, makes another name and
  // stays in.
  Settings highSysop;
  highSysop.sysopGiven = true;
  highSysop.sysopName.assign(
      "\x8E"
      "ke");                  // CP437 upper-case A with diaeresis
  Settings excluded = sysop;  // two Exclude lines besides the Sysop, and one too long for a name
  // With handles shown, the excluded names are still compared with the real name. "Test Account"
  // is left out although its handle is Tester, and Ann stays in although her handle is Mail Robot.
  excluded.useAlias = true;
  for (const char* name : {"Mail Robot", "Test Account", "Co Sysop Who Has A Very Long Name Yes"}) {
    ExcludedName& e = excluded.excludedNames.emplace_back();
    // assign returns false when the text does not fit. The third name has 37 characters, and a
    // name marked tooLong matches nobody, not even the user who is called exactly its first 35
    // characters.
    e.tooLong = !e.name.assign(name);
  }
  Settings days30;
  days30.days = 30;
  Settings days1;
  days1.days = 1;

  // The first byte marks a deleted user by 0x01, the second a hidden one by 0x08. 0xFE and 0xF7
  // set the seven other bits of each, which must not keep a user out. Hidden users come back with
  // includeHidden, deleted ones do not.
  auto flagged = [](uint8_t a, uint8_t b) {
    UserSpec u = named("Flo");
    u.flagsA = a;
    u.flagsB = b;
    return u;
  };
  // The Days window includes its far end: from 12-22-26, 30 days back is 11-22-26 and counts,
  // 11-21-26 does not. A date after today counts as recent, and an empty date passes only while
  // Days is 0. The explicit length 13 in the NUL case keeps the two characters behind the NUL in
  // the string, so the record really holds them.
  const Case cases[] = {
      {"plain user", named("Ann"), plain, dec22, true},
      {"deleted", flagged(0x01, 0), plain, dec22, false},
      {"deleted, also with Hidden", flagged(0x01, 0), hidden, dec22, false},
      {"other bits of the first flags", flagged(0xFE, 0), plain, dec22, true},
      {"hidden without Hidden", flagged(0, 0x08), plain, dec22, false},
      {"hidden with Hidden", flagged(0, 0x08), hidden, dec22, true},
      {"other bits of the second flags", flagged(0, 0xF7), plain, dec22, true},
      {"the Sysop by name in other case", named("JOHN sysop"), sysop, dec22, false},
      {"the Sysop also when lists show handles", named("John Sysop", "Boss"), sysopAlias, dec22, false},
      {"a handle equal to the Sysop name", named("Jack", "John Sysop"), sysopAlias, dec22, true},
      {"the Sysop name without Sysop set", named("John Sysop"), plain, dec22, true},
      {"a NUL among the characters ends the name", named(std::string("John Sysop\0xy", 13)), sysop, dec22, false},
      {"a letter above 0x7F in other case",
       named("\x84"
             "ke"),
       highSysop, dec22, true},
      {"the same letter above 0x7F",
       named("\x8E"
             "KE"),
       highSysop, dec22, false},
      {"an excluded name in other case", named("MAIL robot"), excluded, dec22, false},
      {"the second excluded name", named("Test Account", "Tester"), excluded, dec22, false},
      {"the Sysop beside excluded names", named("John Sysop"), excluded, dec22, false},
      {"a handle equal to an excluded name", named("Ann", "Mail Robot"), excluded, dec22, true},
      {"a part of an excluded name", named("Mail Robo"), excluded, dec22, true},
      {"the first 35 characters of a name too long", named("Co Sysop Who Has A Very Long Name Y"), excluded, dec22,
       true},
      {"an excluded name without Exclude", named("Mail Robot"), sysop, dec22, true},
      {"excluded, with Hidden and Days on its side", named("Mail Robot"),
       [&] {
         // Works on a copy, so that the cases using excluded keep Hidden and Days off. Neither
         // setting brings back a user whose name is excluded.
         Settings s = excluded;
         s.includeHidden = true;
         s.days = 30;
         return s;
       }(),
       dec22, false},
      {"Days 0 with an empty date", lastCalled(""), plain, dec22, true},
      {"Days 30 with an empty date", lastCalled(""), days30, dec22, false},
      {"exactly 30 days ago", lastCalled("11-22-26"), days30, dec22, true},
      {"31 days ago", lastCalled("11-21-26"), days30, dec22, false},
      {"a date after today", lastCalled("12-23-26"), days30, dec22, true},
      {"a day ago, across New Year", lastCalled("12-31-25"), days1, {2026, 1, 1}, true},
      {"00 is 2000: a day old", lastCalled("01-01-00"), days1, {2000, 1, 2}, true},
      {"00 is 2000, not 2100", lastCalled("01-01-00"), days1, dec22, false},
      {"79 is 2079: after today", lastCalled("01-01-79"), days1, dec22, true},
      {"80 is 1980, not 2080", lastCalled("01-01-80"), days1, dec22, false},
      {"99 is 1999: a day old", lastCalled("12-31-99"), days1, {2000, 1, 1}, true},
      {"99 is 1999, not 2099", lastCalled("12-31-99"), days1, dec22, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<uint8_t> record = recordOf(c.user);
    // dayNumber takes month, day and year in that order, unlike the members of Today.
    const int32_t today = dayNumber(c.today.month, c.today.day, c.today.year);
    EXPECT_EQ(c.selected, selectUser(record.data(), c.settings, today));
  }
}

// A 2.6x record keeps the century beside the two-digit year; anything else
// there leaves the year to the window (80-99: 19xx, 00-79: 20xx).
TEST(SelectUser, TheCenturyOfA26xRecordDatesTheLastCall) {
  // The two possible years must give different answers for a case to prove anything. With 85 they
  // do: 2085 lies after today and is selected, 1985 is long out of the 30 days. With 26 it is the
  // other way round: 2026 is two days ago, 1926 is too old.
  struct Case {
    const char* label;
    const char* century;  // the text at 985; "": zeros, as 2.50 leaves them
    const char* lastCall;
    bool selected;  // with Days 30 on 12-22-2026
  } cases[] = {
      {"2.50, zeros: 26 is 2026", "", "12-20-26", true},
      {"2.50, zeros: 85 is 1985", "", "01-01-85", false},
      {"19 with 26: 1926, not 2026", "19", "12-20-26", false},
      {"20 with 26: 2026", "20", "12-20-26", true},
      {"20 with 85: 2085, after today, not 1985", "20", "01-01-85", true},
      {"19 with 85: 1985", "19", "01-01-85", false},
      {"19 with 99: 1999", "19", "12-31-99", false},
      {"20 with 79: 2079, as the window has it", "20", "01-01-79", true},
      {"length 2, other text: 26 by the window", "21", "12-20-26", true},
      {"length 2, other text: 85 by the window", "2x", "01-01-85", false},
      {"length 3 with 20 first: 85 by the window", "20x", "01-01-85", false},
      {"length 1, 2: 85 by the window", "2", "01-01-85", false},
  };
  Settings days30;
  days30.days = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UserSpec user = lastCalled(c.lastCall);
    user.century = c.century;
    const std::vector<uint8_t> record = recordOf(user);
    EXPECT_EQ(c.selected, selectUser(record.data(), days30, dayNumber(12, 22, 2026)));
  }
}

// Writes the bytes into the record directly, so that the digits stay in place while the length
// byte at 985 changes. In the table above a shorter text would change both.
TEST(SelectUser, ACenturyNeedsItsLengthByteOfTwo) {
  // "20" after a length byte other than 2 is no century: 85 is 1985.
  for (const uint8_t length : {0, 1, 3}) {
    SCOPED_TRACE(static_cast<int>(length));
    std::vector<uint8_t> record = recordOf(lastCalled("01-01-85"));
    record[985] = length;
    record[986] = '2';
    record[987] = '0';
    Settings days30;
    days30.days = 30;
    EXPECT_FALSE(selectUser(record.data(), days30, dayNumber(12, 22, 2026)));
    // The same digits behind a length of 2 now make the year 2085, which is after today. This
    // shows that the refusals before it came from the length byte and not from digits at a wrong
    // offset.
    record[985] = 2;
    EXPECT_TRUE(selectUser(record.data(), days30, dayNumber(12, 22, 2026)));
  }
}

TEST(OlderUserFile, TellsA1xFileBySizeAndTheSetupVersion) {
  // 80264 bytes, the smallest size above zero that both record lengths divide: 158 is 2 * 79 and
  // 1016 is 8 * 127, which gives 8 * 79 * 127.
  constexpr uint64_t kBoth = 158 * 508;  // 79 records of 1016 bytes
  static_assert(kBoth == 79 * 1016);
  struct Case {
    const char* label;
    uint64_t size;
    uint16_t version;
    bool older;
  } cases[] = {
      {"empty", 0, 0x0110, false},
      {"one 158-byte record", 158, 0x0250, true},
      {"three 158-byte records", 3 * 158, 0x0250, true},
      {"158-byte records, 1.x setup", 3 * 158, 0x0110, true},
      {"one 1016-byte record", 1016, 0x0110, false},
      {"1016-byte records, 2.50 setup", 3 * 1016, 0x0250, false},
      {"neither", 159, 0x0110, false},
      {"both, 1.x setup", kBoth, 0x0110, true},
      {"both, setup just below 2.0", kBoth, 0x01FF, true},
      {"both, setup without a version", kBoth, 0, true},
      {"both, 2.0 setup", kBoth, 0x0200, false},
      {"both, 2.50 setup", kBoth, 0x0250, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.older, isOlderUserFile(c.size, c.version));
  }
}

// Length bytes come from a file, so they may claim more than the field holds. Trusting them would
// run a name or a date into the fields behind it.
TEST(SelectUser, OversizedLengthBytesAreCutAtTheFieldCapacity) {
  UserSpec user = named("N");
  std::vector<uint8_t> record = recordOf(user);
  // A name of 255 characters claimed, 40 'n' stored: the name is its first 35.
  record[0] = 255;
  for (int i = 1; i <= 40; ++i) record[static_cast<std::size_t>(i)] = 'n';
  // A date of 200 characters claimed: only "11-22-26" is read, the flags after it are not.
  record[425] = 200;
  const std::string date = "11-22-26";
  for (std::size_t i = 0; i < date.size(); ++i) record[426 + i] = static_cast<uint8_t>(date[i]);
  Settings settings;
  settings.days = 30;
  // Two days in a row fix the date that was read: on 12-22 the call is 30 days old and still in,
  // on 12-23 it is 31 days old and out. A date misread by one day would fail one of the two.
  EXPECT_TRUE(selectUser(record.data(), settings, dayNumber(12, 22, 2026)));
  EXPECT_FALSE(selectUser(record.data(), settings, dayNumber(12, 23, 2026)));
  EXPECT_EQ(std::string(35, 'n'), userDisplayName(record.data(), settings));
}

// Alias by itself is not enough: a user without a handle is shown by name, so no list gets a
// nameless row for one.
TEST(SelectUser, DisplayNameIsTheHandleOnlyWithAliasAndAHandle) {
  Settings alias;
  alias.useAlias = true;
  struct Case {
    const char* label;
    UserSpec user;
    Settings settings;
    const char* shown;
  } cases[] = {
      {"alias with a handle", named("Ann Lee", "Zorro"), alias, "Zorro"},
      {"alias with an empty handle", named("Ann Lee"), alias, "Ann Lee"},
      {"no alias", named("Ann Lee", "Zorro"), Settings{}, "Ann Lee"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<uint8_t> record = recordOf(c.user);
    EXPECT_EQ(c.shown, userDisplayName(record.data(), c.settings));
  }
}

// Runs scanUserFile against a fake platform with the day fixed at 12-22-2026. platform is a
// reference into bbs and console is built from platform, so the members must stay declared in the
// order bbs, platform, console.
class UserScanTest : public ::testing::Test {
 protected:
  UserScanTest() : platform(bbs.platform), console(platform) {
    paths.userDir.assign("BBS\\");
    platform.setToday(2026, 12, 22);
  }

  // Leaves out the optional arguments for the Sysop, the short files and the extras; tests about
  // those call scanUserFile themselves. The tables are not emptied here, so a test that scans
  // again does it first.
  void scan() { scanUserFile(platform, console, settings, paths, tables); }
  RankTable& table(ListKind kind) { return tableOf(tables, kind); }

  // The progress text of a run off a terminal, one line per record with no pacing. Each ends in
  // \r, and the newline that closes the block is added by the caller.
  static std::string progress(int records) {
    std::string out;
    for (int i = 1; i <= records; ++i) out += text("\xFE KELNO reading record #%d\r", i);
    return out;
  }

  BbsFixture bbs;
  FakePlatform& platform;
  Console console;
  Settings settings;
  BbsPaths paths;
  ListTables tables{};
};

TEST_F(UserScanTest, PrintsOneProgressLinePerRecordAndFillsSlotsInFileOrder) {
  UserSpec ann = named("Ann");
  ann.kbDownloaded = 1;
  ann.kbUploaded = 10;
  ann.calls = 100;
  ann.messagesPosted = 1000;
  ann.filesDownloaded = 7;
  ann.filesUploaded = 0;  // still enters the UploadsF table
  UserSpec bob = named("Bob", "Zorro");
  bob.kbDownloaded = 2;
  bob.kbUploaded = 20;
  bob.calls = 200;
  bob.messagesPosted = 2000;
  bob.filesDownloaded = 8;
  bob.filesUploaded = 5;
  // Cy has no handle and so appears by name although Alias is on. The upload, poster and file
  // counts left at 0 still give Cy a row in those tables.
  UserSpec cy = named("Cy");
  cy.kbDownloaded = 3;
  cy.calls = 300;
  settings.useAlias = true;
  bbs.writeUsers({ann, bob, cy});

  scan();

  EXPECT_BYTES(
      "\n\xFE KELNO reading BBS\\USERS.BBS...\n\xFE KELNO detects 3 users...\n"
      "\xFE KELNO reading record #1\r\xFE KELNO reading record #2\r\xFE KELNO reading record #3\r\n",
      platform.console());
  // Three users and these eight empty rows make up the eleven slots that tableRows prints when no
  // count is given.
  const std::string empty8 = "=0\n=0\n=0\n=0\n=0\n=0\n=0\n=0\n";
  // Slots 0-2 in the order the users came, unsorted; slot 10 untouched.
  EXPECT_EQ("Ann=1\nZorro=2\nCy=3\n" + empty8, tableRows(table(ListKind::kDownloadsK)));
  EXPECT_EQ("Ann=10\nZorro=20\nCy=0\n" + empty8, tableRows(table(ListKind::kUploadsK)));
  EXPECT_EQ("Ann=100\nZorro=200\nCy=300\n" + empty8, tableRows(table(ListKind::kCalls)));
  EXPECT_EQ("Ann=1000\nZorro=2000\nCy=0\n" + empty8, tableRows(table(ListKind::kPosters)));
  EXPECT_EQ("Ann=7\nZorro=8\nCy=0\n" + empty8, tableRows(table(ListKind::kDownloadsF)));
  EXPECT_EQ("Ann=0\nZorro=5\nCy=0\n" + empty8, tableRows(table(ListKind::kUploadsF)));
  // These two lists take nothing from the user records, so their tables must come out as empty as
  // they went in.
  EXPECT_EQ(tableRows(RankTable{}), tableRows(table(ListKind::kLastTen)));
  EXPECT_EQ(tableRows(RankTable{}), tableRows(table(ListKind::kFiles)));
}

// Gives each table another order over the same thirteen users, so that a value taken from the
// wrong field shows up in the rows. Three users drop out of each table, and which three depends on
// the table.
TEST_F(UserScanTest, KeepsTheTopTenOfEachTableAcrossThirteenUsers) {
  std::vector<UserSpec> users;
  for (uint32_t i = 1; i <= 13; ++i) {
    char name[16];
    std::snprintf(name, sizeof(name), "User %02u", i);
    UserSpec u = named(name);
    u.kbDownloaded = i * 100;
    // Falls from 13 for the first user to 1 for the last, against the rise of kbDownloaded. Late
    // users must push out early ones in one table and fail to enter the other.
    u.kbUploaded = 14 - i;
    u.calls = 7;  // all equal: the names decide
    u.messagesPosted = static_cast<uint16_t>(i == 5 ? 65535 : i);
    // Two users above zero and eleven at zero: after 3 and 1, the eight places left go to the
    // zeros by name, which ends the list at User 10.
    u.filesDownloaded = i == 2 ? 3 : (i == 9 ? 1 : 0);
    u.filesUploaded = i == 1 ? 0xFFFFFFFFu : i * 2;
    users.push_back(u);
    if (i == 6) {
      // Both stand in the middle of the file with values above nearly every other, so letting
      // either through would change the top of several tables at once.
      UserSpec gone = named("Ghost");  // deleted, with the greatest values
      gone.flagsA = 0x01;
      gone.kbDownloaded = gone.kbUploaded = gone.calls = gone.filesDownloaded = gone.filesUploaded = 99999;
      gone.messagesPosted = 60000;
      users.push_back(gone);
      UserSpec shadow = gone;  // hidden
      shadow.name = "Shadow";
      shadow.flagsA = 0;
      shadow.flagsB = 0x08;
      users.push_back(shadow);
    }
  }
  bbs.writeUsers(users);

  scan();
  // The scan leaves the rows in slot order; the expected texts below are in rank order, by value
  // downwards and then by name.
  for (const ListInfo& list : kLists) sortRankTable(table(list.kind));

  EXPECT_EQ(
      "User 13=1300\nUser 12=1200\nUser 11=1100\nUser 10=1000\nUser 09=900\n"
      "User 08=800\nUser 07=700\nUser 06=600\nUser 05=500\nUser 04=400\n",
      tableRows(table(ListKind::kDownloadsK), 10));
  EXPECT_EQ(
      "User 01=13\nUser 02=12\nUser 03=11\nUser 04=10\nUser 05=9\n"
      "User 06=8\nUser 07=7\nUser 08=6\nUser 09=5\nUser 10=4\n",
      tableRows(table(ListKind::kUploadsK), 10));
  EXPECT_EQ(
      "User 01=7\nUser 02=7\nUser 03=7\nUser 04=7\nUser 05=7\n"
      "User 06=7\nUser 07=7\nUser 08=7\nUser 09=7\nUser 10=7\n",
      tableRows(table(ListKind::kCalls), 10));
  // 65535 is zero-extended, not a negative count.
  EXPECT_EQ(
      "User 05=65535\nUser 13=13\nUser 12=12\nUser 11=11\nUser 10=10\n"
      "User 09=9\nUser 08=8\nUser 07=7\nUser 06=6\nUser 04=4\n",
      tableRows(table(ListKind::kPosters), 10));
  EXPECT_EQ(
      "User 02=3\nUser 09=1\nUser 01=0\nUser 03=0\nUser 04=0\n"
      "User 05=0\nUser 06=0\nUser 07=0\nUser 08=0\nUser 10=0\n",
      tableRows(table(ListKind::kDownloadsF), 10));
  // 0xFFFFFFFF is copied unchanged: the value -1 ranks last.
  EXPECT_EQ(
      "User 13=26\nUser 12=24\nUser 11=22\nUser 10=20\nUser 09=18\n"
      "User 08=16\nUser 07=14\nUser 06=12\nUser 05=10\nUser 04=8\n",
      tableRows(table(ListKind::kUploadsF), 10));
  // Thirteen users, the deleted one and the hidden one. The count comes from the file size, before
  // a record has been looked at.
  EXPECT_NE(std::string::npos, platform.console().find("detects 15 users"));
}

// The value `user` has in the table of `kind`, one the user scan feeds.
int32_t valueIn(ListKind kind, const UserSpec& user) {
  // Mirrors the conversions the scan makes. The 32-bit fields are taken over bit for bit, so
  // 0xFFFFFFFF becomes -1, while the 16-bit messagesPosted widens without a sign and 65535 stays
  // 65535.
  switch (kind) {
    case ListKind::kDownloadsK:
      return static_cast<int32_t>(user.kbDownloaded);
    case ListKind::kDownloadsF:
      return static_cast<int32_t>(user.filesDownloaded);
    case ListKind::kUploadsK:
      return static_cast<int32_t>(user.kbUploaded);
    case ListKind::kUploadsF:
      return static_cast<int32_t>(user.filesUploaded);
    case ListKind::kCalls:
      return static_cast<int32_t>(user.calls);
    case ListKind::kPosters:
      return user.messagesPosted;
    // Not reached from the comparison below, which asks fedByUserScan first.
    default:
      return 0;
  }
}

// Computes every expected table a second way, by offering each user that takes part to each table
// without any shortcut, and compares the result with the scan's. A scan that skips a user by
// comparing values with the tables' bars must still leave the same rows.
TEST_F(UserScanTest, ManyBlocksLeaveTheTopTensThatOfferingEachUserInTurnLeaves) {
  // Many ties, so the names decide often. Users deleted, hidden, the Sysop
  // or too long gone are mixed in throughout, or make up the file's end.
  // Rising values put nearly every user into some table, so the bars move
  // after most users.
  struct Case {
    const char* label;
    int users;
    // Deleted users added behind the others, so these blocks feed no table.
    int deletedTail;
    bool alias;
    bool mixed;
    bool rising;
  } cases[] = {
      {"four blocks", 3 * kUsersPerRead + 13, 0, false, false, false},
      {"two blocks of deleted users at the end", 2 * kUsersPerRead + 30, 2 * kUsersPerRead + 5, false, false, false},
      {"by handle", 2 * kUsersPerRead + 42, kUsersPerRead / 3, true, false, false},
      {"users that take no part among them", 4 * kUsersPerRead + 84, 0, false, true, false},
      {"users that take no part among them, by handle", 3 * kUsersPerRead + 116, kUsersPerRead + 1, true, true, false},
      {"rising values", 2 * kUsersPerRead + 7, 0, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The case before may have set a Sysop and Days, which would leave out users that this case
    // expects.
    settings = Settings{};
    if (c.mixed) {
      settings.sysopGiven = true;
      settings.sysopName.assign("n7");
      settings.days = 30;  // today is 12-22-26
    }
    // A fixed start makes the same users in each run, so a failure can be repeated. The arithmetic
    // is on uint32_t, where overflow wraps and is well defined.
    uint32_t seed = 11;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    // The random part is 0 to 29, small enough for many ties. In the rising case the base grows by
    // 1 every 8 users: user 80 gets 10 to 39, user 800 gets 100 to 129.
    auto value = [&](int i) { return (c.rising ? static_cast<uint32_t>(i) / 8 : 0) + next() % 30; };
    std::vector<UserSpec> users;
    ListTables expected{};
    // One fill state per list, carried from offer to offer. It starts afresh together with
    // expected for each case, since the two describe the same table.
    RankFill fills[kListKindCount];
    for (int i = 0; i < c.users + c.deletedTail; ++i) {
      // When next() % 3 is 0 the handle is empty, so the cases by handle also meet users who fall
      // back to their name.
      UserSpec u = named(text("N%u", next() % 500), next() % 3 ? text("H%u", next() % 500) : "");
      // Every table ranks its own field; a user is passed over only when below all.
      u.calls = value(i);
      u.messagesPosted = static_cast<uint16_t>(value(i));
      u.kbDownloaded = value(i);
      u.kbUploaded = value(i);
      u.filesDownloaded = value(i);
      u.filesUploaded = value(i);
      if (i >= c.users) u.flagsA = 0x01;
      bool takesPart = u.flagsA == 0;
      if (c.mixed) {
        const uint32_t kind = next() % 10;
        if (kind == 0) u.flagsA = 0x01;          // deleted
        if (kind == 1) u.flagsB = 0x08;          // hidden
        if (kind == 2) u.name = "N7";            // the Sysop, by name
        if (kind == 3) u.lastCall = "11-01-26";  // 51 days ago
        if (kind == 4) u.lastCall = "11-22-26";  // 30 days ago: still in
        // The verdict is worked out here from kind and not asked of selectUser, so a mistake there
        // cannot hide by being on both sides. Kind 4 stays in, as 30 days is inside the window.
        takesPart = takesPart && kind != 0 && kind != 1 && kind != 2 && kind != 3;
      }
      // Goes into the file before the skip: the scan has to meet the users that take no part and
      // pass over them itself.
      users.push_back(u);
      if (!takesPart) continue;
      // The plain offer: every user that takes part, to every table.
      const std::string shown = c.alias && !u.handle.empty() ? u.handle : u.name;
      for (const ListInfo& list : kLists) {
        if (!fedByUserScan(list.source)) continue;
        offerRankEntry(tableOf(expected, list.kind), fills[listIndex(list.kind)], shown, valueIn(list.kind, u));
      }
    }
    bbs.writeUsers(users);
    tables = ListTables{};
    settings.useAlias = c.alias;
    platform.setToday(2026, 12, 22);
    scan();
    // Neither side is sorted, so the slots must agree in their order too, not just in the names
    // they hold. Lists that the scan does not feed are compared as well and must be empty on both
    // sides.
    for (const ListInfo& list : kLists) {
      SCOPED_TRACE(list.keyword);
      EXPECT_EQ(tableRows(tableOf(expected, list.kind), kShownRanks), tableRows(table(list.kind), kShownRanks));
    }
  }
}

// The count is the file size divided by 1016, rounded down: 2 * 1016 + 500 bytes are 2 users. With
// no whole record the scan still announces 0 users, prints the closing newline and leaves the
// tables empty.
TEST_F(UserScanTest, CountsOnlyWholeRecords) {
  struct Case {
    const char* label;
    int users;
    std::size_t extraBytes;
  } cases[] = {
      {"two records and 500 bytes", 2, 500},
      {"shorter than one record", 0, kUserSize - 1},
      {"an empty file", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string bytes;
    for (int i = 0; i < c.users; ++i) bytes += BbsFixture::userRecord(named(text("U%d", i)));
    // The partial record would be a selectable user if it were read.
    bytes += BbsFixture::userRecord(named("Tail")).substr(0, c.extraBytes);
    bbs.dir.write("BBS/USERS.BBS", bytes);
    platform.clearConsole();
    tables = ListTables{};

    scan();

    EXPECT_BYTES("\n\xFE KELNO reading BBS\\USERS.BBS..." + text("\n\xFE KELNO detects %d users...\n", c.users) +
                     progress(c.users) + "\n",
                 platform.console());
    std::string expected;
    for (int i = 0; i < c.users; ++i) expected += text("U%d=0\n", i);
    for (int i = c.users; i < kRankSlots; ++i) expected += "=0\n";
    EXPECT_EQ(expected, tableRows(table(ListKind::kCalls)));
  }
}

TEST_F(UserScanTest, ReadsManyRecordsPerRead) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += BbsFixture::userRecord(named(text("U%d", i)));
  bbs.dir.write("BBS/USERS.BBS", bytes);
  platform.faultReads("USERS.BBS");  // no fault: only the reads are counted
  scan();
  // Three hundred records in at most three reads, where a read per record would need 300.
  EXPECT_LE(platform.readFaults().reads, 3);
  EXPECT_NE(std::string::npos, platform.console().find("#300\r\n"));
}

// On a terminal the progress line is rewritten by time, not once per record, so that a long file
// does not spend its time on output. Off a terminal the other tests expect a line for each record.
TEST_F(UserScanTest, OnATerminalTheProgressLineIsPacedAndEndsWithTheLastRecord) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) {
    UserSpec u = named(text("U%d", i));
    u.calls = static_cast<uint32_t>(i);
    bytes += BbsFixture::userRecord(u);
  }
  bbs.dir.write("BBS/USERS.BBS", bytes);
  platform.setTerminal(true);
  platform.setClockStep(1);  // a millisecond per record
  scan();
  std::string expected = "\n\xFE KELNO reading BBS\\USERS.BBS...\n\xFE KELNO detects 300 users...\n";
  // With one millisecond per record the lines come 50 records apart: 1, 51, 101 and so on. 300
  // would not be due until 301, but the last record is always shown.
  for (const int i : {1, 51, 101, 151, 201, 251, 300}) expected += text("\xFE KELNO reading record #%d\r", i);
  EXPECT_BYTES(expected + "\n", platform.console());
  EXPECT_EQ("U299=299\n", tableRows(table(ListKind::kCalls), 1));  // every record is still scanned

  // A read fault shows the count of the record it hit, as it does off a terminal.
  FakePlatform faulty(bbs.dir.path());
  Console out(faulty);
  faulty.setTerminal(true);
  faulty.faultReads("USERS.BBS", ReadFaults::readsFailAfter(kUsersPerRead * kUserSize));  // the second block
  EXPECT_EQ(ExitCode::kBbsFileFault, abortCode([&] { scanUserFile(faulty, out, settings, paths, tables); }));
  // This platform's clock is given no step, so no line falls due between record 1 and the fault.
  // The next one is the first record of the second block, the one the failed read was to bring.
  EXPECT_BYTES(
      // clang-format off
      "\n\xFE KELNO reading BBS\\USERS.BBS...\n\xFE KELNO detects 300 users...\n"
      "\xFE KELNO reading record #1\r" + text("\xFE KELNO reading record #%d\r", kUsersPerRead + 1) +
          "\n\nKELNO abort - read error on BBS\\USERS.BBS\n\n\a",
      faulty.console());
  // clang-format on
}

TEST_F(UserScanTest, AFileThatShrankEndsTheScanWithoutAMessage) {
  bbs.writeUsers({named("Ann"), named("Bob")});
  platform.faultReads("USERS.BBS", ReadFaults::sizeGrownBy(kUserSize));  // the status still counts a third record
  scan();
  // The progress still counts to the 3 that the file status promised, yet the third slot stays
  // empty: a record that did not arrive is not offered to a table.
  EXPECT_BYTES("\n\xFE KELNO reading BBS\\USERS.BBS...\n\xFE KELNO detects 3 users...\n" + progress(3) + "\n",
               platform.console());
  EXPECT_EQ("Ann", table(ListKind::kCalls)[0].nameView());
  EXPECT_EQ("Bob", table(ListKind::kCalls)[1].nameView());
  EXPECT_EQ("", table(ListKind::kCalls)[2].nameView());
}

// A file the BBS shortens during the scan, or that ends in a part of a
// record, is said in a quiet run's log (and kept for the check) with the
// count of records read; the console of a run on the screen is as before.
TEST_F(UserScanTest, AShortFileIsToldToTheLogWithTheRecordsRead) {
  const std::string two = BbsFixture::userRecord(named("Ann")) + BbsFixture::userRecord(named("Bob"));
  struct Case {
    const char* label;
    std::string bytes;
    // Growing the reported size stands for a file that got shorter after its size was taken. With
    // kUserSize + 10 the status promises 3 records and 10 bytes, and the shrinking is reported
    // rather than the part of a record.
    ReadFaults faults;
    std::string logged;  // the log's line; empty: none
  } cases[] = {
      {"whole records", two, ReadFaults{}, ""},
      {"a part of a record at the end", two + std::string(100, 'x'), ReadFaults{},
       "kelno: warning: BBS\\USERS.BBS ends in a part of a record: 2 records read\n"},
      {"shrank by a record while it was read", two, ReadFaults::sizeGrownBy(kUserSize),
       "kelno: warning: BBS\\USERS.BBS shrank while it was read: 2 records read\n"},
      {"shrank into a part of a record", two, ReadFaults::sizeGrownBy(kUserSize + 10),
       "kelno: warning: BBS\\USERS.BBS shrank while it was read: 2 records read\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bbs.dir.write("BBS/USERS.BBS", c.bytes);
    for (const bool logging : {false, true}) {
      // Set again for each pass, so that both the plain and the logging run start with the fault
      // unused.
      platform.faultReads("USERS.BBS", c.faults);
      platform.clearConsole();
      tables = ListTables{};
      Console out(platform, false, logging);
      std::vector<ShortFile> found;
      // Logged at once when no list is kept; kept for the run's warnings when one is.
      scanUserFile(platform, out, settings, paths, tables, nullptr, logging ? nullptr : &found);
      EXPECT_BYTES(logging ? c.logged : "", platform.errors());
      // One entry is expected just when a list was passed and the case has a line to log. ASSERT
      // stops here because found[0] is read next.
      ASSERT_EQ(logging || c.logged.empty() ? 0u : 1u, found.size());
      if (!found.empty()) {
        EXPECT_EQ(2u, found[0].records);
      }
      EXPECT_EQ("Ann", table(ListKind::kCalls)[0].nameView());
      EXPECT_EQ("Bob", table(ListKind::kCalls)[1].nameView());
    }
  }
}

// Each revision of USERS.BBS through the scan: the 1016-byte records of 2.50
// and 2.6x are read (the century dating a last call for Days), a file of 1.x
// is refused before a record is read.
TEST_F(UserScanTest, ReadsEachRevisionOfTheUserFileOrRefusesIt) {
  // A whole file with a single user. The 5 calls are above zero, but whether the user is listed
  // hangs on the last call alone.
  auto dated = [](const char* century, const char* lastCall) {
    UserSpec u = named("Dee");
    u.calls = 5;
    u.century = century;
    u.lastCall = lastCall;
    return BbsFixture::usersFile({u});
  };
  std::vector<UserSpec> many(79);
  for (std::size_t i = 0; i < many.size(); ++i) {
    many[i].name = text("User %zu", i);
    many[i].calls = static_cast<uint32_t>(i + 1);
  }
  // The same bytes serve two cases, refused under a 1.x setup and read as 79 users under 2.50, so
  // the setup version is the one thing that differs.
  const std::string both = BbsFixture::usersFile(many);  // 79 * 1016 bytes: 508 * 158 as well
  // Compared with the whole console text, which also proves that neither the reading line nor a
  // progress line came before the refusal. The cases keep pointers into this string, so it has to
  // outlive them.
  const std::string refused = "\n\a\xFE KELNO abort - BBS\\USERS.BBS is of an older BBS version";
  struct Case {
    const char* label;
    std::string file;
    uint16_t version;
    const char* console;  // the refusal, or empty: read
    int listed;           // the Calls list's entries when read
  } cases[] = {
      {"2.50, zeros at 985", dated("", "12-20-26"), 0x0250, "", 1},
      {"2.6x, 19 with 26: 1926", dated("19", "12-20-26"), 0x0250, "", 0},
      {"2.6x, 20 with 85: 2085", dated("20", "01-01-85"), 0x0250, "", 1},
      {"length 2, other text", dated("21", "12-20-26"), 0x0250, "", 1},
      {"1.x by size", std::string(3 * 158, 'x'), 0x0250, refused.c_str(), 0},
      {"1.x by size and setup", std::string(3 * 158, 'x'), 0x0110, refused.c_str(), 0},
      {"both sizes, 1.x setup", both, 0x0110, refused.c_str(), 0},
      {"both sizes, 2.50 setup", both, 0x0250, "", 10},
      {"1016-byte records, 1.x setup", dated("", "12-20-26"), 0x0110, "", 1},
      {"empty, 1.x setup", "", 0x0110, "", 0},
  };
  settings.days = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bbs.dir.write("BBS/USERS.BBS", c.file);
    paths.setupVersion = c.version;
    tables = ListTables{};
    platform.clearConsole();
    const std::optional<ExitCode> code = abortCode([&] { scan(); });
    // An empty expected text means the file must be read: no abort, and the count is size / 1016,
    // so 80264 bytes give 79 users. The empty file passes here with 0 users even under a 1.x
    // setup.
    if (*c.console) {
      EXPECT_EQ(ExitCode::kBbsFileFault, code);
      EXPECT_BYTES(c.console, platform.console());
    } else {
      EXPECT_FALSE(code);
      EXPECT_NE(std::string::npos, platform.console().find(text("detects %zu users", c.file.size() / kUserSize)));
    }
    int listed = 0;
    // Looks at the ten ranks and not at slot 10, so 79 users give 10. A slot is taken when it has
    // a name; the value would not tell, as it can be 0 for a real user.
    for (int slot = 0; slot < 10; ++slot)
      listed += !table(ListKind::kCalls)[static_cast<std::size_t>(slot)].nameView().empty();
    EXPECT_EQ(c.listed, listed);
  }
}

// What the scan saw of the Sysop's name, and the same from findSysop for a
// check whose run did not get to the scan: every record counts, a deleted
// user and one who ranks nowhere included.
TEST_F(UserScanTest, TheScanAndFindSysopSeeTheSysopAlike) {
  UserSpec deleted = named("Sam Sysop");
  deleted.flagsA = 0x01;
  struct Case {
    const char* label;
    std::vector<UserSpec> users;
    std::string sysop;
    // name is a match with the setting as it stands, ignoring case; trimmedName is one after
    // blanks at the setting's end are dropped. For "Sam Sysop " and the user "Sam Sysop" the first
    // is false and the second true, so a check can tell a stray blank from a wrong name.
    bool name;
    bool trimmedName;
  } cases[] = {
      {"the first user", {named("sam sysop"), named("Ann")}, "Sam Sysop", true, true},
      {"a deleted user", {named("Ann"), deleted}, "Sam Sysop", true, true},
      {"no such user", {named("Ann"), named("Sam Sysopp")}, "Sam Sysop", false, false},
      {"only without the blank at the end", {named("Sam Sysop")}, "Sam Sysop ", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    settings.sysopGiven = true;
    settings.sysopName.assign(c.sysop);
    bbs.writeUsers(c.users);
    tables = ListTables{};
    SysopSeen scanned;
    scanUserFile(platform, console, settings, paths, tables, &scanned);
    EXPECT_EQ(c.name, scanned.name);
    EXPECT_EQ(c.trimmedName, scanned.trimmedName);
    const std::optional<SysopSeen> found = findSysop(platform, settings, paths);
    ASSERT_TRUE(found);
    EXPECT_EQ(c.name, found->name);
    EXPECT_EQ(c.trimmedName, found->trimmedName);
  }
}

TEST_F(UserScanTest, TheSysopIsNotLookedForInA1xFile) {
  settings.sysopGiven = true;
  settings.sysopName.assign("x");
  bbs.dir.write("BBS/USERS.BBS", std::string(158, 'x'));
  // No value at all is different from a SysopSeen with both members false: the first says that the
  // file could not be searched, the second that it was and the name is not there.
  EXPECT_FALSE(findSysop(platform, settings, paths));
  settings.sysopName.assign("Ann");
  bbs.writeUsers({named("Ann")});
  const std::optional<SysopSeen> seen = findSysop(platform, settings, paths);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(seen->name);
}

TEST_F(UserScanTest, FaultsAbortWithCodeFive) {
  // Where the fault strikes shows in the console text. A missing file or a failing status aborts
  // before the reading line, while a failing read comes after the count and the first progress
  // line. The code is the same for all three.
  struct Case {
    const char* label;
    bool writeFile;
    ReadFaults faults;
    std::string console;
  } cases[] = {
      {"missing file", false, {}, "\n\a\xFE KELNO abort - cannot open BBS\\USERS.BBS"},
      {"status fails", true, ReadFaults::statusFails(), "\n\a\xFE KELNO abort - error on BBS\\USERS.BBS"},
      {"a read fails", true, ReadFaults::readsFailAfter(0),
       "\n\xFE KELNO reading BBS\\USERS.BBS...\n\xFE KELNO detects 2 users...\n"
       "\xFE KELNO reading record #1\r\n\nKELNO abort - read error on BBS\\USERS.BBS\n\n\a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fixture per case, so that the missing file is really missing and no fault or text is left
    // from the case before. The tables are those of the test and must still be empty after each
    // abort.
    BbsFixture fresh;
    Console out(fresh.platform);
    fresh.platform.faultReads("USERS.BBS", c.faults);
    if (c.writeFile) fresh.writeUsers({named("Ann"), named("Bob")});
    EXPECT_EQ(ExitCode::kBbsFileFault, abortCode([&] { scanUserFile(fresh.platform, out, settings, paths, tables); }));
    EXPECT_BYTES(c.console, fresh.platform.console());
    EXPECT_EQ(tableRows(RankTable{}), tableRows(table(ListKind::kCalls)));
  }
}

// FirstDate as the NewUsers table ranks it: later is greater, the year by
// the two-digit window; no date that is not a valid one.
TEST(FirstCall, OrdinalsOfTheFirstCallDate) {
  struct Case {
    std::string date;
    // Year, month and day as one number, 2026 * 10000 + 12 * 100 + 1 = 20261201, so a plain
    // comparison puts later dates higher. 0 stands for no valid date and is below every real one.
    // The digits must be in their places, but the separators are not checked: "12/01/26" is
    // accepted and "1-1-26" is not.
    int32_t ordinal;
  } cases[] = {
      {"12-01-26", 20261201},
      {"01-01-00", 20000101},
      {"12-31-79", 20791231},
      {"01-01-80", 19800101},
      {"12-31-99", 19991231},
      {"02-29-24", 20240229},
      {"02-29-00", 20000229},
      {"02-29-25", 0},
      {"04-31-26", 0},
      {"13-01-26", 0},
      {"00-10-26", 0},
      {"12-00-26", 0},
      {"1-1-26", 0},
      {"", 0},
      {"ab-cd-ef", 0},
      {"12/01/26", 20261201},
      {"12-01-2026", 20201201},  // the field holds 8: "12-01-20"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    UserSpec user = named("Ann");
    user.firstCall = c.date;
    EXPECT_EQ(c.ordinal, firstCallOrdinal(recordOf(user).data()));
  }
  // A length byte past the field is cut at its 8 characters.
  UserSpec user = named("Ann");
  user.firstCall = "12-01-26";
  std::vector<uint8_t> record = recordOf(user);
  // 887 is the length byte of the first call date; the eight characters behind it are untouched.
  record[887] = 200;
  EXPECT_EQ(20261201, firstCallOrdinal(record.data()));
}

// The NewUsers table takes the selection of the six lists, and the users
// count every record that is not deleted.
TEST_F(UserScanTest, NewUsersAndTheUserCountBesideTheSixTables) {
  std::vector<UserSpec> users;
  // Appends in call order, which is the file order. Flags and handle default to a plain user, so
  // the calls below spell out just what makes a user special.
  const auto add = [&](const char* name, const char* first, uint8_t flagsA = 0, uint8_t flagsB = 0,
                       const char* handle = "") {
    UserSpec u = named(name, handle);
    u.firstCall = first;
    u.flagsA = flagsA;
    u.flagsB = flagsB;
    users.push_back(u);
  };
  add("Old", "01-05-80");
  add("Zed", "12-01-26");
  add("amy", "12-01-26");
  add("Hid", "12-20-26", 0, 0x08);
  add("Del", "12-21-26", 0x01);
  add("Sys", "12-22-26");
  add("Bad", "02-30-26");
  add("Han", "06-01-05", 0, 0, "Hank");
  // U00 to U11 with first calls from 03-01-99 to 03-12-99, more than the places left, so the
  // oldest of them have to fall out.
  for (int i = 0; i < 12; ++i) add(text("U%02d", i).c_str(), text("03-%02d-99", i + 1).c_str());
  bbs.dir.write("BBS/USERS.BBS", BbsFixture::usersFile(users));
  settings.sysopGiven = true;
  settings.sysopName.assign("sys");
  settings.useAlias = true;
  UserScanExtras extras;
  extras.countUsers = true;
  RankTable newUsers{};
  // The scan fills the caller's table through this pointer, so newUsers has to live until the scan
  // is done.
  extras.newUsers = &newUsers;
  scanUserFile(platform, console, settings, paths, tables, nullptr, nullptr, &extras);
  sortRankTable(newUsers);
  // Eight named users and twelve numbered ones make 20 records, less the deleted one. The hidden
  // user, the Sysop and the one with the impossible date are counted here although the table
  // leaves them out.
  EXPECT_EQ(19u, extras.users);
  // amy stands before Zed on the same day because names are ranked without regard to case; by
  // bytes, Z would come first. Han appears under the handle. Three rows and the seven latest of
  // 1999 fill the ten, which leaves Old from 1980 out.
  EXPECT_EQ(
      "amy=20261201\nZed=20261201\nHank=20050601\nU11=19990312\nU10=19990311\nU09=19990310\nU08=19990309\n"
      "U07=19990308\nU06=19990307\nU05=19990306\n",
      tableRows(newUsers, 10));
}

}  // namespace
}  // namespace kelno
