/*
 * Runs generateLists over a temporary board and compares the console text, the bulletin pairs in
 * TXT and the history in kelno.dat with what is expected, byte for byte where columns matter. A
 * test first sets up settings_ through enable(), plus tables_, files or platform faults where it
 * needs them, and then starts the generation, which reads that shared state. The list kinds run in
 * one fixed order, so the console text also shows how far a run came. A bulletin pair that cannot
 * be written costs a message and the return value, while a history that cannot be read or saved
 * aborts the run.
 */
#include "run/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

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
  // The parts add up to the 69 columns of kLine: 12 indent, 1 frame, 2 spaces, 2 rank, 2 for ". ",
  // 35 name, 1 space, 11 value, 2 spaces, 1 frame. The rank must come padded to two characters. A
  // name over 35 or a value over 11 characters would wrap the unsigned subtraction and make
  // std::string throw.
  return kIndent + "\xBA  " + rank + ". " + name + sp(35 - name.size()) + " " + sp(11 - value.size()) + value +
         "  \xBA\r\n";
}

constexpr auto historyRecord = &BbsFixture::historyRecord;

std::string callerRecord(const std::string& name, const std::string& time) {
  // The middle field, the handle, stays empty. The record gets a time of day only; the tests set
  // the date through the file's modification time.
  return BbsFixture::callerRecord(CallerSpec{name, "", time});
}

class GenerateListsTest : public test::ListsFixture {
 protected:
  // The path is in DOS form, as the messages print it; the tests put the file at BBS/LASTCALL.BBS
  // under dir_.
  GenerateListsTest() { paths_.lastCallPath.assign("BBS\\LASTCALL.BBS"); }

  // A list needs both the flag and the name: a name alone produces no files, which the DLF entry
  // in the first test shows.
  void enable(ListKind kind, const std::string& outputName) {
    settings_.listEnabled[listIndex(kind)] = true;
    settings_.outputName[listIndex(kind)].assign(outputName);
  }

  // Drops the result of generateLists; tests that depend on it call the function directly.
  void generate() { generateLists(platform_, console_, settings_, paths_, zone_, tables_); }

};

TEST_F(GenerateListsTest, WritesTheEnabledListsInTheFixedOrder) {
  // Enabled in an order of their own; the generation order is fixed.
  enable(ListKind::kFiles, "FILES");
  enable(ListKind::kPosters, "POSTERS");
  enable(ListKind::kCalls, "CALLS");
  enable(ListKind::kUploadsF, "UPF");
  enable(ListKind::kDownloadsK, "DLK");
  settings_.outputName[listIndex(ListKind::kDownloadsF)].assign("DLF");  // named, not enabled
  // The fill state goes with one table: it is carried through the three offers to DownloadsK and
  // reset before the first offer to Files.
  RankFill fill;
  // Offered as 10, 30, 20, so neither the order of arrival nor its reverse passes for the sorted
  // order Ben, Cid, Ann.
  offerRankEntry(tableOf(tables_, ListKind::kDownloadsK), fill, "Ann", 10);
  offerRankEntry(tableOf(tables_, ListKind::kDownloadsK), fill, "Ben", 30);
  offerRankEntry(tableOf(tables_, ListKind::kDownloadsK), fill, "Cid", 20);
  fill = RankFill{};
  offerRankEntry(tableOf(tables_, ListKind::kFiles), fill, "KELNO.ZIP", 5);

  generate();

  // "writing files" continues the line that "selecting" began, and no line feed follows the last
  // message.
  EXPECT_BYTES(
      "\n\xFE KELNO - selecting top downloaders by K...writing files"
      "\n\xFE KELNO - selecting top uploaders by files...writing files"
      "\n\xFE KELNO - selecting top callers...writing files"
      "\n\xFE KELNO - selecting top posters...writing files"
      "\n\xFE KELNO - selecting top downloads...writing files",
      platform_.console());

  // The table is sorted before it is written, and stays sorted.
  const std::string dlk = bulletin("DLK.asc");
  // Four lines stand above the rows, so rank 1 starts at 4 * 71 = 284. "30K" takes three of the 11
  // value columns, which leaves eight spaces.
  EXPECT_BYTES(kIndent + "\xBA   1. Ben" + sp(32) + " " + sp(8) + "30K  \xBA\r\n", dlk.substr(4 * kLine, kLine));
  EXPECT_BYTES(kIndent + "\xBA   2. Cid" + sp(32) + " " + sp(8) + "20K  \xBA\r\n", dlk.substr(5 * kLine, kLine));
  EXPECT_EQ("Ben", tableOf(tables_, ListKind::kDownloadsK)[0].nameView());
  EXPECT_NE(std::string::npos, dlk.find("Top Ten Downloaders (K)"));
  EXPECT_NE(std::string::npos, bulletin("DLK.ans").find("\x1B[0;0;37;40m"));

  // A table without candidates still gives ten rows.
  const std::string posters = bulletin("POSTERS.asc");
  ASSERT_EQ(15 * kLine + 2, posters.size());
  EXPECT_BYTES(countRow(" 1", "Nobody", "0"), posters.substr(4 * kLine, kLine));
  EXPECT_BYTES(countRow("10", "Nobody", "0"), posters.substr(13 * kLine, kLine));

  const std::string files = bulletin("FILES.asc");
  // The frame leaves 69 - 12 - 2 = 55 columns inside, and 19 + 17 + 19 fills them.
  EXPECT_NE(std::string::npos, files.find(sp(19) + "Top Ten Downloads" + sp(19)));
  EXPECT_BYTES(countRow(" 1", "KELNO.ZIP", "5"), files.substr(4 * kLine, kLine));

  for (const char* name : {"UPF.ans", "UPF.asc", "CALLS.ans", "CALLS.asc", "POSTERS.ans", "FILES.ans"}) {
    EXPECT_TRUE(dir_.exists(std::string("TXT/") + name)) << name;
  }
  EXPECT_FALSE(dir_.exists("TXT/DLF.ans"));
  EXPECT_FALSE(dir_.exists("TXT/DLF.asc"));
}

