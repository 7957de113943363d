/*
 * Runs list generation and whole board runs against a fake platform, then compares console output,
 * exit codes and files on disk with exact expectations. The GenerateLists tests set settings and
 * tables by hand and call generateLists on a RunState built anew for each call. The BoardRun tests
 * mostly lay out a small board, plant one fault before the run and let runBoard go until that
 * fault stops it or the run finishes; the last one asks a hand-filled state which files it would
 * use. Three rules recur: lists go in a fixed order, a list's .ans and .asc are replaced as a pair
 * or not at all, and a history fault is reported after the other lists are written.
 */
#include "run/board_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/dry_run_platform.h"
#include "support/bbs_fixture.h"
#include "support/lists_fixture.h"

namespace kelno {
namespace {

using test::abortCode;
using test::BbsFixture;
using test::CallerSpec;
using test::FakePlatform;
using test::TempDir;

constexpr std::size_t kLine = 69 + 2;  // a frame or row line with its CR LF
const std::string kIndent(12, ' ');

std::string sp(std::size_t n) { return std::string(n, ' '); }

// The plain row line of a count list, spelled from the column map.
std::string countRow(const std::string& rank, const std::string& name, const std::string& value) {
  // The widths add up to the 71 bytes of kLine: 12 of indent, a border, 2 spaces, a two-character
  // rank, ". ", 35 for the name, 1 space, 11 for the value, 2 spaces, a border and CR LF. Pass
  // rank already padded, as " 1" or "10". A name over 35 or a value over 11 characters would wrap
  // the unsigned subtraction to a huge count, so the padding would fail instead of cutting the
  // text.
  return kIndent + "\xBA  " + rank + ". " + name + sp(35 - name.size()) + " " + sp(11 - value.size()) + value +
         "  \xBA\r\n";
}

// A short name for the fixture's static function. The records it builds are 40 bytes long: the
// name with its NUL from the start and a 4-byte time stamp at offset 36.
constexpr auto historyRecord = &BbsFixture::historyRecord;

// The record carries a time of day but no date. Tests that check the resulting dates set the
// modification time of LASTCALL.BBS, from which the date is taken.
std::string callerRecord(const std::string& name, const std::string& time) {
  return BbsFixture::callerRecord(CallerSpec{name, "", time});
}

// Adds to the list fixture the steps from settings to written bulletins. A test enables its lists,
// puts down the files they need, calls generate and then looks at the console, the directory and
// the tables.
class GenerateListsTest : public test::ListsFixture {
 protected:
  // The path is relative, which is why the console messages here name BBS\LASTCALL.BBS without a
  // drive.
  GenerateListsTest() { paths_.lastCallPath.assign("BBS\\LASTCALL.BBS"); }

  // Sets both halves of a list's configuration. A name without the enabled flag must not produce
  // files, so a test for that case assigns outputName directly.
  void enable(ListKind kind, const std::string& outputName) {
    settings_.listEnabled[listIndex(kind)] = true;
    settings_.outputName[listIndex(kind)].assign(outputName);
  }

  // Drops the result, so tests that care whether every list was written call the other overload or
  // check the console and files.
  void generate() { generate(platform_, console_, tables_); }

