// The real program against a small BBS whose files are broken one at a time:
// every run must end promptly with 0, 1, 2 or 5 and its message, write
// nothing outside the bulletin directory and kelno.dat, and leave kelno.dat
// whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "support/bbs_fixture.h"
#include "support/program_run.h"

namespace kelno {
namespace {

namespace fs = std::filesystem;
using test::BbsFixture;
using test::TempDir;

using test::kProgramBinary;
// A run of this BBS takes milliseconds; one still going after this is stuck.
// Under Wine a program may first wait for Wine's own services to start.
const auto kHangLimit = std::chrono::seconds(test::windowsProgram() ? 30 : 10);

constexpr const char* kSetup = "BBS/CONFIG.RA";
constexpr const char* kConfig = "KELNO.CFG";
constexpr const char* kUsers = "BBS/USERS.BBS";
constexpr const char* kCallers = "BBS/LASTCALL.BBS";
constexpr const char* kAreas = "BBS/FILES.RA";
constexpr const char* kHeader = "BBS/FILES/HDR/fdb1.hdr";
constexpr const char* kHistory = "kelno.dat";

constexpr const char* kValidConfig =
    "; every list\n"
    "BBS Bad Input Board\n"
    "Sysop Jane Doe\n"
    "DownloadsK TOPDLK\n"
    "UploadsK TOPULK\n"
    "Calls TOPCALL\n"
    "Posters TOPPOST\n"
    "LastTen LASTTEN\n"
    "Files TOPFILE\n"
    "DownloadsF TOPDLF\n"
    "UploadsF TOPULF\n";

// What stands at `relative`: a regular file's bytes, or what else it is. A
// link is not followed, and a FIFO or device is never opened.
std::string entryState(const TempDir& dir, const std::string& relative) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(dir.file(relative), ec);
  if (ec || !fs::exists(status)) return "<missing>";
  if (fs::is_symlink(status)) return "<link to " + fs::read_symlink(dir.file(relative), ec).string() + ">";
  if (fs::is_directory(status)) return "<directory>";
  if (!fs::is_regular_file(status)) return "<special>";
  return dir.read(relative).value_or("<unreadable>");
}

// Every file and directory of the tree by relative path, except what the
// program may write: the bulletin directory's contents and kelno.dat.
std::map<std::string, std::string> writableTreeExcluded(const TempDir& dir) {
  std::map<std::string, std::string> tree;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir.path(), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), dir.path()).generic_string();
    if (rel == kHistory || rel.starts_with("kelno.dat/") || rel.starts_with("BBS/TXT/")) continue;
    tree[rel] = entryState(dir, rel);
  }
  return tree;
}

std::vector<std::string> changedPaths(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [path, bytes] : after) {
    const auto it = before.find(path);
    if (it == before.end() || it->second != bytes) changed.push_back(path);
  }
  for (const auto& [path, bytes] : before) {
    if (!after.count(path)) changed.push_back(path + " (gone)");
  }
  return changed;
}

// kelno.dat as it stands, and whether a run may replace it: when it is
// missing or a regular file itself (a link, even to one, is never read).
struct HistoryState {
  bool replaceable = false;
  std::string state;
};

HistoryState historyState(const TempDir& dir) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(dir.file(kHistory), ec);
  return HistoryState{!fs::exists(status) || fs::is_regular_file(status), entryState(dir, kHistory)};
}

// Eleven 40-byte entries, each name NUL-terminated within its 36 bytes.
bool validHistory(const std::string& bytes) {
  if (bytes.size() != 440) return false;
  for (std::size_t i = 0; i < 11; ++i) {
    if (bytes.find('\0', i * 40) >= i * 40 + 36) return false;
  }
  return true;
}

// The same bytes on every run and host: raw engine output, no distribution.
std::string randomBytes(uint32_t seed, std::size_t n) {
  std::mt19937 engine(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(engine() & 0xFF);
  return bytes;
}

class BadInput : public ::testing::Test {
 protected:
  // A BBS on which a run makes every list: three users, two callers, two
  // file areas and a history of two calls.
  void writeValidBbs(BbsFixture& bbs) {
    bbs.writeSetup();
    bbs.writeConfig(kValidConfig);
    test::UserSpec alice, bob, jane;
    alice.name = "Alice Smith";
    alice.handle = "Ally";
    alice.kbDownloaded = 2048;
    alice.calls = 12;
    bob.name = "Bob Jones";
    bob.kbUploaded = 100;
    bob.calls = 3;
    bob.messagesPosted = 7;
    jane.name = "Jane Doe";
    jane.calls = 99;
    bbs.writeUsers({alice, bob, jane});
    bbs.writeCallers({{"Alice Smith", "Ally", "09:15", 0}, {"Bob Jones", "", "17:45", 0}});
    bbs.writeAreas({"Utilities", "Games"});
    bbs.writeHeader(1, {{"PKZ204G.EXE", 120}, {"OLD.ZIP", 0}, {"TOOLS.ZIP", 45}});
    bbs.writeHeader(2, {{"DOOM.ZIP", 300}});
    std::vector<std::pair<std::string, int32_t>> history = {{"Carl", 740000000}, {"Dora", 739990000}};
    history.resize(11, {"Nobody", 0});
    bbs.dir.write(kHistory, BbsFixture::historyFile(history));
  }

  struct Case {
    std::string label;
    std::function<void(BbsFixture&)> breakIt;
    int exitCode;
    std::string message;  // a text the console must show; for a usage fault, all of standard error
    std::vector<std::string> args = {};
  };

  void runCases(const std::vector<Case>& cases) {
    ASSERT_EQ(0, access(kProgramBinary, X_OK)) << kProgramBinary << " is missing: build the kelno target too";
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      BbsFixture bbs;
      writeValidBbs(bbs);
      c.breakIt(bbs);
      const std::map<std::string, std::string> before = writableTreeExcluded(bbs.dir);
      const HistoryState historyBefore = historyState(bbs.dir);

      const test::ProgramOutcome outcome =
          test::runProgram(bbs.dir.path(), {}, kHangLimit, environment_, test::ProgramInvocation{c.args});
      if (outcome.hung) {
        ADD_FAILURE() << "hangs: still running after " << kHangLimit.count() << " s; output:\n" << outcome.out;
        continue;
      }
      for (const std::string* text : {&outcome.out, &outcome.err}) {
        EXPECT_EQ(std::string::npos, text->find("ERROR: AddressSanitizer")) << *text;
        EXPECT_EQ(std::string::npos, text->find("ERROR: LeakSanitizer")) << *text;
        EXPECT_EQ(std::string::npos, text->find("runtime error:")) << *text;
      }
      if (!WIFEXITED(outcome.status)) {
        ADD_FAILURE() << "ended by signal " << WTERMSIG(outcome.status) << "\n" << outcome.err;
        continue;
      }
      const int code = WEXITSTATUS(outcome.status);
      EXPECT_TRUE(code == 0 || code == 1 || code == 2 || code == 5 || code == 64) << code << "\n" << outcome.err;
      EXPECT_EQ(c.exitCode, code) << outcome.out;
      if (code == 64) {
        EXPECT_BYTES("", outcome.out);
        EXPECT_BYTES(c.message, outcome.err);
      } else {
        EXPECT_NE(std::string::npos, outcome.out.find(c.message)) << outcome.out;
      }

      EXPECT_EQ(std::vector<std::string>{}, changedPaths(before, writableTreeExcluded(bbs.dir)));
      const HistoryState historyAfter = historyState(bbs.dir);
      if (!historyBefore.replaceable) {
        // One that cannot be read (a directory, a FIFO, a device) is never replaced.
        EXPECT_EQ(historyBefore.state, historyAfter.state);
      } else if (historyAfter.state != historyBefore.state) {
        EXPECT_TRUE(historyAfter.replaceable && validHistory(historyAfter.state))
            << historyAfter.state.size() << " bytes";
      }
      // Every abort but the one over kelno.dat comes before the first bulletin.
      if ((code == 1 || code == 5) && c.message.find("kelno.dat") == std::string::npos) {
        EXPECT_TRUE(fs::is_empty(bbs.dir.file("BBS/TXT")));
        EXPECT_EQ(historyBefore.state, historyAfter.state);
      }
      if (inspect_) inspect_(bbs, outcome);
    }
  }

  // Runs after each case's own checks when set.
  std::function<void(const BbsFixture&, const test::ProgramOutcome&)> inspect_;
  // More environment variables for the program.
  std::vector<std::string> environment_;
};

