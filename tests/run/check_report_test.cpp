// kelno --check, run in-process on a small board: the report, the warnings about a
// configuration, and that nothing is ever written.
#include "run/check_report.h"

#include <gtest/gtest.h>
#include <unistd.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/forwarding_platform.h"
#include "run/board_run.h"
#include "support/bbs_fixture.h"

namespace kelno {
namespace {

using test::BbsFixture;

// Runs kelno with `args` and checks that it wrote nothing.
int check(BbsFixture& bbs, const std::vector<std::string>& args = {"--check"}) {
  // The whole board directory is captured before and after, so any test that goes through this
  // helper also proves that the check changed nothing on disk.
  const auto before = bbs.dir.snapshot();
  const int code = bbs.run(args);
  // An EXPECT, because the function returns a value and GoogleTest allows ASSERT only in void
  // functions. The exit code is returned whatever the comparison says.
  EXPECT_EQ(before, bbs.dir.snapshot()) << "the check wrote into the board";
  return code;
}

// The console's lines that start with `kind`.
std::vector<std::string> lines(const BbsFixture& bbs, std::string_view kind) {
  std::vector<std::string> out;
  std::istringstream in(bbs.platform.console());
  // getline cuts at each newline, so a message that starts with line breaks gives empty lines
  // first, and its bell characters stay at the front of its own line.
  for (std::string line; std::getline(in, line);) {
    // An empty prefix matches every line; fileOrder uses that to walk through the whole report.
    if (line.starts_with(kind)) out.push_back(line);
  }
  return out;
}

bool hasLine(const BbsFixture& bbs, const std::string& line) {
  // The newline on both sides makes this match a whole line, not a part of one. The console's
  // first line has none before it and cannot be found this way; the tests compare it by position.
  return bbs.platform.console().find("\n" + line + "\n") != std::string::npos;
}

// Counts bytes, as the report does for a file's size, so a letter that takes two bytes in UTF-8
// counts twice.
std::string sizeText(std::string_view text) { return std::to_string(text.size()); }

// Where a host path of the board lands when it is taken as a DOS path: on
// drive C:, the board's directory (a Windows path's own drive letter is
// that drive's, so it goes).
std::string onDriveC(const BbsFixture& bbs, const std::string& hostPath) {
#if defined(_WIN32)
  return bbs.dir.path() + hostPath.substr(2);
#else
  // The host path starts with a slash, which DOS rules take as the root of the current drive. With
  // the board in /tmp/b, the path /tmp/b/KELNO.CFG leads to /tmp/b/tmp/b/KELNO.CFG.
  return bbs.dir.path() + hostPath;
#endif
}

TEST(Check, ReportsEveryFileOfASmallBoard) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  ASSERT_EQ(0, check(bbs));
  const std::string cfgSize = sizeText(BbsFixture::kEveryListConfig);
  const auto at = [&](const std::string& relative) { return bbs.dir.file(relative); };
  // clang-format off
  std::string expected = "KELNO v2.50 check of KELNO.CFG\n"
                         "drive C: " + bbs.dir.path() + " (KELNO_DRIVE_C)\n"
                         "current drive: C:\n"
                         "time zone: TZ \"GMT0\"\n"
                         "read setup C:\\BBS\\CONFIG.RA -> " + at("BBS/CONFIG.RA") + ": found, 6331 bytes\n"
                         "read config KELNO.CFG -> " + at("KELNO.CFG") + ": found, " + cfgSize + " bytes\n"
                         "read users C:\\BBS\\USERS.BBS -> " + at("BBS/USERS.BBS") + ": found, 3 records\n"
                         "read areas C:\\BBS\\FILES.RA -> " + at("BBS/FILES.RA") + ": found, 3 records\n"
                         "read header C:\\BBS\\FILES\\HDR\\fdb1.hdr -> " + at("BBS/FILES/HDR/fdb1.hdr") +
                         ": found, 1 record\n"
                         "read header C:\\BBS\\FILES\\HDR\\fdb3.hdr -> " + at("BBS/FILES/HDR/fdb3.hdr") +
                         ": found, 1 record\n"
                         "read history kelno.dat -> " + at("kelno.dat") + ": missing\n"
                         "read callers C:\\BBS\\LASTCALL.BBS -> " + at("BBS/LASTCALL.BBS") + ": found, 2 records\n";
  // clang-format on
  const auto bulletins = [&](const std::string& name) {
    for (const char* extension : {".ans", ".asc"}) {
      expected += "write bulletin C:\\BBS\\TXT\\" + name + extension + " -> " + at("BBS/TXT/" + name + extension) +
                  ": missing, would be created\n";
    }
  };
  for (const char* name : {"TOPDLK", "TOPDLF", "TOPULK", "TOPULF", "TOPCALL", "TOPPOST"}) bulletins(name);
  expected += "write history kelno.dat -> " + at("kelno.dat") + ": missing, would be created\n";
  bulletins("LASTTEN");
  bulletins("TOPFILES");
  expected +=
      "LASTCALL.BBS: 2 calls, every call of the file (no kelno.dat yet)\n"
      "free space: drive C: 1048576 K (4 K needed)\n"
      "free space: " +
      at("BBS/TXT") +
      ": 1048576 K (64 K written there)\n"
      "free space: " +
      bbs.dir.path() +
      ": 1048576 K (4 K written there)\n"
      "result: 0, a run would succeed\n";
  EXPECT_BYTES(expected, bbs.platform.console());

