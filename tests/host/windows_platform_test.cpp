// What only the Windows platform has, run under Windows or Wine: devices in
// every directory, share modes, UTF-16 and CP437 names, paths past MAX_PATH,
// drive letters, read-only files, console control events, named mutexes of
// runs that died. What every host promises is in platform_contract_test.
#include "host/windows_platform.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "host/windows_paths.h"
#include "platform/ascii.h"
#include "platform/replacement_file.h"
#include "support/test_support.h"

namespace kelno {
namespace {

namespace fs = std::filesystem;

using test::FakePlatform;
using test::TempDir;

// The host path of `relative` inside `dir`, for the calls of Win32 and the
// library (wide inside).
fs::path at(const TempDir& dir, const fs::path& relative = {}) {
  return relative.empty() ? fs::path(dir.path()) : fs::path(dir.path()) / relative;
}

// Every entry of directory `relative` of `dir`, directories too, by its
// name on the disk.
std::set<std::wstring> names(const TempDir& dir, const fs::path& relative = {}) {
  std::set<std::wstring> found;
  for (const auto& entry : fs::directory_iterator(at(dir, relative))) found.insert(entry.path().filename().wstring());
  return found;
}

std::wstring wide(const fs::path& p) { return p.wstring(); }

// The \\?\ form, for test set-ups past MAX_PATH.
std::wstring longForm(const fs::path& p) { return L"\\\\?\\" + fs::absolute(p).make_preferred().wstring(); }

class WindowsFiles : public ::testing::Test {
 protected:
  WindowsFiles() : platform(dir.file("cwd")) {
    dir.makeDir("cwd");
    dir.makeDir("drive_d/BBS");
    platform.setEnv("KELNO_DRIVE_D", dir.file("drive_d"));
  }
  // Writes through the platform as the program does: a temporary file
  // renamed over the target.
  bool replace(std::string_view target, std::string_view bytes) {
    ReplacementFile file(platform, target, ReplacementFile::Kind::kBinary);
    return file.created() && file.file().write(bytes) && file.closeContents(false) && file.install();
  }
  std::optional<std::string> readAll(std::string_view path, FileError* error = nullptr) {
    auto file = platform.openRead(path, error);
    if (!file) return std::nullopt;
    std::string bytes(1 << 16, '\0');
    const long long got = file->read(bytes.data(), bytes.size());
    if (got < 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
  }
  // The entries of drive_d\BBS.
  std::set<std::wstring> bbsNames() const { return names(dir, "drive_d/BBS"); }

  TempDir dir;
  FakePlatform platform;
};

// Every directory has the DOS devices in it, under any extension: such a
// path is a file that cannot be used, never the device itself.
TEST_F(WindowsFiles, DeviceNamesAreFilesThatCannotBeUsed) {
  const struct Case {
    const char* name;
    bool device;
  } cases[] = {
      {"CON", true},   {"con.ans", true}, {"NUL", true},   {"nul.txt", true},   {"AUX.TXT", true},
      {"PRN", true},   {"COM1", true},    {"LPT9", true},  {"Lpt1.Asc", true},  {"CONX", false},
      {"COM0", false}, {"LPT10", false},  {"XCON", false}, {"CON_.ANS", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("D:\\BBS\\") + c.name;
    EXPECT_EQ(!c.device, replace(path, "bytes"));
    FileError error = FileError::kNone;
    EXPECT_EQ(!c.device, readAll(path, &error).has_value());
    FileStatus st;
    EXPECT_EQ(c.device, platform.fileStatus(path, &st) != FileError::kNone);
    const PathDescription described = platform.describePath(path);
    EXPECT_NE(PathState::kOther, described.state);
    EXPECT_EQ(c.device ? PathState::kUnreadable : PathState::kRegular, described.state);
    if (c.device) {
      EXPECT_EQ(FileError::kFailed, error);
      std::string temporary;
      EXPECT_FALSE(platform.createTemporaryFile(path, &temporary));
      EXPECT_FALSE(platform.replaceFilePair("D:\\BBS\\A.$$$", path, "D:\\BBS\\B.$$$", "D:\\BBS\\B.ASC"));
    }
  }
  // Nothing was made under a device's name, nor left behind.
  EXPECT_EQ((std::set<std::wstring>{L"CONX", L"COM0", L"LPT10", L"XCON", L"CON_.ANS"}), bbsNames());
}

// The BBS holds its files open, even writes them, while they are read.
TEST_F(WindowsFiles, AFileHeldOpenForWritingIsReadUpToItsSizeAtOpen) {
  dir.write("drive_d/BBS/USERS.BBS", "0123456789");
  const HANDLE writer = CreateFileW(wide(at(dir, "drive_d/BBS/USERS.BBS")).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, writer);
  FileError error = FileError::kFailed;
  auto file = platform.openRead("D:\\BBS\\users.bbs", &error);
  ASSERT_TRUE(file) << platform.lastFailure().reason;
  EXPECT_EQ(FileError::kNone, error);
  SetFilePointer(writer, 0, nullptr, FILE_END);
  DWORD wrote = 0;
  ASSERT_TRUE(::WriteFile(writer, "appended", 8, &wrote, nullptr));
  char buffer[64] = {};
  EXPECT_EQ(10, file->read(buffer, sizeof(buffer)));
  EXPECT_EQ(0, file->read(buffer, sizeof(buffer)));
  FileStatus st;
  ASSERT_TRUE(file->status(&st));
  EXPECT_EQ(10u, st.size);
  ASSERT_TRUE(file->seek(8));
  EXPECT_EQ(2, file->read(buffer, sizeof(buffer)));
  EXPECT_EQ("89", std::string(buffer, 2));
  CloseHandle(writer);
}

TEST_F(WindowsFiles, PathsPastMaxPathAreMadeReplacedAndRead) {
  std::string dos = "D:\\BBS";
  fs::path relative = "drive_d/BBS";
  for (int i = 0; i < 12; ++i) {
    const std::string name = "A_RATHER_LONG_DIRECTORY_NAME_" + std::to_string(i);
    dos += "\\" + name;
    relative /= name;
  }
  fs::path made = at(dir, "drive_d/BBS");
  for (int i = 0; i < 12; ++i) {
    made /= "A_RATHER_LONG_DIRECTORY_NAME_" + std::to_string(i);
    ASSERT_TRUE(CreateDirectoryW(longForm(made).c_str(), nullptr)) << GetLastError();
  }
  const std::string file = dos + "\\TOPCALL.ANS";
  ASSERT_GT(platform.hostPath(file).value_or("").size(), 300u);
  ASSERT_TRUE(replace(file, "first")) << platform.lastFailure().reason;
  ASSERT_TRUE(replace(file, "second")) << platform.lastFailure().reason;
  EXPECT_EQ("second", readAll(dos + "\\topcall.ans").value_or("<none>"));
  FileStatus st;
  EXPECT_EQ(FileError::kNone, platform.fileStatus(file, &st));
  EXPECT_EQ(6u, st.size);
  EXPECT_EQ(PathState::kRegular, platform.describePath(file).state);
  EXPECT_EQ("", platform.directoryWriteFault(file));
  EXPECT_TRUE(platform.removeFile(file));
  EXPECT_EQ(PathState::kMissing, platform.describePath(file).state);
  // std::filesystem cannot remove what lies past MAX_PATH here.
  for (int i = 12; i > 0; --i, made = made.parent_path()) EXPECT_TRUE(RemoveDirectoryW(longForm(made).c_str()));
}

// DOS names are CP437: their upper half becomes those characters on disk,
// whichever ANSI code page the host has.
TEST_F(WindowsFiles, DosNamesAreCp437OnDisk) {
  ASSERT_TRUE(
      replace("D:\\BBS\\\x81"
              "BER.ANS",
              "u"))
      << platform.lastFailure().reason;
  EXPECT_TRUE(fs::exists(at(dir,
                            L"drive_d/BBS/\u00FC"
                            L"BER.ANS")));
  // A name on disk is found by its CP437 bytes, ASCII in any case.
  std::ofstream(at(dir, L"drive_d/BBS/Caf\u00E9 \u2591.txt"), std::ios::binary) << "shade";
  EXPECT_EQ("shade", readAll("D:\\BBS\\CAF\x82 \xB0.TXT").value_or("<none>"));
  const std::string host = platform
                               .hostPath(
                                   "D:\\BBS\\\x81"
                                   "BER.ANS")
                               .value_or("");
  EXPECT_TRUE(
      host.ends_with("/BBS/\xC3\xBC"
                     "BER.ANS"))
      << host;  // UTF-8 inside
  EXPECT_TRUE(platform
                  .describePath("D:\\BBS\\\x81"
                                "BER.ANS")
                  .hostPath.ends_with("\\BBS\\\xC3\xBC"
                                      "BER.ANS"));
}

TEST_F(WindowsFiles, DrivesMapThroughTheirVariablesElseToTheWindowsDrive) {
  platform.useHostDrives();
  dir.write("drive_d/BBS/USERS.BBS", "users");
  const std::string shownD = dir.file("drive_d");
  const PathDescription mapped = platform.describePath("d:\\bbs\\users.bbs");
  EXPECT_TRUE(equalIgnoreCase(shownD + "\\BBS\\USERS.BBS", mapped.hostPath)) << mapped.hostPath;
  EXPECT_EQ(PathState::kRegular, mapped.state);
  EXPECT_EQ(5u, mapped.size);
  // ".." stops at the drive's root.
  EXPECT_EQ(platform.hostPath("D:\\BBS\\USERS.BBS"), platform.hostPath("D:\\..\\..\\BBS\\USERS.BBS"));

  // A letter without a variable is that drive of Windows, when it has one.
  char windowsDir[MAX_PATH] = {};
  GetWindowsDirectoryA(windowsDir, MAX_PATH);
  const char letter = windowsDir[0];
  const std::string dosWindows = std::string{letter, ':', '\\'} + (windowsDir + 3);
  const PathDescription windows = platform.describePath(dosWindows);
  EXPECT_TRUE(equalIgnoreCase(windowsDir, windows.hostPath)) << windows.hostPath;
  EXPECT_EQ(PathState::kDirectory, windows.state);
  char none = 0;
  for (char l = 'Z'; l >= 'E' && !none; --l) {
    if ((GetLogicalDrives() & (1u << (l - 'A'))) == 0) none = l;
  }
  ASSERT_NE(0, none);
  EXPECT_EQ(PathState::kNoHostPath, platform.describePath(std::string{none, ':', '\\', 'X'}).state);
  EXPECT_EQ(std::nullopt, platform.freeKilobytes(none - 'A' + 1));
  EXPECT_NE(std::nullopt, platform.freeKilobytes(4));  // D:, mapped

  // The failure names the host path in the Windows form, with the reason.
  FileError error = FileError::kNone;
  EXPECT_FALSE(platform.openRead("D:\\BBS\\NONE.BBS", &error));
  const FileFailure failure = platform.lastFailure();
  EXPECT_EQ("D:\\BBS\\NONE.BBS", failure.path);
  EXPECT_TRUE(equalIgnoreCase(shownD + "\\BBS\\NONE.BBS", failure.hostPath)) << failure.hostPath;
  EXPECT_FALSE(failure.reason.empty());
  EXPECT_EQ(std::string::npos, failure.reason.find_first_of("\r\n"));
  EXPECT_NE('.', failure.reason.back());
}

// A target another program holds open without delete sharing cannot be
// renamed over: it is tried for two seconds (the double's sleeps), then the
// replacement fails with the old file kept and its temporary removed.
TEST_F(WindowsFiles, ATargetHeldWithoutDeleteSharingIsTriedAgainThenFails) {
  dir.write("drive_d/BBS/TOP.ANS", "old");
  dir.write("drive_d/BBS/TOP.ASC", "old plain");
  const HANDLE holder = CreateFileW(wide(at(dir, "drive_d/BBS/TOP.ANS")).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  EXPECT_FALSE(replace("D:\\BBS\\TOP.ANS", "new"));
  EXPECT_GE(platform.sleptMilliseconds(), 2000);
  EXPECT_LE(platform.sleptMilliseconds(), 2100);
  EXPECT_EQ("old", dir.read("drive_d/BBS/TOP.ANS").value_or("<none>"));
  EXPECT_EQ((std::set<std::wstring>{L"TOP.ANS", L"TOP.ASC"}), bbsNames());

  ReplacementFile ansi(platform, "D:\\BBS\\TOP.ANS", ReplacementFile::Kind::kBinary);
  ReplacementFile plain(platform, "D:\\BBS\\TOP.ASC", ReplacementFile::Kind::kBinary);
  ASSERT_TRUE(ansi.file().write("new") && plain.file().write("new plain") && ansi.closeContents(false) &&
              plain.closeContents(false));
  EXPECT_FALSE(installPair(ansi, plain));
  EXPECT_EQ("old", dir.read("drive_d/BBS/TOP.ANS").value_or("<none>"));
  EXPECT_EQ("old plain", dir.read("drive_d/BBS/TOP.ASC").value_or("<none>"));
  EXPECT_EQ((std::set<std::wstring>{L"TOP.ANS", L"TOP.ASC"}), bbsNames());
  CloseHandle(holder);
  EXPECT_TRUE(replace("D:\\BBS\\TOP.ANS", "new"));
  EXPECT_EQ("new", dir.read("drive_d/BBS/TOP.ANS").value_or("<none>"));
}

// A read-only file cannot be renamed over: its write is a fault. (The
// directory's security is asked with AccessCheck, which Wine grants
// everything; the cases every host has are the contract's.)
TEST_F(WindowsFiles, AWriteFaultWhereAReadOnlyFileStands) {
  dir.write("drive_d/BBS/users.bbs", "u");
  dir.write("drive_d/BBS/KEPT.ANS", "kept");
  SetFileAttributesW(wide(at(dir, "drive_d/BBS/KEPT.ANS")).c_str(), FILE_ATTRIBUTE_READONLY);
  const std::string bbs = platform.describePath("D:\\BBS").hostPath;
  // The host's reason between the path and what is added to it: its
  // wording is the system's (and Wine's is not Windows').
  const struct Case {
    const char* dosPath;
    std::string faultStart;  // empty: no fault
    std::string faultEnd;
  } cases[] = {
      {"D:\\BBS\\USERS.BBS", "", ""},
      {"D:\\BBS\\KEPT.ANS", bbs + "\\KEPT.ANS: ", " (a read-only file)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    const std::string fault = platform.directoryWriteFault(c.dosPath);
    if (c.faultStart.empty()) {
      EXPECT_EQ("", fault);
    } else {
      EXPECT_TRUE(fault.starts_with(c.faultStart) && fault.ends_with(c.faultEnd) &&
                  fault.size() > c.faultStart.size() + c.faultEnd.size())
          << fault;
    }
  }
  // The file's own attribute, as the check tells it.
  EXPECT_EQ("the read-only attribute", platform.describePath("D:\\BBS\\KEPT.ANS").unchangeable);
  EXPECT_EQ("", platform.describePath("D:\\BBS\\USERS.BBS").unchangeable);
  SetFileAttributesW(wide(at(dir, "drive_d/BBS/KEPT.ANS")).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ("", platform.describePath("D:\\BBS\\KEPT.ANS").unchangeable);
  EXPECT_EQ((std::set<std::wstring>{L"users.bbs", L"KEPT.ANS"}), bbsNames());  // nothing made
}

// A read-only bulletin is not replaced, alone or as either of a pair (Wine
// would rename over it, Windows would not, and an old file moved aside
// could not be deleted): the old pair stays and nothing is left beside it.
TEST_F(WindowsFiles, AReadOnlyFileIsNotReplaced) {
  for (const char* readOnly : {"TOP.ANS", "TOP.ASC"}) {
    SCOPED_TRACE(readOnly);
    dir.write("drive_d/BBS/TOP.ANS", "old");
    dir.write("drive_d/BBS/TOP.ASC", "old plain");
    const std::wstring marked = wide(at(dir, fs::path("drive_d/BBS") / readOnly));
    SetFileAttributesW(marked.c_str(), FILE_ATTRIBUTE_READONLY);
    {
      ReplacementFile ansi(platform, "D:\\BBS\\TOP.ANS", ReplacementFile::Kind::kBinary);
      ReplacementFile plain(platform, "D:\\BBS\\TOP.ASC", ReplacementFile::Kind::kBinary);
      ASSERT_TRUE(ansi.file().write("new") && plain.file().write("new plain") && ansi.closeContents(false) &&
                  plain.closeContents(false));
      EXPECT_FALSE(installPair(ansi, plain));
    }
    const FileFailure failure = platform.lastFailure();
    EXPECT_EQ(std::string("D:\\BBS\\") + readOnly, failure.path);
    EXPECT_FALSE(failure.reason.empty());
    EXPECT_FALSE(replace(std::string("D:\\BBS\\") + readOnly, "new"));
    EXPECT_EQ("old", dir.read("drive_d/BBS/TOP.ANS").value_or("<none>"));
    EXPECT_EQ("old plain", dir.read("drive_d/BBS/TOP.ASC").value_or("<none>"));
    EXPECT_EQ((std::set<std::wstring>{L"TOP.ANS", L"TOP.ASC"}), bbsNames());
    SetFileAttributesW(marked.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// The children of the tests below, which run them from this program: each
// does its part in KELNO_CHILD_TEST_DIR, says READY there and waits to be
// ended.
std::optional<std::string> childDirectory() { return WindowsPlatform().environment("KELNO_CHILD_TEST_DIR"); }
[[noreturn]] void readyAndWait(const std::string& where) {
  std::ofstream(fs::u8path(where) / "READY") << "ready";
  Sleep(20000);
  _exit(2);
}

// Live temporaries, one placed and one removed.
TEST(WindowsChild, DISABLED_WaitsWithLiveTemporaries) {
  const std::optional<std::string> where = childDirectory();
  if (!where) GTEST_SKIP() << "a child of WindowsStop's tests";
  WindowsPlatform platform(*where);
  std::string ansi, plain, history, placed, removed;
  const bool made =
      platform.createTemporaryFile("TXT\\TOP.ANS", &ansi) && platform.createTemporaryFile("TXT\\TOP.ASC", &plain) &&
      platform.createTemporaryFile("kelno.dat", &history) && platform.createTemporaryFile("TXT\\PLACED.ANS", &placed) &&
      platform.createTemporaryFile("TXT\\GONE.ANS", &removed) && platform.replaceFile(placed, "TXT\\PLACED.ANS") &&
      platform.removeFile(removed);
  if (!made) _exit(1);
  readyAndWait(*where);
}

// The lock of its directory, held.
TEST(WindowsChild, DISABLED_WaitsHoldingTheLock) {
  const std::optional<std::string> where = childDirectory();
  if (!where) GTEST_SKIP() << "a child of WindowsStop's tests";
  WindowsPlatform platform(*where);
  if (platform.tryLockHistoryDirectory().state != LockState::kTaken) _exit(1);
  readyAndWait(*where);
}

// Runs child test `test` of this program over `dir` in a process group of
// its own; false unless it said READY.
bool startChild(const wchar_t* test, const TempDir& dir, PROCESS_INFORMATION* child) {
  wchar_t self[MAX_PATH] = {};
  if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) return false;
  std::wstring command =
      std::wstring(L"\"") + self + L"\" --gtest_also_run_disabled_tests --gtest_filter=WindowsChild.DISABLED_" + test;
  SetEnvironmentVariableW(L"KELNO_CHILD_TEST_DIR", at(dir).wstring().c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP,
                                      nullptr, nullptr, &startup, child);
  SetEnvironmentVariableW(L"KELNO_CHILD_TEST_DIR", nullptr);
  if (!started) return false;
  for (int i = 0; i < 400 && !fs::exists(at(dir, "READY")); ++i) Sleep(25);
  return fs::exists(at(dir, "READY"));
}

void endChild(PROCESS_INFORMATION* child) {
  TerminateProcess(child->hProcess, 99);
  WaitForSingleObject(child->hProcess, 10000);
  CloseHandle(child->hThread);
  CloseHandle(child->hProcess);
}

// Ctrl-Break ends the process with 130 once the files the platform created
// and neither renamed nor removed are gone. Wine delivers a console's
// control events only to programs on a console of its own.
TEST(WindowsStop, ACtrlBreakRemovesTheLiveTemporariesAndEndsWith130) {
  TempDir dir;
  fs::create_directories(at(dir, "TXT"));
  PROCESS_INFORMATION child{};
  const bool ready = startChild(L"WaitsWithLiveTemporaries", dir, &child);
  const bool sent = ready && GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, child.dwProcessId);
  const bool ended = sent && WaitForSingleObject(child.hProcess, 10000) == WAIT_OBJECT_0;
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  endChild(&child);
  ASSERT_TRUE(ready) << "the child made no temporary files";
  if (!ended) GTEST_SKIP() << "the control event was not delivered here (no console of its own)";
  EXPECT_EQ(130u, code);
  EXPECT_EQ((std::set<std::wstring>{L"READY", L"TXT"}), names(dir));
  EXPECT_EQ(std::set<std::wstring>{L"PLACED.ANS"}, names(dir, "TXT"));
}

// A run that dies holding its lock leaves it abandoned, which the next one
// takes; nothing of it is left on the disk.
TEST(WindowsStop, TheLockOfARunThatDiedIsTaken) {
  TempDir dir;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(startChild(L"WaitsHoldingTheLock", dir, &child));
  WindowsPlatform platform(dir.path());
  EXPECT_EQ(LockState::kHeld, platform.tryLockHistoryDirectory().state);
  EXPECT_EQ(LockState::kHeld, platform.probeDirectoryLocks({}).state);  // while the child lives
  endChild(&child);
  EXPECT_EQ(LockState::kTaken, platform.tryLockHistoryDirectory().state);
  EXPECT_EQ(std::set<std::wstring>{L"READY"}, names(dir));
}

// Redirected to a file, the console's and the error's bytes are written as
// they are given: those of the Linux build, CP437 and line ends alike.
TEST(WindowsPlatform, RedirectedConsoleBytesAreWrittenExactly) {
  TempDir dir;
  const std::string bytes = std::string(
                                "Top \xDB\xB2\xB1\xB0 \x81"
                                "ber\r\n\x1b[1;33mX\x1b[0m\n") +
                            '\0' + "end";
  for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    SCOPED_TRACE(which);
    const fs::path file = at(dir, "out.txt");
    const HANDLE out =
        CreateFileW(wide(file).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, out);
    const HANDLE saved = GetStdHandle(which);
    SetStdHandle(which, out);
    {
      WindowsPlatform platform(dir.path());
      if (which == STD_OUTPUT_HANDLE) {
        EXPECT_FALSE(platform.consoleIsTerminal());
        platform.clearScreen();  // nothing on a file
        platform.writeConsole(bytes);
        EXPECT_TRUE(platform.flushConsole());
      } else {
        platform.writeError(bytes);
      }
    }
    SetStdHandle(which, saved);
    CloseHandle(out);
    EXPECT_EQ(bytes, dir.read("out.txt").value_or("<none>"));
  }
}

TEST(WindowsPlatform, ClockAndEnvironment) {
  TempDir dir;
  WindowsPlatform platform(dir.path());
  SetEnvironmentVariableW(L"KELNO_TEST_VALUE", L"C:\\B\u00FCro");
  EXPECT_EQ("C:\\B\xC3\xBCro", platform.environment("KELNO_TEST_VALUE").value_or("<none>"));
  SetEnvironmentVariableW(L"KELNO_TEST_VALUE", nullptr);
  EXPECT_EQ(std::nullopt, platform.environment("KELNO_TEST_VALUE"));
  // Names are found whatever their case, as Windows finds them: a drive
  // variable set in lower case maps its drive.
  EXPECT_TRUE(platform.environmentIgnoresCase());
  SetEnvironmentVariableW(L"kelno_drive_q", utf16Of(dir.path()).c_str());
  EXPECT_EQ(dir.path(), platform.environment("KELNO_DRIVE_Q").value_or("<none>"));
  EXPECT_TRUE(platform.driveRoot('Q').has_value());
  SetEnvironmentVariableW(L"kelno_drive_q", nullptr);
  // The clock's zone offset is that of the local time now.
  const HostClock clock = platform.hostClock();
  SYSTEMTIME local{};
  GetLocalTime(&local);
  const LocalDate today = platform.today();
  EXPECT_EQ(local.wYear, today.year);
  EXPECT_EQ(0, clock.secondsEast % 60);
  const int64_t minuteOfDay = ((clock.utcSeconds + clock.secondsEast) % 86400) / 60;
  const int64_t apart = (minuteOfDay - (local.wHour * 60 + local.wMinute) + 1440) % 1440;
  EXPECT_TRUE(apart == 0 || apart == 1 || apart == 1439) << apart;  // a minute's turn between the readings
}

}  // namespace
}  // namespace kelno