constexpr const char* kDone = "\n\nKELNO done.\n";

void replaceFile(BbsFixture& bbs, const std::string& path, const std::string& bytes) { bbs.dir.write(path, bytes); }

void truncateFile(BbsFixture& bbs, const std::string& path, std::size_t keep) {
  replaceFile(bbs, path, bbs.dir.read(path).value().substr(0, keep));
}

void makeDirectory(BbsFixture& bbs, const std::string& path) {
  fs::remove(bbs.dir.file(path));
  bbs.dir.makeDir(path);
}

// Sets the length byte of the text at `offset` of every record to 255; with
// `fill`, the rest of its field of `field` bytes becomes that character, so
// no NUL ends the text within the field.
void lengthBytes255(BbsFixture& bbs, const std::string& path, std::size_t recordSize,
                    const std::vector<std::pair<std::size_t, std::size_t>>& fields, char fill) {
  std::string bytes = bbs.dir.read(path).value();
  for (std::size_t record = 0; record + recordSize <= bytes.size(); record += recordSize) {
    for (const auto& [offset, field] : fields) {
      bytes[record + offset] = static_cast<char>(0xFF);
      if (fill) {
        for (std::size_t i = 1; i < field; ++i) bytes[record + offset + i] = fill;
      }
    }
  }
  replaceFile(bbs, path, bytes);
}

TEST_F(BadInput, EachInputFileReplacedByJunkTruncatedEmptyOrADirectory) {
  struct Target {
    const char* path;
    std::size_t randomSize;
    std::size_t truncatedSize;
  };
  // Expected outcome per file: random bytes, truncated, empty, directory.
  struct Expected {
    int code;
    const char* message;
  };
  struct Row {
    Target target;
    Expected random, truncated, empty, directory;
  };
  const Row rows[] = {
      // Cut before the fields the run uses: CONFIG.RA's read error.
      {{kSetup, 6331, 900},
       {5, "KELNO abort - cannot open "},
       {5, "\n\nKELNO abort - read error on C:\\BBS\\CONFIG.RA\n\n\a"},
       {5, "\n\nKELNO abort - read error on C:\\BBS\\CONFIG.RA\n\n\a"},
       {5, "KELNO abort - cannot open C:\\BBS\\CONFIG.RA"}},
      {{kConfig, 300, 48},
       {1, "KELNO abort - bad cfg option = "},
       {1, "KELNO abort - no output file specified"},
       {1, "KELNO abort - no BBS specified"},
       {1, "KELNO abort - no cfg file"}},
      {{kUsers, 3 * 1016, 1524},
       {0, kDone},
       {0, kDone},
       {0, kDone},
       {5, "KELNO abort - cannot open C:\\BBS\\USERS.BBS"}},
      {{kCallers, 2 * 118, 177},
       {0, kDone},
       {0, kDone},
       {0, kDone},
       {0, "KELNO - Cannot access C:\\BBS\\LASTCALL.BBS"}},
      // Random bytes number the first area 52835, which has no header file.
      {{kAreas, 2 * 168, 252},
       {5, "KELNO abort - cannot open C:\\BBS\\FILES\\HDR\\fdb52835.hdr"},
       {0, kDone},
       {0, kDone},
       {5, "KELNO abort - cannot open C:\\BBS\\FILES.RA"}},
      {{kHeader, 3 * 194, 291},
       {0, kDone},
       {0, kDone},
       {0, kDone},
       {5, "KELNO abort - cannot open C:\\BBS\\FILES\\HDR\\fdb1.hdr"}},
      {{kHistory, 440, 200}, {0, kDone}, {0, kDone}, {0, kDone}, {1, "KELNO abort - cannot read kelno.dat"}},
  };
  std::vector<Case> cases;
  uint32_t seed = 1;
  for (const Row& row : rows) {
    const std::string path = row.target.path;
    const std::string random = randomBytes(seed++, row.target.randomSize);
    const std::size_t keep = row.target.truncatedSize;
    cases.push_back(
        {path + " random", [=](BbsFixture& b) { replaceFile(b, path, random); }, row.random.code, row.random.message});
    cases.push_back({path + " truncated", [=](BbsFixture& b) { truncateFile(b, path, keep); }, row.truncated.code,
                     row.truncated.message});
    cases.push_back(
        {path + " empty", [=](BbsFixture& b) { replaceFile(b, path, ""); }, row.empty.code, row.empty.message});
    cases.push_back({path + " directory", [=](BbsFixture& b) { makeDirectory(b, path); }, row.directory.code,
                     row.directory.message});
  }
  runCases(cases);
}