  // After a run the same files are there to be replaced; kelno.dat only
  // once there is a call it does not hold.
  ASSERT_EQ(0, bbs.run());
  ASSERT_EQ(0, check(bbs));
  EXPECT_TRUE(hasLine(bbs, "read history kelno.dat -> " + at("kelno.dat") + ": found, 11 records"));
  EXPECT_TRUE(hasLine(bbs, "write history kelno.dat -> " + at("kelno.dat") +
                               ": found, 11 records, left as it is (it holds the new bytes already)"));
  EXPECT_TRUE(hasLine(bbs, "LASTCALL.BBS: 0 calls since the newest in kelno.dat"));
  bbs.writeCallers({{"Ann Able", "", "09:15", 0}, {"Bob Baker", "", "10:45", 0}, {"Cy Caller", "", "11:30", 0}});
  ASSERT_EQ(0, check(bbs));
  EXPECT_TRUE(hasLine(bbs, "write history kelno.dat -> " + at("kelno.dat") + ": found, 11 records, replaced"));
  EXPECT_TRUE(hasLine(bbs, "LASTCALL.BBS: 1 call since the newest in kelno.dat"));
  const std::string asc = bbs.bulletin("TOPCALL.asc");
  EXPECT_TRUE(hasLine(bbs, "write bulletin C:\\BBS\\TXT\\TOPCALL.asc -> " + at("BBS/TXT/TOPCALL.asc") + ": found, " +
                               std::to_string(asc.size()) + " bytes, replaced"));
}

// A board with one thing wrong: the run's fault message, the line that shows
// the cause, and the code the run would end with.
TEST(Check, ShowsWhyARunWouldFail) {
  struct Case {
    const char* label;
    std::function<void(BbsFixture&)> spoil;
    std::vector<std::string> args;  // after --check
    int code;
    std::string fault;  // the run's own message, as a quiet run prints it
    std::function<std::vector<std::string>(const BbsFixture&)> shown;
  } cases[] = {
      // clang-format off
      {"CONFIG.RA missing", [](BbsFixture& b) { std::remove(b.dir.file("BBS/CONFIG.RA").c_str()); }, {}, 5,
       "\n\n\a\a\xFE KELNO abort - cannot open C:\\BBS\\CONFIG.RA\n",
       [](const BbsFixture& b) {
         return std::vector<std::string>{
             "read setup C:\\BBS\\CONFIG.RA -> " + b.dir.file("BBS/CONFIG.RA") + ": missing",
             "read config KELNO.CFG -> " + b.dir.file("KELNO.CFG") + ": found, " +
                 sizeText(BbsFixture::kEveryListConfig) +
                 " bytes (the run does not get to it)",
             "result: 5, the code a run would end with (see the messages above)"};
         // clang-format on
       }},
      {"USERS.BBS is a directory",
       [](BbsFixture& b) {
         std::remove(b.dir.file("BBS/USERS.BBS").c_str());
         b.dir.makeDir("BBS/USERS.BBS");
       },
       {},
       5,
       "\n\a\xFE KELNO abort - cannot open C:\\BBS\\USERS.BBS\n",
       [](const BbsFixture& b) {
         return std::vector<std::string>{
             "read users C:\\BBS\\USERS.BBS -> " + b.dir.file("BBS/USERS.BBS") + ": not a regular file (a directory)",
             "read areas C:\\BBS\\FILES.RA -> " + b.dir.file("BBS/FILES.RA") +
                 ": found, 3 records (the run does not get to it)",
             "write bulletin C:\\BBS\\TXT\\TOPFILES.asc -> " + b.dir.file("BBS/TXT/TOPFILES.asc") +
                 ": missing, would be created (the run does not get to it)"};
       }},
      {"LASTCALL.BBS cannot be read",
       [](BbsFixture& b) { b.platform.faultReads("LASTCALL.BBS", test::ReadFaults::readsFailAfter(0)); },
       {},
       5,
       "\n\nKELNO abort - read error on C:\\BBS\\LASTCALL.BBS\n\n\a\n",
       [](const BbsFixture& b) {
         return std::vector<std::string>{
             "read callers C:\\BBS\\LASTCALL.BBS -> " + b.dir.file("BBS/LASTCALL.BBS") + ": found, 2 records",
             "write history kelno.dat -> " + b.dir.file("kelno.dat") +
                 ": missing, would be created (the run does not get to it)",
             "result: 5, the code a run would end with (see the messages above)"};
       }},
      {"a header file missing",
       [](BbsFixture& b) { std::remove(b.dir.file("BBS/FILES/HDR/fdb3.hdr").c_str()); },
       {},
       5,
       "\n\xFE KELNO abort - cannot open C:\\BBS\\FILES\\HDR\\fdb3.hdr\n",
       [](const BbsFixture& b) {
         return std::vector<std::string>{"read header C:\\BBS\\FILES\\HDR\\fdb3.hdr -> " +
                                         b.dir.file("BBS/FILES/HDR/fdb3.hdr") + ": missing"};
       }},
      {"the output drive is not mapped",
       [](BbsFixture& b) { b.writeConfig("BBS b\nCalls Q:TOPCALL\n"); },
       {},
       1,
       "\n\a\xFE KELNO abort - insufficient disk space drive Q\n",
       [](const BbsFixture&) {
         return std::vector<std::string>{
             "free space: drive Q: unknown (no such drive, or it cannot be asked)",
             "hint: drive Q: is not mapped: set KELNO_DRIVE_Q to the host directory it stands for"};
       }},
      {"drive C: names a directory that does not exist",
       // clang-format off
       [](BbsFixture& b) { b.platform.setEnv("KELNO_DRIVE_C", b.dir.file("nowhere")); }, {}, 5,
       "\n\n\a\a\xFE KELNO abort - cannot open C:\\BBS\\CONFIG.RA\n",
       [](const BbsFixture& b) {
         return std::vector<std::string>{
             "drive C: " + b.dir.file("nowhere") + " (KELNO_DRIVE_C), missing",
             "read setup C:\\BBS\\CONFIG.RA -> " + b.dir.file("nowhere/BBS/CONFIG.RA") + ": missing",
             "hint: drive C: stands for " + b.dir.file("nowhere") +
                 ", which does not exist: every path on it is missing and its free space is unknown"};
         // clang-format on
       }},
      {"the configuration named by its host path",
       [](BbsFixture&) {},
       {"HOST"},
       1,
       "\n\n\a\a\xFE KELNO abort - no cfg file\n",
       [](const BbsFixture& b) {
         const std::string cfg = b.dir.file("KELNO.CFG");
         return std::vector<std::string>{
             "read config " + cfg + " -> " + onDriveC(b, cfg) + ": missing",
             "hint: " + cfg + " exists on this host, but \"" + cfg + "\" is taken as a DOS path, which leads to " +
                 onDriveC(b, cfg) +
                 ": name it by its drive letter and backslashes, as C:\\KELNO.CFG (a drive stands for the host "
                 "directory of its KELNO_DRIVE_<L>), or relative to the current directory"};
       }},
      // clang-format off
      {"RA set to a host directory", [](BbsFixture& b) { b.platform.setEnv("RA", b.dir.file("BBS")); }, {}, 5,
       "", [](const BbsFixture& b) {
         const std::string setup = b.dir.file("BBS") + "\\CONFIG.RA";
         // clang-format on
         return std::vector<std::string>{
             "\n\a\a\xFE KELNO abort - cannot open " + setup,
             "read setup " + setup + " -> " + onDriveC(b, b.dir.file("BBS/CONFIG.RA")) + ": missing",
             "hint: " + b.dir.file("BBS/CONFIG.RA") + " exists on this host, but \"" + setup +
                 "\" is taken as a DOS path, which leads to " + onDriveC(b, b.dir.file("BBS/CONFIG.RA")) +
                 ": name it by its drive letter and backslashes, as C:\\BBS\\CONFIG.RA (a drive stands for the host "
                 "directory of its KELNO_DRIVE_<L>), or relative to the current directory; the path comes from RA: "
                 "set RA=C:\\BBS\\"};
       }},
      {"the bulletin directory missing",
       [](BbsFixture& b) { std::filesystem::remove(b.dir.file("BBS/TXT")); },
       {},
       2,
       "",
       [](const BbsFixture& b) {
         return std::vector<std::string>{// clang-format off
             "\n\a\xFE KELNO error writing top caller file.",
             "write bulletin C:\\BBS\\TXT\\TOPCALL.ans -> " + b.dir.file("BBS/TXT/TOPCALL.ans") +
                 ": missing, and so is its directory",
             "result: 2, a run would end, but a list's bulletins would not be written"};
                                         // clang-format on
       }},
      {"the bulletin directory on a read-only disk",
       [](BbsFixture& b) { b.platform.mountReadOnly(b.dir.file("BBS/TXT")); },
       {},
       2,
       "",
       [](const BbsFixture& b) {
         return std::vector<std::string>{
             "\n\a\xFE KELNO error writing top caller file.",
             "write bulletin C:\\BBS\\TXT\\TOPCALL.ans -> " + b.dir.file("BBS/TXT/TOPCALL.ans") +
                 ": missing, and it could not be created: " + b.dir.file("BBS/TXT") + ": Read-only file system",
             "result: 2, a run would end, but a list's bulletins would not be written"};
       }},
      {"an old bulletin on a read-only disk",
       [](BbsFixture& b) {
         b.dir.write("BBS/TXT/TOPCALL.asc", "old pair");
         b.platform.mountReadOnly(b.dir.file("BBS/TXT"));
       },
       {},
       2,
       "",
       [](const BbsFixture& b) {
         return std::vector<std::string>{"write bulletin C:\\BBS\\TXT\\TOPCALL.asc -> " +
                                         b.dir.file("BBS/TXT/TOPCALL.asc") +
                                         ": found, 8 bytes, and it could not be replaced: " + b.dir.file("BBS/TXT") +
                                         ": Read-only file system (the run does not get to it)"};
       }},
      {"the history directory on a read-only disk",
       [](BbsFixture& b) { b.platform.mountReadOnly(b.dir.path()); },
       {},
       1,
       "",
       [](const BbsFixture& b) {
         return std::vector<std::string>{"\n\a\xFE KELNO abort - cannot write kelno.dat",
                                         "write history kelno.dat -> " + b.dir.file("kelno.dat") +
                                             ": missing, and it could not be created: " + b.dir.path() +
                                             ": Read-only file system",
                                         "result: 1, the code a run would end with (see the messages above)"};
       }},
      {"a file at the bulletin directory's name",
       [](BbsFixture& b) {
         std::filesystem::remove_all(b.dir.file("BBS/TXT"));
         b.dir.write("BBS/TXT", "not a directory");
       },
       {},
       2,
       "",
       [](const BbsFixture& b) {
         return std::vector<std::string>{
             "write bulletin C:\\BBS\\TXT\\TOPCALL.ans -> " + b.dir.file("BBS/TXT/TOPCALL.ans") +
             ": missing, and it could not be created: " + b.dir.file("BBS/TXT") + ": Not a directory"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BbsFixture b;
    b.writeSmallBoard();
    c.spoil(b);
    std::vector<std::string> args = {"--check"};
    for (const std::string& a : c.args) args.push_back(a == "HOST" ? b.dir.file("KELNO.CFG") : a);
    EXPECT_EQ(c.code, check(b, args));
    const std::string& out = b.platform.console();
    if (!c.fault.empty()) {
      // Right after the report's first line, before the drive map.
      EXPECT_EQ(out.find('\n') + 1, out.find(c.fault));
    }
    for (const std::string& line : c.shown(b)) {
      EXPECT_NE(std::string::npos, out.find(line + "\n")) << line;
    }
    // The run itself ends as the check said it would.
    args.erase(args.begin());
    EXPECT_EQ(c.code, b.run(args)) << "the run";
  }
}

// The scans' files that end in a part of a record: a warning with the count
// of records the run read, beside the file's own line.
TEST(Check, WarnsOfAScannedFileThatEndsInAPartOfARecord) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  bbs.dir.write("BBS/USERS.BBS", bbs.dir.read("BBS/USERS.BBS").value() + std::string(10, 'x'));
  bbs.dir.write("BBS/FILES/HDR/fdb3.hdr", bbs.dir.read("BBS/FILES/HDR/fdb3.hdr").value() + std::string(20, 'x'));
  ASSERT_EQ(0, check(bbs));
  EXPECT_EQ((std::vector<std::string>{
                "warning: C:\\BBS\\USERS.BBS ends in a part of a record: 3 records read",
                "warning: C:\\BBS\\FILES\\HDR\\fdb3.hdr ends in a part of a record: 1 record read",
            }),
            lines(bbs, "warning: "));
}

// A user file of 1.x: the run's refusal, then the report says why, and
// looks for no Sysop in it.
TEST(Check, SaysWhyAUserFileOfAnOlderVersionIsRefused) {
  // 79 is the smallest number of users whose file fits both record sizes: 79 * 1016 = 80264 = 508
  // * 158. The size then says nothing about the version, and only the setup can.
  std::vector<test::UserSpec> many(79);
  for (std::size_t i = 0; i < many.size(); ++i) many[i].name = "User " + std::to_string(i);
  struct Case {
    const char* label;
    // Three records of 158 bytes make 474, less than one record of 1016, so the report finds 0
    // records and a partial one. Here the size alone gives the old file away, since the setup says
    // 0x0250.
    std::string users;
    uint16_t version;
    const char* state;
  } cases[] = {
      {"158-byte records", std::string(3 * 158, 'x'), 0x0250,
       "found, 0 records and 474 bytes of a partial one, which is not read"},
      {"both sizes, 1.x setup", BbsFixture::usersFile(many), 0x0110, "found, 79 records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BbsFixture b;
    b.writeSmallBoard();
    // Comes after writeSmallBoard, which writes a setup of its own and would otherwise overwrite
    // this version.
    b.writeSetupVersion(c.version);
    b.dir.write("BBS/USERS.BBS", c.users);
    EXPECT_EQ(5, check(b));
    const std::string& out = b.platform.console();
    // The refusal stands right after the report's first line, so it comes ahead of the drive map
    // and of the file lines that explain it.
    EXPECT_EQ(out.find('\n') + 1, out.find("\n\a\xFE KELNO abort - C:\\BBS\\USERS.BBS is of an older BBS version\n"));
    EXPECT_TRUE(hasLine(b, "read users C:\\BBS\\USERS.BBS -> " + b.dir.file("BBS/USERS.BBS") + ": " + c.state));
    // The list is compared as a whole: a second warning, such as one about a Sysop who matches no
    // user, would fail the test.
    EXPECT_EQ(std::vector<std::string>{"warning: C:\\BBS\\USERS.BBS is of an older BBS version with 158-byte records: "
                                       "KELNO reads the 1016-byte user records of version 2.0 and later"},
              lines(b, "warning: "));
  }
}

// The report's file lines, shortened to "ROLE DOSPATH", with " kept" for a
// write left out and " -" for a file the run does not get to.
std::vector<std::string> fileOrder(const BbsFixture& bbs) {
  std::vector<std::string> out;
  for (const std::string& line : lines(bbs, "")) {
    // Keeps only the lines about files. Faults, warnings, the drive map and the totals start with
    // other words.
    if (!line.starts_with("read ") && !line.starts_with("write ")) continue;
    // Cuts from behind the first blank up to the arrow: "read users C:\BBS\USERS.BBS -> ..."
    // becomes "users C:\BBS\USERS.BBS". The history is both read and written, so the same text can
    // come out twice for it.
    std::string shortLine = line.substr(line.find(' ') + 1, line.find(" -> ") - line.find(' ') - 1);
    if (line.find(", left as it is") != std::string::npos) shortLine += " kept";
    if (line.ends_with(" (the run does not get to it)")) shortLine += " -";
    out.push_back(shortLine);
  }
  return out;
}

// The files the run used come in the order it used them (kelno.dat and
// LASTCALL.BBS are read with the scans, kelno.dat saved at the LastTen
// list's turn); those it does not get to follow, in the order of its steps:
// the history's before every bulletin.
TEST(Check, FilesTheRunDoesNotGetToFollowInTheOrderOfItsSteps) {
  const std::vector<std::string> start = {"setup C:\\BBS\\CONFIG.RA", "config KELNO.CFG", "users C:\\BBS\\USERS.BBS"};
  const std::vector<std::string> scans = {"areas C:\\BBS\\FILES.RA", "header C:\\BBS\\FILES\\HDR\\fdb1.hdr",
                                          "header C:\\BBS\\FILES\\HDR\\fdb3.hdr"};
  const auto pairs = [](std::initializer_list<const char*> names, const char* mark) {
    std::vector<std::string> out;
    for (const char* name : names) {
      for (const char* extension : {".ans", ".asc"}) {
        out.push_back(std::string("bulletin C:\\BBS\\TXT\\") + name + extension + mark);
      }
    }
    return out;
  };
  const auto join = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const std::vector<std::string>& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
  };
  const std::vector<std::string> userLists = pairs({"TOPDLK", "TOPDLF", "TOPULK", "TOPULF", "TOPCALL", "TOPPOST"}, "");
  struct Case {
    const char* label;
    std::function<void(BbsFixture&)> spoil;
    std::vector<std::string> files;
  } cases[] = {
      {"USERS.BBS is a directory",
       [](BbsFixture& b) {
         std::remove(b.dir.file("BBS/USERS.BBS").c_str());
         b.dir.makeDir("BBS/USERS.BBS");
       },
       join({start,
             {"areas C:\\BBS\\FILES.RA -", "history kelno.dat -", "callers C:\\BBS\\LASTCALL.BBS -",
              "history kelno.dat -"},
             pairs({"TOPDLK", "TOPDLF", "TOPULK", "TOPULF", "TOPCALL", "TOPPOST", "LASTTEN", "TOPFILES"}, " -")})},
      // The lists that need no history are written all the same.
      {"kelno.dat cannot be read", [](BbsFixture& b) { b.dir.makeDir("kelno.dat"); },
       join({start,
             scans,
             {"history kelno.dat", "callers C:\\BBS\\LASTCALL.BBS"},
             userLists,
             pairs({"TOPFILES"}, ""),
             {"history kelno.dat -"},
             pairs({"LASTTEN"}, " -")})},
      {"LASTCALL.BBS gone after a run",
       [](BbsFixture& b) {
         EXPECT_EQ(0, b.run());
         std::remove(b.dir.file("BBS/LASTCALL.BBS").c_str());
       },
       join({start,
             scans,
             {"history kelno.dat", "callers C:\\BBS\\LASTCALL.BBS"},
             userLists,
             {"history kelno.dat kept"},
             pairs({"TOPFILES"}, ""),
             pairs({"LASTTEN"}, " -")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BbsFixture b;
    b.writeSmallBoard();
    c.spoil(b);
    check(b);
    EXPECT_EQ(c.files, fileOrder(b));
  }
}

// After a run over the small board's two calls, LASTCALL.BBS changes: the
// check says how many calls the next run would take, and warns about a file
// whose calls run past a midnight or whose size is no whole number of records.
TEST(Check, SaysHowManyCallsARunWouldTakeFromLastCall) {
  using Calls = std::vector<test::CallerSpec>;
  const Calls before = {{"Ann Able", "", "09:15", 0}, {"Bob Baker", "", "10:45", 0}};
  const auto beforeAnd = [&](Calls more) {
    more.insert(more.begin(), before.begin(), before.end());
    return BbsFixture::callersFile(more);
  };
  const std::string spansDays =
      "warning: C:\\BBS\\LASTCALL.BBS holds calls of more than one day (a time of day more than an hour lower than "
      "the one before it): each call takes the date of the file, and a run that finds kelno.dat takes only its last "
      "call";
  const auto sizeWarning = [](int bytes) {
    return "warning: C:\\BBS\\LASTCALL.BBS is " + std::to_string(bytes) +
           " bytes, not a whole number of 118-byte records: it may be another program's file of that name; its "
           "whole records are read as calls";
  };
  using Lines = std::vector<std::string>;
  struct Case {
    const char* label;
    std::string lastCall;
    bool historyKept;
    std::string config;
    Lines shown;     // the line that starts with "LASTCALL.BBS: "
    Lines warnings;  // those that start with "warning: "
  } cases[] = {
      {"no kelno.dat yet",
       beforeAnd({}),
       false,
       BbsFixture::kEveryListConfig,
       {"LASTCALL.BBS: 2 calls, every call of the file (no kelno.dat yet)"},
       {}},
      {"unchanged",
       beforeAnd({}),
       true,
       BbsFixture::kEveryListConfig,
       {"LASTCALL.BBS: 0 calls since the newest in kelno.dat"},
       {}},
      {"three new calls",
       beforeAnd({{"Cy", "", "11:00", 0}, {"Dee", "", "11:10", 0}, {"Eve", "", "11:20", 0}}),
       true,
       BbsFixture::kEveryListConfig,
       {"LASTCALL.BBS: 3 calls since the newest in kelno.dat"},
       {}},
      {"a new call of the Sysop, which no run takes",
       beforeAnd({{"Sam Sysop", "", "11:00", 0}}),
       true,
       BbsFixture::kEveryListConfig,
       {"LASTCALL.BBS: 0 calls since the newest in kelno.dat"},
       {}},
      {"calls past a midnight",
       beforeAnd({{"Cy", "", "23:50", 0}, {"Dee", "", "00:10", 0}}),
       true,
       BbsFixture::kEveryListConfig,
       {"LASTCALL.BBS: 1 call from its last record (it holds calls of more than one day)"},
       {spansDays}},
      {"the clock set back by half an hour: not a new day",
       beforeAnd({{"Cy", "", "11:00", 0}, {"Dee", "", "10:30", 0}}),
       true,
       BbsFixture::kEveryListConfig,
       {"LASTCALL.BBS: 2 calls since the newest in kelno.dat"},
       {}},
      {"a partial record at the end",
       beforeAnd({}) + std::string(86, 'x'),
       true,
       BbsFixture::kEveryListConfig,
       {"LASTCALL.BBS: 0 calls since the newest in kelno.dat"},
       {sizeWarning(2 * 118 + 86)}},
      {"another program's file of 86-byte records",
       std::string(3 * 86, 'x'),
       true,
       BbsFixture::kEveryListConfig,
       {"LASTCALL.BBS: 0 calls since the newest in kelno.dat, 2 records skipped (their time is not HH:MM)"},
       {sizeWarning(3 * 86)}},
      {"a web session between two new calls",
       beforeAnd({{"Cy", "", "11:00", 0}, {"Wes Web", "", "WEB", 0}, {"Dee", "", "11:10", 0}}),
       true,
       BbsFixture::kEveryListConfig,
       {"LASTCALL.BBS: 2 calls since the newest in kelno.dat, 1 record skipped (its time is not HH:MM)"},
       {}},
      {"a time past 23:59 makes no later time of day look like the next day",
       beforeAnd({{"Cy", "", "99:99", 0}, {"Dee", "", "11:10", 0}}),
       true,
       BbsFixture::kEveryListConfig,
       {"LASTCALL.BBS: 1 call since the newest in kelno.dat, 1 record skipped (its time is not HH:MM)"},
       {}},
      {"no LastTen list: the file is not read",
       beforeAnd({}) + std::string(86, 'x'),
       true,
       "BBS Small Board\nCalls TOPCALL\n",
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BbsFixture bbs;
    bbs.writeSmallBoard();
    ASSERT_EQ(0, bbs.run());
    if (!c.historyKept) std::remove(bbs.dir.file("kelno.dat").c_str());
    bbs.dir.write("BBS/LASTCALL.BBS", c.lastCall);
    bbs.writeConfig(c.config);
    bbs.platform.clearConsole();
    ASSERT_EQ(0, check(bbs));
    EXPECT_EQ(c.shown, lines(bbs, "LASTCALL.BBS: "));
    EXPECT_EQ(c.warnings, lines(bbs, "warning: "));
    // A run that ends before its history steps: the report takes the calls
    // itself, by the run's rule.
    bbs.platform.setFreeKilobytes(0);
    bbs.platform.clearConsole();
    ASSERT_EQ(1, check(bbs));
    EXPECT_EQ(c.shown, lines(bbs, "LASTCALL.BBS: ")) << "the run ended before the history";
  }
}

// Whether the Sysop is a user, told alike by a run that scanned USERS.BBS
// and by the report itself when the run ended before the scan.
// The later lists: the files they read are listed, and the check says why
// a Totals row shows "-", why there is no chart, that the message base is
// missing and that JAM areas are not counted.
TEST(Check, SaysWhatTheLaterListsCannotRead) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  bbs.writeConfig("BBS Small Board\nSysop Sam Sysop\nTotals TOTALS\nHours HOURS\nNewUsers NEW\nPostersMonth PM\n");
  bbs.writeMessageInfo(3);
  bbs.dir.write("BBS/TIMELOG.BBS", std::string(185, '\0'));
  const auto area = [](uint8_t kind) { return test::RecordBuilder(224).setByte(47, kind).bytes(); };
  bbs.dir.write("BBS/MESSAGES.RA", area(0) + area(0x80) + area(0x80));
  ASSERT_EQ(0, check(bbs));
  const auto at = [&](const std::string& relative) { return bbs.dir.file(relative); };
  EXPECT_TRUE(hasLine(bbs, "read sysinfo C:\\BBS\\SYSINFO.BBS -> " + at("BBS/SYSINFO.BBS") + ": missing"));
  EXPECT_TRUE(hasLine(bbs, "read msginfo C:\\BBS\\MSGINFO.BBS -> " + at("BBS/MSGINFO.BBS") + ": found, 1 record"));
  EXPECT_TRUE(hasLine(bbs, "read timelog C:\\BBS\\TIMELOG.BBS -> " + at("BBS/TIMELOG.BBS") + ": found, 185 bytes"));
  EXPECT_TRUE(hasLine(bbs, "read msghdr C:\\BBS\\MSGHDR.BBS -> " + at("BBS/MSGHDR.BBS") + ": missing"));
  EXPECT_EQ((std::vector<std::string>{
                "warning: Totals' Calls row shows \"-\": C:\\BBS\\SYSINFO.BBS is missing",
                "warning: C:\\BBS\\TIMELOG.BBS is 185 bytes, not the 71 of BBS versions 2.0x-2.5x (a later "
                "version's layout, which is not read): the Hours list is not written",
                "warning: the Hudson message base is missing (C:\\BBS\\MSGHDR.BBS is missing): the PostersMonth list "
                "shows Nobody",
                "warning: C:\\BBS\\MESSAGES.RA names 2 JAM areas: only the Hudson base is read, so the PostersMonth "
                "list does not count their messages",
            }),
            lines(bbs, "warning:"));
  // With the base there, the check says what it counted.
  bbs.writeMessages({{"Ann Able", "12-05-26"}, {"Ann Able", "12-05-25"}});
  ASSERT_EQ(0, check(bbs));
  EXPECT_TRUE(hasLine(bbs, "MSGHDR.BBS: 1 message of this month counted, of 2"));
}

TEST(Check, TellsOfASysopWhoIsNoUserWhereverTheRunEnded) {
  struct Case {
    const char* sysopLine;
    bool warned;
  } cases[] = {
      {"Sysop Sam Sysop\n", false},
      {"Sysop SAM SYSOP \n", false},  // a user without the blank at the end: the blank has its own warning
      {"Sysop Sam Sysopp\n", true},
  };
  for (const Case& c : cases) {
    for (const bool scanned : {true, false}) {
      SCOPED_TRACE(std::string(c.sysopLine) + (scanned ? " (scanned)" : " (ended before the scan)"));
      BbsFixture bbs;
      bbs.writeSmallBoard();
      bbs.writeConfig(std::string(BbsFixture::kEveryListConfig) + c.sysopLine);
      if (!scanned) bbs.platform.setFreeKilobytes(0);
      check(bbs);
      const std::vector<std::string> warnings = lines(bbs, "warning: Sysop \"");
      const auto noUser = [](const std::string& line) {
        return line.ends_with("\" matches no user of C:\\BBS\\USERS.BBS: nobody is left out of the lists");
      };
      EXPECT_EQ(c.warned, std::any_of(warnings.begin(), warnings.end(), noUser));
    }
  }
}

// The check reads each of the board's files once, through the run it makes
// or, for a run that ends before a file, by itself; and describes each one
// it reads once, however many of its lines tell of it.
TEST(Check, OpensAndDescribesEachFileItReadsOnce) {
  class Counted final : public ForwardingPlatform {
   public:
    using ForwardingPlatform::ForwardingPlatform;
    std::unique_ptr<ReadFile> openRead(std::string_view path, FileError* error) override {
      ++opened[std::string(path)];
      return ForwardingPlatform::openRead(path, error);
    }
    std::unique_ptr<ReadFile> openReadNoLink(std::string_view path, FileError* error) override {
      ++opened[std::string(path)];
      return ForwardingPlatform::openReadNoLink(path, error);
    }
    PathDescription describePath(std::string_view path) override {
      ++described[std::string(path)];
      return ForwardingPlatform::describePath(path);
    }
    std::map<std::string, int> opened;
    std::map<std::string, int> described;
  };
  struct Case {
    const char* label;
    std::function<void(BbsFixture&)> set;
    ExitCode code;
  } cases[] = {
      {"a board with its history", [](BbsFixture& b) { ASSERT_EQ(0, b.run()); }, ExitCode::kDone},
      {"a run that ends before the scans, with the history",
       [](BbsFixture& b) {
         ASSERT_EQ(0, b.run());
         b.platform.setFreeKilobytes(0);
       },
       ExitCode::kConfigFault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BbsFixture bbs;
    bbs.writeSmallBoard();
    bbs.writeConfig(std::string(BbsFixture::kEveryListConfig) + "Sysop Sam Sysopp\n");  // looked for to the end
    c.set(bbs);
    Counted counted(bbs.platform);
    Console console(counted);
    EXPECT_EQ(c.code, checkBoard(counted, console, "KELNO.CFG"));
    EXPECT_GE(counted.opened.size(), 5u);  // CONFIG.RA, KELNO.CFG, USERS.BBS, kelno.dat, LASTCALL.BBS at least
    for (const auto& [path, count] : counted.opened) {
      EXPECT_EQ(1, count) << "opened: " << path;
      EXPECT_EQ(1, counted.described[path]) << "described: " << path;
    }
  }
}

// A quiet check guards a service's start: nothing on standard output, its
// faults, warnings and hints as log lines on standard error, and the code a
// run would end with.
TEST(Check, QuietShowsOnlyFaultsWarningsAndHintsAsLogLines) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  EXPECT_EQ(0, check(bbs, {"-q", "--check"}));
  EXPECT_BYTES("", bbs.platform.console());
  EXPECT_BYTES("", bbs.platform.errors());

  bbs.writeConfig(std::string(BbsFixture::kEveryListConfig) + "Hidden no\n");
  bbs.platform.setEnv("KELNO_DRIVE_C", bbs.dir.file("nowhere"));
  EXPECT_EQ(5, check(bbs, {"--check", "-q"}));
  EXPECT_BYTES("", bbs.platform.console());
  // The fault's host path and the host's reason, then the hint.
  const std::string fault =
      "kelno: KELNO abort - cannot open C:\\BBS\\CONFIG.RA (" + bbs.dir.file("nowhere/BBS/CONFIG.RA") + ": ";
  const std::string hint = "kelno: hint: drive C: stands for " + bbs.dir.file("nowhere") +
                           ", which does not exist: every path on it is missing and its free space is unknown\n";
  const std::string& errors = bbs.platform.errors();
  EXPECT_EQ(0u, errors.find(fault)) << errors;
  EXPECT_TRUE(errors.ends_with(")\n" + hint)) << errors;
  EXPECT_EQ(2, std::count(errors.begin(), errors.end(), '\n')) << errors;

  bbs.platform.setEnv("KELNO_DRIVE_C", bbs.dir.path());
  EXPECT_EQ(0, check(bbs, {"-q", "--check"}));
  EXPECT_BYTES("", bbs.platform.console());
  EXPECT_BYTES(
      "kelno: warning: KELNO.CFG line 11: Hidden \"no\": the keyword takes no value and is on whatever follows it: "
      "hidden users are counted\n",
      bbs.platform.errors());
}

#if !defined(_WIN32)
// A run as root over the BBS user's files would make bulletins and a
// history of root's: said once, with the first such file of the report.
TEST(Check, WarnsOnceWhenARootRunWouldUseAnotherUsersFiles) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: only a root run is warned of";
  BbsFixture bbs;
  bbs.writeSmallBoard();
  const std::string warning = "kelno: warning: the run would run as root on files that another user owns (";
  const std::string advice =
      "): run it as the owner of the BBS's files (sudo -u nobody kelno ..., or runuser -u nobody -- kelno ...)\n";
  struct Case {
    std::vector<const char*> given;  // handed to nobody, in this order
    const char* named;
  } cases[] = {
      {{}, nullptr},
      {{"BBS/USERS.BBS"}, "BBS/USERS.BBS"},
      {{"BBS/FILES.RA", "BBS/CONFIG.RA", "KELNO.CFG"}, "BBS/CONFIG.RA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named ? c.named : "none");
    for (const char* file : c.given) ASSERT_EQ(0, chown(bbs.dir.file(file).c_str(), 65534, 65534));
    EXPECT_EQ(0, check(bbs, {"-q", "--check"}));
    EXPECT_BYTES(c.named ? warning + bbs.dir.file(c.named) + advice : "", bbs.platform.errors());
    bbs.platform.clearConsole();
  }
}
#endif

TEST(Check, WarnsWhenRunsCannotBeKeptApartAndWaitsForNoRun) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  // Another run holds the bulletin directory, then the history directory as
  // well: the check, which takes no lock, does not wait, and says that a run
  // now would (the first held in the run's order), with its code unchanged.
  test::FakePlatform other(bbs.dir.path());
  bbs.configure(other);
  const auto held = [&](const std::string& directory) {
    return "warning: another run holds the lock of " + directory +
           ": a run now would wait for it, up to 60 s, and end with 75 if it is still held";
  };
  ASSERT_EQ(LockState::kTaken, other.tryLockDirectoriesOf({"C:\\BBS\\TXT\\TOPCALL.ANS"}).state);
  EXPECT_EQ(0, check(bbs, {"-q", "--check"}));
  EXPECT_BYTES("", bbs.platform.console());
  EXPECT_BYTES("kelno: " + held(bbs.dir.file("BBS/TXT")) + "\n", bbs.platform.errors());
  ASSERT_EQ(LockState::kTaken, other.tryLockHistoryDirectory().state);
  EXPECT_EQ(0, check(bbs));
  EXPECT_EQ(std::vector<std::string>{held(bbs.dir.path())}, lines(bbs, "warning: "));
  EXPECT_EQ(0, bbs.platform.sleptMilliseconds());
  other.releaseDirectoryLocks();
  EXPECT_EQ(0, check(bbs));
  EXPECT_EQ(std::vector<std::string>{}, lines(bbs, "warning: "));

  bbs.platform.haveNoLocks(bbs.dir.file("BBS/TXT") + ": Function not implemented");
  const std::string warning =
      "warning: runs are not kept apart here: " + bbs.dir.file("BBS/TXT") + ": Function not implemented";
  EXPECT_EQ(0, check(bbs));
  EXPECT_EQ(std::vector<std::string>{warning}, lines(bbs, "warning: "));
  EXPECT_EQ(0, check(bbs, {"-q", "--check"}));
  EXPECT_BYTES("kelno: " + warning + "\n", bbs.platform.errors());
}

TEST(Check, NamedConfigurationAndTheEndOfTheOptions) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  const std::string config = "BBS b\nCalls TOPCALL\nCls on\n";
  bbs.writeConfig(config, "-my.cfg");
  // "--" ends the options, so a name that starts with a dash is taken as the configuration file
  // and not as a switch.
  EXPECT_EQ(0, check(bbs, {"--check", "--", "-my.cfg"}));
  // Position 0 means that the report starts with this line; hasLine cannot see it, as no newline
  // comes before it.
  EXPECT_EQ(0u, bbs.platform.console().find("KELNO v2.50 check of -my.cfg\n"));
  EXPECT_TRUE(
      hasLine(bbs, "read config -my.cfg -> " + bbs.dir.file("-my.cfg") + ": found, " + sizeText(config) + " bytes"));
  EXPECT_EQ(1u, lines(bbs, "warning: -my.cfg line 3: Cls \"on\"").size());
}

// One configuration line taken otherwise than meant per row: the line after a base that has none, and
// the one warning the check gives for it.
TEST(Check, WarnsOncePerMisreadConfigurationLine) {
  BbsFixture bbs;
  const std::string base = "BBS Slip Board\nSysop Sam Sysop\nPosters TOPPOST\n";
  struct Case {
    std::string line;
    std::string warning;  // after "warning: "; "KELNO.CFG line 4: " is added for a line's own
    int code = 0;
    const char* tz = "GMT0";
  } cases[] = {
      // clang-format off
      {"Sysop Sam Sysop \n",
       "Sysop \"Sam Sysop \": the blank at the end is part of the name, so a user named \"Sam Sysop\" is not left out "
       "of the lists"},
      {"Sysop Sam Sysopp\n",
       "!Sysop \"Sam Sysopp\" matches no user of C:\\BBS\\USERS.BBS: nobody is left out of the lists"},
      {"Name_Color yelow\n", "Name_Color \"yelow\" names no colour: the names stay grey; did you mean yellow?"},
      {"Title_Color gray\n", "Title_Color \"gray\" names no colour: the title stays grey; did you mean grey?"},
      {"Box_Color lightblue\n", "Box_Color \"lightblue\" names no colour: the frame stays grey"},
      {"K_Color yellow \n", "K_Color \"yellow \" names no colour (a blank is part of the name): the values stay grey; did you "
       "mean yellow?"},
      {"Box_Color  \n", "Box_Color \"\": an empty colour name is taken as black"},
      {"Pause lred, yellow\n",
       "Pause \"lred, yellow\": the key colour \" yellow\" starts with a blank, which is part of the name, and names "
       "no colour: the key stays grey (write the two without a blank)"},
      {"Pause lred,\n", "Pause key colour \"\": an empty colour name is taken as black"},
      {"Pause yelow,lred\n", "Pause prompt colour \"yelow\" names no colour: the prompt stays grey; did you mean yellow?"},
      {"Background lred\n",
       "Background \"lred\" is a bright colour, which a background cannot be: the background stays black"},
      {"Background white\n",
       "Background \"white\" is a bright colour, which a background cannot be: the background stays black"},
      {"Background purple\n", "Background \"purple\" names no colour: the background stays black"},
      {"Hidden no\n",
       "Hidden \"no\": the keyword takes no value and is on whatever follows it: hidden users are counted"},
      {"Cls off\n",
       "Cls \"off\": the keyword takes no value and is on whatever follows it: every bulletin starts by clearing "
       "the screen"},
      {"Alias no\n",
       "Alias \"no\": the keyword takes no value and is on whatever follows it: aliases are shown in place of "
       "names"},
      {"Calls TOPCALL ; the callers\n",
       "Calls \"TOPCALL ; the callers\": a ';' after a keyword is part of the value, not a remark: the bulletins "
       "are \"TOPCALL ; the callers.ans\" and \"TOPCALL ; the callers.asc\""},
      {"Calls TOPCALL.ANS\n",
       "Calls \"TOPCALL.ANS\": the program adds .ans and .asc itself: the bulletins are TOPCALL.ANS.ans and "
       "TOPCALL.ANS.asc"},
      {"Calls topcall.asc\n",
       "Calls \"topcall.asc\": the program adds .ans and .asc itself: the bulletins are topcall.asc.ans and "
       "topcall.asc.asc"},
      {"Calls TOPCALLERS\n",
       "Calls \"TOPCALLERS\": the BBS cannot open TOPCALLERS.ans under DOS (a DOS name has at most 8 characters "
       "before the dot)"},
      {"Calls TOP.X\n",
       "Calls \"TOP.X\": the BBS cannot open TOP.X.ans under DOS (the program adds .ans, so the name has two "
       "extensions)"},
      {"Calls TOP CALL\n",
       "Calls \"TOP CALL\": the BBS cannot open TOP CALL.ans under DOS (a blank is not allowed in a DOS name)"},
      {"Calls TOP+CALL\n",
       "Calls \"TOP+CALL\": the BBS cannot open TOP+CALL.ans under DOS ('+' is not allowed in a DOS name)"},
      {"Calls BULLETINS\\TOP\n",
       "Calls \"BULLETINS\\TOP\": the BBS cannot open BULLETINS\\TOP.ans under DOS (a DOS name has at most 8 "
       "characters before the dot)",
       2},
      {"Calls SUB.DIRS\\TOP\n",
       "Calls \"SUB.DIRS\\TOP\": the BBS cannot open SUB.DIRS\\TOP.ans under DOS (a DOS name has at most 3 "
       "characters after the dot)",
       2},
      {"Calls TOP\\\n",
       "Calls \"TOP\\\": the BBS cannot open TOP\\.ans under DOS (the name ends in a separator, so the bulletins are "
       "named .ans and .asc)",
       2},
      {"Calls D:TOP\n",
       "Calls \"D:TOP\": the name goes after the bulletin directory, where a drive letter makes a path DOS cannot "
       "open: the bulletins cannot be written (the drive only chooses where the free space is checked)",
       2},
      {"BBS Board ; the best\n", "BBS \"Board ; the best\": a ';' after a keyword is part of the value, not a remark"},
      {"BBS " + std::string(41, 'b') + "\n",
       "BBS \"" + std::string(41, 'b') + "\": longer than 40 characters: the bulletins show \"" +
           std::string(40, 'b') + "\""},
      {"Box 7\n", "Box \"7\": no frame style (0-4): the double frame (0) is used"},
      {"Box double\n", "Box \"double\": not a number: it is taken as 0, the double frame"},
      {"Days thirty\n", "Days \"thirty\": not a number: it is taken as 0, and every user counts"},
      {"Days -5\n", "Days \"-5\": below 0: no user counts"},
      {"LastArea all\n", "LastArea \"all\": not a number: it is taken as 0, and every area is read"},
      {"LastArea 70000\n", "LastArea \"70000\": outside 0-65535: only its low 16 bits count, 4464"},
      {"Exclude\n", "Exclude \"\": an empty name: the line leaves nobody out"},
      {"Exclude " + std::string(36, 'x') + "\n",
       "Exclude \"" + std::string(36, 'x') + "\": longer than 35 characters, so it matches no user's name: nobody is "
                                             "left out"},
      {"Exclude Ann Able \n",
       "Exclude \"Ann Able \": the blank at the end is part of the name, so a user named \"Ann Able\" is not left "
       "out of the lists"},
      {"BBS 5 \xE2\x82\xAC\n", "U+20AC has no CP437 form: it is read as '?'"},
      {"Title_Colr red\n", "Title_Colr is no keyword: the lines from here on are not read; did you mean Title_Color?",
       1},
      {"Colour_Of_Titles red\n", "Colour_Of_Titles is no keyword: the lines from here on are not read", 1},
      {"; " + std::string(130, '-') + "\n", "the line is longer than 126 characters: from character 127 on it is "
                                            "read as a line of its own",
       1},
      {"", "!TZ \"Europe/Berlin\" is not in the form KELNO reads (three letters, the hours west of UTC, an optional "
           "summer name: EST5EDT, CET-1CEST, GMT0): the last callers' times are taken as 5 hours west of UTC with "
           "daylight saving; set TZ=CET-1CEST, that zone in KELNO's form",
       0, "Europe/Berlin"},
      {"", "!TZ \":America/New_York\" is not in the form KELNO reads (three letters, the hours west of UTC, an "
           "optional summer name: EST5EDT, CET-1CEST, GMT0): the last callers' times are taken as 5 hours west of UTC "
           "with daylight saving; set TZ=EST5EDT, that zone in KELNO's form",
       0, ":America/New_York"},
      {"", "!TZ \"Asia/Kolkata\" is not in the form KELNO reads (three letters, the hours west of UTC, an optional "
           "summer name: EST5EDT, CET-1CEST, GMT0): the last callers' times are taken as 5 hours west of UTC with "
           "daylight saving",
       0, "Asia/Kolkata"},
  };
  // clang-format on
  bbs.writeSmallBoard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    bbs.writeConfig(base + c.line);
    bbs.platform.setEnv("TZ", c.tz);
    EXPECT_EQ(c.code, check(bbs));
    const std::string expected =
        c.warning.starts_with('!') ? "warning: " + c.warning.substr(1) : "warning: KELNO.CFG line 4: " + c.warning;
    EXPECT_EQ(std::vector<std::string>{expected}, lines(bbs, "warning: "));
  }
}

TEST(Check, NoWarningForLinesThatMeanWhatTheySay) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  // Each line here comes close to a slip in the test above but is right: names in other letter
  // case, short colour names, a pause pair without a blank, bare switches, and a relative path in
  // a bulletin name. An Exclude that matches no user is accepted too, unlike such a Sysop.
  const std::string config =
      "; a remark\n"
      "BBS Caf\xC3\xA9 Z\xC3\xBCrich\n"
      "Sysop SAM SYSOP\n"
      "Box 4\nBox_Color lb\nTitle_Color Yellow\nName_Color dgrey\nK_Color w\nBackground blue\n"
      "Pause lred,yellow\nCls\nHidden\nAlias\nDays 30\nLastArea 3\nExclude ann able\nExclude Nobody Here\n"
      "Calls TOPCALL\nPosters ..\\TXT\\TOPPOST\nLastTen LAST_10\nFiles TOP-DL\n";
  bbs.writeConfig(config);
  EXPECT_EQ(0, check(bbs));
  EXPECT_EQ(std::vector<std::string>{}, lines(bbs, "warning: "));
  EXPECT_EQ(std::vector<std::string>{}, lines(bbs, "hint: "));
  // The size is that of the UTF-8 bytes, in which the two accented letters take two bytes each,
  // and the line says how the file was read.
  EXPECT_TRUE(hasLine(bbs, "read config KELNO.CFG -> " + bbs.dir.file("KELNO.CFG") + ": found, " + sizeText(config) +
                               " bytes, read as UTF-8"));
}

TEST(Check, WarnsWhenTheTimeRuleAndTheHostsClockDisagree) {
  // The dates of calls follow the host's zone, their stamps the program's
  // TZ rule; 2026-12-22 12:00 UTC is winter, so EST5EDT is 5 hours west.
  struct Case {
    const char* tz;  // nullptr: not set
    // Seconds east of UTC, negative to the west, while the numbers in TZ count hours to the west:
    // EST5EDT matches -5 * 3600 and CET-1CEST matches 3600. A difference of 60 seconds passes and
    // one of 61 is reported.
    int64_t hostEast;
    std::string warning;  // empty: none
  };
  // clang-format off
  const Case cases[] = {
      {nullptr, 0, "the program's time rule is 5 hours west of UTC, the host's clock is at UTC+0: set TZ=GMT0"},
      {"GMT0", 0, ""},
      {"GMT0", 60, ""},
      {"GMT0", 61, "the program's time rule is at UTC, the host's clock is at UTC+0:01: set TZ to the nearest whole "
                   "hours west of UTC (the program's rule takes no minutes)"},
      {"EST5EDT", -5 * 3600, ""},
      {"CET-1CEST", 3600, ""},
      {"CET-1CEST", 0, "the program's time rule is 1 hour east of UTC, the host's clock is at UTC+0: set TZ=GMT0"},
      {"GMT0", 3600, "the program's time rule is at UTC, the host's clock is at UTC+1: set TZ=UTC-1, or the host's "
                     "zone with its summer name (EST5EDT, CET-1CEST)"},
      {"GMT0", 19800, "the program's time rule is at UTC, the host's clock is at UTC+5:30: set TZ to the nearest "
                      "whole hours west of UTC (the program's rule takes no minutes)"},
      {"EST5EDT", -4 * 3600, "the program's time rule is 5 hours west of UTC, the host's clock is at UTC-4: set "
                             "TZ=UTC4, or the host's zone with its summer name (EST5EDT, CET-1CEST)"},
      // A TZ the rule cannot read has its own warning.
      {"Europe/Berlin", 3600, ""},
  };
  // clang-format on
  BbsFixture bbs;
  bbs.writeSmallBoard();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tz ? c.tz : "(no TZ)") + " " + std::to_string(c.hostEast));
    // Not set is a case of its own, not the same as an empty value: the program then falls back to
    // a rule of 5 hours west.
    if (c.tz) {
      bbs.platform.setEnv("TZ", c.tz);
    } else {
      bbs.platform.unsetEnv("TZ");
    }
    // The same winter noon for each row, so that a summer name in TZ has no effect on the offset
    // here.
    bbs.platform.setHostClock(1797940800, c.hostEast);
    EXPECT_EQ(0, check(bbs));
    // Filters by the start of this one warning. The row with the unreadable TZ does get a warning,
    // but it starts differently and is not counted.
    const std::vector<std::string> warnings = lines(bbs, "warning: the program's time rule");
    EXPECT_EQ(c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{"warning: " + c.warning},
              warnings);
  }
  // In summer EST5EDT is 4 hours west.
  bbs.platform.setEnv("TZ", "EST5EDT");
  bbs.platform.setHostClock(1782993600, -4 * 3600);  // 2026-07-02 12:00 UTC
  // The rule is 5 hours west less one hour of daylight saving, which is the 4 hours of the host.
  // The winter row with the same host offset was warned about, so the date has to enter the
  // comparison.
  EXPECT_EQ(0, check(bbs));
  EXPECT_EQ(std::vector<std::string>{}, lines(bbs, "warning: the program's time rule"));
}