  // The lists of the fixture's settings through `platform`, over `tables`.
  bool generate(Platform& platform, Console& console, ListTables& tables) {
    auto state = std::make_unique<RunState>();  // large: off the stack
    state->settings = settings_;
    state->paths = paths_;
    state->timeZone.rule = zone_;
    // Derived from the paths and settings, so it has to follow both assignments; a list enabled
    // after this point would have no bulletin names in the state.
    state->bulletins = bulletinsOfEnabledLists(paths_, settings_);
    state->tables = tables;
    const bool allWritten = generateLists(platform, console, *state);
    // Generation sorts the tables inside the state. Copying them back lets the caller see that
    // order, and a second generate starts from it. When generateLists aborts, this line is skipped
    // and the caller's tables stay as they were.
    tables = state->tables;
    return allWritten;
  }
};

TEST_F(GenerateListsTest, WritesTheEnabledListsInTheFixedOrder) {
  // Enabled in an order of their own; the generation order is fixed.
  enable(ListKind::kFiles, "FILES");
  enable(ListKind::kPosters, "POSTERS");
  enable(ListKind::kCalls, "CALLS");
  enable(ListKind::kUploadsF, "UPF");
  enable(ListKind::kDownloadsK, "DLK");
  settings_.outputName[listIndex(ListKind::kDownloadsF)].assign("DLF");  // named, not enabled
  // One RankFill accompanies one table while candidates are offered to it. It is reset below
  // before the first candidate goes to the files table, so the three downloaders are not counted
  // there.
  RankFill fill;
  // The amounts 10, 30, 20 are out of order on purpose: Ben must move from second place to first
  // and Cid from third to second before the rows are written.
  offerRankEntry(tableOf(tables_, ListKind::kDownloadsK), fill, "Ann", 10);
  offerRankEntry(tableOf(tables_, ListKind::kDownloadsK), fill, "Ben", 30);
  offerRankEntry(tableOf(tables_, ListKind::kDownloadsK), fill, "Cid", 20);
  fill = RankFill{};
  offerRankEntry(tableOf(tables_, ListKind::kFiles), fill, "KELNO.ZIP", 5);

  generate();

  EXPECT_BYTES(
      "\n\xFE KELNO - selecting top downloaders by K...writing files"
      "\n\xFE KELNO - selecting top uploaders by files...writing files"
      "\n\xFE KELNO - selecting top callers...writing files"
      "\n\xFE KELNO - selecting top posters...writing files"
      "\n\xFE KELNO - selecting top downloads...writing files",
      platform_.console());

  // The table is sorted before it is written, and stays sorted.
  const std::string dlk = bulletin("DLK.asc");
  // "Ben" plus 32 spaces fills the 35-character name column, and 8 spaces plus "30K" the
  // 11-character value column. Rows start at line index 4, below the top frame, title and
  // separator lines.
  EXPECT_BYTES(kIndent + "\xBA   1. Ben" + sp(32) + " " + sp(8) + "30K  \xBA\r\n", dlk.substr(4 * kLine, kLine));
  EXPECT_BYTES(kIndent + "\xBA   2. Cid" + sp(32) + " " + sp(8) + "20K  \xBA\r\n", dlk.substr(5 * kLine, kLine));
  EXPECT_EQ("Ben", tableOf(tables_, ListKind::kDownloadsK)[0].nameView());
  EXPECT_NE(std::string::npos, dlk.find("Top Ten Downloaders (K)"));
  EXPECT_NE(std::string::npos, bulletin("DLK.ans").find("\x1B[0;0;37;40m"));

  // A table without candidates still gives ten rows.
  const std::string posters = bulletin("POSTERS.asc");
  // Four lines above the rows, ten rows and one line below make 15 lines of 71 bytes; two more
  // bytes end the file, 1067 in all. The ASSERT stops the test here because the substr calls below
  // depend on this size.
  ASSERT_EQ(15 * kLine + 2, posters.size());
  EXPECT_BYTES(countRow(" 1", "Nobody", "0"), posters.substr(4 * kLine, kLine));
  EXPECT_BYTES(countRow("10", "Nobody", "0"), posters.substr(13 * kLine, kLine));

  const std::string files = bulletin("FILES.asc");
  EXPECT_NE(std::string::npos, files.find(sp(19) + "Top Ten Downloads" + sp(19)));
  EXPECT_BYTES(countRow(" 1", "KELNO.ZIP", "5"), files.substr(4 * kLine, kLine));

  for (const char* name : {"UPF.ans", "UPF.asc", "CALLS.ans", "CALLS.asc", "POSTERS.ans", "FILES.ans"}) {
    EXPECT_TRUE(dir_.exists(std::string("TXT/") + name)) << name;
  }
  // The list was given a name but not enabled, so neither half of its pair may appear.
  EXPECT_FALSE(dir_.exists("TXT/DLF.ans"));
  EXPECT_FALSE(dir_.exists("TXT/DLF.asc"));
}

TEST_F(GenerateListsTest, OnlyFilesEnabled) {
  enable(ListKind::kFiles, "FILES");
  generate();
  EXPECT_BYTES("\n\xFE KELNO - selecting top downloads...writing files", platform_.console());
}

TEST_F(GenerateListsTest, APairThatCannotBeWrittenLeavesTheOldPairAndTheRunGoesOn) {
  // Two console forms tell when the fault struck. If a file of the pair cannot be created, the
  // error follows the "selecting" text directly; once "writing files" has been printed, the error
  // comes from writing, closing or renaming.
  const std::string calls = "\n\xFE KELNO - selecting top callers...\n\n\a\xFE KELNO error writing top caller file.";
  const std::string callsWritten =
      "\n\xFE KELNO - selecting top callers...writing files\n\n\a\xFE KELNO error writing top caller file.";
  const std::string posters = "\n\xFE KELNO - selecting top posters...writing files";
  const std::string postersFailed = posters + "\n\n\a\xFE KELNO error writing top poster file.";
  struct Case {
    const char* label;
    std::function<void(FakePlatform&)> fault;
    std::string console;
    bool ansiReplaced;    // CALLS.ans holds the new bulletin
    bool postersWritten;  // the next list is not touched by the fault
  } cases[] = {
      {"the .asc cannot be created", [](FakePlatform& p) { p.failCreate("CALLS.asc"); }, calls + posters, false, true},
      {"the first write of the .ans fails", [](FakePlatform& p) { p.failWrite("CALLS.ans", 1); },
       callsWritten + posters, false, true},
      {"a write inside the .asc fails", [](FakePlatform& p) { p.failWrite("CALLS.asc", 20); }, callsWritten + posters,
       false, true},
      {"the close of the .asc fails", [](FakePlatform& p) { p.failClose("CALLS.asc"); }, callsWritten + posters, false,
       true},
      {"the disk fills up", [](FakePlatform& p) { p.setDiskSpace(1500); }, callsWritten + postersFailed, false, false},
      {"the rename of the .ans fails", [](FakePlatform& p) { p.failRenameTo("CALLS.ans"); }, callsWritten + posters,
       false, true},
      {"the rename of the .asc fails", [](FakePlatform& p) { p.failRenameTo("CALLS.asc"); }, callsWritten + posters,
       false, true},
  };
  enable(ListKind::kCalls, "CALLS");
  enable(ListKind::kPosters, "POSTERS");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Directory, platform and tables are new for each case, so a planted fault or a replaced file
    // cannot leak into the next one. The directory is declared before the platform that works in
    // it and therefore outlives it.
    TempDir dir;
    dir.makeDir("TXT");
    for (const char* name : {"CALLS.ans", "CALLS.asc", "POSTERS.ans", "POSTERS.asc"}) {
      // Each old file holds its own name, so the checks below can tell an untouched file from a
      // replaced one and from one mixed up with its partner.
      dir.write(std::string("TXT/") + name, std::string("old ") + name);
    }
    FakePlatform platform(dir.path());
    c.fault(platform);
    Console console(platform);
    ListTables tables{};
    EXPECT_FALSE(generate(platform, console, tables));
    // Proves that the planted fault was really met. A file name that no longer matched would
    // otherwise let a case run without testing its fault.
    EXPECT_GT(platform.injectedFaults(), 0);
    EXPECT_BYTES(c.console, platform.console());

    // A missing file reads as "<missing>", which matches no expected content, so a bulletin lost
    // during replacement fails the comparison visibly.
    const std::string ansi = dir.read("TXT/CALLS.ans").value_or("<missing>");
    if (c.ansiReplaced) {
      EXPECT_NE(std::string::npos, ansi.find("Top Ten Callers"));
    } else {
      EXPECT_BYTES("old CALLS.ans", ansi);
    }
    EXPECT_BYTES("old CALLS.asc", dir.read("TXT/CALLS.asc").value_or("<missing>"));
    for (const char* name : {"POSTERS.ans", "POSTERS.asc"}) {
      SCOPED_TRACE(name);
      const std::string bytes = dir.read(std::string("TXT/") + name).value_or("<missing>");
      if (c.postersWritten) {
        EXPECT_NE(std::string::npos, bytes.find("Top Ten Posters"));
      } else {
        EXPECT_BYTES(std::string("old ") + name, bytes);
      }
    }
    // No temporary file is left behind.
    EXPECT_EQ((std::set<std::string>{"CALLS.ans", "CALLS.asc", "POSTERS.ans", "POSTERS.asc"}), dir.fileNames("TXT"));
  }
}

TEST_F(GenerateListsTest, LinksAndNamesInOtherCaseAreReplacedWhereTheyStand) {
  dir_.write("outside/calls.ans", "the link's target");
  // Some hosts do not let a test create links. Once this first link succeeds, the second one is
  // expected to succeed as well and is asserted.
  if (!test::makeLink("../outside/calls.ans", dir_.file("TXT/CALLS.ans"))) GTEST_SKIP() << "no links on this host";
  ASSERT_TRUE(test::makeLink("../outside/never.asc", dir_.file("TXT/CALLS.asc")));  // dangling
  dir_.write("TXT/posters.ASC", "old");
  dir_.write("BBS/LASTCALL.BBS", callerRecord("Ann Caller", "09:05"));
  // LASTCALL.BBS gives just 09:05, so the file's own date supplies the day of the call.
  dir_.setModified("BBS/LASTCALL.BBS", 2024, 7, 3, 12, 0);
  enable(ListKind::kCalls, "CALLS");
  enable(ListKind::kPosters, "POSTERS");
  enable(ListKind::kLastTen, "LAST");
  ASSERT_TRUE(generate(platform_, console_, tables_));

  for (const char* path : {"TXT/CALLS.ans", "TXT/CALLS.asc", "kelno.dat"}) {
    SCOPED_TRACE(path);
    // symlink_status looks at the entry itself and does not follow it. With plain status, a link
    // to a regular file would pass as a regular file and the check would prove nothing.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir_.file(path))));
  }
  EXPECT_NE(std::string::npos, bulletin("CALLS.asc").find("Top Ten Callers"));
  EXPECT_EQ(440u, dir_.read("kelno.dat").value_or("").size());
  // The length 11 is given explicitly so that the NUL after the ten letters is part of the
  // comparison; it shows that the stored name ends there.
  EXPECT_BYTES(std::string("Ann Caller\0", 11), dir_.read("kelno.dat").value_or("").substr(0, 11));
  // The links' targets are never written, nor made.
  EXPECT_EQ("the link's target", dir_.read("outside/calls.ans").value_or(""));
  EXPECT_FALSE(dir_.exists("outside/never.asc"));
  // A bulletin that exists in other letter case is replaced under its own name.
  EXPECT_NE(std::string::npos, bulletin("posters.ASC").find("Top Ten Posters"));
  // posters.ASC keeps its spelling while its new partner gets the configured POSTERS.ans. A second
  // file POSTERS.asc on a case-sensitive host would make this set differ.
  EXPECT_EQ((std::set<std::string>{"CALLS.ans", "CALLS.asc", "LAST.ans", "LAST.asc", "POSTERS.ans", "posters.ASC"}),
            dir_.fileNames("TXT"));
}

TEST_F(GenerateListsTest, LaterListOverwritesTheSameOutputName) {
  // DownloadsF (number 7) comes before UploadsK (number 2) in the order.
  enable(ListKind::kUploadsK, "TOP");
  enable(ListKind::kDownloadsF, "TOP");
  generate();
  EXPECT_BYTES(
      "\n\xFE KELNO - selecting top downloaders by files...writing files"
      "\n\xFE KELNO - selecting top uploaders by K...writing files",
      platform_.console());
  // Both halves must come from the later list. Checking for the absence of the earlier title also
  // rules out that the second list was appended to the first.
  for (const char* name : {"TOP.ans", "TOP.asc"}) {
    SCOPED_TRACE(name);
    const std::string text = bulletin(name);
    EXPECT_NE(std::string::npos, text.find("Top Ten Uploaders (K)"));
    EXPECT_EQ(std::string::npos, text.find("Top Ten Downloaders (Files)"));
  }
}

TEST_F(GenerateListsTest, LastTenWithoutLastCallWritesTheDefaultHistory) {
  enable(ListKind::kLastTen, "LAST");
  enable(ListKind::kFiles, "FILES");
  generate();
  EXPECT_BYTES(
      "\n\xFE KELNO - Cannot access BBS\\LASTCALL.BBS"
      "\n\xFE KELNO - Writing default last ten callers file"
      "\n\xFE KELNO - selecting top downloads...writing files",
      platform_.console());
  EXPECT_FALSE(dir_.exists("TXT/LAST.ans"));
  EXPECT_FALSE(dir_.exists("TXT/LAST.asc"));
  EXPECT_TRUE(dir_.exists("TXT/FILES.asc"));

  const std::string history = dir_.read("kelno.dat").value_or("");
  // Eleven records of 40 bytes, one more than the ten rows a bulletin shows.
  ASSERT_EQ(440u, history.size());
  for (std::size_t i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    // The bytes after the name's NUL carry no meaning.
    EXPECT_BYTES(std::string("Nobody\0", 7), history.substr(i * 40, 7));
    // A zero stamp at offset 36 marks a slot without a call; the bulletin prints such a row as
    // "Never".
    EXPECT_BYTES(std::string(4, '\0'), history.substr(i * 40 + 36, 4));
  }
}

TEST_F(GenerateListsTest, LastTenWithoutLastCallRewritesTheHistoryAsLoaded) {
  // Zed's stamp 1000 is far older than Ann's, yet Zed stands first. Sorting by time before the
  // save would swap them, and the byte comparison below would notice.
  std::string history = historyRecord("Zed", 1000) + historyRecord("Ann", 1719997500);  // not in order
  for (int i = 2; i < 11; ++i) history += historyRecord("Nobody", 0);
  dir_.write("kelno.dat", history);
  enable(ListKind::kLastTen, "LAST");
  generate();
  EXPECT_BYTES(
      "\n\xFE KELNO - Cannot access BBS\\LASTCALL.BBS"
      "\n\xFE KELNO - Writing default last ten callers file",
      platform_.console());
  EXPECT_BYTES(history, dir_.read("kelno.dat").value_or(""));
  EXPECT_FALSE(dir_.exists("TXT/LAST.asc"));
}

TEST_F(GenerateListsTest, LastTenMergesLastCallAndWritesTheBulletin) {
  dir_.write("BBS/LASTCALL.BBS", callerRecord("Ann Caller", "09:05") + callerRecord("Bob Caller", "10:15"));
  // Both calls, 09:05 and 10:15, lie before noon of this modification time, so both belong to July
  // 3.
  dir_.setModified("BBS/LASTCALL.BBS", 2024, 7, 3, 12, 0);
  enable(ListKind::kLastTen, "LAST");
  generate();
  EXPECT_BYTES("\n\xFE KELNO - selecting last ten callers...writing files", platform_.console());

  const std::string last = bulletin("LAST.asc");
  ASSERT_EQ(15 * kLine + 2, last.size());
  // The title is padded to 17 characters by its leading space: 19 + 17 + 19 gives the 55
  // characters between the borders.
  EXPECT_BYTES(kIndent + "\xBA" + sp(19) + " Last Ten Callers" + sp(19) + "\xBA\r\n", last.substr(2 * kLine, kLine));
  // LASTCALL.BBS lists Ann first, but the bulletin puts the newest call on top, so Bob at 10:15
  // takes rank 1.
  EXPECT_BYTES(countRow(" 1", "Bob Caller", "07-03 10:15"), last.substr(4 * kLine, kLine));
  EXPECT_BYTES(countRow(" 2", "Ann Caller", "07-03 09:05"), last.substr(5 * kLine, kLine));
  // "Never" is followed by six spaces to fill the 11-character column. It therefore lines up at
  // the left with "07-03 10:15" and is not right-aligned as counts are.
  EXPECT_BYTES(countRow(" 3", "Nobody", "Never      "), last.substr(6 * kLine, kLine));

  const std::string history = dir_.read("kelno.dat").value_or("");
  ASSERT_EQ(440u, history.size());
  EXPECT_BYTES(std::string("Bob Caller\0", 11), history.substr(0, 11));
  EXPECT_BYTES(historyRecord("", 1720001700).substr(36), history.substr(36, 4));  // 2024-07-03 10:15 UTC
}

TEST_F(GenerateListsTest, ACallAfter2038RanksAboveOneOf2037AndIsKept) {
  // kelno.dat's stamps are unsigned: 2038-01-19 03:15 UTC is past 2^31 seconds.
  dir_.write("kelno.dat", historyRecord(std::string("Old Caller\0", 11), 2145873600) +  // 2037-12-31 12:00 UTC
                              std::string(10 * 40, '\0'));
  dir_.write("BBS/LASTCALL.BBS", callerRecord("New Caller", "03:15"));
  dir_.setModified("BBS/LASTCALL.BBS", 2038, 1, 19, 12, 0);
  enable(ListKind::kLastTen, "LAST");
  // A blank row 3 in the second pass shows that the call already saved was recognised; a duplicate
  // would have pushed Old Caller down to that row.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);  // the second run reads the call back from kelno.dat and adds nothing
    generate();
    const std::string last = bulletin("LAST.asc");
    ASSERT_EQ(15 * kLine + 2, last.size());
    EXPECT_BYTES(countRow(" 1", "New Caller", "01-19 03:15"), last.substr(4 * kLine, kLine));
    EXPECT_BYTES(countRow(" 2", "Old Caller", "12-31 12:00"), last.substr(5 * kLine, kLine));
    EXPECT_BYTES(countRow(" 3", "", "Never      "), last.substr(6 * kLine, kLine));

    const std::string history = dir_.read("kelno.dat").value_or("");
    ASSERT_EQ(440u, history.size());
    EXPECT_BYTES(std::string("New Caller\0", 11), history.substr(0, 11));
    // 2147483700 is 2^31 + 52, or 0x80000034, stored lowest byte first. Read as a signed 32-bit
    // number it would be negative and rank below the call of 2037.
    EXPECT_BYTES(std::string("\x34\x00\x00\x80", 4), history.substr(36, 4));  // 2147483700
    EXPECT_BYTES(std::string("Old Caller\0", 11), history.substr(40, 11));
  }
}