TEST_F(BadInput, EachInputFileReplacedByAFifoOrADevice) {
  // A FIFO without a writer and a link to /dev/zero or /dev/null are files
  // that cannot be opened, as a directory is: the same message and code.
  struct Row {
    const char* path;
    int code;
    const char* message;
  };
  const Row rows[] = {
      {kSetup, 5, "KELNO abort - cannot open C:\\BBS\\CONFIG.RA"},
      {kConfig, 1, "KELNO abort - no cfg file"},
      {kUsers, 5, "KELNO abort - cannot open C:\\BBS\\USERS.BBS"},
      {kCallers, 0, kDone},
      {kAreas, 5, "KELNO abort - cannot open C:\\BBS\\FILES.RA"},
      {kHeader, 5, "KELNO abort - cannot open C:\\BBS\\FILES\\HDR\\fdb1.hdr"},
      {kHistory, 1, "KELNO abort - cannot read kelno.dat"},
  };
  std::vector<Case> cases;
  for (const Row& row : rows) {
    const std::string path = row.path;
    cases.push_back({path + " FIFO",
                     [=](BbsFixture& b) {
                       fs::remove(b.dir.file(path));
                       ASSERT_EQ(0, mkfifo(b.dir.file(path).c_str(), 0600));
                     },
                     row.code, row.message});
    for (const char* device : {"/dev/zero", "/dev/null"}) {
      cases.push_back({path + " linked to " + device,
                       [=](BbsFixture& b) {
                         fs::remove(b.dir.file(path));
                         fs::create_symlink(device, b.dir.file(path));
                       },
                       row.code, row.message});
    }
  }
  runCases(cases);
}

// Sets the change time of the entry at `relative` itself (a link, not what
// it leads to) to two hours ago: a leftover by its age.
void ageEntry(BbsFixture& b, const std::string& relative) {
  const struct timespec twoHoursAgo = {std::time(nullptr) - 2 * 3600, 0};
  const struct timespec times[2] = {twoHoursAgo, twoHoursAgo};
  ASSERT_EQ(0, utimensat(AT_FDCWD, b.dir.file(relative).c_str(), times, AT_SYMLINK_NOFOLLOW)) << relative;
}

// Links at the program's own names, made by the host's own calls (under
// Wine, a Unix link is shown as the file it leads to). Whatever a link
// leads to is never deleted, moved or written (the tree check), a link at a
// bulletin is replaced by the new file, the sweep leaves every name that is
// not a plain file of one name, and kelno.dat through a link or a second
// name is a history that cannot be read.
TEST_F(BadInput, LinksAtTheProgramsOwnNamesLeaveWhatTheyLeadTo) {
  const auto linked = [](const std::string& name, const std::string& target, bool hard) {
    return [=](BbsFixture& b) {
      b.dir.write(target, "another file's bytes, Secret Name");
      ageEntry(b, target);
      fs::remove(b.dir.file(name));
      if (hard) {
        fs::create_hard_link(b.dir.file(target), b.dir.file(name));
      } else {
        fs::create_symlink(b.dir.file(target), b.dir.file(name));
        ageEntry(b, name);
      }
    };
  };
  const struct Row {
    const char* name;
    bool hard;
    int code;
    const char* message;
    const char* after;  // what stands at the name after the run: a link, a plain file (the new bulletin)
  } rows[] = {
      {"BBS/TXT/TOPCALL.ans", false, 0, kDone, "plain"},
      {"BBS/TXT/TOPCALL.asc", true, 0, kDone, "plain"},
      {"BBS/TXT/KELNO123.$$$", false, 0, kDone, "link"},
      {"BBS/TXT/KELNO124.$$$", true, 0, kDone, "hard link"},
      {"KELNO125.$$$", false, 0, kDone, "link"},
      {kHistory, false, 1, "KELNO abort - cannot read kelno.dat", "link"},
      {kHistory, true, 1, "KELNO abort - cannot read kelno.dat", "hard link"},
  };
  for (const Row& row : rows) {
    const std::string name = row.name;
    const std::string after = row.after;
    inspect_ = [=](const BbsFixture& b, const test::ProgramOutcome& outcome) {
      std::error_code ec;
      const fs::file_status status = fs::symlink_status(b.dir.file(name), ec);
      const std::string there = fs::is_symlink(status)                          ? "link"
                                : fs::hard_link_count(b.dir.file(name), ec) > 1 ? "hard link"
                                : fs::is_regular_file(status)                   ? "plain"
                                                                                : "other";
      EXPECT_EQ(after, there) << name;
      EXPECT_EQ("another file's bytes, Secret Name", b.dir.read("keep/target").value_or("<gone>"));
      EXPECT_EQ(std::string::npos, outcome.out.find("Secret Name")) << outcome.out;
      for (const char* bulletin : {"LASTTEN.asc", "TOPCALL.asc"}) {
        EXPECT_EQ(std::string::npos, b.bulletin(bulletin).find("Secret Name")) << bulletin;
      }
    };
    runCases({{name + (row.hard ? " hard-linked" : " linked") + " to another file",
               linked(name, "keep/target", row.hard), row.code, row.message}});
  }
  // A plain leftover of one name beside them is swept.
  inspect_ = [](const BbsFixture& b, const test::ProgramOutcome&) {
    EXPECT_FALSE(fs::exists(b.dir.file("BBS/TXT/KELNO126.$$$")));
  };
  runCases({{"a plain leftover",
             [](BbsFixture& b) {
               b.dir.write("BBS/TXT/KELNO126.$$$", "left by a killed run");
               ageEntry(b, "BBS/TXT/KELNO126.$$$");
             },
             0, kDone}});
  inspect_ = nullptr;
}