TEST(Check, NamesALowerCaseDriveVariableAsIgnored) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  bbs.platform.setEnv("KELNO_DRIVE_c", bbs.dir.path());
  bbs.platform.setEnv("KELNO_DRIVE_z", "");
  EXPECT_EQ(0, check(bbs));
  // Windows finds a name whatever its case: there the lower-case name is
  // the capital one, which the drive map reads, and nothing is ignored.
  const std::vector<std::string> warned = bbs.platform.environmentIgnoresCase()
                                              ? std::vector<std::string>{}
                                              : std::vector<std::string>{
                                                    "warning: KELNO_DRIVE_c is ignored: the drive variables are named "
                                                    "with a capital letter (KELNO_DRIVE_C)",
                                                    "warning: KELNO_DRIVE_z is ignored: the drive variables are named "
                                                    "with a capital letter (KELNO_DRIVE_Z)"};
  EXPECT_EQ(warned, lines(bbs, "warning: KELNO_DRIVE_"));
}

// An output name DOS takes for a device is refused on every host: the check
// names it and ends as the run does, with 2 for that list.
TEST(Check, NamesAnOutputNameDosTakesForADevice) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  std::string config = BbsFixture::kEveryListConfig;
  config.replace(config.find("Calls TOPCALL"), 13, "Calls Con");
  bbs.writeConfig(config);
  EXPECT_EQ(2, check(bbs));
  const std::vector<std::string> written = lines(bbs, "write bulletin C:\\BBS\\TXT\\Con.");
  ASSERT_EQ(2u, written.size()) << bbs.platform.console();
  for (const std::string& line : written) {
    EXPECT_NE(std::string::npos,
              line.find(": could not be written: a DOS device name: DOS would open the device, not a file"))
        << line;
  }
  EXPECT_EQ(2, bbs.run());
  EXPECT_EQ("", bbs.bulletin("Con.ans"));
  EXPECT_NE("", bbs.bulletin("TOPPOST.asc"));
}

