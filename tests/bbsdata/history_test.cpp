/*
 * Checks how the table of last callers is carried from run to run: loaded from kelno.dat, given
 * the calls of LASTCALL.BBS and saved again. Some tests call loadHistory, mergeLastCallers and
 * saveHistory one by one; others go through takeLastCalls, which loads and merges, and then
 * updateHistory, which reports and writes. The order matters, because whether the load found a
 * file decides if the merge is a first run over the whole file or a later one that starts after
 * the newest call already held. Tables are mostly compared as text, one "name=stamp" line per
 * slot, so that order, ties and unused slots are checked together.
 */
#include "bbsdata/history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/forwarding_platform.h"
#include "support/bbs_fixture.h"

namespace kelno {
namespace {

using test::BbsFixture;
using test::CallerSpec;
using test::ReadFaults;
using test::text;

// The size of one record of LASTCALL.BBS. The tests use it to cut a file one byte short of a
// record, which then holds no call, and to make reads fail right after the first record.
constexpr std::size_t kCallSize = 118;

// Every call of the fixtures is on 14 March 2026 under GMT0: 00:00 is
// 1773446400 seconds after 1970.
constexpr int32_t kMidnight = 1773446400;
// Hours may go past 23 to reach the next day: at(24, 10) is 00:10 on 15 March. The result is a UTC
// stamp, so it equals the time in a record only under GMT0.
constexpr int32_t at(int hours, int minutes) { return kMidnight + hours * 3600 + minutes * 60; }
// A record holds a time of day but no date, so the merge takes the day from the file's date. At
// 23:59 the file is no older than any call of that day.
const LocalDateTime kFileDate{2026, 3, 14, 23, 59, 0};

// The time comes before the handle here, unlike in CallerSpec, because nearly every case needs a
// time and few need a handle. Swapping the two would still compile, since both are strings.
CallerSpec caller(std::string name, std::string time, std::string handle = {}, uint8_t flags = 0) {
  return CallerSpec{std::move(name), std::move(handle), std::move(time), flags};
}
// Sets flag value 1, which the merge reads as hidden: such a call is left out unless the settings
// include hidden callers.
CallerSpec hiddenCaller(std::string name, std::string time) { return caller(std::move(name), std::move(time), {}, 1); }

constexpr auto callsFile = &BbsFixture::callersFile;

using Listing = std::vector<std::pair<std::string, int32_t>>;

// By default all eleven slots are compared, including slot 10, which is kept but not shown. A
// wrong entry there would matter later, as it can move up or be taken for a call already held.
std::string rows(const RankTable& table, int count = kRankSlots) { return test::tableRows(table, count); }

// The same form from a listing, with "Nobody" rows added up to eleven.
std::string rows(const Listing& entries, bool fillWithNobody = false) {
  std::string out;
  for (const auto& [name, value] : entries) {
    // Long enough for any slot: a name of 35 characters, '=', a number of up to 11 characters with
    // its sign, and the newline come to 48.
    char line[80];
    std::snprintf(line, sizeof(line), "%s=%d\n", name.c_str(), value);
    out += line;
  }
  if (fillWithNobody) {
    // Starts at the first slot that the listing leaves free, so two entries are followed by nine
    // "Nobody=0" lines. A listing of eleven gets none.
    for (std::size_t i = entries.size(); i < kRankSlots; ++i) out += "Nobody=0\n";
  }
  return out;
}

// Copies the listing in its given order without sorting it, so a caller must pass it latest first
// to get a table like a saved one. Slots past the listing stay empty, with value 0, and are not
// named "Nobody".
RankTable tableFrom(const Listing& entries) {
  RankTable table{};
  for (std::size_t i = 0; i < entries.size() && i < table.size(); ++i) {
    table[i].setName(entries[i].first);
    table[i].value = entries[i].second;
  }
  return table;
}

// The table a first run starts from: eleven entries named "Nobody" with value 0. loadHistory
// leaves the same when there is no kelno.dat, so tests that skip the load can use this in its
// place.
RankTable nobodyTable() {
  RankTable table{};
  for (RankEntry& e : table) e.setName("Nobody");
  return table;
}

// A history as a previous run left it: sorted, latest first, slot 10 included.
const Listing kHistory = {
    {"Alice", at(9, 0)}, {"Bob", at(8, 0)}, {"Carl", at(7, 0)}, {"Dora", at(6, 0)},
    {"Emil", at(5, 0)},  {"Fay", at(4, 0)}, {"Gus", at(3, 0)},  {"Hal", at(2, 0)},
    {"Ida", at(1, 0)},   {"Jo", at(0, 30)}, {"Kim", at(0, 10)},
};

// The history with newer `entries` added, latest first: they replace the
// entries that ranked last.
Listing historyWithNewest(Listing entries) {
  // The result has eleven rows again: one new entry keeps the first ten of kHistory and drops Kim,
  // two drop Jo as well. The entries must be newer than Alice's 09:00 and no more than eleven, or
  // the count taken from kHistory would be wrong.
  Listing out = std::move(entries);
  out.insert(out.end(), kHistory.begin(), kHistory.begin() + static_cast<std::ptrdiff_t>(kRankSlots - out.size()));
  return out;
}

constexpr std::string_view kLastCallPath = "BBS\\LASTCALL.BBS";

// Gives each test its own directory, platform and default settings. The zone is GMT0, so a call at
// 09:30 on the fixture's day has exactly the stamp at(9, 30); tests about zones bring their own
// rule.
class HistoryTest : public ::testing::Test {
 protected:
  BbsFixture bbs;
  Settings settings;
  const TimeZoneRule gmt = parseTimeZone(std::string("GMT0"));
};

TEST_F(HistoryTest, MergeTakesEveryCallOnTheFirstRunAndTheNewOnesLater) {
  // Each variant changes one rule on a copy, so the cases can mix them freely. The excluded one
  // builds on the Sysop's and also lists handles, which shows that exclusion looks at the caller's
  // name even when the handle is what the table shows.
  Settings sysop = settings;
  sysop.sysopGiven = true;
  sysop.sysopName.assign("Sysop Sam");
  Settings hidden = settings;
  hidden.includeHidden = true;
  Settings alias = settings;
  alias.useAlias = true;
  Settings excluded = sysop;
  excluded.useAlias = true;
  for (const char* name : {"Mail Robot", "Test Account"}) excluded.excludedNames.emplace_back().name.assign(name);

  // Not a whole number of records: the whole ones from the start are calls.
  const std::string misaligned = callsFile({caller("Zed", "09:30")}) + std::string(50, 'j');
  // Starts from a valid record and spoils only the length bytes of the name and the time. The
  // record must still count as one call, with the name cut to the 35 bytes of its field and the
  // time still read as 09:30.
  std::string oversized = BbsFixture::callerRecord(caller("", "09:30"));
  oversized[1] = static_cast<char>(255);  // name: 255 claimed, cut at 35
  for (std::size_t i = 2; i < 37; ++i) oversized[i] = 'z';
  oversized[111] = static_cast<char>(200);  // time: 200 claimed, "09:30" read

  struct Case {
    const char* label;
    bool firstRun;
    Settings settings;
    std::optional<std::string> lastCall;  // none: no LASTCALL.BBS
    std::string expected;
  };
  // On a first run each call that the settings admit is offered, whatever the order of times. On a
  // later run the starting point is the last record the table already holds: in the file 07:30,
  // 08:00 (Bob, held), 09:10, 09:30, the two calls after Bob are taken, and 07:30 is not, although
  // it is missing from the table.
  const Case cases[] = {
      {"first run: three calls, latest first, all on the file's date", true, settings,
       callsFile({caller("Alice", "00:10"), caller("Bob", "23:50"), caller("Carol", "12:00")}),
       rows({{"Bob", at(23, 50)}, {"Carol", at(12, 0)}, {"Alice", at(0, 10)}}, true)},
      {"first run: hidden callers and the Sysop are left out", true, sysop,
       callsFile({caller("Ann", "10:00"), hiddenCaller("Hid", "11:00"), caller("SYSOP sam", "12:00"),
                  caller("Bea", "09:00")}),
       rows({{"Ann", at(10, 0)}, {"Bea", at(9, 0)}}, true)},
      {"first run: excluded callers by name in any case, not by handle", true, excluded,
       callsFile({caller("MAIL ROBOT", "03:00", "Bot"), caller("Ann", "10:00", "Test Account"),
                  caller("test account", "11:00"), caller("Sysop Sam", "12:00")}),
       rows({{"Test Account", at(10, 0)}}, true)},
      {"first run with Hidden: hidden callers count", true, hidden,
       callsFile({caller("Ann", "10:00"), hiddenCaller("Hid", "11:00")}),
       rows({{"Hid", at(11, 0)}, {"Ann", at(10, 0)}}, true)},
      {"first run with Alias: the handle, or the name when it has none", true, alias,
       callsFile({caller("Ann", "10:00", "Ace"), caller("Bea", "09:00")}),
       rows({{"Ace", at(10, 0)}, {"Bea", at(9, 0)}}, true)},
      {"first run: a trailing partial record is not a call", true, settings,
       callsFile({caller("Ann", "10:00")}) + BbsFixture::callerRecord(caller("Zed", "11:00")).substr(0, 117),
       rows({{"Ann", at(10, 0)}}, true)},
      {"first run: an empty file", true, settings, std::string(), rows({}, true)},
      {"first run: no LASTCALL.BBS", true, settings, std::nullopt, rows({}, true)},
      {"later run: every call after the newest one held", false, settings,
       callsFile({caller("Ann", "07:30"), caller("BOB", "08:00"), caller("Yan", "09:10"), caller("Zed", "09:30")}),
       rows(historyWithNewest({{"Zed", at(9, 30)}, {"Yan", at(9, 10)}}))},
      {"later run: the call on top again, by name in other case; the one before it not again", false, settings,
       callsFile({caller("Zed", "08:30"), caller("ALICE", "09:00")}), rows(kHistory)},
      {"later run past a midnight: only the last record, on top already", false, settings,
       callsFile({caller("Zed", "09:30"), caller("ALICE", "09:00")}), rows(kHistory)},
      {"later run past a midnight: only the last record, new", false, settings,
       callsFile({caller("Yan", "23:10"), caller("Alice", "09:00"), caller("Zed", "09:30")}),
       rows(historyWithNewest({{"Zed", at(9, 30)}}))},
      {"later run: the call on top again, by handle with Alias now off", false, settings,
       callsFile({caller("Alice Smith", "09:00", "alice")}), rows(kHistory)},
      {"later run: the same caller at another minute stands twice", false, settings,
       callsFile({caller("Alice", "09:05")}), rows(historyWithNewest({{"Alice", at(9, 5)}}))},
      {"later run: another caller in the same minute as the top", false, settings, callsFile({caller("Zoe", "09:00")}),
       rows({{"Alice", at(9, 0)},
             {"Zoe", at(9, 0)},
             {"Bob", at(8, 0)},
             {"Carl", at(7, 0)},
             {"Dora", at(6, 0)},
             {"Emil", at(5, 0)},
             {"Fay", at(4, 0)},
             {"Gus", at(3, 0)},
             {"Hal", at(2, 0)},
             {"Ida", at(1, 0)},
             {"Jo", at(0, 30)}})},
      {"later run: the call already below the top", false, settings, callsFile({caller("BOB", "08:00")}),
       rows(kHistory)},
      {"later run: the call already below the top, by handle", false, settings,
       callsFile({caller("Fay Smith", "04:00", "fay")}), rows(kHistory)},
      {"later run: the call already in slot 10, not shown", false, settings, callsFile({caller("Kim", "00:10")}),
       rows(kHistory)},
      {"later run: a name below the top at another minute", false, settings, callsFile({caller("Jo", "09:30")}),
       rows(historyWithNewest({{"Jo", at(9, 30)}}))},
      {"later run: the Sysop", false, sysop, callsFile({caller("Sysop Sam", "09:30")}), rows(kHistory)},
      {"later run: an excluded caller", false, excluded, callsFile({caller("Mail robot", "09:30", "Bot")}),
       rows(kHistory)},
      {"later run: a handle equal to an excluded name", false, excluded,
       callsFile({caller("Zed", "09:30", "Mail Robot")}), rows(historyWithNewest({{"Mail Robot", at(9, 30)}}))},
      {"later run: a hidden caller", false, settings, callsFile({hiddenCaller("Hid", "09:30")}), rows(kHistory)},
      {"later run: a hidden caller with Hidden", false, hidden, callsFile({hiddenCaller("Hid", "09:30")}),
       rows(historyWithNewest({{"Hid", at(9, 30)}}))},
      {"later run: a file shorter than one record", false, settings,
       BbsFixture::callerRecord(caller("Zed", "09:30")).substr(0, kCallSize - 1), rows(kHistory)},
      {"later run: an empty file", false, settings, std::string(), rows(kHistory)},
      {"later run: no LASTCALL.BBS", false, settings, std::nullopt, rows(kHistory)},
      {"later run: the whole records of a misaligned file", false, settings, misaligned,
       rows(historyWithNewest({{"Zed", at(9, 30)}}))},
      {"later run: length bytes past their fields are cut", false, settings, oversized,
       rows(historyWithNewest({{std::string(35, 'z'), at(9, 30)}}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The file of the case before must go, because a case without LASTCALL.BBS writes nothing and
    // would otherwise read the old one.
    std::filesystem::remove(bbs.dir.file("BBS/LASTCALL.BBS"));
    if (c.lastCall) bbs.dir.write("BBS/LASTCALL.BBS", *c.lastCall);
    RankTable table = c.firstRun ? nobodyTable() : tableFrom(kHistory);
    // The return value tells a missing file from an empty one. Both leave the table as it was, but
    // an empty file gives true and a missing one false.
    EXPECT_EQ(c.lastCall.has_value(),
              mergeLastCallers(bbs.platform, c.settings, kLastCallPath, gmt, kFileDate, c.firstRun, table));
    EXPECT_EQ(c.expected, rows(table));
    EXPECT_EQ("", bbs.platform.console());
  }
}

TEST_F(HistoryTest, FirstRunOfFifteenCallsKeepsTheTenLatestWithTiesByName) {
  // The times do not rise in file order: N06 at 08:06 stands last and still has to rank tenth. The
  // three calls at 08:14 stand as bob, carl, Alice and must come out by name, so the file's order
  // does not settle ties.
  bbs.writeCallers({caller("N01", "08:01"), caller("N02", "08:02"), caller("N03", "08:03"), caller("N04", "08:04"),
                    caller("N05", "08:05"), caller("bob", "08:14"), caller("N07", "08:07"), caller("carl", "08:14"),
                    caller("N09", "08:09"), caller("Alice", "08:14"), caller("N11", "08:11"), caller("N12", "08:12"),
                    caller("N13", "08:13"), caller("N15", "08:15"), caller("N06", "08:06")});
  RankTable table = nobodyTable();
  mergeLastCallers(bbs.platform, settings, kLastCallPath, gmt, kFileDate, true, table);
  EXPECT_EQ(rows({{"N15", at(8, 15)},
                  {"Alice", at(8, 14)},
                  {"bob", at(8, 14)},
                  {"carl", at(8, 14)},
                  {"N13", at(8, 13)},
                  {"N12", at(8, 12)},
                  {"N11", at(8, 11)},
                  {"N09", at(8, 9)},
                  {"N07", at(8, 7)},
                  {"N06", at(8, 6)}}),
            rows(table, 10));
}

TEST_F(HistoryTest, TheNextRunOverAnUnchangedFileAddsNothing) {
  bbs.writeCallers({caller("Ann", "10:00"), caller("Bob Hill", "11:00", "Bobby")});
  Settings alias = settings;
  alias.useAlias = true;

  RankTable first{};
  // The load has to come before the merge even when there is no file: it turns the empty table
  // into the eleven "Nobody" entries that the expected rows contain.
  ASSERT_EQ(HistoryLoad::kMissing, loadHistory(bbs.platform, first));
  mergeLastCallers(bbs.platform, alias, kLastCallPath, gmt, kFileDate, true, first);
  ASSERT_TRUE(saveHistory(bbs.platform, first));

  // The next run lists names, not handles: the top call is still known by its handle.
  RankTable next{};
  // The saved table holds "Bobby", while this run's settings would list the same record as "Bob
  // Hill". If only the listed name were compared, the 11:00 call would be added a second time
  // under the other name.
  ASSERT_EQ(HistoryLoad::kLoaded, loadHistory(bbs.platform, next));
  mergeLastCallers(bbs.platform, settings, kLastCallPath, gmt, kFileDate, false, next);
  EXPECT_EQ(rows({{"Bobby", at(11, 0)}, {"Ann", at(10, 0)}}, true), rows(next));
}

// Two runs: the first finds no kelno.dat and merges the whole file; the BBS
// then appends calls (or starts the file anew on a new day), and the second
// run takes what came since, however many calls that is.
TEST_F(HistoryTest, ALaterRunTakesEveryCallSinceTheLastRun) {
  Settings sysop = settings;
  sysop.sysopGiven = true;
  sysop.sysopName.assign("Sysop Sam");
  const std::vector<CallerSpec> morning = {caller("Ann", "09:00"), caller("Bob", "09:30")};
  // Puts the morning's calls in front of the new ones, as a BBS that appends to the file would
  // leave it. The second run then has to find Bob's 09:30 again and start after it.
  const auto morningAnd = [&](std::vector<CallerSpec> more) {
    more.insert(more.begin(), morning.begin(), morning.end());
    return more;
  };
  const LocalDateTime nextDay{2026, 3, 15, 23, 59, 0};
  std::vector<CallerSpec> twelve;
  Listing elevenLatest;
  // Twelve calls from 10:01 to 10:12 are one more than the table has slots. N12 down to N02 fill
  // all eleven, while N01 and both morning calls drop out; the merged count is still 12, because
  // it counts calls taken and not calls that stay.
  for (int i = 1; i <= 12; ++i) twelve.push_back(caller(text("N%02d", i), text("10:%02d", i)));
  for (int i = 12; i >= 2; --i) elevenLatest.push_back({text("N%02d", i), at(10, i)});
  const Listing both = {{"Bob", at(9, 30)}, {"Ann", at(9, 0)}};
  const auto bothAnd = [&](Listing newer) {
    newer.insert(newer.end(), both.begin(), both.end());
    return rows(newer, true);
  };

  // The expected counts separate three things: records is the number of records in the file,
  // merged the calls that were taken, and spansDays whether the time of day fell far enough to
  // mean a new day. In the last case 23:50 is followed by 00:10, so the day of the earlier calls
  // is unknown and only Eve's call is taken.
  struct Case {
    const char* label;
    std::vector<CallerSpec> before;  // LASTCALL.BBS at the first run
    std::vector<CallerSpec> after;   // and at the second
    LocalDateTime afterDate;
    Settings settings;
    std::string expected;
    uint64_t merged;
    bool spansDays;
  } cases[] = {
      {"the file unchanged", morning, morning, kFileDate, settings, rows(both, true), 0, false},
      {"one new call", morning, morningAnd({caller("Cy", "10:00")}), kFileDate, settings, bothAnd({{"Cy", at(10, 0)}}),
       1, false},
      {"three new calls", morning,
       morningAnd({caller("Cy", "10:00"), caller("Dee", "10:10"), caller("Eve Hill", "10:20", "Eve")}), kFileDate,
       settings, bothAnd({{"Eve Hill", at(10, 20)}, {"Dee", at(10, 10)}, {"Cy", at(10, 0)}}), 3, false},
      {"the file started anew on the next day",
       morning,
       {caller("Cy", "00:10"), caller("Dee", "08:00")},
       nextDay,
       settings,
       bothAnd({{"Dee", at(24 + 8, 0)}, {"Cy", at(24, 10)}}),
       2,
       false},
      {"a new call of the Sysop", morning, morningAnd({caller("SYSOP SAM", "10:00")}), kFileDate, sysop,
       rows(both, true), 0, false},
      {"a new hidden caller", morning, morningAnd({hiddenCaller("Hid", "10:00")}), kFileDate, settings,
       rows(both, true), 0, false},
      {"a call after the Sysop's", morning, morningAnd({caller("Sysop Sam", "10:00"), caller("Cy", "10:05")}),
       kFileDate, sysop, bothAnd({{"Cy", at(10, 5)}}), 1, false},
      {"a call standing twice in the file", morning, morningAnd({caller("Cy", "10:00"), caller("cy", "10:00")}),
       kFileDate, settings, bothAnd({{"Cy", at(10, 0)}}), 1, false},
      {"more than ten new calls: the latest stay", morning, morningAnd(twelve), kFileDate, settings, rows(elevenLatest),
       12, false},
      {"more than ten calls, the file unchanged", morningAnd(twelve), morningAnd(twelve), kFileDate, settings,
       rows(elevenLatest), 0, false},
      {"calls past a midnight: only the last", morning,
       morningAnd({caller("Cy", "23:50"), caller("Dee", "00:10"), caller("Eve", "00:20")}), nextDay, settings,
       bothAnd({{"Eve", at(24, 20)}}), 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Without this the first load would find the table saved by the case before, and the run would
    // not be a first run.
    std::filesystem::remove(bbs.dir.file("kelno.dat"));
    bbs.writeCallers(c.before);
    RankTable first{};
    ASSERT_EQ(HistoryLoad::kMissing, loadHistory(bbs.platform, first));
    ASSERT_TRUE(mergeLastCallers(bbs.platform, c.settings, kLastCallPath, gmt, kFileDate, true, first));
    ASSERT_TRUE(saveHistory(bbs.platform, first));

    bbs.writeCallers(c.after);
    RankTable next{};
    ASSERT_EQ(HistoryLoad::kLoaded, loadHistory(bbs.platform, next));
    LastCallMerge outcome;
    // The second run gets its own file date, so a call at 00:10 in the file begun on 15 March is
    // stamped at(24, 10) and ranks above the calls of the day before.
    EXPECT_TRUE(mergeLastCallers(bbs.platform, c.settings, kLastCallPath, gmt, c.afterDate, false, next, &outcome));
    EXPECT_EQ(c.expected, rows(next));
    EXPECT_EQ(c.after.size(), outcome.records);
    EXPECT_EQ(c.merged, outcome.merged);
    EXPECT_EQ(c.spansDays, outcome.spansDays);
  }
}

// A log-off time that is not HH:MM within a day makes no call, on a first
// run as on a later one: the record is counted and passed over.
TEST_F(HistoryTest, ARecordWhoseTimeIsNotATimeIsNoCall) {
  // The last two times are the bounds of a valid day, 00:00 and 23:59. The others fail by range,
  // by having too few digits or by not being a time at all, and none may be turned into a stamp.
  const struct {
    const char* time;
    std::optional<int32_t> stamp;  // none: no call
  } times[] = {
      {"WEB", std::nullopt},  {"24:00", std::nullopt}, {"12:60", std::nullopt}, {"99:99", std::nullopt},
      {"1:30", std::nullopt}, {"12:3", std::nullopt},  {"ab:cd", std::nullopt}, {"", std::nullopt},
      {"00:00", at(0, 0)},    {"23:59", at(23, 59)},
  };
  for (const auto& t : times) {
    for (const bool firstRun : {true, false}) {
      SCOPED_TRACE(text("\"%s\", %s", t.time, firstRun ? "first run" : "later run"));
      bbs.writeCallers({caller("Alice", "09:00"), caller("Zed", t.time)});
      RankTable table = firstRun ? nobodyTable() : tableFrom(kHistory);
      LastCallMerge outcome;
      ASSERT_TRUE(mergeLastCallers(bbs.platform, settings, kLastCallPath, gmt, kFileDate, firstRun, table, &outcome));
      // Both records are counted whether or not the second is a call; a bad time moves it to
      // skipped. With a valid time a first run merges 2 and a later run 1, and with a bad one they
      // merge 1 and 0.
      EXPECT_EQ(2u, outcome.records);
      EXPECT_EQ(t.stamp ? 0u : 1u, outcome.skipped);
      // A later run holds Alice's call already; Zed's, when it is one, ranks
      // above slot 10 either way.
      EXPECT_EQ((firstRun ? 1u : 0u) + (t.stamp ? 1u : 0u), outcome.merged);
      // For a time that makes no call this looks for "Zed=0" only, and would miss a Zed stored
      // under another stamp. The comparison of the whole table below covers that.
      const bool zedShown = rows(table).find(text("Zed=%d\n", t.stamp.value_or(0))) != std::string::npos;
      EXPECT_EQ(t.stamp.has_value(), zedShown);
      if (!t.stamp) {
        EXPECT_EQ(firstRun ? rows({{"Alice", at(9, 0)}}, true) : rows(kHistory), rows(table));
      }
    }
  }
}

// The later run's rules read the calls alone: a record that is no call is
// never the newest one held, makes no time of day fall and is never the last
// call of a file that runs past a midnight.
TEST_F(HistoryTest, TheLaterRunsRulesPassOverRecordsThatAreNoCall) {
  Listing withYan = kHistory;  // Yan at 08:30, below Alice, in place of Kim
  withYan.insert(withYan.begin() + 1, {"Yan", at(8, 30)});
  withYan.pop_back();
  // Each case places a record without a valid time where it would mislead a rule. In the second,
  // taking Alice's "09 00" for the newest call held would leave nothing after it, and Yan's 08:30
  // would not be found as the starting point. In the fifth, 10:51 to 09:50 is a fall of 61 minutes
  // across the bad record, one more than a clock set back may cause, so only the last call is
  // taken.
  struct Case {
    const char* label;
    std::vector<CallerSpec> calls;
    std::string expected;
    uint64_t merged;
    bool spansDays;
  } cases[] = {
      {"the calls after one, after the newest held",
       {caller("Alice", "09:00"), caller("Wes", "WEB"), caller("Zed", "09:30")},
       rows(historyWithNewest({{"Zed", at(9, 30)}})),
       1,
       false},
      {"a name and time the table holds, but no HH:MM, is not the newest held",
       {caller("Yan", "08:30"), caller("Alice", "09 00")},
       rows(withYan),
       1,
       false},
      {"a time of day past 23:59 makes no fall",
       {caller("Alice", "09:00"), caller("Yan", "09:10"), caller("Wes", "99:99"), caller("Zed", "09:30")},
       rows(historyWithNewest({{"Zed", at(9, 30)}, {"Yan", at(9, 10)}})),
       2,
       false},
      {"a text read as midnight makes no fall",
       {caller("Alice", "09:00"), caller("Yan", "09:10"), caller("Wes", "WEB"), caller("Zed", "09:30")},
       rows(historyWithNewest({{"Zed", at(9, 30)}, {"Yan", at(9, 10)}})),
       2,
       false},
      {"a fall across one is still a fall",
       {caller("Alice", "09:00"), caller("Yan", "10:51"), caller("Wes", "WEB"), caller("Zed", "09:50")},
       rows(historyWithNewest({{"Zed", at(9, 50)}})),
       1,
       true},
      {"past a midnight: the last call, not the last record",
       {caller("Yan", "23:10"), caller("Alice", "09:00"), caller("Zed", "09:30"), caller("Wes", "WEB")},
       rows(historyWithNewest({{"Zed", at(9, 30)}})),
       1,
       true},
      {"no call at all", {caller("Wes", "WEB"), caller("Vic", "25:00")}, rows(kHistory), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bbs.writeCallers(c.calls);
    RankTable table = tableFrom(kHistory);
    LastCallMerge outcome;
    ASSERT_TRUE(mergeLastCallers(bbs.platform, settings, kLastCallPath, gmt, kFileDate, false, table, &outcome));
    EXPECT_EQ(c.expected, rows(table));
    EXPECT_EQ(c.calls.size(), outcome.records);
    EXPECT_EQ(c.merged, outcome.merged);
    EXPECT_EQ(c.spansDays, outcome.spansDays);
  }
}

TEST_F(HistoryTest, ALaterCallOfTheSameMinuteStandsOnceOverManyRuns) {
  // Zed called last, in the same minute as Bob: ties rank by name, so Zed is
  // in slot 1, not on top. Runs with no new call must not add Zed again.
  bbs.writeCallers({caller("Ann", "09:00"), caller("Bob", "09:30"), caller("Zed", "09:30")});
  // Bob ranks above Zed by name although Zed's record is the later one. A run that compared the
  // file with slot 0 only would start after Bob and add Zed on each run; looking through all the
  // slots finds Zed as the newest call held.
  const std::string expected = rows({{"Bob", at(9, 30)}, {"Zed", at(9, 30)}, {"Ann", at(9, 0)}}, true);
  for (int run = 1; run <= 5; ++run) {
    SCOPED_TRACE(text("run %d", run));
    RankTable table{};
    // The result of the load is what tells the merge below whether this is a first run. Only run 1
    // finds no file, since each pass ends by saving the table for the next.
    const HistoryLoad load = loadHistory(bbs.platform, table);
    EXPECT_EQ(run == 1 ? HistoryLoad::kMissing : HistoryLoad::kLoaded, load);
    EXPECT_TRUE(
        mergeLastCallers(bbs.platform, settings, kLastCallPath, gmt, kFileDate, load == HistoryLoad::kMissing, table));
    EXPECT_EQ(expected, rows(table));
    ASSERT_TRUE(saveHistory(bbs.platform, table));
  }
}

TEST_F(HistoryTest, ALastCallThatCannotBeOpenedIsReportedLikeAMissingOne) {
  const std::string history = BbsFixture::historyFile(kHistory);
  struct Case {
    const char* label;
    bool permissions;  // root reads the file anyway
    // Puts LASTCALL.BBS into the state the case is about. It runs after the path has been cleared,
    // so "missing" has nothing to do.
    std::function<void()> breakIt;
  } cases[] = {
      {"missing", false, [] {}},
      {"a directory", false, [&] { bbs.dir.makeDir("BBS/LASTCALL.BBS"); }},
      {"no read permission", true,
       [&] {
         bbs.writeCallers({caller("Zed", "09:30")});
         std::filesystem::permissions(bbs.dir.file("BBS/LASTCALL.BBS"), std::filesystem::perms::none);
       }},
      {"opened, but no status", false,
       [&] {
         bbs.writeCallers({caller("Zed", "09:30")});
         bbs.platform.faultReads("LASTCALL.BBS", ReadFaults::statusFails());
       }},
  };
  Console console(bbs.platform);
  BbsPaths paths;
  paths.lastCallPath.assign(kLastCallPath);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A process that may read files regardless of their permissions would open this one and merge
    // Zed's call, so the case is passed over there.
    if (c.permissions && !test::permissionsStopThisProcess()) continue;
    // One case leaves a directory at the path and others a file, so whichever is there is removed
    // before the next state is made.
    std::filesystem::remove_all(bbs.dir.file("BBS/LASTCALL.BBS"));
    c.breakIt();
    bbs.dir.write("kelno.dat", history);
    bbs.platform.clearConsole();
    RankTable table{};
    LastCallsTaken taken = takeLastCalls(bbs.platform, settings, paths, gmt, table);
    // False here means that the calls could not be read, not that saving failed. The fault stays
    // kNone, since kelno.dat itself was loaded without trouble, and both the table and the file
    // keep the history they had.
    EXPECT_FALSE(updateHistory(bbs.platform, console, paths, table, taken));
    EXPECT_EQ(HistoryFault::kNone, taken.fault);
    EXPECT_BYTES(
        "\n\xFE KELNO - Cannot access BBS\\LASTCALL.BBS"
        "\n\xFE KELNO - Writing default last ten callers file",
        bbs.platform.console());
    EXPECT_EQ(rows(kHistory), rows(table));
    EXPECT_BYTES(history, bbs.dir.read("kelno.dat").value_or(""));
  }
}

// The BBS may write LASTCALL.BBS anew while a run gets to it: the calls
// take the date of the file the run reads, whatever stood at the path when
// the run began.
TEST_F(HistoryTest, TheCallsTakeTheDateOfTheFileThatIsRead) {
  // The BBS's next write lands as the run opens the file, a day later.
  class WrittenAsItIsOpened final : public ForwardingPlatform {
   public:
    WrittenAsItIsOpened(Platform& below, BbsFixture& bbs) : ForwardingPlatform(below), bbs_(bbs) {}
    std::unique_ptr<ReadFile> openRead(std::string_view path, FileError* error) override {
      // Moves the file's date on by a day just before the real open. A date taken from the path
      // earlier would still be 14 March, while one taken from the opened file is 15 March, so the
      // stamp shows which was used.
      if (path == kLastCallPath) bbs_.dir.setModified("BBS/LASTCALL.BBS", 2026, 3, 15, 23, 59);
      return ForwardingPlatform::openRead(path, error);
    }

   private:
    BbsFixture& bbs_;
  };
  bbs.writeCallers({caller("Alice", "09:00")});
  bbs.dir.setModified("BBS/LASTCALL.BBS", kFileDate.year, kFileDate.month, kFileDate.day, kFileDate.hour,
                      kFileDate.minute);
  BbsPaths paths;
  paths.lastCallPath.assign(kLastCallPath);
  WrittenAsItIsOpened platform(bbs.platform, bbs);
  RankTable table{};
  const LastCallsTaken taken = takeLastCalls(platform, settings, paths, gmt, table);
  EXPECT_EQ(HistoryLoad::kMissing, taken.load);
  EXPECT_TRUE(taken.callsRead);
  EXPECT_EQ(1u, taken.merge.merged);
  // The added 86400 seconds are the one day between the two dates. With the date from before the
  // open, the row would be at(9, 0) alone.
  EXPECT_EQ(rows(Listing{{"Alice", at(9, 0) + 86400}}, true), rows(table));
}

TEST_F(HistoryTest, KelnoDatIsRewrittenOnlyWhenItsBytesChange) {
  const std::string history = BbsFixture::historyFile(kHistory);
  std::string fullName = history;
  // The name fills all 36 bytes of its field with no NUL. Loading cuts it to 35 characters, so the
  // table no longer matches the file's bytes and kelno.dat has to be written again.
  fullName.replace(0, 36, std::string(36, 'N'));  // no NUL in the name field: read as its first 35
  struct Case {
    const char* label;
    std::optional<std::string> before;  // kelno.dat as the run finds it
    std::string lastCall;               // the time of LASTCALL.BBS's last call
    bool rewritten;
  } cases[] = {
      {"no new call", history, "09:00", false},
      {"a new call", history, "10:00", true},
      {"no new call, the file longer than a table", history + "more", "09:00", true},
      {"no new call, the file shorter than a table", history.substr(0, 400), "09:00", true},
      {"no new call, a name without its NUL", fullName, "09:00", true},
      {"no file yet", std::nullopt, "09:00", true},
  };
  Console console(bbs.platform);
  BbsPaths paths;
  paths.lastCallPath.assign(kLastCallPath);
  // A save puts a new file in the place of the old one by renaming it, which changes the file's
  // identity. So an unchanged identity shows that nothing was written, which equal contents alone
  // would not.
  const auto inode = [&] { return test::fileIdentity(bbs.dir.file("kelno.dat")); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove(bbs.dir.file("kelno.dat"));
    if (c.before) bbs.dir.write("kelno.dat", *c.before);
    bbs.writeCallers({caller("Alice", c.lastCall)});
    // takeLastCalls reads the day from the file itself, so the date is set to the history's day.
    // With today's date Alice's 09:00 would get another stamp and count as a new call in the cases
    // that expect none.
    bbs.dir.setModified("BBS/LASTCALL.BBS", kFileDate.year, kFileDate.month, kFileDate.day, kFileDate.hour,
                        kFileDate.minute);
    const auto inodeBefore = inode();
    bbs.platform.clearConsole();
    RankTable table{};
    LastCallsTaken taken = takeLastCalls(bbs.platform, settings, paths, gmt, table);
    taken.kept = c.rewritten;  // the wrong answer, so that it must be set
    EXPECT_TRUE(updateHistory(bbs.platform, console, paths, table, taken));
    EXPECT_EQ(!c.rewritten, taken.kept);
    EXPECT_BYTES("", bbs.platform.console());
    const std::string after = bbs.dir.read("kelno.dat").value_or("<missing>");
    if (c.rewritten) {
      EXPECT_NE(inodeBefore, inode());
      // Whatever the length of the file before, a rewrite gives eleven records of 40 bytes. The
      // longer file loses its extra bytes and the one of 400 bytes gets its eleventh record.
      ASSERT_EQ(440u, after.size());
      RankTable reloaded{};
      ASSERT_EQ(HistoryLoad::kLoaded, loadHistory(bbs.platform, reloaded));
      EXPECT_EQ(rows(table), rows(reloaded));
    } else {
      EXPECT_EQ(inodeBefore, inode());
      EXPECT_BYTES(*c.before, after);
    }
    EXPECT_EQ((std::set<std::string>{"kelno.dat"}), bbs.dir.fileNames());
  }
}

TEST_F(HistoryTest, TimeStampsFollowTheZoneOfTheRun) {
  // The default rule: 5 hours west, one hour less in summer (from April).
  const TimeZoneRule eastern = parseTimeZone(std::nullopt);
  struct Case {
    const char* label;
    LocalDateTime fileDate;
    int32_t stamp;
  } cases[] = {
      {"winter: 12:00 is 17:00 UTC", {2026, 3, 14, 23, 0, 0}, 1773507600},
      {"summer: 12:00 is 16:00 UTC", {2026, 7, 4, 23, 0, 0}, 1783180800},
  };
  bbs.writeCallers({caller("Ann", "12:00")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RankTable table = nobodyTable();
    mergeLastCallers(bbs.platform, settings, kLastCallPath, eastern, c.fileDate, true, table);
    EXPECT_EQ("Ann", table[0].nameView());
    EXPECT_EQ(c.stamp, table[0].value);
  }
}

// "name HH:MM" of each slot that holds a call, in the table's order, the
// time as the bulletin shows it.
std::string shownCalls(const RankTable& table, const TimeZoneRule& zone) {
  std::string out;
  for (const RankEntry& e : table) {
    // Value 0 marks a slot without a call, such as the "Nobody" entries. The check also keeps
    // their epoch time out of the text.
    if (e.value == 0) continue;
    // The stamp is stored in a signed field but read as unsigned, so one past 2^31 seconds is not
    // taken as a negative number.
    const LocalDateTime local = secondsToLocal(zone, static_cast<uint32_t>(e.value));
    out += text("%s %02d:%02d, ", std::string(e.nameView()).c_str(), local.hour, local.minute);
  }
  return out;
}

// The clocks set back and forward, under EST5EDT. The callers are C1, C2...
// in the file's order; a later run finds kelno.dat holding C1 alone.
TEST_F(HistoryTest, TheNightsTheClocksChange) {
  const TimeZoneRule eastern = parseTimeZone(std::string("EST5EDT"));
  // The limit between the two meanings of a fall is 60 minutes. 10:30 to 09:30 is a clock set
  // back, so a later run takes all three calls after C1; 10:31 to 09:30 is a new day, so it takes
  // only C4. On the time rule's own night the hour from 02:00 occurs twice: C2's 02:40 is summer
  // time (06:40 UTC) and C3's 02:10 standard time (07:10 UTC), so C3 ranks higher.
  struct Case {
    const char* label;
    LocalDate day;
    std::vector<const char*> times;
    std::string firstRun;  // shownCalls after a first run
    std::string laterRun;  // and after a later one
    uint64_t mergedLater;
    bool clockSetBack;
    bool spansDays;
  } cases[] = {
      {"the time rule's night, a fall outside its repeated hour: merged, by their clock times",
       {2026, 10, 25},
       {"00:10", "00:30", "01:40", "01:10", "03:00"},
       "C5 03:00, C3 01:40, C4 01:10, C2 00:30, C1 00:10, ",
       "C5 03:00, C3 01:40, C4 01:10, C2 00:30, C1 00:10, ",
       4,
       true,
       false},
      {"the time rule's night: after the fall into 02:00-02:59, standard time, so in the file's order",
       {2026, 10, 25},
       {"01:50", "02:40", "02:10", "02:30", "03:05"},
       "C5 03:05, C4 02:30, C3 02:10, C2 02:40, C1 01:50, ",
       "C5 03:05, C4 02:30, C3 02:10, C2 02:40, C1 01:50, ",
       4,
       true,
       false},
      {"a night only the host's zone sets back: merged, by their clock times",
       {2026, 11, 1},
       {"00:30", "01:40", "01:10", "01:20", "02:05"},
       "C5 02:05, C2 01:40, C4 01:20, C3 01:10, C1 00:30, ",
       "C5 02:05, C2 01:40, C4 01:20, C3 01:10, C1 00:30, ",
       4,
       true,
       false},
      {"a fall of 60 minutes is the clock set back",
       {2026, 3, 14},
       {"09:00", "10:30", "09:30", "09:45"},
       "C2 10:30, C4 09:45, C3 09:30, C1 09:00, ",
       "C2 10:30, C4 09:45, C3 09:30, C1 09:00, ",
       3,
       true,
       false},
      {"a fall of 61 minutes is a new day: a later run takes the last call",
       {2026, 3, 14},
       {"09:00", "10:31", "09:30", "09:45"},
       "C2 10:31, C4 09:45, C3 09:30, C1 09:00, ",
       "C4 09:45, C1 09:00, ",
       1,
       false,
       true},
      {"the spring night: 02:30 does not exist and is 03:30 summer time",
       {2026, 4, 5},
       {"01:50", "02:30", "03:10"},
       "C2 03:30, C3 03:10, C1 01:50, ",
       "C2 03:30, C3 03:10, C1 01:50, ",
       2,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const LocalDateTime fileDate{c.day.year, c.day.month, c.day.day, 23, 59, 0};
    std::vector<CallerSpec> calls;
    // The names are numbered by position in the file, so the expected text shows where the table's
    // order differs from the order of the records.
    for (const char* time : c.times) calls.push_back(caller(text("C%zu", calls.size() + 1), time));

    bbs.writeCallers(calls);
    RankTable first = nobodyTable();
    LastCallMerge outcome;
    // A first run takes every call even when the times fall by more than an hour, so merged equals
    // the number of records in each case.
    ASSERT_TRUE(mergeLastCallers(bbs.platform, settings, kLastCallPath, eastern, fileDate, true, first, &outcome));
    EXPECT_EQ(c.times.size(), outcome.merged);
    EXPECT_EQ(c.firstRun, shownCalls(first, eastern));

    // Merging a file of just the first call gives the later run a table that holds C1 and no more.
    // The full file is then put back, and the run has to start right after C1.
    bbs.writeCallers({calls.front()});
    RankTable later = nobodyTable();
    ASSERT_TRUE(mergeLastCallers(bbs.platform, settings, kLastCallPath, eastern, fileDate, true, later));
    bbs.writeCallers(calls);
    // Reuses the outcome of the first run, so the merge has to set the counts anew and not add to
    // them: the first case expects 4, not 5 and 4 together.
    ASSERT_TRUE(mergeLastCallers(bbs.platform, settings, kLastCallPath, eastern, fileDate, false, later, &outcome));
    EXPECT_EQ(c.mergedLater, outcome.merged);
    EXPECT_EQ(c.laterRun, shownCalls(later, eastern));
    EXPECT_EQ(c.clockSetBack, outcome.clockSetBack);
    EXPECT_EQ(c.spansDays, outcome.spansDays);
  }
}

// Runs on both sides of the fall on the time rule's night: a call of the
// repeated hour keeps its stamp from run to run, so the calls after the fall
// rank above it; one that kelno.dat holds by the other pass's stamp (an
// older run read the hour as standard time) is not taken again.
TEST_F(HistoryTest, RunsOnBothSidesOfTheFallAgreeOnTheRepeatedHour) {
  const TimeZoneRule eastern = parseTimeZone(std::string("EST5EDT"));
  const LocalDateTime night{2026, 10, 25, 23, 59, 0};
  // Standard time is five hours behind UTC, which makes 02:40 07:40 UTC. The same 02:40 before the
  // clock is set back is summer time, 06:40 UTC, one hour less.
  constexpr int32_t k0240Standard = 1792886400 + 7 * 3600 + 40 * 60;  // 2026-10-25 07:40 UTC
  // In the first case Ann and Bob are stamped as summer time, 06:40 and 06:50 UTC. Cy's 02:10
  // after the fall is 07:10 UTC and ranks above both. In the second, Ann is held at 07:40 UTC
  // while the file now gives 06:40; she must still be recognised, and her old stamp keeps her
  // above Cy.
  struct Case {
    const char* label;
    std::optional<std::string> history;  // none: a first run over `before` makes it
    std::vector<CallerSpec> before;
    std::string expected;
    uint64_t merged;
  } cases[] = {
      {"before the fall, then after it",
       std::nullopt,
       {caller("Ann", "02:40"), caller("Bob", "02:50")},
       "Cy 02:10, Bob 02:50, Ann 02:40, ",
       1},
      {"kelno.dat holds the first pass as standard time",
       BbsFixture::historyFile({{"Ann", k0240Standard}}),
       {},
       "Ann 02:40, Cy 02:10, ",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RankTable table = nobodyTable();
    if (c.history) {
      bbs.dir.write("kelno.dat", *c.history);
      ASSERT_EQ(HistoryLoad::kLoaded, loadHistory(bbs.platform, table));
    } else {
      bbs.writeCallers(c.before);
      ASSERT_TRUE(mergeLastCallers(bbs.platform, settings, kLastCallPath, eastern, night, true, table));
    }
    std::vector<CallerSpec> after = {caller("Ann", "02:40")};
    // Bob belongs in the second file only when the first run saw him. In the other case kelno.dat
    // does not hold him, and he would be merged as well as Cy.
    if (!c.history) after.push_back(caller("Bob", "02:50"));
    after.push_back(caller("Cy", "02:10"));
    bbs.writeCallers(after);
    LastCallMerge outcome;
    ASSERT_TRUE(mergeLastCallers(bbs.platform, settings, kLastCallPath, eastern, night, false, table, &outcome));
    EXPECT_EQ(c.merged, outcome.merged);
    EXPECT_EQ(c.expected, shownCalls(table, eastern));
  }
}

constexpr auto storedEntry = &BbsFixture::historyRecord;

// "name=stamp" lines of the slots that hold a call, the stamps unsigned.
std::string callRows(const RankTable& table) {
  std::string out;
  for (const RankEntry& e : table) {
    // The cast shows stamps past 2^31 as the positive numbers they stand for, so they can be
    // compared with the unsigned values of the cases.
    if (e.value != 0) out += text("%s=%u\n", std::string(e.nameView()).c_str(), static_cast<uint32_t>(e.value));
  }
  return out;
}

TEST_F(HistoryTest, StampsAreUnsignedFrom1970To2106) {
  const TimeZoneRule eastern = parseTimeZone(std::string("EST5EDT"));
  const TimeZoneRule anHourEast = parseTimeZone(std::string("CET-1"));
  // kelno.dat holds a call of 2037-12-31 12:00 UTC; the new call of each
  // case ranks by its unsigned stamp, or is no call at all (0) beyond the
  // range of 1 to 2^32-1 seconds.
  constexpr uint32_t k2037 = 2145873600;
  // The bounds come from whole minutes. 06:28 on 7 February 2106 is 4294967280, still within
  // 2^32-1, and a minute later is 4294967340, which no longer fits. At the lower end 0 means "no
  // call", so the epoch itself is left out and the first usable minute has stamp 60.
  struct Case {
    const char* label;
    const TimeZoneRule& zone;
    LocalDateTime fileDate;
    const char* time;
    uint32_t stamp;
  } cases[] = {
      {"the last minute of signed stamps", gmt, {2038, 1, 19, 23, 0, 0}, "03:14", 2147483640u},
      {"past 2^31 seconds, above 2037", gmt, {2038, 1, 19, 23, 0, 0}, "03:15", 2147483700u},
      {"EST: past 2^31 seconds", eastern, {2038, 1, 19, 23, 0, 0}, "03:15", 2147483700u + 5 * 3600},
      {"the last minute of 2106's stamps", gmt, {2106, 2, 7, 23, 0, 0}, "06:28", 4294967280u},
      {"past the last stamp", gmt, {2106, 2, 7, 23, 0, 0}, "06:29", 0},
      {"EST: the last minute of the stamps", eastern, {2106, 2, 7, 23, 0, 0}, "01:28", 4294967280u},
      {"EST: past the last stamp", eastern, {2106, 2, 7, 23, 0, 0}, "01:29", 0},
      {"an hour east: past the last stamp", anHourEast, {2106, 2, 7, 23, 0, 0}, "07:29", 0},
      {"the epoch", gmt, {1970, 1, 1, 23, 0, 0}, "00:00", 0},
      {"a minute after the epoch", gmt, {1970, 1, 1, 23, 0, 0}, "00:01", 60},
      {"EST: the epoch, 1969 here", eastern, {1969, 12, 31, 23, 0, 0}, "19:00", 0},
      {"EST: a minute after the epoch", eastern, {1969, 12, 31, 23, 0, 0}, "19:01", 60},
      {"an hour east: the epoch", anHourEast, {1970, 1, 1, 23, 0, 0}, "01:00", 0},
      {"an hour east: a minute after it", anHourEast, {1970, 1, 1, 23, 0, 0}, "01:01", 60},
  };
  // One record and ten of zero bytes make a file of full length, so the load fills each slot from
  // the file and only Old counts as a call.
  bbs.dir.write("kelno.dat", BbsFixture::historyFile({{"Old", static_cast<int32_t>(k2037)}}) +
                                 std::string(10 * history_record::kSize, '\0'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bbs.writeCallers({caller("New", c.time)});
    RankTable table{};
    ASSERT_EQ(HistoryLoad::kLoaded, loadHistory(bbs.platform, table));
    ASSERT_TRUE(mergeLastCallers(bbs.platform, settings, kLastCallPath, c.zone, c.fileDate, false, table));
    const std::string old = text("Old=%u\n", k2037);
    const std::string added = c.stamp == 0 ? "" : text("New=%u\n", c.stamp);
    // A stamp of 2147483700 is negative as a signed number and would rank below Old if compared
    // that way. Stamp 60 has to rank below Old, and a stamp of 0 adds no line.
    EXPECT_EQ(c.stamp > k2037 ? added + old : old + added, callRows(table));

    // Saved and loaded back, the table is the same, and a run over the same
    // file again finds the call there.
    const std::string before = bbs.dir.read("kelno.dat").value_or("");
    ASSERT_TRUE(saveHistory(bbs.platform, table));
    RankTable reloaded{};
    ASSERT_EQ(HistoryLoad::kLoaded, loadHistory(bbs.platform, reloaded));
    EXPECT_EQ(callRows(table), callRows(reloaded));
    // The merge now runs on the reloaded table. A stamp from the upper half of the range must
    // compare equal after the round trip through the file, or the call would be added twice.
    ASSERT_TRUE(mergeLastCallers(bbs.platform, settings, kLastCallPath, c.zone, c.fileDate, false, reloaded));
    EXPECT_EQ(callRows(table), callRows(reloaded));
    bbs.dir.write("kelno.dat", before);
  }
}

TEST_F(HistoryTest, ASavedTableLoadsBackByteForByte) {
  RankTable table{};
  std::string expected;
  // Covers the ends of the signed range, -1 and 0, because saving must copy the value's bytes
  // without judging or sorting them.
  const int32_t values[kRankSlots] = {at(9, 0), -1, INT32_MAX, INT32_MIN, 0, 1, 2, 3, 4, 5, 6};
  for (int i = 0; i < kRankSlots; ++i) {
    // A short name over a longer one: the bytes after the NUL go along.
    const std::string longer = text("Longer Name %d", i);
    const std::string shorter = text("N%d", i);
    table[i].setName(longer);
    table[i].setName(shorter);
    table[i].value = values[i];
    std::string nameBytes = longer;
    // Builds the bytes the slot should hold: in slot 0, "N0" and its NUL overwrite the first three
    // bytes of "Longer Name 0", and "ger Name 0" stays behind them.
    nameBytes.replace(0, shorter.size() + 1, shorter + '\0');
    expected += storedEntry(nameBytes, values[i]);
  }
  // The longest name a slot takes: 35 characters and the NUL fill all 36 bytes, so nothing of the
  // earlier names is left. In the expected bytes slot 5 starts at 5 * 40 = 200, and only its name
  // is replaced, not the value after it.
  table[5].setName(std::string(35, 'x'));
  expected.replace(5 * 40, 36, std::string(35, 'x') + '\0');

  ASSERT_TRUE(saveHistory(bbs.platform, table));
  EXPECT_BYTES(expected, bbs.dir.read("kelno.dat").value_or(""));
  EXPECT_EQ(std::set<std::string>{"kelno.dat"}, bbs.dir.fileNames());

  RankTable loaded{};
  EXPECT_EQ(HistoryLoad::kLoaded, loadHistory(bbs.platform, loaded));
  for (int i = 0; i < kRankSlots; ++i) {
    SCOPED_TRACE(i);
    // Compares the whole name field and not just the text up to the NUL, so the bytes behind a
    // short name are checked too.
    EXPECT_BYTES(std::string_view(table[i].name, 36), std::string_view(loaded[i].name, 36));
    EXPECT_EQ(table[i].value, loaded[i].value);
  }
}

TEST_F(HistoryTest, LoadFillsTheSlotsTheFileReaches) {
  std::string eleven;
  for (int i = 0; i < kRankSlots; ++i) eleven += storedEntry(text("S%d", i), 100 - i);
  std::string allListed;
  for (int i = 0; i < kRankSlots; ++i) allListed += text("S%d=%d\n", i, 100 - i);
  std::string empties;
  for (int i = 0; i < 8; ++i) empties += "=0\n";

  // Each case expects eleven rows: the first three written out and eight empty ones, or all
  // listed. A record cut off after its name keeps the name and has value 0. In the longer file the
  // twelfth record is ignored even though its value is the highest, so a load takes records by
  // position and not by rank.
  struct Case {
    const char* label;
    std::string file;
    std::string expected;
  } cases[] = {
      {"two records and part of a third", storedEntry("Ann", 5) + storedEntry("Bob", 4) + std::string("Carol\0", 6),
       "Ann=5\nBob=4\nCarol=0\n" + empties},
      {"a name without a NUL is its first 35 bytes", storedEntry(std::string(36, 'x'), 7),
       std::string(35, 'x') + "=7\n=0\n=0\n" + empties},
      {"an empty file", std::string(), "=0\n=0\n=0\n" + empties},
      {"a longer file: the first eleven records", eleven + storedEntry("Extra", 1000), allListed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bbs.dir.write("kelno.dat", c.file);
    RankTable table{};
    EXPECT_EQ(HistoryLoad::kLoaded, loadHistory(bbs.platform, table));
    EXPECT_EQ(c.expected, rows(table));
  }
}

TEST_F(HistoryTest, AMissingFileGivesElevenNobodies) {
  // Starts from a filled table, so that anything the load failed to clear would show up in the
  // comparison.
  RankTable table = tableFrom(kHistory);
  EXPECT_EQ(HistoryLoad::kMissing, loadHistory(bbs.platform, table));
  const RankTable nobody = nobodyTable();
  for (int i = 0; i < kRankSlots; ++i) {
    SCOPED_TRACE(i);
    // Whole fresh entries: nothing of what the slot held before is saved later.
    EXPECT_BYTES(std::string_view(nobody[i].name, 36), std::string_view(table[i].name, 36));
    EXPECT_EQ(0, table[i].value);
  }
}

TEST_F(HistoryTest, AFileThatCannotBeReadFailsAndLeavesTheTable) {
  // Something that exists but cannot be read as a file gives kFailed, not kMissing. The difference
  // matters because kMissing makes the next merge a first run, while here the table must stay as
  // it was.
  bbs.dir.makeDir("kelno.dat");
  RankTable table = tableFrom(kHistory);
  EXPECT_EQ(HistoryLoad::kFailed, loadHistory(bbs.platform, table));
  EXPECT_EQ(rows(kHistory), rows(table));

  // A link at the name is no history of the program's, whatever it leads to.
  std::filesystem::remove(bbs.dir.file("kelno.dat"));
  // The target is a readable file of the right size, so a load that followed the link would
  // succeed and replace the table. The second target does not exist, and following that link would
  // look like a missing file.
  bbs.dir.write("elsewhere.dat", std::string(440, 'a'));
  bbs.dir.makeDir("adir");
  for (const char* target : {"elsewhere.dat", "nothing.dat", "adir"}) {
    SCOPED_TRACE(target);
    // Removes the link itself and not its target, so the next one can be made under the same name.
    std::filesystem::remove(bbs.dir.file("kelno.dat"));
    if (!test::makeLink(bbs.dir.file(target), bbs.dir.file("kelno.dat"))) break;  // no links on this host
    EXPECT_EQ(HistoryLoad::kFailed, loadHistory(bbs.platform, table));
    EXPECT_EQ(rows(kHistory), rows(table));
  }

  if (!test::permissionsStopThisProcess()) return;
  std::filesystem::remove(bbs.dir.file("kelno.dat"));
  bbs.dir.write("kelno.dat", std::string(440, 'a'));
  std::filesystem::permissions(bbs.dir.file("kelno.dat"), std::filesystem::perms::none);
  EXPECT_EQ(HistoryLoad::kFailed, loadHistory(bbs.platform, table));
  EXPECT_EQ(rows(kHistory), rows(table));
}

TEST_F(HistoryTest, ReadErrorsLeaveTheTableAsItWas) {
  bbs.dir.write("kelno.dat", std::string(440, 'a'));
  bbs.platform.faultReads("kelno.dat", ReadFaults::readsFailAfter(0));
  RankTable table = tableFrom(kHistory);
  EXPECT_EQ(HistoryLoad::kFailed, loadHistory(bbs.platform, table));
  EXPECT_EQ(rows(kHistory), rows(table));

  // LASTCALL.BBS: no call of a first run is read, and a later run, which
  // looks through the whole file before it takes any call, takes none.
  bbs.writeCallers({caller("Ann", "10:00"), caller("Zed", "11:00")});
  struct Case {
    const char* label;
    bool firstRun;
    ReadFaults faults;
  } cases[] = {
      {"first run, a read fails", true, ReadFaults::readsFailAfter(0)},
      {"later run, a read fails", false, ReadFaults::readsFailAfter(0)},
      {"later run, a read past the first record fails", false, ReadFaults::readsFailAfter(kCallSize)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bbs.platform.faultReads("LASTCALL.BBS", c.faults);
    RankTable merged = c.firstRun ? nobodyTable() : tableFrom(kHistory);
    const std::string before = rows(merged);
    mergeLastCallers(bbs.platform, settings, kLastCallPath, gmt, kFileDate, c.firstRun, merged);
    EXPECT_EQ(before, rows(merged));
  }
  EXPECT_EQ("", bbs.platform.console());
}

TEST_F(HistoryTest, AFailedSaveLeavesTheOldFileAndNoTempFile) {
  std::string old;
  for (int i = 0; i < kRankSlots; ++i) old += storedEntry("Old", i);
  struct Case {
    const char* label;
    std::function<void(test::FakePlatform&)> fault;
  } cases[] = {
      // A save cut short between the write and the rename.
      {"the rename fails", [](test::FakePlatform& p) { p.failRenames(); }},
      {"the new file cannot be created", [](test::FakePlatform& p) { p.failCreate("kelno.dat"); }},
      {"the write fails", [](test::FakePlatform& p) { p.failWrite("kelno.dat", 1); }},
      {"the close fails", [](test::FakePlatform& p) { p.failClose("kelno.dat"); }},
      {"the disk is full", [](test::FakePlatform& p) { p.setDiskSpace(439); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fault stays set on its platform, so each case gets a fixture of its own and cannot be
    // stopped by the fault of the case before.
    BbsFixture fresh;
    fresh.dir.write("kelno.dat", old);
    c.fault(fresh.platform);
    EXPECT_FALSE(saveHistory(fresh.platform, tableFrom(kHistory)));
    // Shows that the save failed because of the fault set for the case, met exactly once, and not
    // for some other reason.
    EXPECT_EQ(1, fresh.platform.injectedFaults());
    EXPECT_BYTES(old, fresh.dir.read("kelno.dat").value_or(""));
    EXPECT_EQ(std::set<std::string>{"kelno.dat"}, fresh.dir.fileNames());
  }
}

// Collapse: a caller's call less than the set minutes after their newest
// call in the table moves that entry to the later time instead of taking a
// place of its own.
TEST_F(HistoryTest, CollapseFoldsACallersCallsWithinTheMinutes) {
  Settings collapse = settings;
  collapse.collapseMinutes = 10;
  Settings alias = collapse;
  alias.useAlias = true;
  Settings off = settings;
  const LocalDateTime nextDay{2026, 3, 15, 23, 59, 0};
  // With a limit of 10 minutes, 10:00 and 10:09 become one entry while 10:00 and 10:10 stay two.
  // Each fold moves the entry's time, so the next call is measured from there: 10:00, 10:08, 10:16
  // and 10:24 end as one entry, although the first and last are 24 minutes apart. The entry also
  // takes the later call's spelling, "ann" for "Ann".
  struct Case {
    const char* label;
    Settings settings;
    Listing history;  // empty: no kelno.dat, the whole file is merged
    std::vector<CallerSpec> calls;
    LocalDateTime fileDate;
    std::string expected;
  };
  const Case cases[] = {
      {"under the limit",
       collapse,
       {},
       {caller("Ann", "10:00"), caller("Bob", "10:01"), caller("ann", "10:09")},
       kFileDate,
       rows({{"ann", at(10, 9)}, {"Bob", at(10, 1)}}, true)},
      {"at the limit: a place of its own",
       collapse,
       {},
       {caller("Ann", "10:00"), caller("Ann", "10:10")},
       kFileDate,
       rows({{"Ann", at(10, 10)}, {"Ann", at(10, 0)}}, true)},
      {"over the limit",
       collapse,
       {},
       {caller("Ann", "10:00"), caller("Ann", "10:11")},
       kFileDate,
       rows({{"Ann", at(10, 11)}, {"Ann", at(10, 0)}}, true)},
      {"a chain, each within the minutes of the one before",
       collapse,
       {},
       {caller("Ann", "10:00"), caller("Ann", "10:08"), caller("Ann", "10:16"), caller("Ann", "10:24")},
       kFileDate,
       rows({{"Ann", at(10, 24)}}, true)},
      {"another caller between: the caller's newest entry is still found",
       collapse,
       {},
       {caller("Ann", "10:00"), caller("Bob", "10:02"), caller("Cid", "10:03"), caller("Ann", "10:05")},
       kFileDate,
       rows({{"Ann", at(10, 5)}, {"Cid", at(10, 3)}, {"Bob", at(10, 2)}}, true)},
      {"0 keeps every call",
       off,
       {},
       {caller("Ann", "10:00"), caller("Ann", "10:01")},
       kFileDate,
       rows({{"Ann", at(10, 1)}, {"Ann", at(10, 0)}}, true)},
      {"shown by alias: known by the alias",
       alias,
       {},
       {caller("Ann Able", "10:00", "Annie"), caller("Ann Other", "10:03", "Annie")},
       kFileDate,
       rows({{"Annie", at(10, 3)}}, true)},
      {"past midnight, from the history of the day before",
       collapse,
       {{"Ann", at(23, 55)}, {"Bob", at(23, 0)}},
       {caller("Ann", "00:03")},
       nextDay,
       rows({{"Ann", at(24, 3)}, {"Bob", at(23, 0)}}, true)},
      {"an older call of the caller is no collapse",
       collapse,
       {{"Ann", at(10, 5)}},
       {caller("Ann", "10:00")},
       kFileDate,
       rows({{"Ann", at(10, 5)}, {"Ann", at(10, 0)}}, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bbs.writeCallers(c.calls);
    RankTable table = nobodyTable();
    for (std::size_t i = 0; i < c.history.size(); ++i) {
      table[i].setName(c.history[i].first);
      table[i].value = c.history[i].second;
    }
    // An empty history stands for a missing kelno.dat, so it also makes the merge a first run. In
    // the other cases the given entries are followed by "Nobody" entries, and only calls after the
    // newest one held are taken.
    mergeLastCallers(bbs.platform, c.settings, kLastCallPath, gmt, c.fileDate, c.history.empty(), table);
    EXPECT_EQ(c.expected, rows(table));
  }
}

// Two runs with kelno.dat between them: the second finds the collapsed entry
// and folds the call that came since into it; a third over the same file
// adds nothing and leaves kelno.dat as it is.
TEST_F(HistoryTest, CollapseOverTwoRunsWithKelnoDat) {
  Settings collapse = settings;
  collapse.collapseMinutes = 15;
  BbsPaths paths;
  paths.lastCallPath.assign(kLastCallPath);
  Console console(bbs.platform);
  // Each run starts with an empty table of its own, so the only thing passed from one to the next
  // is what updateHistory wrote to kelno.dat.
  const auto run = [&] {
    RankTable table{};
    LastCallsTaken taken = takeLastCalls(bbs.platform, collapse, paths, gmt, table);
    EXPECT_TRUE(updateHistory(bbs.platform, console, paths, table, taken));
    return std::make_pair(table, taken);
  };
  bbs.writeCallers({caller("Ann", "10:00"), caller("Ann", "10:10")});
  // The file's date gives the calls their day, so both versions of the file are dated 14 March.
  // With different days the second run would stamp 10:10 differently and not recognise it.
  bbs.dir.setModified("BBS/LASTCALL.BBS", 2026, 3, 14, 10, 11);
  auto [first, firstTaken] = run();
  EXPECT_EQ(rows({{"Ann", at(10, 10)}}, true), rows(first));
  EXPECT_EQ(440u, bbs.dir.read("kelno.dat").value_or("").size());

  bbs.writeCallers({caller("Ann", "10:00"), caller("Ann", "10:10"), caller("Bob", "10:12"), caller("Ann", "10:20")});
  bbs.dir.setModified("BBS/LASTCALL.BBS", 2026, 3, 14, 10, 21);
  auto [second, secondTaken] = run();
  // Ann's 10:20 is 10 minutes after the 10:10 that kelno.dat holds, under the limit of 15, so it
  // is folded in. It still counts as merged beside Bob's, which makes 2. Ann's 10:00 is in no slot
  // any more but is not taken again, because it stands before the newest call held.
  EXPECT_EQ(2u, secondTaken.merge.merged);
  EXPECT_EQ(rows({{"Ann", at(10, 20)}, {"Bob", at(10, 12)}}, true), rows(second));

  auto [third, thirdTaken] = run();
  EXPECT_EQ(0u, thirdTaken.merge.merged);
  // The table built from the unchanged file has the same bytes as kelno.dat, so no write takes
  // place even though collapsed calls are still in LASTCALL.BBS.
  EXPECT_TRUE(thirdTaken.kept);
  EXPECT_EQ(rows(second), rows(third));
}

}  // namespace
}  // namespace kelno