TEST_F(BadInput, EachInputFileThatFailsToRead) {
  // Every read of the file fails with EIO, as on a bad sector. A BBS file
  // read in part would give a bulletin of part of the board, over a good
  // one: the run ends before any bulletin is written.
  struct Row {
    const char* suffix;  // of the host path
    int code;
    const char* message;
  };
  const Row rows[] = {
      {"/USERS.BBS", 5, "\n\nKELNO abort - read error on C:\\BBS\\USERS.BBS\n\n\a"},
      {"/FILES.RA", 5, "\n\nKELNO abort - read error on C:\\BBS\\FILES.RA\n\n\a"},
      {"/fdb1.hdr", 5, "\n\nKELNO abort - read error on C:\\BBS\\FILES\\HDR\\fdb1.hdr\n\n\a"},
      {"/LASTCALL.BBS", 5, "\n\nKELNO abort - read error on C:\\BBS\\LASTCALL.BBS\n\n\a"},
      {"/kelno.dat", 1, "KELNO abort - cannot read kelno.dat"},
  };
  ASSERT_EQ(0, access(test::kReadFaultLibrary, R_OK)) << test::kReadFaultLibrary;
  for (const Row& row : rows) {
    environment_ = {std::string("LD_PRELOAD=") + test::kReadFaultLibrary,
                    std::string("KELNO_FAIL_READS=") + row.suffix};
    runCases({{std::string("reads of ") + row.suffix + " fail", [](BbsFixture&) {}, row.code, row.message}});
  }
  environment_.clear();
}

TEST_F(BadInput, LastCallRecordsWhoseTimeIsNotATime) {
  // Bob's record between two calls holds no HH:MM of a day: it is no call,
  // and the calls on both sides of it are merged.
  std::vector<Case> cases;
  for (const char* time : {"WEB", "99:99", "24:00", "12:60", "1:30", "", "\xFF\xFF:\xFF\xFF"}) {
    cases.push_back({std::string("Bob at \"") + time + "\"",
                     [=](BbsFixture& b) {
                       b.writeCallers({{"Alice Smith", "Ally", "09:15", 0},
                                       {"Bob Jones", "", time, 0},
                                       {"Jane Roe", "", "17:45", 0}});
                     },
                     0, kDone});
  }
  inspect_ = [](const BbsFixture& b, const test::ProgramOutcome&) {
    const std::string list = b.bulletin("LASTTEN.asc");
    EXPECT_NE(std::string::npos, list.find("Alice Smith")) << list;
    EXPECT_NE(std::string::npos, list.find("Jane Roe")) << list;
    EXPECT_EQ(std::string::npos, list.find("Bob Jones")) << list;
  };
  runCases(cases);
  inspect_ = nullptr;
}

TEST_F(BadInput, LengthBytesOf255InEveryTextField) {
  const std::vector<std::pair<std::size_t, std::size_t>> setupFields = {{812, 128}, {995, 64}, {3089, 128}};
  const std::vector<std::pair<std::size_t, std::size_t>> userFields = {{0, 36}, {266, 36}, {425, 9}};
  const std::vector<std::pair<std::size_t, std::size_t>> callerFields = {{1, 36}, {37, 36}, {111, 6}};
  const std::vector<std::pair<std::size_t, std::size_t>> areaFields = {{4, 164}};
  const std::vector<std::pair<std::size_t, std::size_t>> headerFields = {{0, 36}};
  std::vector<Case> cases = {
      // The texts keep their characters; the NUL after them still ends them.
      {"CONFIG.RA lengths", [&](BbsFixture& b) { lengthBytes255(b, kSetup, 6331, setupFields, 0); }, 0, kDone},
      // Directory texts that fill their fields leave no room for the backslash.
      {"CONFIG.RA full fields", [&](BbsFixture& b) { lengthBytes255(b, kSetup, 6331, setupFields, 'D'); }, 5,
       "KELNO abort - directory too long in C:\\BBS\\CONFIG.RA"},
      {"USERS.BBS lengths", [&](BbsFixture& b) { lengthBytes255(b, kUsers, 1016, userFields, 0); }, 0, kDone},
      {"USERS.BBS full fields", [&](BbsFixture& b) { lengthBytes255(b, kUsers, 1016, userFields, 'U'); }, 0, kDone},
      {"LASTCALL.BBS lengths", [&](BbsFixture& b) { lengthBytes255(b, kCallers, 118, callerFields, 0); }, 0, kDone},
      {"LASTCALL.BBS full fields", [&](BbsFixture& b) { lengthBytes255(b, kCallers, 118, callerFields, '1'); }, 0,
       kDone},
      {"FILES.RA lengths", [&](BbsFixture& b) { lengthBytes255(b, kAreas, 168, areaFields, 0); }, 0, kDone},
      {"FILES.RA full fields", [&](BbsFixture& b) { lengthBytes255(b, kAreas, 168, areaFields, 'A'); }, 0, kDone},
      {"fdb1.hdr lengths", [&](BbsFixture& b) { lengthBytes255(b, kHeader, 194, headerFields, 0); }, 0, kDone},
      {"fdb1.hdr full fields", [&](BbsFixture& b) { lengthBytes255(b, kHeader, 194, headerFields, 'F'); }, 0, kDone},
  };
  runCases(cases);
}

TEST_F(BadInput, ConfigurationTextWithNulsLongLinesAndNoFinalLineFeed) {
  std::string withNuls = kValidConfig;
  withNuls.insert(0, std::string("\0junk after a NUL\n", 18));
  withNuls.insert(withNuls.find("Bad Input") + 3, std::string("\0", 1));
  std::string noFinalLineFeed = kValidConfig;
  noFinalLineFeed.pop_back();
  const std::string longComment = std::string(1, ';') + std::string(99999, 'c') + "\n" + kValidConfig;
  const std::string longLine = std::string(kValidConfig) + std::string(100000, 'x') + "\n";
  const std::vector<Case> cases = {
      {"NUL bytes", [=](BbsFixture& b) { b.writeConfig(withNuls); }, 0, kDone},
      {"no line feed at the end", [=](BbsFixture& b) { b.writeConfig(noFinalLineFeed); }, 0, kDone},
      // Cut into 126-character lines, the rest of a comment is no keyword.
      {"100 000-character comment", [=](BbsFixture& b) { b.writeConfig(longComment); }, 1,
       "KELNO abort - bad cfg option = cccc"},
      {"100 000-character line", [=](BbsFixture& b) { b.writeConfig(longLine); }, 1,
       "KELNO abort - bad cfg option = xxxx"},
  };
  runCases(cases);
}

// The bytes below 0x20 (and 0x7F) in `bytes` that are not the bulletin's own
// framing: CR LF, the clear-screen code first (0x0C, or ESC [2J in .ans), the
// pause code last (0x01) and, in .ans, colour sequences ESC [ digits ; ... m.
std::vector<std::size_t> strayControlBytes(const std::string& bytes, bool ansi) {
  std::vector<std::size_t> stray;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x20 && byte != 0x7F) continue;
    if (byte == '\r' || byte == '\n') continue;
    if (byte == 0x01 && i + 1 == bytes.size()) continue;
    if (!ansi && byte == 0x0C && i == 0) continue;
    if (ansi && byte == 0x1B) {
      if (i == 0 && bytes.compare(0, 4, "\x1B[2J") == 0) {
        i += 3;
        continue;
      }
      std::size_t end = i + 1;
      if (end < bytes.size() && bytes[end] == '[') {
        ++end;
        while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
        if (end < bytes.size() && bytes[end] == 'm') {
          i = end;
          continue;
        }
      }
    }
    stray.push_back(i);
  }
  return stray;
}