#if !defined(_WIN32)
// A drive variable relative to the working directory is shown as the
// directory it resolves to, as are the paths on it.
TEST(Check, ShowsARelativeDriveVariableAsTheDirectoryItResolvesTo) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  bbs.dir.makeDir("drives/d");
  for (const char* variable : {"drives/d", "./drives/d", "drives/d/"}) {
    SCOPED_TRACE(variable);
    bbs.platform.setEnv("KELNO_DRIVE_D", variable);
    bbs.platform.clearConsole();
    check(bbs);
    const std::string root =
        std::string(variable).ends_with('/') ? bbs.dir.file("drives/d") + "/" : bbs.dir.file("drives/d");
    EXPECT_TRUE(hasLine(bbs, "drive D: " + root + " (KELNO_DRIVE_D)")) << bbs.platform.console();
  }
  bbs.platform.setEnv("KELNO_DRIVE_D", ".");
  bbs.platform.clearConsole();
  check(bbs);
  EXPECT_TRUE(hasLine(bbs, "drive D: " + bbs.dir.path() + " (KELNO_DRIVE_D)")) << bbs.platform.console();
}
#endif

TEST(Check, HintsAtAHistoryBesideAConfigurationFileElsewhere) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  // A second configuration in a directory other than the current one, whose own KELNO.CFG stays
  // where it is.
  bbs.dir.write("BBS/KELNO.CFG", BbsFixture::kEveryListConfig);
  const std::string hint = "hint: " + bbs.dir.file("BBS/kelno.dat") +
                           " is beside the configuration file, but a run keeps its history in the current directory (" +
                           bbs.dir.file("kelno.dat") + "): run it in " + bbs.dir.file("BBS") + " (kelno -C " +
                           bbs.dir.file("BBS") + ") to go on with that history";
  // Without a kelno.dat there, nothing is left behind.
  EXPECT_EQ(0, check(bbs, {"--check", "C:\\BBS\\KELNO.CFG"}));
  // The place of the configuration alone gives no hint; there must also be a history beside it
  // that the run would pass by.
  EXPECT_EQ(std::vector<std::string>{}, lines(bbs, "hint: "));

  // An empty file is enough, so the hint asks only whether a kelno.dat exists there and not what
  // it holds.
  bbs.dir.write("BBS/kelno.dat", "");
  EXPECT_EQ(0, check(bbs, {"--check", "C:\\BBS\\KELNO.CFG"}));
  EXPECT_EQ(std::vector<std::string>{hint}, lines(bbs, "hint: "));
  // The same file named by a relative path gives the same hint with full host paths, so the path
  // is resolved before the directories are compared.
  EXPECT_EQ(0, check(bbs, {"--check", "BBS\\KELNO.CFG"}));
  EXPECT_EQ(std::vector<std::string>{hint}, lines(bbs, "hint: "));

  // The configuration file of the current directory, named any way: no hint.
  for (const std::string name : {"KELNO.CFG", "C:\\KELNO.CFG", "BBS\\..\\KELNO.CFG"}) {
    SCOPED_TRACE(name);
    // BBS/kelno.dat still exists at this point. No hint appears, because all three spellings lead
    // to the configuration in the current directory, even the one that passes through BBS.
    EXPECT_EQ(0, check(bbs, {"--check", name}));
    EXPECT_EQ(std::vector<std::string>{}, lines(bbs, "hint: "));
  }
}

