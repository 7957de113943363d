// The Windows platform's own behaviour, run under Windows or Wine: what the
// POSIX twin pins for its host, and what only Windows has (devices in every
// directory, share modes, UTF-16 names, paths past MAX_PATH, named mutexes).
#include "host/windows_platform.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/ascii.h"
#include "platform/replacement_file.h"

namespace kelno {
namespace {

namespace fs = std::filesystem;

// The platform with its environment a map and its sleeps counted, over a
// fresh directory: KELNO_DRIVE_D is the directory's drive_d.
class TestPlatform : public WindowsPlatform {
 public:
  explicit TestPlatform(const std::string& workingDirectory) : WindowsPlatform(workingDirectory) {}
  std::optional<std::string> environment(const char* name) override {
    const auto found = env_.find(name);
    if (found == env_.end()) return std::nullopt;
    return found->second;
  }
  void sleepMilliseconds(int milliseconds) override { slept_ += milliseconds; }
  void setEnv(const std::string& name, const std::string& value) { env_[name] = value; }
  int slept() const { return slept_; }

 private:
  std::map<std::string, std::string> env_;
  int slept_ = 0;
};

// A fresh directory under the temporary directory, removed afterwards.
class WinTempDir {
 public:
  WinTempDir() {
    // A process id comes again soon (under Wine at once): a name taken is passed over.
    static std::atomic<int> count{0};
    do {
      path_ = fs::temp_directory_path() /
              (L"kelno-win-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(count++));
    } while (!fs::create_directory(path_));
  }
  ~WinTempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  fs::path at(const fs::path& relative) const { return path_ / relative; }
  std::string utf8(const fs::path& relative = {}) const {
    const fs::path p = relative.empty() ? path_ : path_ / relative;
    return reinterpret_cast<const char*>(p.u8string().c_str());
  }
  void write(const fs::path& relative, std::string_view bytes) const {
    fs::create_directories(at(relative).parent_path());
    std::ofstream(at(relative), std::ios::binary) << bytes;
  }
  std::optional<std::string> read(const fs::path& relative) const {
    std::ifstream in(at(relative), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::set<std::wstring> names(const fs::path& relative = {}) const {
    std::set<std::wstring> found;
    for (const auto& entry : fs::directory_iterator(at(relative))) found.insert(entry.path().filename().wstring());
    return found;
  }

 private:
  fs::path path_;
};

std::wstring wide(const fs::path& p) { return p.wstring(); }

// The \\?\ form, for test set-ups past MAX_PATH.
std::wstring longForm(const fs::path& p) { return L"\\\\?\\" + fs::absolute(p).make_preferred().wstring(); }

class WindowsFiles : public ::testing::Test {
 protected:
  WindowsFiles() : platform(dir.utf8("cwd")) {
    fs::create_directories(dir.at("cwd"));
    fs::create_directories(dir.at("drive_d/BBS"));
    platform.setEnv("KELNO_DRIVE_D", dir.utf8("drive_d"));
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
  std::set<std::wstring> bbsNames() const { return dir.names("drive_d/BBS"); }

  WinTempDir dir;
  TestPlatform platform;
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
  const HANDLE writer = CreateFileW(wide(dir.at("drive_d/BBS/USERS.BBS")).c_str(), GENERIC_WRITE,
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

  // A directory is no file to read; a missing file is missing.
  EXPECT_FALSE(platform.openRead("D:\\BBS", &error));
  EXPECT_EQ(FileError::kFailed, error);
  EXPECT_FALSE(platform.openRead("D:\\BBS\\NONE.BBS", &error));
  EXPECT_EQ(FileError::kMissing, error);
  EXPECT_FALSE(platform.openRead("D:\\NODIR\\NONE.BBS", &error));
  EXPECT_EQ(FileError::kMissing, error);
}

TEST_F(WindowsFiles, PathsPastMaxPathAreMadeReplacedAndRead) {
  std::string dos = "D:\\BBS";
  fs::path relative = "drive_d/BBS";
  for (int i = 0; i < 12; ++i) {
    const std::string name = "A_RATHER_LONG_DIRECTORY_NAME_" + std::to_string(i);
    dos += "\\" + name;
    relative /= name;
  }
  fs::path made = dir.at("drive_d/BBS");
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
  EXPECT_TRUE(
      fs::exists(dir.at(L"drive_d/BBS/\u00FC"
                        L"BER.ANS")));
  // A name on disk is found by its CP437 bytes, ASCII in any case.
  std::ofstream(dir.at(L"drive_d/BBS/Caf\u00E9 \u2591.txt"), std::ios::binary) << "shade";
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
  dir.write("drive_d/BBS/USERS.BBS", "users");
  const std::string d = dir.utf8("drive_d");
  std::string shownD = d;
  for (char& c : shownD) c = c == '/' ? '\\' : c;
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

// Both or neither: a second half that cannot be placed puts the first's old
// file back, and the new one at its temporary name.
TEST_F(WindowsFiles, APairIsPlacedWholeOrNotAtAll) {
  const struct Case {
    const char* label;
    const char* oldAnsi;  // nullptr: no old file
    bool directoryAtAsc;
    bool secondGone;  // the second temporary file is gone before the pair
    bool placed;
  } cases[] = {
      {"both old files replaced", "old ansi", false, false, true},
      {"no old files", nullptr, false, false, true},
      {"a directory at the .asc name", "old ansi", true, false, false},
      {"the second half fails after the first moved", "old ansi", false, true, false},
      {"the second half fails, no old file", nullptr, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(dir.at("drive_d/BBS"));
    fs::create_directories(dir.at("drive_d/BBS"));
    if (c.oldAnsi) dir.write("drive_d/BBS/TOP.ANS", c.oldAnsi);
    if (c.directoryAtAsc) fs::create_directories(dir.at("drive_d/BBS/TOP.ASC"));
    if (c.oldAnsi && !c.directoryAtAsc) dir.write("drive_d/BBS/TOP.ASC", "old plain");
    std::string ansi, plain;
    auto first = platform.createTemporaryFile("D:\\BBS\\TOP.ANS", &ansi);
    auto second = platform.createTemporaryFile("D:\\BBS\\TOP.ASC", &plain);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->write("new ansi") && first->close() && second->write("new plain") && second->close());
    if (c.secondGone) {
      ASSERT_TRUE(platform.removeFile(plain));
    }
    EXPECT_EQ(c.placed, platform.replaceFilePair(ansi, "D:\\BBS\\top.ans", plain, "D:\\BBS\\top.asc"));
    const std::string ansiName = ansi.substr(7);
    if (c.placed) {
      EXPECT_EQ("new ansi", dir.read("drive_d/BBS/TOP.ANS").value_or("<none>"));
      EXPECT_EQ("new plain", dir.read("drive_d/BBS/TOP.ASC").value_or("<none>"));
      EXPECT_EQ((std::set<std::wstring>{L"TOP.ANS", L"TOP.ASC"}), bbsNames());  // the old files are gone
    } else {
      EXPECT_EQ(c.oldAnsi ? std::optional<std::string>(c.oldAnsi) : std::nullopt, dir.read("drive_d/BBS/TOP.ANS"));
      EXPECT_EQ("new ansi", dir.read("drive_d/BBS/" + ansiName).value_or("<none>"));
      EXPECT_FALSE(platform.lastFailure().reason.empty());
      EXPECT_TRUE(platform.removeFile(ansi));
      if (!c.secondGone) {
        EXPECT_TRUE(platform.removeFile(plain));
      }
      std::set<std::wstring> left = bbsNames();
      left.erase(L"TOP.ANS");
      left.erase(L"TOP.ASC");
      EXPECT_EQ(std::set<std::wstring>{}, left);  // nothing set aside is left
    }
  }
}

// A target another program holds open without delete sharing cannot be
// renamed over: it is tried for two seconds (the double's sleeps), then the
// replacement fails with the old file kept and its temporary removed.
TEST_F(WindowsFiles, ATargetHeldWithoutDeleteSharingIsTriedAgainThenFails) {
  dir.write("drive_d/BBS/TOP.ANS", "old");
  dir.write("drive_d/BBS/TOP.ASC", "old plain");
  const HANDLE holder = CreateFileW(wide(dir.at("drive_d/BBS/TOP.ANS")).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  EXPECT_FALSE(replace("D:\\BBS\\TOP.ANS", "new"));
  EXPECT_GE(platform.slept(), 2000);
  EXPECT_LE(platform.slept(), 2100);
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

TEST_F(WindowsFiles, OneHolderOfADirectoryLockAtATime) {
  fs::create_directories(dir.at("cwd/A"));
  fs::create_directories(dir.at("other"));
  auto first = std::make_unique<WindowsPlatform>(dir.utf8("cwd"));
  WindowsPlatform second(dir.utf8("cwd"));
  WindowsPlatform elsewhere(dir.utf8("other"));
  EXPECT_EQ(LockState::kTaken, first->tryLockHistoryDirectory().state);
  EXPECT_EQ(LockState::kTaken, first->tryLockHistoryDirectory().state);  // its own lock
  EXPECT_EQ(LockState::kHeld, second.tryLockHistoryDirectory().state);
  EXPECT_EQ(LockState::kTaken, elsewhere.tryLockHistoryDirectory().state);
  // The history directory, held already, is not locked twice; the same
  // directory by another spelling is the same lock.
  EXPECT_EQ(LockState::kTaken, first->tryLockDirectoriesOf({"kelno.dat", ".\\X", "A\\..\\Y"}).state);
  EXPECT_EQ(LockState::kHeld, second.tryLockDirectoriesOf({"TOPCALL.ANS"}).state);
  EXPECT_EQ(LockState::kTaken, second.tryLockDirectoriesOf({"A\\X"}).state);
  EXPECT_EQ(LockState::kHeld, first->tryLockDirectoriesOf({"a\\Y"}).state);
  EXPECT_EQ(LockState::kTaken, second.probeDirectoryLocks({"A\\X", "kelno.dat"}).state);
  first.reset();  // the run ends: its locks go with it
  EXPECT_EQ(LockState::kTaken, second.tryLockHistoryDirectory().state);
  second.releaseDirectoryLocks();
  WindowsPlatform third(dir.utf8("cwd"));
  EXPECT_EQ(LockState::kTaken, third.tryLockDirectoriesOf({"A\\X", "TOPCALL.ANS"}).state);
  // Nothing is left on the disk.
  EXPECT_EQ((std::set<std::wstring>{L"A"}), dir.names("cwd"));
  EXPECT_EQ(std::set<std::wstring>{}, dir.names("cwd/A"));
}

TEST_F(WindowsFiles, TheProgramsOwnFilesAreNeverOpenedThroughALink) {
  dir.write("cwd/real.dat", "history");
  if (!CreateSymbolicLinkW(wide(dir.at("cwd/linked.dat")).c_str(), wide(dir.at("cwd/real.dat")).c_str(),
                           SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    GTEST_SKIP() << "no symbolic link could be made here (error " << GetLastError() << ")";
  }
  const DWORD attributes = GetFileAttributesW(wide(dir.at("cwd/linked.dat")).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    GTEST_SKIP() << "the symbolic link made here is no reparse point";
  }
  FileError error = FileError::kNone;
  EXPECT_TRUE(platform.openReadNoLink("REAL.DAT", &error));
  EXPECT_EQ(FileError::kNone, error);
  EXPECT_TRUE(platform.openRead("LINKED.DAT", &error));
  EXPECT_FALSE(platform.openReadNoLink("LINKED.DAT", &error));
  EXPECT_EQ(FileError::kFailed, error);
}

// Sets the last write time of `path` `seconds` back from now.
void ageBy(const fs::path& path, uint64_t seconds) {
  const HANDLE handle = CreateFileW(wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, handle);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t{};
  t.LowPart = now.dwLowDateTime;
  t.HighPart = now.dwHighDateTime;
  t.QuadPart -= seconds * 10000000ULL;
  const FILETIME then{t.LowPart, t.HighPart};
  EXPECT_TRUE(SetFileTime(handle, nullptr, nullptr, &then));
  CloseHandle(handle);
}

TEST_F(WindowsFiles, LeftoverTemporariesAreOldPlainFilesOfTheTemporaryNameForm) {
  const uint64_t hour = 60 * 60;
  // clang-format off
  const struct {
    const char* name;
    uint64_t age;
  } files[] = {
      {"KELNO1AB.$$$", 2 * hour},  {"KELNOZZZ.$$$", hour + 60}, {"KELNO1AC.$$$", hour - 60},
      {"KELNO1A.$$$", 2 * hour},   {"KELNO1a_.$$$", 2 * hour},  {"KELNO1AB.$$", 2 * hour},
      {"XKELNO1A.$$$", 2 * hour},  {"KELNO1AB.$$$.bak", 2 * hour},
  };
  // clang-format on
  for (const auto& file : files) {
    dir.write(fs::path("drive_d/BBS") / file.name, "x");
    ageBy(dir.at(fs::path("drive_d/BBS") / file.name), file.age);
  }
  fs::create_directories(dir.at("drive_d/BBS/KELNODIR.$$$"));
  ageBy(dir.at("drive_d/BBS/KELNODIR.$$$"), 2 * hour);
  EXPECT_EQ((std::vector<std::string>{"D:\\BBS\\KELNO1AB.$$$", "D:\\BBS\\KELNOZZZ.$$$"}),
            platform.leftoverTemporaries("D:\\BBS\\TOP.ANS"));
  EXPECT_EQ(std::vector<std::string>{}, platform.leftoverTemporaries("kelno.dat"));
  EXPECT_EQ(std::vector<std::string>{}, platform.leftoverTemporaries("D:\\NODIR\\X"));
  for (const std::string& leftover : platform.leftoverTemporaries("D:\\BBS\\X")) {
    EXPECT_TRUE(platform.removeFile(leftover));
  }
  EXPECT_FALSE(fs::exists(dir.at("drive_d/BBS/KELNOZZZ.$$$")));
  EXPECT_TRUE(fs::exists(dir.at("drive_d/BBS/KELNO1AC.$$$")));
}

TEST_F(WindowsFiles, TemporaryFilesAreNewFilesOfTheirOwnBesideTheirTarget) {
  std::set<std::string> names;
  for (const char* target : {"d:\\bbs\\topcall.ans", "D:\\BBS\\NEW.ASC", "D:BBS/NEW.ASC"}) {
    SCOPED_TRACE(target);
    std::string path;
    auto file = platform.createTemporaryFile(target, &path);
    ASSERT_TRUE(file);
    const std::string directory = std::string(target).substr(0, std::string(target).find_last_of("\\/") + 1);
    ASSERT_EQ(directory.size() + 12, path.size()) << path;
    EXPECT_EQ(directory + "KELNO", path.substr(0, directory.size() + 5));
    EXPECT_EQ(".$$$", path.substr(path.size() - 4));
    EXPECT_TRUE(names.insert(path.substr(directory.size())).second) << "name used twice: " << path;
    ASSERT_TRUE(file->write("new") && file->sync() && file->close());
    EXPECT_EQ("new", dir.read(fs::path("drive_d/BBS") / path.substr(directory.size())).value_or(""));
  }
  std::string path;
  for (const char* target : {"D:\\NODIR\\X.ANS", "D:\\BBS\\D:X.ANS", "D:\\BBS\\", "D:"}) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(platform.createTemporaryFile(target, &path));
  }
  EXPECT_EQ(3u, bbsNames().size());
  // MOVEFILE_WRITE_THROUGH puts each rename on the disk: a directory that
  // stands has nothing left to push.
  EXPECT_TRUE(platform.syncDirectoryOf("D:\\BBS\\TOPCALL.ANS"));
  EXPECT_FALSE(platform.syncDirectoryOf("D:\\NODIR\\X"));
  EXPECT_EQ("", platform.directoryWriteFault("D:\\BBS\\TOPCALL.ANS"));
  EXPECT_EQ("", platform.directoryWriteFault("D:\\NODIR\\TOPCALL.ANS"));
}

// Sets the last write time of `path` to the local time given.
void setLocalModified(const fs::path& path, const SYSTEMTIME& local) {
  SYSTEMTIME utc{};
  FILETIME written{};
  ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &written));
  const HANDLE handle =
      CreateFileW(wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, handle);
  EXPECT_TRUE(SetFileTime(handle, nullptr, nullptr, &written));
  CloseHandle(handle);
}

TEST_F(WindowsFiles, ModificationTimeIsHostLocalTimeOfThatDate) {
  dir.write("cwd/LASTCALL.BBS", "x");
  for (const SYSTEMTIME local : {SYSTEMTIME{2026, 12, 0, 21, 23, 50, 0, 0}, SYSTEMTIME{2026, 7, 0, 4, 12, 5, 30, 0}}) {
    SCOPED_TRACE(local.wMonth);
    setLocalModified(dir.at("cwd/LASTCALL.BBS"), local);
    FileStatus st;
    ASSERT_EQ(FileError::kNone, platform.fileStatus("lastcall.bbs", &st));
    EXPECT_TRUE(st.regular);
    EXPECT_EQ(local.wYear, st.modified.year);
    EXPECT_EQ(local.wMonth, st.modified.month);
    EXPECT_EQ(local.wDay, st.modified.day);
    EXPECT_EQ(local.wHour, st.modified.hour);
    EXPECT_EQ(local.wMinute, st.modified.minute);
    EXPECT_EQ(local.wSecond, st.modified.second);
  }
}

// Only a directory that stands and refuses this user, or a file there that
// cannot be renamed over, has a write fault. (The security itself is asked
// with AccessCheck, which Wine grants everything.)
TEST_F(WindowsFiles, AWriteFaultOnlyWhereThisUserCannotCreateOrReplace) {
  dir.write("drive_d/BBS/users.bbs", "u");
  dir.write("drive_d/BBS/KEPT.ANS", "kept");
  SetFileAttributesW(wide(dir.at("drive_d/BBS/KEPT.ANS")).c_str(), FILE_ATTRIBUTE_READONLY);
  const std::string bbs = platform.describePath("D:\\BBS").hostPath;
  // The host's reason between the path and what is added to it: its
  // wording is the system's (and Wine's is not Windows').
  const struct Case {
    const char* dosPath;
    std::string faultStart;  // empty: no fault
    std::string faultEnd;
  } cases[] = {
      {"D:\\BBS\\TOPCALL.ANS", "", ""},
      {"D:\\BBS\\USERS.BBS", "", ""},
      {"TOPCALL.ANS", "", ""},
      {"D:\\GONE\\TOPCALL.ANS", "", ""},            // a missing directory is the check's own line
      {"D:\\BBS\\USERS.BBS\\TOPCALL.ANS", "", ""},  // so is a file where a directory should be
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
  SetFileAttributesW(wide(dir.at("drive_d/BBS/KEPT.ANS")).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ((std::set<std::wstring>{L"users.bbs", L"KEPT.ANS"}), bbsNames());  // nothing made
}

// A Windows path given where a DOS path belongs names its file as a
// look-alike when its drive is mapped elsewhere.
TEST_F(WindowsFiles, NamesTheWindowsFileThatAWindowsPathWasMeantFor) {
  dir.write("drive_d/BBS/CONFIG.RA", "x");
  std::string windowsPath = dir.utf8("drive_d/BBS/CONFIG.RA");
  for (char& c : windowsPath) c = c == '/' ? '\\' : c;
  const char letter = windowsPath[0];
  platform.setEnv(std::string("KELNO_DRIVE_") + letter, dir.utf8("cwd"));
  const PathDescription got = platform.describePath(windowsPath);
  EXPECT_EQ(PathState::kMissing, got.state);
  EXPECT_EQ(windowsPath, got.hostLookalike);
  // Where the Windows path is also what the DOS path becomes, it is no look-alike.
  platform.setEnv(std::string("KELNO_DRIVE_") + letter, "");
  EXPECT_EQ("", platform.describePath(windowsPath).hostLookalike);
  EXPECT_EQ(PathState::kRegular, platform.describePath(windowsPath).state);
}

// The watch is on the file's directory: a write, a file renamed over it or
// made anew under its name each count.
TEST_F(WindowsFiles, WatchSeesTheFileChangedOrMadeAnew) {
  dir.write("drive_d/BBS/LASTCALL.BBS", "old");
  std::string reason;
  EXPECT_FALSE(platform.watchFile("D:\\NONE\\LASTCALL.BBS", &reason));
  EXPECT_FALSE(reason.empty());
  ASSERT_TRUE(platform.watchFile("D:\\BBS\\LASTCALL.BBS", &reason)) << reason;
  // A watch that sees nothing would wait for good: the test ends instead.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 200 && !done; ++i) Sleep(50);
    if (!done) {
      std::fputs("the watch saw no change\n", stderr);
      std::abort();
    }
  });
  const std::vector<std::function<void()>> changes = {
      [&] { std::ofstream(dir.at("drive_d/BBS/LASTCALL.BBS"), std::ios::binary | std::ios::app) << "more"; },
      [&] {
        dir.write("drive_d/BBS/NEW.TMP", "new file");
        fs::rename(dir.at("drive_d/BBS/NEW.TMP"), dir.at("drive_d/BBS/LASTCALL.BBS"));
      },
      [&] {
        fs::remove(dir.at("drive_d/BBS/LASTCALL.BBS"));
        dir.write("drive_d/BBS/lastcall.bbs", "made anew");
      },
  };
  for (const auto& change : changes) {
    change();
    EXPECT_EQ(WatchEvent::kChanged, platform.waitForChange(20, &reason)) << reason;
  }
  done = true;
  watchdog.join();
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
bool startChild(const wchar_t* test, const WinTempDir& dir, PROCESS_INFORMATION* child) {
  wchar_t self[MAX_PATH] = {};
  if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) return false;
  std::wstring command =
      std::wstring(L"\"") + self + L"\" --gtest_also_run_disabled_tests --gtest_filter=WindowsChild.DISABLED_" + test;
  SetEnvironmentVariableW(L"KELNO_CHILD_TEST_DIR", dir.path().wstring().c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP,
                                      nullptr, nullptr, &startup, child);
  SetEnvironmentVariableW(L"KELNO_CHILD_TEST_DIR", nullptr);
  if (!started) return false;
  for (int i = 0; i < 400 && !fs::exists(dir.at("READY")); ++i) Sleep(25);
  return fs::exists(dir.at("READY"));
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
  WinTempDir dir;
  fs::create_directories(dir.at("TXT"));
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
  EXPECT_EQ((std::set<std::wstring>{L"READY", L"TXT"}), dir.names());
  EXPECT_EQ(std::set<std::wstring>{L"PLACED.ANS"}, dir.names("TXT"));
}

// A run that dies holding its lock leaves it abandoned, which the next one
// takes; nothing of it is left on the disk.
TEST(WindowsStop, TheLockOfARunThatDiedIsTaken) {
  WinTempDir dir;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(startChild(L"WaitsHoldingTheLock", dir, &child));
  WindowsPlatform platform(dir.utf8());
  EXPECT_EQ(LockState::kHeld, platform.tryLockHistoryDirectory().state);
  EXPECT_EQ(LockState::kTaken, platform.probeDirectoryLocks({}).state);
  endChild(&child);
  EXPECT_EQ(LockState::kTaken, platform.tryLockHistoryDirectory().state);
  EXPECT_EQ(std::set<std::wstring>{L"READY"}, dir.names());
}

// Redirected to a file, the console's and the error's bytes are written as
// they are given: those of the Linux build, CP437 and line ends alike.
TEST(WindowsPlatform, RedirectedConsoleBytesAreWrittenExactly) {
  WinTempDir dir;
  const std::string bytes = std::string(
                                "Top \xDB\xB2\xB1\xB0 \x81"
                                "ber\r\n\x1b[1;33mX\x1b[0m\n") +
                            '\0' + "end";
  for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    SCOPED_TRACE(which);
    const fs::path file = dir.at("out.txt");
    const HANDLE out =
        CreateFileW(wide(file).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, out);
    const HANDLE saved = GetStdHandle(which);
    SetStdHandle(which, out);
    {
      WindowsPlatform platform(dir.utf8());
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
  WinTempDir dir;
  WindowsPlatform platform(dir.utf8());
  SetEnvironmentVariableW(L"KELNO_TEST_VALUE", L"C:\\B\u00FCro");
  EXPECT_EQ("C:\\B\xC3\xBCro", platform.environment("KELNO_TEST_VALUE").value_or("<none>"));
  SetEnvironmentVariableW(L"KELNO_TEST_VALUE", nullptr);
  EXPECT_EQ(std::nullopt, platform.environment("KELNO_TEST_VALUE"));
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