TEST_F(BadInput, ControlBytesInNamesReachNoBulletinAndNoConsole) {
  // An ANSI keyboard-remapping bomb, the BBS's pause and stop codes, form
  // feed, bell, line ends and DEL in every text a caller can choose.
  const std::string bomb = "\x1B[2J\x1B[13;\"DEL *.*\";13p";
  const std::string codes = "\x01\x1A\x0C\x07\r\n\x7F\x1B[5m";
  auto hostileBoard = [=](bool alias) {
    return [=](BbsFixture& b) {
      b.writeConfig(std::string(kValidConfig) + "Cls\nPause\n" + (alias ? "Alias\n" : ""));
      test::UserSpec bomber, coder;
      bomber.name = bomb;
      bomber.handle = codes;
      bomber.kbDownloaded = bomber.kbUploaded = 50;
      bomber.calls = bomber.filesDownloaded = bomber.filesUploaded = 9;
      bomber.messagesPosted = 9;
      coder.name = codes;
      coder.handle = bomb;
      coder.calls = 4;
      b.writeUsers({bomber, coder});
      b.writeCallers({{bomb, codes, "09:15", 0}, {codes, bomb, "17:45", 0}});
      b.writeAreas({bomb, codes});
      b.writeHeader(1, {{bomb, 120}, {codes, 45}});
      b.writeHeader(2, {{"Up" + codes, 300}});
      fs::remove(b.dir.file(kHistory));
    };
  };
  inspect_ = [](const BbsFixture& b, const test::ProgramOutcome& outcome) {
    int bulletins = 0;
    for (const auto& entry : fs::directory_iterator(b.dir.file("BBS/TXT"))) {
      const std::string name = entry.path().filename().string();
      SCOPED_TRACE(name);
      ++bulletins;
      const std::string bytes = b.dir.read("BBS/TXT/" + name).value_or("");
      EXPECT_EQ(std::vector<std::size_t>{}, strayControlBytes(bytes, name.ends_with(".ans")));
    }
    EXPECT_EQ(16, bulletins);
    std::string console = outcome.out;
    std::erase_if(console, [](char c) { return c == '\r' || c == '\n'; });
    EXPECT_EQ(std::vector<std::size_t>{}, strayControlBytes(console, false)) << outcome.out;
  };
  runCases({
      {"names", hostileBoard(false), 0, "KELNO processing area #1 - ?[2J?[13;\"DEL *.*\";13p\n"},
      {"handles", hostileBoard(true), 0, "KELNO processing area #2 - ????????[5m\n"},
  });
}

TEST_F(BadInput, RenumberedFileAreas) {
  // Each record's first two bytes number its area; the headers follow them.
  auto renumber = [](std::vector<uint16_t> numbers) {
    return [=](BbsFixture& b) {
      std::string bytes = b.dir.read(kAreas).value();
      for (std::size_t i = 0; i < numbers.size(); ++i) {
        bytes[i * 168] = static_cast<char>(numbers[i] & 0xFF);
        bytes[i * 168 + 1] = static_cast<char>(numbers[i] >> 8);
      }
      replaceFile(b, kAreas, bytes);
    };
  };
  auto moveHeaders = [=](std::vector<uint16_t> numbers) {
    return [=](BbsFixture& b) {
      renumber(numbers)(b);
      const std::string first = b.dir.read(kHeader).value();
      const std::string second = b.dir.read("BBS/FILES/HDR/fdb2.hdr").value();
      fs::remove(b.dir.file(kHeader));
      fs::remove(b.dir.file("BBS/FILES/HDR/fdb2.hdr"));
      b.dir.write("BBS/FILES/HDR/fdb" + std::to_string(numbers[0]) + ".hdr", first);
      b.dir.write("BBS/FILES/HDR/fdb" + std::to_string(numbers[1]) + ".hdr", second);
    };
  };
  const std::vector<Case> cases = {
      {"out of order, headers by number", moveHeaders({700, 3}), 0, "KELNO processing area #700 - Utilities"},
      {"the highest number", moveHeaders({65535, 1}), 0, "KELNO processing area #65535 - Utilities"},
      {"renumbered, headers still by position", renumber({42, 2}), 5,
       "KELNO abort - cannot open C:\\BBS\\FILES\\HDR\\fdb42.hdr"},
  };
  runCases(cases);
}

// "MM-DD-YY" of the day before the host's today: within Days 30 of the run's
// today however the host's clock stands.
std::string yesterdayText() {
  const std::time_t now = std::time(nullptr) - 24 * 60 * 60;
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
  return text;
}

TEST_F(BadInput, UserFilesOfEachRevision) {
  const std::string yesterday = yesterdayText();
  // Dee calls last, with Days 30: listed when the year read is within them.
  auto dated = [](std::string century, std::string lastCall, uint16_t version) {
    return [=](BbsFixture& b) {
      test::UserSpec dee;
      dee.name = "Dee Dated";
      dee.calls = 50;
      dee.century = century;
      dee.lastCall = lastCall;
      b.writeUsers({dee});
      b.writeSetupVersion(version);
      b.writeConfig(std::string(kValidConfig) + "Days 30\n");
    };
  };
  auto sized = [](std::string bytes, uint16_t version) {
    return [=](BbsFixture& b) {
      replaceFile(b, kUsers, bytes);
      b.writeSetupVersion(version);
    };
  };
  std::vector<test::UserSpec> many(79);
  for (std::size_t i = 0; i < many.size(); ++i) many[i].name = "User " + std::to_string(i);
  const std::string both = BbsFixture::usersFile(many);  // 79 records of 1016 bytes, 508 of 158
  const std::string refused = "\n\a\xFE KELNO abort - C:\\BBS\\USERS.BBS is of an older BBS version";
  struct Row {
    Case run;
    bool deeListed;
  };
  const std::vector<Row> rows = {
      {{"2.50, zeros at 985", dated("", yesterday, 0x0250), 0, kDone}, true},
      {{"2.6x, 19 with a year of the window's 20xx", dated("19", yesterday, 0x0250), 0, kDone}, false},
      {{"2.6x, 20 with 85: 2085", dated("20", "01-01-85", 0x0250), 0, kDone}, true},
      {{"2.6x, 20 with 85 and no century: 1985", dated("", "01-01-85", 0x0250), 0, kDone}, false},
      {{"a length byte of 2 with other text", dated("21", yesterday, 0x0250), 0, kDone}, true},
      {{"1.x by size", sized(randomBytes(7, 3 * 158), 0x0250), 5, refused}, false},
      {{"both sizes, 1.x setup", sized(both, 0x0110), 5, refused}, false},
      {{"both sizes, 2.50 setup", sized(both, 0x0250), 0, kDone}, false},
  };
  for (const Row& row : rows) {
    inspect_ = [&](const BbsFixture& bbs, const test::ProgramOutcome&) {
      EXPECT_EQ(row.deeListed, bbs.bulletin("TOPCALL.asc").find("Dee Dated") != std::string::npos);
    };
    runCases({row.run});
  }
  inspect_ = nullptr;
}