TEST(Check, ShowsWhereAPathThatClimbsPastTheRootLands) {
  // ".." goes no higher than the root of drive C:, as under DOS.
  BbsFixture bbs;
  bbs.writeSmallBoard();
  std::string config = BbsFixture::kEveryListConfig;
  // The 7 is the length of "TOPPOST". From C:\BBS\TXT two of the four ".." reach the root and the
  // other two stay there; then TXT is entered and left again, so the bulletin lands directly in
  // the directory of drive C:.
  config.replace(config.find("TOPPOST"), 7, "..\\..\\..\\..\\TXT\\..\\TOPPOST");
  bbs.writeConfig(config);
  EXPECT_EQ(0, check(bbs));
  // The DOS side is shown as configured, with its ".." parts, and only the host side is resolved,
  // so the line tells where such a name really leads.
  EXPECT_TRUE(hasLine(bbs, "write bulletin C:\\BBS\\TXT\\..\\..\\..\\..\\TXT\\..\\TOPPOST.ans -> " +
                               bbs.dir.file("TOPPOST.ans") + ": missing, would be created"))
      << bbs.platform.console();
}

// Every warning of the check is a warning line of a quiet run as well, once
// a run; the hint of a kelno.dat beside the configuration file is a warning
// there (a run's log has no hints).
TEST(Check, EachWarningIsAQuietRunsLogLineToo) {
  const struct {
    const char* label;
    std::function<void(BbsFixture&)> spoil;
    std::vector<std::string> args = {};
    int runCode = -1;       // what the quiet run ends with, when not the check's code
    bool rootOnly = false;  // only a root run is warned of
  } cases[] = {
    {"the time rule and the host's clock apart", [](BbsFixture& b) { b.platform.unsetEnv("TZ"); }},
    {"a TZ of the host's form", [](BbsFixture& b) { b.platform.setEnv("TZ", "Europe/Berlin"); }},
#if !defined(_WIN32)  // Windows finds a variable whatever its case: no warning there
    {"a drive variable in lower case", [](BbsFixture& b) { b.platform.setEnv("KELNO_DRIVE_c", b.dir.path()); }},
#endif
    {"a kelno.dat beside the configuration file",
     [](BbsFixture& b) {
       b.dir.write("BBS/KELNO.CFG", BbsFixture::kEveryListConfig);
       b.dir.write("BBS/kelno.dat", "");
     },
     {"C:\\BBS\\KELNO.CFG"}},
    {"configuration lines",
     [](BbsFixture& b) { b.writeConfig(std::string(BbsFixture::kEveryListConfig) + "Hidden no\nBox_Color yelow\n"); }},
    {"a Sysop who is no user",
     [](BbsFixture& b) { b.writeConfig(std::string(BbsFixture::kEveryListConfig) + "Sysop Nobody Here\n"); }},
    {"a LASTCALL.BBS of more than one day",
     [](BbsFixture& b) {
       b.writeCallers({{"Ann Able", "", "23:15", 0}, {"Bob Baker", "", "00:45", 0}});
     }},
#if !defined(_WIN32)
    {"a root run on another user's files",
     [](BbsFixture& b) { ASSERT_EQ(0, chown(b.dir.file("BBS/USERS.BBS").c_str(), 65534, 65534)); },
     {},
     -1,
     true},
#endif
    {"a USERS.BBS that ends in a part of a record",
     [](BbsFixture& b) { b.dir.write("BBS/USERS.BBS", b.dir.read("BBS/USERS.BBS").value_or("") + "xyz"); }},
    {"a LASTCALL.BBS of a partial record",
     [](BbsFixture& b) { b.dir.write("BBS/LASTCALL.BBS", b.dir.read("BBS/LASTCALL.BBS").value_or("") + "xyz"); }},
    {"a user file of an older version",
     [](BbsFixture& b) {
       b.writeSetupVersion(0x0110);
       b.dir.write("BBS/USERS.BBS", std::string(158 * 2, ' '));
     }},
    {"a kelno.dat holding every call in a directory where it could not be replaced",
     [](BbsFixture& b) {
       ASSERT_EQ(0, b.run({}));
       b.platform.mountReadOnly(b.dir.path());
     },
     {},
     0},
    {"several at once",
     [](BbsFixture& b) {
       b.platform.setEnv("TZ", "EST");
       b.platform.setEnv("KELNO_DRIVE_q", "/q");
       b.writeConfig(std::string(BbsFixture::kEveryListConfig) + "Cls off\n");
     }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
#if !defined(_WIN32)
    if (c.rootOnly && geteuid() != 0) continue;
#endif
    BbsFixture bbs;
    bbs.writeSmallBoard();
    c.spoil(bbs);
    std::vector<std::string> checkArgs{"--check"};
    checkArgs.insert(checkArgs.end(), c.args.begin(), c.args.end());
    const int checked = check(bbs, checkArgs);
    std::vector<std::string> expected;
    for (const std::string& line : lines(bbs, "warning: ")) expected.push_back("kelno: " + line);
    for (const std::string& line : lines(bbs, "hint: ")) {
      if (line.find("is beside the configuration file") != std::string::npos) {
        expected.push_back("kelno: warning: " + line.substr(6));
      }
    }
    ASSERT_FALSE(expected.empty()) << bbs.platform.console();

    std::vector<std::string> quietArgs{"-q"};
    quietArgs.insert(quietArgs.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(c.runCode < 0 ? checked : c.runCode, bbs.run(quietArgs));
    EXPECT_BYTES("", bbs.platform.console());
    std::vector<std::string> logged;
    std::istringstream in(bbs.platform.errors());
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("kelno: warning: ")) logged.push_back(line);
    }
    EXPECT_EQ(expected, logged) << bbs.platform.errors();
  }
}

