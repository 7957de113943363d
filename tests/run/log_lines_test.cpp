// The real program run quietly, as a service or cron runs it, over boards
// with faults and warnings: nothing on standard output, and on standard
// error only log lines a journal shows as text.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/bbs_fixture.h"
#include "support/program_run.h"

namespace kelno {
namespace {

using test::BbsFixture;

constexpr auto kHangLimit = std::chrono::seconds(10);

// Each line "kelno: " and text, every byte printable but the line feeds.
void expectLogLines(const std::string& err) {
  ASSERT_FALSE(err.empty());
  EXPECT_EQ('\n', err.back());
  for (const char c : err) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(c == '\n' || (b >= 0x20 && b != 0x7F)) << "byte " << static_cast<int>(b) << " in\n" << err;
  }
  for (std::size_t at = 0; at < err.size(); at = err.find('\n', at) + 1) {
    EXPECT_EQ(0u, err.compare(at, 7, "kelno: ")) << err.substr(at);
  }
}

TEST(LogLines, AQuietRunWritesOnlyPrintableLogLinesToStandardError) {
  const struct {
    const char* label;
    std::function<void(BbsFixture&)> spoil;
    int code;
    std::vector<std::string> texts;  // each in a line of standard error
  } cases[] = {
      {"warnings of the configuration, LASTCALL.BBS missing and a bulletin that cannot be placed",
       [](BbsFixture& b) {
         b.writeConfig(std::string(BbsFixture::kEveryListConfig) + "Title_Color Purpl\x82\x1b\n");
         std::remove(b.dir.file("BBS/LASTCALL.BBS").c_str());
         b.dir.makeDir("BBS/TXT/TOPDLK.ans");
       },
       2,
       {"kelno: KELNO - Cannot access C:\\BBS\\LASTCALL.BBS (", "kelno: KELNO error writing top downloader file. (",
        "DownloadsK: C:\\BBS\\TXT\\TOPDLK.ans", ": Is a directory)\n",
        "kelno: warning: KELNO.CFG line 11: ", "Purpl\xC3\xA9?"}},
      {"a BBS file that cannot be opened",
       [](BbsFixture& b) { std::remove(b.dir.file("BBS/USERS.BBS").c_str()); },
       5,
       {"kelno: KELNO abort - cannot open C:\\BBS\\USERS.BBS (", "USERS.BBS: No such file or directory)\n"}},
      {"an unknown keyword",
       [](BbsFixture& b) { b.writeConfig("BBS b\nTitle_Colr red\nCalls TOPCALL\n"); },
       1,
       {"kelno: KELNO abort - bad cfg option = Title_Colr\n", "kelno: KELNO abort - no output file specified\n",
        "line 2: Title_Colr is no keyword: the lines from here on are not read; did you mean Title_Color?\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    BbsFixture bbs;
    bbs.writeSmallBoard();
    c.spoil(bbs);
    const test::ProgramOutcome outcome = test::runProgram(bbs.dir.path(), {}, kHangLimit, {}, {{"-q"}});
    ASSERT_FALSE(outcome.hung);
    ASSERT_TRUE(WIFEXITED(outcome.status));
    EXPECT_EQ(c.code, WEXITSTATUS(outcome.status)) << outcome.err;
    EXPECT_EQ("", outcome.out);
    expectLogLines(outcome.err);
    for (const std::string& text : c.texts) EXPECT_NE(std::string::npos, outcome.err.find(text)) << outcome.err;
    // A quiet check guards a unit's start: the run's code, nothing on
    // standard output, and its lines as log lines.
    const test::ProgramOutcome checked = test::runProgram(bbs.dir.path(), {}, kHangLimit, {}, {{"-q", "--check"}});
    ASSERT_FALSE(checked.hung);
    ASSERT_TRUE(WIFEXITED(checked.status));
    EXPECT_EQ(c.code, WEXITSTATUS(checked.status)) << checked.err;
    EXPECT_EQ("", checked.out);
    expectLogLines(checked.err);
  }
}

// A read that fails part way gives its file's host path and the system's
// reason as well.
TEST(LogLines, AReadErrorNamesTheHostPathAndTheReason) {
  ASSERT_EQ(0, access(test::kReadFaultLibrary, R_OK)) << test::kReadFaultLibrary;
  for (const char* file : {"USERS.BBS", "FILES.RA"}) {
    SCOPED_TRACE(file);
    BbsFixture bbs;
    bbs.writeSmallBoard();
    const test::ProgramOutcome outcome = test::runProgram(
        bbs.dir.path(), {}, kHangLimit,
        {std::string("LD_PRELOAD=") + test::kReadFaultLibrary, std::string("KELNO_FAIL_READS=/") + file}, {{"-q"}});
    ASSERT_FALSE(outcome.hung);
    ASSERT_TRUE(WIFEXITED(outcome.status));
    EXPECT_EQ(5, WEXITSTATUS(outcome.status)) << outcome.err;
    EXPECT_EQ("", outcome.out);
    expectLogLines(outcome.err);
    EXPECT_BYTES(std::string("kelno: KELNO abort - read error on C:\\BBS\\") + file + " (" +
                     bbs.dir.file(std::string("BBS/") + file) + ": Input/output error)\n",
                 outcome.err);
  }
}

// A write or close that fails (a full disk) names the file's host path and
// the system's reason, as a failed open does.
TEST(LogLines, AFailedWriteOrCloseNamesTheHostPathAndTheReason) {
  const struct {
    const char* label;
    std::function<void(test::FakePlatform&)> spoil;
    int code;
    std::string file;  // under the board
    std::string line;  // the start of the log line, up to the host path
    const char* reason;
  } cases[] = {
      {"the disk fills up at the first bulletin", [](test::FakePlatform& p) { p.setDiskSpace(100); }, 1, "kelno.dat",
       "kelno: KELNO abort - cannot write kelno.dat (", "No space left on device"},
      {"a bulletin's write fails", [](test::FakePlatform& p) { p.failWrite("TOPCALL.asc", 1); }, 2,
       "BBS/TXT/TOPCALL.asc", "kelno: KELNO error writing top caller file. (Calls: C:\\BBS\\TXT\\TOPCALL.asc, ",
       "Input/output error"},
      {"kelno.dat's close fails", [](test::FakePlatform& p) { p.failClose("kelno.dat"); }, 1, "kelno.dat",
       "kelno: KELNO abort - cannot write kelno.dat (", "Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    BbsFixture bbs;
    bbs.writeSmallBoard();
    c.spoil(bbs.platform);
    EXPECT_EQ(c.code, bbs.run({"-q"}));
    EXPECT_BYTES("", bbs.platform.console());
    const std::string line = c.line + bbs.dir.file(c.file) + ": " + c.reason + ")\n";
    EXPECT_NE(std::string::npos, bbs.platform.errors().find(line)) << bbs.platform.errors();
  }
}

}  // namespace
}  // namespace kelno