TEST_F(BadInput, PathsThatClimbPastTheDriveRoot) {
  // ".." at the root of drive C: stays there, as DOS has it, from every kind
  // of start (a list's name is taken in the bulletin directory); a link or a
  // missing directory before ".." changes nothing. The
  // pairs land in BBS\TXT (through the link TMP for "tmp\escaped"), never
  // above drive C:'s host directory.
  auto calls = [](const std::string& name) {
    return [=](BbsFixture& b) {
      std::string config = kValidConfig;
      config.replace(config.find("TOPCALL"), 7, name);
      b.writeConfig(config);
      fs::create_symlink("BBS/TXT", b.dir.file("TMP"));
    };
  };
  auto setup = [](const std::string& bulletins, const std::string& users, const std::string& files) {
    return [=](BbsFixture& b) {
      b.writeSetup(bulletins, users, files);
      fs::create_symlink("BBS/FILES/HDR", b.dir.file("LINK"));
    };
  };
  inspect_ = [](const BbsFixture& b, const test::ProgramOutcome&) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(b.dir.file("BBS/TXT"))) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(16u, names.size());
    // Where the host's own ".." would have put "tmp\escaped".
    const fs::path above = fs::weakly_canonical(b.dir.file("BBS/TXT/../../../../tmp"));
    for (const char* pair : {"escaped.ans", "escaped.asc"}) EXPECT_FALSE(fs::exists(above / pair)) << above / pair;
  };
  runCases({
      {"a list's name from the bulletin directory", calls("..\\..\\..\\..\\tmp\\escaped"), 0, kDone},
      {"a list's name far past the root", calls("..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\BBS\\TXT\\CALLS"), 0,
       kDone},
      {"CONFIG.RA's directories from the drive, the root and here",
       setup("C:\\..\\..\\BBS\\TXT\\", "\\..\\..\\BBS\\", "..\\..\\..\\BBS\\FILES\\"), 0, kDone},
      {"CONFIG.RA's directories through a missing directory and a link",
       setup("C:\\NOSUCH\\..\\BBS\\TXT\\", "LINK\\..\\BBS\\", "C:\\LINK\\..\\..\\BBS\\FILES\\"), 0, kDone},
  });
}

TEST_F(BadInput, HistoryOneByteShortOrLong) {
  const std::vector<Case> cases = {
      {"439 bytes", [](BbsFixture& b) { truncateFile(b, kHistory, 439); }, 0, kDone},
      {"441 bytes", [](BbsFixture& b) { b.dir.write(kHistory, b.dir.read(kHistory).value() + "X"); }, 0, kDone},
  };
  runCases(cases);
}

// kelno.dat a link to a file that is not the board's (a root-only one, say):
// the history cannot be read, so the run ends as over any such history; the
// link and the file stay as they are, and nothing of the file reaches a
// bulletin or a new kelno.dat.
TEST_F(BadInput, HistoryALinkToAnotherFile) {
  if (test::windowsProgram()) {
    // Wine shows a Linux link to a Windows program as the file it leads to.
    // A Windows link is a reparse point, which the Windows platform's own
    // tests pin.
    GTEST_SKIP() << "a Linux link is no link to a program under Wine";
  }
  std::vector<std::pair<std::string, int32_t>> secret = {{"Secret Root Bytes", 740000000}};
  secret.resize(11, {"Nobody", 0});
  const std::string secretFile = BbsFixture::historyFile(secret);
  const std::vector<Case> cases = {
      {"linked to a history elsewhere",
       [=](BbsFixture& b) {
         b.dir.write("secret.dat", secretFile);
         fs::permissions(b.dir.file("secret.dat"), fs::perms::owner_read | fs::perms::owner_write);
         fs::remove(b.dir.file(kHistory));
         fs::create_symlink(b.dir.file("secret.dat"), b.dir.file(kHistory));
       },
       1, "KELNO abort - cannot read kelno.dat"},
      {"a dangling link",
       [](BbsFixture& b) {
         fs::remove(b.dir.file(kHistory));
         fs::create_symlink(b.dir.file("nothing.dat"), b.dir.file(kHistory));
       },
       1, "KELNO abort - cannot read kelno.dat"},
  };
  inspect_ = [](const BbsFixture& bbs, const test::ProgramOutcome& outcome) {
    EXPECT_EQ(std::string::npos, outcome.out.find("Secret Root Bytes"));
    ASSERT_FALSE(bbs.dir.fileNames("BBS/TXT").empty());  // the lists before LastTen are written
    for (const std::string& name : bbs.dir.fileNames("BBS/TXT")) {
      EXPECT_EQ(std::string::npos, bbs.dir.read("BBS/TXT/" + name).value_or("").find("Secret Root Bytes")) << name;
    }
    EXPECT_FALSE(bbs.dir.exists("nothing.dat"));
  };
  runCases(cases);
}