// The next call's run replaces kelno.dat, so a history directory where it
// could not be replaced ends the check with 1 even while no call is new; a
// run that cannot replace it names the directory as the fault.
TEST(Check, AHistoryThatCouldNotBeReplacedEndsTheCheckWithOneEvenWithoutANewCall) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  ASSERT_EQ(0, bbs.run({}));  // kelno.dat holds every call of LASTCALL.BBS now
  bbs.platform.mountReadOnly(bbs.dir.path());
  const std::string cause = bbs.dir.path() + ": Read-only file system (the history directory)";
  const std::string warning = "warning: kelno.dat holds every call already, but it could not be replaced: " + cause +
                              ": the run of the next call ends with 1";
  EXPECT_EQ(1, check(bbs));
  EXPECT_TRUE(hasLine(bbs, "write history kelno.dat -> " + bbs.dir.file("kelno.dat") +
                               ": found, 11 records, left as it is (it holds the new bytes already), and it could not "
                               "be replaced: " +
                               cause))
      << bbs.platform.console();
  EXPECT_EQ(std::vector<std::string>{warning}, lines(bbs, "warning: "));
  EXPECT_TRUE(hasLine(bbs, "result: 1, the code a run would end with (see the messages above)"));
  EXPECT_EQ(1, check(bbs, {"-q", "--check"}));
  EXPECT_BYTES("kelno: " + warning + "\n", bbs.platform.errors());

  // The run of today leaves the file as it is; once a call is new it fails.
  EXPECT_EQ(0, bbs.run({"-q"}));
  EXPECT_BYTES("kelno: " + warning + "\n", bbs.platform.errors());
  std::remove(bbs.dir.file("kelno.dat").c_str());
  EXPECT_EQ(1, check(bbs));
  EXPECT_TRUE(hasLine(bbs, "write history kelno.dat -> " + bbs.dir.file("kelno.dat") +
                               ": missing, and it could not be created: " + bbs.dir.path() + ": Read-only file system"))
      << bbs.platform.console();
  EXPECT_EQ(1, bbs.run({"-q"}));
  EXPECT_NE(std::string::npos,
            bbs.platform.errors().find("kelno: KELNO abort - cannot write kelno.dat (" + cause + ")\n"))
      << bbs.platform.errors();
  EXPECT_EQ(1, bbs.run({}));
  EXPECT_NE(std::string::npos, bbs.platform.console().find("\n\a\xFE KELNO abort - cannot write kelno.dat"));
}