TEST_F(GenerateListsTest, OnlyFilesEnabled) {
  enable(ListKind::kFiles, "FILES");
  generate();
  EXPECT_BYTES("\n\xFE KELNO - selecting top downloads...writing files", platform_.console());
}

TEST_F(GenerateListsTest, APairThatCannotBeWrittenLeavesTheOldPairAndTheRunGoesOn) {
  // Without "writing files": that text appears only once both files of the pair could be created.
  // The faults that strike later, at a write, a close or a rename, have it before the error, as in
  // callsWritten.
  const std::string calls =
      "\n\xFE KELNO - selecting top callers...\n\n\a\xFE KELNO error writing top caller file.";
  const std::string callsWritten =
      "\n\xFE KELNO - selecting top callers...writing files\n\n\a\xFE KELNO error writing top caller file.";
  const std::string posters = "\n\xFE KELNO - selecting top posters...writing files";
  // For the full disk only, where the second list fails too: 1500 lies above the 1067 bytes of one
  // .asc but below what a pair takes.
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
      {"a write inside the .asc fails", [](FakePlatform& p) { p.failWrite("CALLS.asc", 20); },
       callsWritten + posters, false, true},
      {"the close of the .asc fails", [](FakePlatform& p) { p.failClose("CALLS.asc"); }, callsWritten + posters,
       false, true},
      {"the disk fills up", [](FakePlatform& p) { p.setDiskSpace(1500); }, callsWritten + postersFailed, false,
       false},
      {"the rename of the .ans fails", [](FakePlatform& p) { p.failRenameTo("CALLS.ans"); },
       callsWritten + posters, false, true},
      // The one fault that splits a pair: the .ans is in place by then.
      {"the rename of the .asc fails", [](FakePlatform& p) { p.failRenameTo("CALLS.asc"); },
       callsWritten + posters, true, true},
  };
  enable(ListKind::kCalls, "CALLS");
  enable(ListKind::kPosters, "POSTERS");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Directory, platform, console and tables are new for each case, since a fault stays set on
    // its platform and a case may leave new POSTERS files behind. Only the settings, paths and
    // zone are shared.
    TempDir dir;
    dir.makeDir("TXT");
    for (const char* name : {"CALLS.ans", "CALLS.asc", "POSTERS.ans", "POSTERS.asc"}) {
      // The old content names its own file, so a bulletin that was left alone can be told from one
      // that was replaced or mixed up with another.
      dir.write(std::string("TXT/") + name, std::string("old ") + name);
    }
    FakePlatform platform(dir.path());
    c.fault(platform);
    Console console(platform);
    ListTables tables{};
    // One failed pair makes the result false, even when the list after it was written.
    EXPECT_FALSE(generateLists(platform, console, settings_, paths_, zone_, tables));
    // Guards the case itself: a fault set on a name the run never uses would otherwise test
    // nothing.
    EXPECT_GT(platform.injectedFaults(), 0);
    EXPECT_BYTES(c.console, platform.console());

    const std::string ansi = dir.read("TXT/CALLS.ans").value_or("<missing>");
    if (c.ansiReplaced) {
      EXPECT_NE(std::string::npos, ansi.find("Top Ten Callers"));
    } else {
      EXPECT_BYTES("old CALLS.ans", ansi);
    }
    // Holds in all the cases. Even when the .ans has already been replaced, it is the rename of
    // the .asc that fails, so the old one stays.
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
    EXPECT_EQ((std::set<std::string>{"CALLS.ans", "CALLS.asc", "POSTERS.ans", "POSTERS.asc"}),
              dir.fileNames("TXT"));
  }
}