// A name of a pair taken by a directory: that list's old pair stays as it
// was (a missing .ans stays missing), its error is shown, the other lists
// are written and the run ends with 2.
TEST_F(BadInput, APairNameTakenByADirectory) {
  const std::string error = "\n\n\a\xFE KELNO error writing top caller file.";
  const struct Row {
    const char* label;
    const char* directory;
    const char* oldFile;  // nullptr: none
  } rows[] = {
      {"a directory at the .asc, an old .ans", "TOPCALL.asc", "TOPCALL.ans"},
      {"a directory at the .asc, no .ans", "TOPCALL.asc", nullptr},
      {"a directory at the .ans, an old .asc", "TOPCALL.ans", "TOPCALL.asc"},
  };
  for (const Row& row : rows) {
    const auto breakIt = [row](BbsFixture& b) {
      b.dir.makeDir(std::string("BBS/TXT/") + row.directory);
      if (row.oldFile) b.dir.write(std::string("BBS/TXT/") + row.oldFile, "old pair");
    };
    inspect_ = [row](const BbsFixture& bbs, const test::ProgramOutcome&) {
      const std::set<std::string> names = bbs.dir.fileNames("BBS/TXT");
      EXPECT_EQ("<directory>", entryState(bbs.dir, std::string("BBS/TXT/") + row.directory));
      EXPECT_EQ(row.oldFile ? 15u : 14u, names.size()) << "the other seven pairs, the old file, no temporary";
      if (row.oldFile) {
        EXPECT_EQ("old pair", entryState(bbs.dir, std::string("BBS/TXT/") + row.oldFile));
      }
      EXPECT_TRUE(names.count("TOPPOST.ans") && names.count("TOPPOST.asc"));
    };
    runCases({{row.label, breakIt, 2, error}});
  }
}

// Hands the whole tree to `user`, the BBS's own user.
void giveTree(const TempDir& dir, uid_t user) {
  ASSERT_EQ(0, chown(dir.path().c_str(), user, user));
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.path())) {
    ASSERT_EQ(0, lchown(entry.path().c_str(), user, user)) << entry.path();
  }
}

void takeBack(const TempDir& dir, const std::string& relative, mode_t mode) {
  const std::string path = relative.empty() ? dir.path() : dir.file(relative);
  ASSERT_EQ(0, chown(path.c_str(), 0, 0));
  ASSERT_EQ(0, chmod(path.c_str(), mode));
}