#if !defined(_WIN32)
// Sets a file's own flags (FS_IOC_SETFLAGS, as chattr does) for the life of
// the guard: the temporary directory is removed once they are off again.
class FileFlags {
 public:
  FileFlags(std::string path, int flags) : path_(std::move(path)) { set_ = apply(flags); }
  ~FileFlags() {
    if (set_) apply(0);
  }
  bool set() const { return set_; }

 private:
  bool apply(int flags) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int now = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &now) == 0;
    now = (now & ~(FS_IMMUTABLE_FL | FS_APPEND_FL)) | flags;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &now) == 0;
    ::close(fd);
    return done;
  }
  std::string path_;
  bool set_ = false;
};

// An immutable or append-only file is not replaced by a run, however its
// directory stands: the check sees it, and ends as the run does.
TEST(Check, SeesImmutableAndAppendOnlyFilesAsTheRunMeetsThem) {
  const struct {
    const char* file;
    int flags;
    const char* named;
    int code;
  } cases[] = {
      {"BBS/TXT/TOPCALL.ans", FS_IMMUTABLE_FL, "immutable", 2},
      {"BBS/TXT/TOPCALL.asc", FS_APPEND_FL, "append-only", 2},
      {"kelno.dat", FS_IMMUTABLE_FL, "immutable", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    BbsFixture bbs;
    bbs.writeSmallBoard();
    ASSERT_EQ(0, bbs.run({}));  // every file in place, kelno.dat holding every call
    const FileFlags flags(bbs.dir.file(c.file), c.flags);
    if (!flags.set()) GTEST_SKIP() << "this file system or user cannot set a file's flags";
    EXPECT_EQ(c.code, check(bbs));
    const std::string fault = bbs.dir.file(c.file) + ": " + c.named;
    EXPECT_NE(std::string::npos, bbs.platform.console().find(" -> " + bbs.dir.file(c.file) + ": found, "));
    EXPECT_NE(std::string::npos, bbs.platform.console().find("could not be replaced: " + fault + "\n"))
        << bbs.platform.console();
    // A run with a new call meets it as the check said.
    bbs.writeCallers({{"Ann Able", "", "09:15", 0}, {"Bob Baker", "", "10:45", 0}, {"Carl Caller", "", "11:30", 0}});
    EXPECT_EQ(c.code, check(bbs));
    EXPECT_EQ(c.code, bbs.run({"-q"})) << bbs.platform.errors();
  }
}
#endif

// Each directory the run writes into is asked for the room of its own file
// system: a full disk under the bulletins ends the check with 2, under the
// history with 1, as the run would end.
TEST(Check, AsksEachDirectorysOwnDiskForRoom) {
  const struct {
    const char* directory;  // "" for the history directory
    uint64_t freeK;
    int code;
    const char* what;
  } cases[] = {
      {"BBS/TXT", 63, 2, "its bulletins would not be written, and the run would end with 2"},
      {"BBS/TXT", 64, 0, nullptr},
      {"", 3, 1, "kelno.dat would not be saved, and the run would end with 1"},
      {"", 0, 1, "kelno.dat would not be saved, and the run would end with 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.directory) + " " + std::to_string(c.freeK));
    BbsFixture bbs;
    bbs.writeSmallBoard();
    const std::string directory = *c.directory ? bbs.dir.file(c.directory) : bbs.dir.path();
    bbs.platform.setFreeKilobytesOf(directory, c.freeK);
    EXPECT_EQ(c.code, check(bbs));
    const std::vector<std::string> expected =
        c.what ? std::vector<std::string>{"warning: " + directory + " has " + std::to_string(c.freeK) +
                                          " K free, and the run writes " + (*c.directory ? "64" : "4") +
                                          " K there: " + c.what}
               : std::vector<std::string>{};
    EXPECT_EQ(expected, lines(bbs, "warning: "));
    // The output drive's root has room all the while.
    EXPECT_TRUE(hasLine(bbs, "free space: drive C: 1048576 K (4 K needed)"));
  }
}

// A drive variable that names a directory which the DOS path names again
// (KELNO_DRIVE_C=/srv/bbs/RA with RA=C:\RA): the hint gives the values
// that would work, where the path without the doubled directory exists.
TEST(Check, HintsAtADirectoryThatTheDriveVariableAndThePathBothName) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  bbs.platform.setEnv("KELNO_DRIVE_C", bbs.dir.file("BBS"));
  bbs.platform.setEnv("RA", "C:\\BBS");
  EXPECT_EQ(5, bbs.run({"--check"}));
  const std::string hint =
      "hint: " + bbs.dir.file("BBS/BBS/CONFIG.RA") + " is missing, but " + bbs.dir.file("BBS/CONFIG.RA") +
      " exists: KELNO_DRIVE_C (" + bbs.dir.file("BBS") +
      ") ends in BBS already, and C:\\BBS\\CONFIG.RA names it again: set KELNO_DRIVE_C=" + bbs.dir.path();
  EXPECT_TRUE(hasLine(bbs, hint + ", or RA=C:\\")) << bbs.platform.console();

  // Not RA's path: only the drive variable.
  bbs.platform.setEnv("KELNO_DRIVE_C", bbs.dir.path());
  bbs.platform.setEnv("KELNO_DRIVE_D", bbs.dir.file("BBS/TXT"));
  bbs.writeConfig("Calls TOPCALL\n", "BBS/TXT/K.CFG");
  EXPECT_EQ(1, bbs.run({"--check", "D:\\TXT\\K.CFG"}));
  EXPECT_TRUE(hasLine(
      bbs, "hint: " + bbs.dir.file("BBS/TXT/TXT/K.CFG") + " is missing, but " + bbs.dir.file("BBS/TXT/K.CFG") +
               " exists: KELNO_DRIVE_D (" + bbs.dir.file("BBS/TXT") +
               ") ends in TXT already, and D:\\TXT\\K.CFG names it again: set KELNO_DRIVE_D=" + bbs.dir.file("BBS")))
      << bbs.platform.console();
}

// A CONFIG.RA missing where RA leads names RA as the thing to set.
TEST(Check, NamesRaWhenItLeadsWhereNoSetupIs) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  const std::string advice = "): set RA to the DOS path of the BBS's system directory, the one that holds CONFIG.RA";
  bbs.platform.setEnv("RA", "C:\\BBS\\TXT");
  EXPECT_EQ(5, check(bbs));
  EXPECT_EQ(std::vector<std::string>{"hint: C:\\BBS\\TXT\\CONFIG.RA is RA's (RA=C:\\BBS\\TXT" + advice},
            lines(bbs, "hint: "));
  bbs.platform.unsetEnv("RA");
  EXPECT_EQ(5, check(bbs));
  EXPECT_EQ(std::vector<std::string>{"hint: RA is not set, so CONFIG.RA is looked for in the current directory (" +
                                     bbs.dir.path() + advice},
            lines(bbs, "hint: "));
}