TEST_F(GenerateListsTest, LinksAndNamesInOtherCaseAreReplacedWhereTheyStand) {
  dir_.write("outside/calls.ans", "the link's target");
  std::string history;
  // Eleven records fill the history, so the new call has to push one of them out. Their time, 1000
  // seconds after the epoch, puts them far behind the call of 2024.
  for (int i = 0; i < 11; ++i) history += historyRecord("Old", 1000);
  dir_.write("outside/history.dat", history);
  // A relative target is resolved from the directory of the link, hence "../outside" for the links
  // in TXT and plain "outside" for kelno.dat.
  std::filesystem::create_symlink("../outside/calls.ans", dir_.file("TXT/CALLS.ans"));
  std::filesystem::create_symlink("../outside/never.asc", dir_.file("TXT/CALLS.asc"));  // dangling
  std::filesystem::create_symlink("outside/history.dat", dir_.file("kelno.dat"));
  dir_.write("TXT/posters.ASC", "old");
  dir_.write("BBS/LASTCALL.BBS", callerRecord("Ann Caller", "09:05"));
  // Gives the calls their date, as the caller record is built from a time alone.
  dir_.setModified("BBS/LASTCALL.BBS", 2024, 7, 3, 12, 0);
  enable(ListKind::kCalls, "CALLS");
  enable(ListKind::kPosters, "POSTERS");
  enable(ListKind::kLastTen, "LAST");
  ASSERT_TRUE(generateLists(platform_, console_, settings_, paths_, zone_, tables_));

  for (const char* path : {"TXT/CALLS.ans", "TXT/CALLS.asc", "kelno.dat"}) {
    SCOPED_TRACE(path);
    // symlink_status looks at the entry itself. Following the link would report a regular file
    // even if the link were still there.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir_.file(path))));
  }
  EXPECT_NE(std::string::npos, bulletin("CALLS.asc").find("Top Ten Callers"));
  // Still 11 records of 40 bytes: the new call displaced an old one instead of lengthening the
  // file.
  EXPECT_EQ(440u, dir_.read("kelno.dat").value_or("").size());
  // The explicit length keeps the NUL in the string; built from the literal alone it would end
  // before it.
  EXPECT_BYTES(std::string("Ann Caller\0", 11), dir_.read("kelno.dat").value_or("").substr(0, 11));
  // The links' targets are never written, nor made.
  EXPECT_EQ("the link's target", dir_.read("outside/calls.ans").value_or(""));
  EXPECT_BYTES(history, dir_.read("outside/history.dat").value_or(""));
  EXPECT_FALSE(dir_.exists("outside/never.asc"));
  // A bulletin that exists in other letter case is replaced under its own name.
  EXPECT_NE(std::string::npos, bulletin("posters.ASC").find("Top Ten Posters"));
  // The .ans had no earlier file and takes the configured case, while the .asc keeps the name it
  // had. A POSTERS.asc beside posters.ASC would fail here.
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
  for (const char* name : {"TOP.ans", "TOP.asc"}) {
    SCOPED_TRACE(name);
    const std::string text = bulletin(name);
    // The later list must replace the whole of both files, so its title is there and the earlier
    // title is gone.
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
  // Without LASTCALL.BBS only the history is written, no bulletin; the lists after it still run.
  EXPECT_FALSE(dir_.exists("TXT/LAST.ans"));
  EXPECT_FALSE(dir_.exists("TXT/LAST.asc"));
  EXPECT_TRUE(dir_.exists("TXT/FILES.asc"));

  const std::string history = dir_.read("kelno.dat").value_or("");
  // The history holds 11 records of 40 bytes, one more than the ten the bulletin shows.
  ASSERT_EQ(440u, history.size());
  for (std::size_t i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    // The bytes after the name's NUL carry no meaning.
    EXPECT_BYTES(std::string("Nobody\0", 7), history.substr(i * 40, 7));
    // The last four bytes of a record, from offset 36, are the time of the call; zero goes with
    // "Nobody".
    EXPECT_BYTES(std::string(4, '\0'), history.substr(i * 40 + 36, 4));
  }
}

TEST_F(GenerateListsTest, LastTenWithoutLastCallRewritesTheHistoryAsLoaded) {
  // Zed's call is decades older than Ann's yet stands first. A sort before the save would swap
  // them and break the byte comparison below.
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
  // The older call comes first in the file, so the bulletin has to turn the two around to put Bob
  // at rank 1.
  dir_.write("BBS/LASTCALL.BBS", callerRecord("Ann Caller", "09:05") + callerRecord("Bob Caller", "10:15"));
  dir_.setModified("BBS/LASTCALL.BBS", 2024, 7, 3, 12, 0);
  enable(ListKind::kLastTen, "LAST");
  generate();
  EXPECT_BYTES("\n\xFE KELNO - selecting last ten callers...writing files", platform_.console());

  const std::string last = bulletin("LAST.asc");
  ASSERT_EQ(15 * kLine + 2, last.size());
  // The title has 16 characters for 55 columns, so the odd space goes to its left.
  EXPECT_BYTES(kIndent + "\xBA" + sp(19) + " Last Ten Callers" + sp(19) + "\xBA\r\n", last.substr(2 * kLine, kLine));
  EXPECT_BYTES(countRow(" 1", "Bob Caller", "07-03 10:15"), last.substr(4 * kLine, kLine));
  EXPECT_BYTES(countRow(" 2", "Ann Caller", "07-03 09:05"), last.substr(5 * kLine, kLine));
  // "Never" is padded on its right to the full 11 columns, so it lines up with the start of the
  // dates and countRow adds no padding.
  EXPECT_BYTES(countRow(" 3", "Nobody", "Never      "), last.substr(6 * kLine, kLine));

  const std::string history = dir_.read("kelno.dat").value_or("");
  ASSERT_EQ(440u, history.size());
  EXPECT_BYTES(std::string("Bob Caller\0", 11), history.substr(0, 11));
  // Cutting the expected bytes from a built record leaves the byte order of the time to the
  // fixture; the empty name falls away with the first 36 bytes.
  EXPECT_BYTES(historyRecord("", 1720001700).substr(36), history.substr(36, 4));  // 2024-07-03 10:15 UTC
}

TEST_F(GenerateListsTest, UnreadableHistoryAbortsAndStaysUntouched) {
  dir_.write("kelno.dat/keep", "x");  // a directory named kelno.dat
  // One list before LastTen and one after it in the fixed order: the first is finished when the
  // abort comes, the second is never begun.
  enable(ListKind::kDownloadsK, "DLK");
  enable(ListKind::kLastTen, "LAST");
  enable(ListKind::kFiles, "FILES");
  EXPECT_EQ(ExitCode::kConfigFault, abortCode([&] { generate(); }));
  EXPECT_BYTES(
      "\n\xFE KELNO - selecting top downloaders by K...writing files"
      "\n\a\xFE KELNO abort - cannot read kelno.dat",
      platform_.console());
  EXPECT_EQ("x", dir_.read("kelno.dat/keep").value_or(""));
  EXPECT_FALSE(dir_.exists("TXT/LAST.ans"));
  EXPECT_FALSE(dir_.exists("TXT/FILES.ans"));
}

TEST_F(GenerateListsTest, FailedHistorySaveAborts) {
  // With LASTCALL.BBS absent, LastTen writes no bulletin, so the first rename to fail is that of
  // kelno.dat.
  platform_.failRenames();
  enable(ListKind::kLastTen, "LAST");
  enable(ListKind::kFiles, "FILES");
  EXPECT_EQ(ExitCode::kConfigFault, abortCode([&] { generate(); }));
  EXPECT_BYTES(
      "\n\xFE KELNO - Cannot access BBS\\LASTCALL.BBS"
      "\n\xFE KELNO - Writing default last ten callers file"
      "\n\a\xFE KELNO abort - cannot write kelno.dat",
      platform_.console());
  EXPECT_FALSE(dir_.exists("TXT/FILES.ans"));
}

TEST_F(GenerateListsTest, LastTenNotEnabledLeavesTheHistoryAlone) {
  // A call is there to be merged, so the missing kelno.dat shows that Calls alone does not touch
  // the history.
  dir_.write("BBS/LASTCALL.BBS", callerRecord("Ann Caller", "09:05"));
  enable(ListKind::kCalls, "CALLS");
  generate();
  EXPECT_FALSE(dir_.exists("kelno.dat"));
  EXPECT_BYTES("\n\xFE KELNO - selecting top callers...writing files", platform_.console());
}

}  // namespace
}  // namespace kelno