// A history that cannot be read or saved costs its own list only: every
// other list is written, then the run ends with the history's fault.
TEST_F(GenerateListsTest, AHistoryFaultCostsOnlyTheLastTenList) {
  struct Case {
    const char* label;
    std::function<void()> spoil;
    std::string history;  // what the LastTen list prints before the Files list
  } cases[] = {
      {"kelno.dat is a directory", [&] { dir_.write("kelno.dat/keep", "x"); }, ""},
      {"kelno.dat cannot be saved", [&] { platform_.failCreate("kelno.dat"); },
       "\n\xFE KELNO - Cannot access BBS\\LASTCALL.BBS"
       "\n\xFE KELNO - Writing default last ten callers file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share one fixture. Without this cleanup the directory of the first case would
    // block the second, and bulletins of the first could satisfy the existence checks of the
    // second.
    std::filesystem::remove_all(dir_.file("kelno.dat"));
    std::filesystem::remove_all(dir_.file("TXT"));
    dir_.makeDir("TXT");
    platform_.clearConsole();
    c.spoil();
    enable(ListKind::kDownloadsK, "DLK");
    enable(ListKind::kLastTen, "LAST");
    enable(ListKind::kFiles, "FILES");
    // The abort leaves generateLists as an exit code that abortCode catches. It is raised after
    // the Files list, as the console text below requires.
    EXPECT_EQ(ExitCode::kConfigFault, abortCode([&] { generate(); }));
    const bool unreadable = c.history.empty();
    // The last ten list stands between these two lists. If the history cannot be read it prints
    // nothing at its turn; if saving fails, its two messages are already out. In both cases the
    // abort line comes last.
    EXPECT_BYTES("\n\xFE KELNO - selecting top downloaders by K...writing files" + c.history +
                     "\n\xFE KELNO - selecting top downloads...writing files"
                     "\n\a\xFE KELNO abort - cannot " +
                     (unreadable ? "read" : "write") + " kelno.dat",
                 platform_.console());
    if (unreadable) {
      EXPECT_EQ("x", dir_.read("kelno.dat/keep").value_or(""));
    }
    EXPECT_FALSE(dir_.exists("TXT/LAST.ans"));
    EXPECT_TRUE(dir_.exists("TXT/FILES.ans"));
    EXPECT_TRUE(dir_.exists("TXT/DLK.asc"));
  }
}

// A link at kelno.dat, even to a whole history, is one that cannot be read:
// neither the link nor its target is written, and no Last Ten bulletin shows
// what the target holds.
TEST_F(GenerateListsTest, AHistoryThatIsALinkAbortsAndStaysUntouched) {
  std::string history;
  // The target is a complete history of eleven records, so its content gives no reason for a
  // refusal; being reached through a link is the reason.
  for (int i = 0; i < 11; ++i) history += historyRecord("Old", 1000);
  dir_.write("outside/history.dat", history);
  if (!test::makeLink("outside/history.dat", dir_.file("kelno.dat"))) GTEST_SKIP() << "no links on this host";
  dir_.write("BBS/LASTCALL.BBS", callerRecord("Ann Caller", "09:05"));
  enable(ListKind::kLastTen, "LAST");
  EXPECT_EQ(ExitCode::kConfigFault, abortCode([&] { generate(); }));
  EXPECT_BYTES("\n\a\xFE KELNO abort - cannot read kelno.dat", platform_.console());
  EXPECT_EQ("outside/history.dat", std::filesystem::read_symlink(dir_.file("kelno.dat")).string());
  EXPECT_BYTES(history, dir_.read("outside/history.dat").value_or(""));
  EXPECT_FALSE(dir_.exists("TXT/LAST.ans"));
}

// The files a check's platform saw, one line each: "read PATH", "write
// PATH", "kept PATH" for a write left out.
std::vector<std::string> touchLines(const DryRunPlatform& dry) {
  std::vector<std::string> lines;
  for (const DryRunPlatform::Touch& touch : dry.touches()) {
    // The kept flag is tested before the use, so a write left out is listed as "kept" and not as a
    // plain write.
    const char* use = touch.kept ? "kept " : touch.use == DryRunPlatform::Use::kRead ? "read " : "write ";
    lines.push_back(use + touch.path);
  }
  return lines;
}

TEST_F(GenerateListsTest, AHistoryThatHoldsTheTableAlreadyIsToldAsKeptWhereTheSaveWouldBe) {
  dir_.write("BBS/LASTCALL.BBS", callerRecord("Ann Caller", "09:05"));
  dir_.setModified("BBS/LASTCALL.BBS", 2024, 7, 3, 12, 0);
  enable(ListKind::kCalls, "CALLS");
  enable(ListKind::kLastTen, "LAST");
  // This real run saves Ann's call in kelno.dat, so that the dry run after it finds nothing new to
  // store.
  generate();
  // Each dry run starts with empty tables and its own recording platform laid over the fixture's,
  // so the lines it returns belong to that run alone.
  const auto dryGenerate = [&] {
    DryRunPlatform dry(platform_);
    Console quiet(dry, true);
    ListTables tables{};
    EXPECT_TRUE(generate(dry, quiet, tables));
    return touchLines(dry);
  };
  // The order matters as well as the names: the history is read before LASTCALL.BBS, and its save
  // comes before the bulletin that shows it.
  std::vector<std::string> expected = {"write TXT\\CALLS.ans",   "write TXT\\CALLS.asc", "read kelno.dat",
                                       "read BBS\\LASTCALL.BBS", "kept kelno.dat",       "write TXT\\LAST.ans",
                                       "write TXT\\LAST.asc"};
  EXPECT_EQ(expected, dryGenerate());

  // A call kelno.dat does not hold yet: the history is written.
  dir_.write("BBS/LASTCALL.BBS", callerRecord("Ann Caller", "09:05") + callerRecord("Bob Caller", "10:15"));
  // Index 4 is the history's save. It changes from kept to written while the place of every step
  // stays the same.
  expected[4] = "write kelno.dat";
  EXPECT_EQ(expected, dryGenerate());
}

TEST_F(GenerateListsTest, LastTenNotEnabledLeavesTheHistoryAlone) {
  dir_.write("BBS/LASTCALL.BBS", callerRecord("Ann Caller", "09:05"));
  enable(ListKind::kCalls, "CALLS");
  generate();
  EXPECT_FALSE(dir_.exists("kelno.dat"));
  EXPECT_BYTES("\n\xFE KELNO - selecting top callers...writing files", platform_.console());
}

// Where a run over the small board stops, and the stage it is through by then.
TEST(BoardRun, StopsAtTheStageOfItsFault) {
  // The stage is the last one completed when the run stops. CONFIG.RA missing, for example, leaves
  // the run at kConfigNamed because the setup was not yet read.
  struct Case {
    const char* label;
    std::function<void(BbsFixture&)> spoil;
    std::string configFileName;
    ExitCode code;
    RunStage stage;
  } cases[] = {
      {"a whole run", [](BbsFixture&) {}, "KELNO.CFG", ExitCode::kDone, RunStage::kFinished},
      {"a bulletin cannot be written", [](BbsFixture& b) { std::filesystem::remove(b.dir.file("BBS/TXT")); },
       "KELNO.CFG", ExitCode::kBulletinFault, RunStage::kFinished},
      {"the configuration's name is too long", [](BbsFixture&) {}, std::string(128, 'c'), ExitCode::kConfigFault,
       RunStage::kStarted},
      {"CONFIG.RA missing", [](BbsFixture& b) { std::filesystem::remove(b.dir.file("BBS/CONFIG.RA")); }, "KELNO.CFG",
       ExitCode::kBbsFileFault, RunStage::kConfigNamed},
      {"no configuration file", [](BbsFixture&) {}, "NONE.CFG", ExitCode::kConfigFault, RunStage::kSetupRead},
      {"the output drive has no free space", [](BbsFixture& b) { b.platform.setFreeKilobytes(0); }, "KELNO.CFG",
       ExitCode::kConfigFault, RunStage::kConfigRead},
      {"USERS.BBS missing", [](BbsFixture& b) { std::filesystem::remove(b.dir.file("BBS/USERS.BBS")); }, "KELNO.CFG",
       ExitCode::kBbsFileFault, RunStage::kSpaceChecked},
      {"kelno.dat unreadable", [](BbsFixture& b) { b.dir.makeDir("kelno.dat"); }, "KELNO.CFG", ExitCode::kConfigFault,
       RunStage::kScanned},
      {"LASTCALL.BBS cannot be read",
       [](BbsFixture& b) { b.platform.faultReads("LASTCALL.BBS", test::ReadFaults::readsFailAfter(0)); }, "KELNO.CFG",
       ExitCode::kBbsFileFault, RunStage::kSpaceChecked},
      {"LASTCALL.BBS cannot be read past its first record",
       [](BbsFixture& b) { b.platform.faultReads("LASTCALL.BBS", test::ReadFaults::readsFailAfter(118)); }, "KELNO.CFG",
       ExitCode::kBbsFileFault, RunStage::kSpaceChecked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BbsFixture bbs;
    bbs.writeSmallBoard();
    c.spoil(bbs);
    Console console(bbs.platform, true);
    auto state = std::make_unique<RunState>();
    EXPECT_EQ(c.code, runBoard(bbs.platform, console, c.configFileName, *state, nullptr));
    EXPECT_EQ(c.stage, state->stage);
  }
}

// A read fault of LASTCALL.BBS ends the run as the scans' faults do: before
// any list, kelno.dat untouched, wherever in the file the reads fail.
TEST(BoardRun, ALastCallReadFaultEndsTheRunBeforeAnyFileIsWritten) {
  // The first record takes 118 bytes, so these offsets fail at the start of the file, between two
  // records and in the middle of the second one.
  for (const uint64_t offset : {uint64_t{0}, uint64_t{118}, uint64_t{200}}) {
    for (const bool historyThere : {false, true}) {
      SCOPED_TRACE(test::text("reads fail past byte %llu, %s", static_cast<unsigned long long>(offset),
                              historyThere ? "kelno.dat there" : "no kelno.dat"));
      BbsFixture bbs;
      bbs.writeSmallBoard();
      const std::string history = BbsFixture::historyFile({{"Old Caller", 1000}});
      if (historyThere) bbs.dir.write("kelno.dat", history);
      bbs.platform.faultReads("LASTCALL.BBS", test::ReadFaults::readsFailAfter(offset));
      Console console(bbs.platform);
      auto state = std::make_unique<RunState>();
      EXPECT_EQ(ExitCode::kBbsFileFault, runBoard(bbs.platform, console, "KELNO.CFG", *state, nullptr));
      const std::string& out = bbs.platform.console();
      EXPECT_TRUE(out.ends_with("\n\nKELNO abort - read error on C:\\BBS\\LASTCALL.BBS\n\n\a")) << out;
      EXPECT_EQ(std::string::npos, out.find("writing files"));
      // An empty directory also excludes temporary files, which a check for bulletin names would
      // miss.
      EXPECT_TRUE(std::filesystem::is_empty(bbs.dir.file("BBS/TXT")));
      // An absent file compares as nullopt, so a run that created even an empty kelno.dat would
      // fail this check.
      EXPECT_EQ(historyThere ? std::optional<std::string>(history) : std::nullopt, bbs.dir.read("kelno.dat"));
    }
  }
}

// A history that cannot be saved costs the LastTen list alone: the lists
// after it are written, a list that fails still says so, and the run ends
// with the history's fault and its code, which wins over a list's 2.
TEST(BoardRun, AHistoryThatCannotBeSavedEndsTheRunAfterEveryOtherList) {
  for (const bool aListFails : {false, true}) {
    SCOPED_TRACE(aListFails ? "and a list fails" : "every other list written");
    BbsFixture bbs;
    bbs.writeSmallBoard();
    bbs.platform.failCreate("kelno.dat");
    // A directory under the bulletin's name keeps the caller list from being replaced, giving a
    // list failure in addition to the history fault.
    if (aListFails) bbs.dir.makeDir("BBS/TXT/TOPCALL.asc");
    Console console(bbs.platform);
    auto state = std::make_unique<RunState>();
    EXPECT_EQ(ExitCode::kConfigFault, runBoard(bbs.platform, console, "KELNO.CFG", *state, nullptr));
    const std::string& out = bbs.platform.console();
    EXPECT_TRUE(
        out.ends_with("\n\xFE KELNO - selecting top downloads...writing files"
                      "\n\a\xFE KELNO abort - cannot write kelno.dat"))
        << out;
    // Compared as two booleans, so the message must appear when the list fails and must be absent
    // when it does not.
    EXPECT_EQ(aListFails, out.find("KELNO error writing top caller file.") != std::string::npos);
    EXPECT_EQ(std::string::npos, out.find("KELNO done."));
    EXPECT_TRUE(bbs.dir.exists("BBS/TXT/TOPFILES.ans"));
    EXPECT_TRUE(bbs.dir.exists("BBS/TXT/TOPFILES.asc"));
    EXPECT_TRUE(bbs.dir.exists("BBS/TXT/TOPPOST.asc"));
    EXPECT_FALSE(bbs.dir.exists("BBS/TXT/LASTTEN.ans"));
    EXPECT_FALSE(bbs.dir.exists("kelno.dat"));
  }
}

// The files a run would use, from the state a run left: each step names its
// own once the steps before it have told their paths.
TEST(BoardRun, PlannedFilesFollowTheStepsAsFarAsTheStateTellsThem) {
  // Turns each planned file into a line with its use, so order, direction and path are compared at
  // once.
  const auto planned = [](const RunState& state) {
    std::vector<std::string> lines;
    for (const RunFile& file : plannedFiles(state)) lines.push_back((file.written ? "write " : "read ") + file.path);
    return lines;
  };
  auto state = std::make_unique<RunState>();
  state->configFileName.assign("KELNO.CFG");
  // System, user and bulletin directories all differ, so a path built from the wrong one shows up:
  // USERS.BBS belongs to the user directory and FILES.RA to the system directory.
  state->paths.systemDir.assign("C:\\BBS\\");
  state->paths.userDir.assign("D:\\USERS\\");
  state->paths.bulletinDir.assign("C:\\TXT\\");
  state->paths.lastCallPath.assign("C:\\BBS\\LASTCALL.BBS");
  Settings& settings = state->settings;
  // Files is enabled first but its bulletins are expected last, which shows that the plan follows
  // the list order.
  for (const auto& [kind, name] : {std::pair{ListKind::kFiles, "FILES"}, std::pair{ListKind::kCalls, "CALLS"},
                                   std::pair{ListKind::kLastTen, "LAST"}}) {
    settings.listEnabled[listIndex(kind)] = true;
    settings.outputName[listIndex(kind)].assign(name);
  }
  state->bulletins = bulletinsOfEnabledLists(state->paths, settings);  // as the configuration's step finds them
  const std::vector<std::string> named = {"read KELNO.CFG"};
  const std::vector<std::string> setupRead = {"read KELNO.CFG", "read D:\\USERS\\USERS.BBS"};
  // The history's files come before every bulletin; the bulletins go in
  // the order of the lists.
  const std::vector<std::string> everything = {
      "read KELNO.CFG",           "read D:\\USERS\\USERS.BBS",  "read C:\\BBS\\FILES.RA",
      "read kelno.dat",           "read C:\\BBS\\LASTCALL.BBS", "write kelno.dat",
      "write C:\\TXT\\CALLS.ans", "write C:\\TXT\\CALLS.asc",   "write C:\\TXT\\LAST.ans",
      "write C:\\TXT\\LAST.asc",  "write C:\\TXT\\FILES.ans",   "write C:\\TXT\\FILES.asc",
  };
  // The plan grows from nothing to one file, to two, and to all twelve once the configuration is
  // read. Later stages add nothing, since every path is known by then.
  const struct {
    RunStage stage;
    std::vector<std::string> files;
  } stages[] = {
      {RunStage::kStarted, {}},
      {RunStage::kConfigNamed, named},
      {RunStage::kSetupRead, setupRead},
      {RunStage::kConfigRead, everything},
      {RunStage::kSpaceChecked, everything},
      {RunStage::kFinished, everything},
  };
  for (const auto& c : stages) {
    SCOPED_TRACE(static_cast<int>(c.stage));
    state->stage = c.stage;
    EXPECT_EQ(c.files, planned(*state));
  }

  // Neither the file areas nor the history without the lists they feed; a
  // list whose bulletin names do not fit their field names none.
  settings.listEnabled[listIndex(ListKind::kFiles)] = false;
  settings.listEnabled[listIndex(ListKind::kLastTen)] = false;
  settings.listEnabled[listIndex(ListKind::kPosters)] = true;
  // The directory below has 63 characters with its backslash; this name and ".ans" bring the path
  // to 130, too long for its field. "CALLS.ans" under the same directory makes 72 and fits, so
  // that pair stays in the plan.
  settings.outputName[listIndex(ListKind::kPosters)].assign(std::string(63, 'p'));
  state->paths.bulletinDir.assign(std::string(62, 'b') + "\\");
  // The settings and directory have changed, so the names are derived again; the state would
  // otherwise still plan the earlier bulletins. The stage remains kFinished from the loop above.
  state->bulletins = bulletinsOfEnabledLists(state->paths, settings);
  EXPECT_EQ((std::vector<std::string>{"read KELNO.CFG", "read D:\\USERS\\USERS.BBS",
                                      "write " + std::string(62, 'b') + "\\CALLS.ans",
                                      "write " + std::string(62, 'b') + "\\CALLS.asc"}),
            planned(*state));
}

}  // namespace
}  // namespace kelno