// A watch logs the warnings at its first run, and afterwards only one whose
// text is new: each run's are remembered for the next.
TEST(Check, AWatchLogsAWarningAgainOnlyWhenItsTextChanges) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  bbs.writeConfig(std::string(BbsFixture::kEveryListConfig) + "Hidden no\n");
  Console console(bbs.platform, true, true);
  std::vector<std::string> said;
  const auto runLogged = [&] {
    bbs.platform.clearConsole();
    RunState state;
    ConfigWarnings warnings;
    runBoard(bbs.platform, console, "KELNO.CFG", state, &warnings);
    logBoardWarnings(bbs.platform, console, state, warnings, said);
    bbs.platform.releaseDirectoryLocks();
    return bbs.platform.errors();
  };
  const std::string hidden =
      "kelno: warning: KELNO.CFG line 11: Hidden \"no\": the keyword takes no value and is on whatever follows it: "
      "hidden users are counted\n";
  EXPECT_BYTES(hidden, runLogged());
  EXPECT_BYTES("", runLogged());
  bbs.writeConfig(std::string(BbsFixture::kEveryListConfig) + "Hidden yes\n");
  EXPECT_BYTES(
      "kelno: warning: KELNO.CFG line 11: Hidden \"yes\": the keyword takes no value and is on whatever follows "
      "it: hidden users are counted\n",
      runLogged());
  bbs.writeConfig(BbsFixture::kEveryListConfig);
  EXPECT_BYTES("", runLogged());
  bbs.writeConfig(std::string(BbsFixture::kEveryListConfig) + "Hidden no\n");
  EXPECT_BYTES(hidden, runLogged());
}

}  // namespace
}  // namespace kelno