// Where the run cannot write, the check says so and ends with the run's own
// code: a check, then the run, each as the BBS's user where a row has one.
TEST_F(BadInput, CheckEndsAsARunThatCannotWriteEnds) {
  constexpr uid_t kNobody = 65534;
  const struct Row {
    const char* label;
    bool asAnotherUser;  // the run is nobody's, who owns the tree but what the row takes back
    std::function<void(BbsFixture&)> breakIt;
    int code;
    std::function<std::string(const BbsFixture&)> checkLine;
    const char* runMessage;
  } rows[] = {
      {"the bulletin directory is root's", true, [](BbsFixture& b) { takeBack(b.dir, "BBS/TXT", 0755); }, 2,
       [](const BbsFixture& b) {
         return "write bulletin C:\\BBS\\TXT\\TOPCALL.ans -> " + b.dir.file("BBS/TXT/TOPCALL.ans") +
                ": missing, and it could not be created: " + b.dir.file("BBS/TXT") + ": Permission denied\n";
       },
       "KELNO error writing top caller file."},
      {"the bulletin directory is root's and closed", true, [](BbsFixture& b) { takeBack(b.dir, "BBS/TXT", 0700); }, 2,
       [](const BbsFixture& b) {
         return "write bulletin C:\\BBS\\TXT\\TOPCALL.ans -> " + b.dir.file("BBS/TXT/TOPCALL.ans") +
                ": unreadable, and it could not be written: " + b.dir.file("BBS/TXT") + ": Permission denied\n";
       },
       "KELNO error writing top caller file."},
      {"the history directory is root's", true, [](BbsFixture& b) { takeBack(b.dir, "", 0755); }, 1,
       [](const BbsFixture& b) {
         return "write history kelno.dat -> " + b.dir.file("kelno.dat") +
                ": found, 11 records, and it could not be replaced: " + b.dir.path() +
                ": Permission denied (the history directory)\n";
       },
       "KELNO abort - cannot write kelno.dat"},
      {"root's old bulletin in a sticky bulletin directory", true,
       [](BbsFixture& b) {
         b.dir.write("BBS/TXT/TOPCALL.asc", "old");
         takeBack(b.dir, "BBS/TXT/TOPCALL.asc", 0644);
         takeBack(b.dir, "BBS/TXT", 01777);
       },
       2,
       [](const BbsFixture& b) {
         const std::string file = b.dir.file("BBS/TXT/TOPCALL.asc");
         return "write bulletin C:\\BBS\\TXT\\TOPCALL.asc -> " + file +
                ": found, 3 bytes, and it could not be "
                "replaced: " +
                file +
                ": Operation not permitted (another user's file in a directory with the "
                "sticky bit)\n";
       },
       "KELNO error writing top caller file."},
      {"a file stands at the bulletin directory", false,
       [](BbsFixture& b) {
         fs::remove_all(b.dir.file("BBS/TXT"));
         b.dir.write("BBS/TXT", "a file");
       },
       2,
       [](const BbsFixture& b) {
         return "write bulletin C:\\BBS\\TXT\\TOPCALL.ans -> " + b.dir.file("BBS/TXT/TOPCALL.ans") +
                ": missing, and it could not be created: " + b.dir.file("BBS/TXT") + ": Not a directory\n";
       },
       "KELNO error writing top caller file."},
      {"a directory stands at a bulletin's name", false, [](BbsFixture& b) { b.dir.makeDir("BBS/TXT/TOPCALL.ans"); }, 2,
       [](const BbsFixture& b) {
         return "write bulletin C:\\BBS\\TXT\\TOPCALL.ans -> " + b.dir.file("BBS/TXT/TOPCALL.ans") +
                ": not a regular file (a directory)\n";
       },
       "KELNO error writing top caller file."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    if (row.asAnotherUser && geteuid() != 0) {
      std::printf("skipped %s: needs root, to run as another user\n", row.label);
      continue;
    }
    if (row.asAnotherUser && test::windowsProgram()) {
      std::printf("skipped %s: Windows has no owners and modes to take back\n", row.label);
      continue;
    }
    BbsFixture bbs;
    writeValidBbs(bbs);
    if (row.asAnotherUser) giveTree(bbs.dir, kNobody);
    row.breakIt(bbs);
    test::ProgramInvocation invocation{{"--check"}, row.asAnotherUser ? static_cast<int>(kNobody) : -1};
    const auto before = bbs.dir.snapshot();
    const test::ProgramOutcome check = test::runProgram(bbs.dir.path(), {}, kHangLimit, {}, invocation);
    EXPECT_EQ(before, bbs.dir.snapshot()) << "the check wrote into the board";
    ASSERT_TRUE(WIFEXITED(check.status)) << check.err;
    EXPECT_EQ(row.code, WEXITSTATUS(check.status)) << check.out;
    EXPECT_NE(std::string::npos, check.out.find(test::onProgramHost(row.checkLine(bbs), bbs.dir.path()))) << check.out;
    invocation.args.clear();
    const test::ProgramOutcome run = test::runProgram(bbs.dir.path(), {}, kHangLimit, {}, invocation);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    EXPECT_EQ(row.code, WEXITSTATUS(run.status)) << run.out;
    EXPECT_NE(std::string::npos, run.out.find(row.runMessage)) << run.out;
  }
}

// Command lines the program cannot take end with 64 and their one line on
// standard error before anything is read; a directory that cannot be
// entered ends with 1 and its line there too; after the configuration's
// name anything is ignored.
TEST_F(BadInput, CommandLinesThatCannotBeTaken) {
  const auto none = [](BbsFixture&) {};
  const auto fileAsDirectory = [](BbsFixture& b) { b.dir.write("HISTORY", "a file"); };
  runCases({
      {"an unknown option", none, 64, "kelno: unknown option --bogus (try kelno --help)\n", {"--bogus"}},
      {"-C without its directory", none, 64, "kelno: a directory is needed after -C (try kelno --help)\n", {"-C"}},
      {"-C with an empty one", none, 64, "kelno: a directory is needed after -C (try kelno --help)\n", {"-C", ""}},
      {"a fault after a -C", none, 64, "kelno: unknown option -x (try kelno --help)\n", {"-C", "NOWHERE", "-x"}},
      {"--preview without its directory",
       none,
       64,
       "kelno: a directory is needed after --preview (try kelno --help)\n",
       {"--preview"}},
      {"--preview with --check",
       none,
       64,
       "kelno: --preview and --check do not go together (try kelno --help)\n",
       {"--preview", "BBS", "--check"}},
      {"--preview with --watch",
       none,
       64,
       "kelno: --preview and --watch do not go together (try kelno --help)\n",
       {"--watch", "--preview", "BBS"}},
      {"options after the name are ignored", none, 0, kDone, {"KELNO.CFG", "-x", "-C"}},
  });
  bool preview = false;
  for (const auto& [label, breakIt, directory, reason] :
       {std::tuple{"a missing directory", std::function<void(BbsFixture&)>(none), "NOWHERE",
                   "No such file or directory"},
        std::tuple{"a file", std::function<void(BbsFixture&)>(fileAsDirectory), "HISTORY", "Not a directory"}}) {
    inspect_ = [&](const BbsFixture&, const test::ProgramOutcome& outcome) {
      EXPECT_BYTES("", outcome.out);
      const std::string line =
          std::string(preview ? "kelno: cannot use the preview directory " : "kelno: cannot enter directory ") +
          directory + ": ";
      if (test::windowsProgram()) {
        // The reason is the Windows host's own text.
        EXPECT_TRUE(outcome.err.starts_with(line) && outcome.err.find('\n') == outcome.err.size() - 1) << outcome.err;
      } else {
        EXPECT_BYTES(line + reason + "\n", outcome.err);
      }
    };
    runCases({{label, breakIt, 1, "", {"-q", "-C", directory}}});
    // The preview directory is looked at before anything is read or entered.
    preview = true;
    runCases({{label, breakIt, 1, "", {"-q", "--preview", directory, "-C", "NOWHERE"}}});
    preview = false;
  }
  inspect_ = nullptr;
}

// DOS and Windows take CON, NUL, AUX, PRN, COM1-9 and LPT1-9, with or
// without an extension, for their devices wherever they stand in a path.
// KELNO never opens one, and makes no bulletin of such a name on any host:
// the BBS under DOS (or a DOS emulator on Linux) would open the device. On
// Linux a file of such a name is read as any other. No bulletin reaches the
// console and nothing waits on a device.
TEST_F(BadInput, WindowsDeviceNamesAreNeverDevices) {
  const auto configWith = [](const std::string& from, const std::string& to) {
    return [=](BbsFixture& b) {
      std::string text = kValidConfig;
      text.replace(text.find(from), from.size(), to);
      b.writeConfig(text);
    };
  };
  const auto setupWith = [](const std::string& bulletins, const std::string& users, const std::string& files) {
    return [=](BbsFixture& b) { b.writeSetup(bulletins, users, files); };
  };
  const std::string callerError = "KELNO error writing top caller file.";
  const std::string posterError = "KELNO error writing top poster file.";
  runCases({
      {"Calls CON", configWith("Calls TOPCALL", "Calls CON"), 2, callerError},
      {"Posters nul", configWith("Posters TOPPOST", "Posters nul"), 2, posterError},
      {"Calls COM1.BAK", configWith("Calls TOPCALL", "Calls COM1.BAK"), 2, callerError},
      {"Calls LPT9", configWith("Calls TOPCALL", "Calls LPT9"), 2, callerError},
      // Names that only look like one are ordinary everywhere.
      {"Calls CONX, Posters COM0",
       [&](BbsFixture& b) {
         configWith("Calls TOPCALL", "Calls CONX")(b);
         std::string text = b.dir.read(kConfig).value();
         text.replace(text.find("Posters TOPPOST"), 15, "Posters COM0");
         b.writeConfig(text);
       },
       0, kDone},
      {"the users' directory CON", setupWith("C:\\BBS\\TXT\\", "C:\\BBS\\CON\\", "C:\\BBS\\FILES\\"), 5,
       "KELNO abort - cannot open C:\\BBS\\CON\\USERS.BBS"},
      {"the file base AUX", setupWith("C:\\BBS\\TXT\\", "C:\\BBS\\", "C:\\BBS\\AUX\\"), 5,
       "KELNO abort - cannot open C:\\BBS\\AUX\\HDR\\fdb1.hdr"},
      {"the bulletins' directory PRN", setupWith("C:\\BBS\\PRN\\", "C:\\BBS\\", "C:\\BBS\\FILES\\"), 2,
       "KELNO error writing top downloader file."},
  });
  // A bulletin written to the console device would show its rows there.
  inspect_ = [](const BbsFixture&, const test::ProgramOutcome& outcome) {
    EXPECT_EQ(std::string::npos, outcome.out.find("Jane Doe")) << outcome.out;
  };
  runCases({{"Calls CON, shown nowhere", configWith("Calls TOPCALL", "Calls CON"), 2, callerError}});
  inspect_ = nullptr;
}

}  // namespace
}  // namespace kelno
