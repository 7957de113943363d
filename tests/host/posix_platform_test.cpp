#include "host/posix_platform.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/replacement_file.h"
#include "support/test_support.h"

namespace kelno {
namespace {

using test::FakePlatform;
using test::TempDir;
namespace fs = std::filesystem;

class PlatformFiles : public ::testing::Test {
 protected:
  PlatformFiles() : platform(dir.file("cwd")) {
    dir.makeDir("cwd");
    dir.makeDir("drive_d/BBS");
    platform.setEnv("KELNO_DRIVE_D", dir.file("drive_d"));
  }
  std::string hostOf(const char* dosPath) { return platform.hostPath(dosPath).value_or("<none>"); }

  TempDir dir;
  FakePlatform platform;
};

TEST_F(PlatformFiles, ListingsSeeWhatAnotherProgramOrThePlatformMadeSince) {
  // The host's own listings and stamps under the resolver (its rules have
  // tests of their own): a change by another program shows in the
  // directory's stamp, one by the platform in the listing it keeps.
  const std::string d = dir.file("drive_d");
  dir.write("drive_d/BBS/Fdb1.hdr", "x");
  // Long unchanged, so only a new time stamp tells that they changed.
  dir.setModified("drive_d", 2020, 1, 2, 3, 4);
  dir.setModified("drive_d/BBS", 2020, 1, 2, 3, 4);
  struct Step {
    const char* label;
    const char* write;  // made by another program before the lookup, if set
    const char* dosPath;
    std::string host;
  } steps[] = {
      {"other case", nullptr, "D:\\BBS\\FDB1.HDR", d + "/BBS/Fdb1.hdr"},
      {"missing: as written", nullptr, "D:\\BBS\\FDB3.HDR", d + "/BBS/FDB3.HDR"},
      {"made since the listing, other case", "drive_d/BBS/fdb3.hdr", "D:\\BBS\\FDB3.HDR", d + "/BBS/fdb3.hdr"},
      {"the directory made since", "drive_d/Late/X.TXT", "D:\\LATE\\x.txt", d + "/Late/X.TXT"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    if (s.write) dir.write(s.write, "x");
    EXPECT_EQ(s.host, hostOf(s.dosPath));
  }

  // What the platform itself makes, renames or removes is known at once,
  // even where the directory's time stamp does not show the change: here
  // the stamp is set back to the one of the listing (which a miss reads
  // again first).
  dir.setModified("drive_d/BBS", 2021, 1, 2, 3, 4);
  EXPECT_EQ(d + "/BBS/NONE", hostOf("D:\\BBS\\NONE"));
  std::string made;
  ASSERT_TRUE(platform.createTemporaryFile("D:\\BBS\\New.Ans", &made));
  EXPECT_EQ(dir.file("drive_d/BBS/") + made.substr(7), hostOf(made.c_str()));
  ASSERT_TRUE(platform.replaceFile(made, "D:\\BBS\\New.Ans"));
  dir.setModified("drive_d/BBS", 2021, 1, 2, 3, 4);
  EXPECT_EQ(d + "/BBS/New.Ans", hostOf("D:\\BBS\\NEW.ANS"));
  ASSERT_TRUE(platform.replaceFile("D:\\BBS\\NEW.ANS", "D:\\BBS\\Moved.Ans"));
  EXPECT_EQ(d + "/BBS/Moved.Ans", hostOf("d:\\bbs\\moved.ans"));
  ASSERT_TRUE(platform.removeFile("D:\\BBS\\MOVED.ANS"));
  EXPECT_FALSE(dir.exists("drive_d/BBS/Moved.Ans"));
  EXPECT_FALSE(platform.removeFile("D:\\BBS\\MOVED.ANS"));
  EXPECT_EQ(d + "/BBS/NEW.ANS", hostOf("D:\\BBS\\NEW.ANS"));
}

TEST_F(PlatformFiles, CIsTheRootUnlessMappedAndOtherDrivesOnlyWhenMapped) {
  EXPECT_EQ("/", platform.driveRoot('C').value_or("<none>"));
  EXPECT_EQ("/etc", hostOf("C:\\etc"));
  EXPECT_EQ(std::nullopt, platform.driveRoot('E'));
  EXPECT_EQ("<none>", hostOf("E:\\X"));
  platform.setEnv("KELNO_DRIVE_C", "");  // set but empty: as if unset
  EXPECT_EQ("/", platform.driveRoot('C').value_or("<none>"));
  platform.setEnv("KELNO_DRIVE_C", dir.file("drive_d"));
  EXPECT_EQ(dir.file("drive_d") + "/BBS", hostOf("C:\\BBS"));
}

// The file that replaces another takes its mode (its owner and group: see
// the ReplacementFile tests below).
TEST_F(PlatformFiles, ATemporaryFileTakesTheModeOfThePlainFileAtItsTarget) {
  dir.write("drive_d/BBS/TOPCALL.ANS", "old");
  chmod(dir.file("drive_d/BBS/TOPCALL.ANS").c_str(), 0640);
  std::string path;
  auto file = platform.createTemporaryFile("D:\\BBS\\topcall.ans", &path);
  ASSERT_TRUE(file);
  file->close();
  struct stat st {};
  ASSERT_EQ(0, stat(platform.hostPath(path).value_or("").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777);
  ASSERT_TRUE(platform.replaceFile(path, "D:\\BBS\\topcall.ans"));
  EXPECT_EQ("", dir.read("drive_d/BBS/TOPCALL.ANS").value_or("<missing>"));
  EXPECT_EQ(std::set<std::string>{"TOPCALL.ANS"}, dir.fileNames("drive_d/BBS"));
}

// The access ACL of the file replaced goes to its replacement: a named user
// the sysop let read a bulletin still may. The ACL is set here as the
// kernel keeps it (version 2, then tag, permissions and id of each entry,
// little-endian), so the test needs no ACL tools; a file system that keeps
// none (tmpfs without ACLs, say) has nothing to keep, and skips.
TEST_F(PlatformFiles, AReplacedFileKeepsItsAccessAcl) {
  const auto entry = [](std::string& acl, uint16_t tag, uint16_t perm, uint32_t id) {
    for (int i = 0; i < 2; ++i) acl.push_back(static_cast<char>((tag >> (8 * i)) & 0xFF));
    for (int i = 0; i < 2; ++i) acl.push_back(static_cast<char>((perm >> (8 * i)) & 0xFF));
    for (int i = 0; i < 4; ++i) acl.push_back(static_cast<char>((id >> (8 * i)) & 0xFF));
  };
  std::string acl("\x02\x00\x00\x00", 4);
  entry(acl, 0x01, 6, 0xFFFFFFFF);  // the owner: rw
  entry(acl, 0x02, 4, 4242);        // user 4242: r
  entry(acl, 0x04, 4, 0xFFFFFFFF);  // the owning group: r
  entry(acl, 0x10, 6, 0xFFFFFFFF);  // the mask: rw
  entry(acl, 0x20, 0, 0xFFFFFFFF);  // others: nothing
  dir.write("drive_d/BBS/TOPCALL.ANS", "old");
  const std::string old = dir.file("drive_d/BBS/TOPCALL.ANS");
  if (setxattr(old.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "no access ACL can be set here: " << std::strerror(errno);
  }
  ReplacementFile file(platform, "D:\\BBS\\TOPCALL.ANS", ReplacementFile::Kind::kBinary);
  ASSERT_TRUE(file.created() && file.file().write("new") && file.closeContents(false) && file.install());
  EXPECT_EQ("new", dir.read("drive_d/BBS/TOPCALL.ANS").value_or("<missing>"));
  std::string kept(256, '\0');
  const ssize_t n = getxattr(old.c_str(), "system.posix_acl_access", kept.data(), kept.size());
  ASSERT_GT(n, 0) << std::strerror(errno);
  kept.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(acl, kept);
  struct stat st {};
  ASSERT_EQ(0, stat(old.c_str(), &st));
  EXPECT_EQ(0660u, st.st_mode & 0777);  // the group's bits are the mask's
}

// A stop signal ends the process with 128 plus its number, once the files
// the platform created and neither renamed nor removed are gone.
TEST_F(PlatformFiles, AStopSignalRemovesTheLiveTemporariesAndEndsWith128PlusItsNumber) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir run;
    run.makeDir("TXT");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PosixPlatform platform(run.path());
      std::string ansi, plain, history, placed, removed;
      const bool made = platform.createTemporaryFile("TXT\\TOP.ANS", &ansi) &&
                        platform.createTemporaryFile("TXT\\TOP.ASC", &plain) &&
                        platform.createTemporaryFile("kelno.dat", &history) &&
                        platform.createTemporaryFile("TXT\\PLACED.ANS", &placed) &&
                        platform.createTemporaryFile("TXT\\GONE.ANS", &removed) &&
                        platform.replaceFile(placed, "TXT\\PLACED.ANS") && platform.removeFile(removed);
      if (made) raise(signal);
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(128 + signal, WEXITSTATUS(status));
    EXPECT_EQ(std::set<std::string>{}, run.fileNames());
    EXPECT_EQ(std::set<std::string>{"PLACED.ANS"}, run.fileNames("TXT"));
  }
}

// Under a watch, a stop that comes once a file is placed is held: the next
// temporary file ends the run by it (its live temporaries removed), the
// wait takes it and ends with kStopped, and the platform's end ends the
// process by it as the stop would have then.
TEST(PosixPlatform, UnderAWatchAStopAfterAPlacedFileWaitsForTheNextFileOrTheWait) {
  enum class Then { kCreate, kWait, kEnd };
  const struct {
    const char* label;
    Then then;
    int code;  // the child's exit code: 128 + SIGTERM, or 0 after a wait that took it
  } cases[] = {{"a new temporary", Then::kCreate, 143}, {"the wait", Then::kWait, 0}, {"the end", Then::kEnd, 143}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir run;
    run.write("BBS/LASTCALL.BBS", "calls");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      {
        PosixPlatform platform(run.path());
        platform.holdStopsOncePlaced();
        std::string live, placed, reason;
        if (!platform.createTemporaryFile("LIVE.DAT", &live) || !platform.createTemporaryFile("TOP.ANS", &placed) ||
            !platform.replaceFile(placed, "TOP.ANS") || !platform.watchFile("BBS\\LASTCALL.BBS", &reason)) {
          _exit(1);
        }
        raise(SIGTERM);  // held
        if (c.then == Then::kCreate) {
          std::string next;
          platform.createTemporaryFile("NEXT.ANS", &next);
          _exit(2);
        }
        if (c.then == Then::kWait) _exit(platform.waitForChange(10, &reason) == WatchEvent::kStopped ? 0 : 3);
      }
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(c.code, WEXITSTATUS(status));
    // A stop that ended the process removed the live temporary first.
    if (c.then != Then::kWait) {
      EXPECT_EQ(std::set<std::string>{"TOP.ANS"}, run.fileNames());
    }
  }
}

// Devices and sockets are files that cannot be opened, and a FIFO is
// described without being opened. (A FIFO's open is tried on the real
// program, where a hang cannot stop the tests.)
TEST_F(PlatformFiles, DevicesSocketsAndFifosAreNoFilesToOpen) {
  std::filesystem::create_symlink("/dev/zero", dir.file("cwd/zero.lnk"));
  std::filesystem::create_symlink("/dev/null", dir.file("cwd/null.lnk"));
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.file("cwd/sock");
  ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(0, bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
  for (const char* name : {"ZERO.LNK", "NULL.LNK", "SOCK"}) {
    SCOPED_TRACE(name);
    FileError error = FileError::kNone;
    EXPECT_FALSE(platform.openRead(name, &error));
    EXPECT_EQ(FileError::kFailed, error);
    EXPECT_EQ(PathState::kOther, platform.describePath(name).state);
  }
  close(sock);

  ASSERT_EQ(0, mkfifo(dir.file("drive_d/BBS/LASTCALL.BBS").c_str(), 0600));
  const PathDescription fifo = platform.describePath("D:\\BBS\\LASTCALL.BBS");
  EXPECT_EQ(dir.file("drive_d/BBS/LASTCALL.BBS"), fifo.hostPath);
  EXPECT_EQ(PathState::kOther, fifo.state);
  EXPECT_EQ(0u, fifo.size);
}

// The reason a watch cannot be set is the host's own (the contract's watch
// tests only that there is one).
TEST_F(PlatformFiles, AWatchThatCannotBeSetGivesTheHostsReason) {
  std::string reason;
  EXPECT_FALSE(platform.watchFile("D:\\NONE\\LASTCALL.BBS", &reason));
  EXPECT_NE(std::string::npos, reason.find("No such file or directory")) << reason;
}

// The watched directory removed, moved away or replaced with its parent
// (a board restored, an rsync that swaps directories) is followed to the
// directory that stands at its path: that wait ends with kWatchedAgain, and
// the next sees a change there.
TEST_F(PlatformFiles, AWatchFollowsItsDirectoryToTheOneAtItsPath) {
  const struct {
    const char* label;
    std::function<void(TempDir&)> replace;
  } cases[] = {
      {"moved away, another renamed in",
       [](TempDir& d) {
         d.write("drive_d/RA/NEW/LASTCALL.BBS", "new");
         fs::rename(d.file("drive_d/RA/BBS"), d.file("drive_d/RA/OLD"));
         fs::rename(d.file("drive_d/RA/NEW"), d.file("drive_d/RA/BBS"));
       }},
      {"removed and made anew",
       [](TempDir& d) {
         fs::remove_all(d.file("drive_d/RA/BBS"));
         d.write("drive_d/RA/bbs/lastcall.bbs", "new");
       }},
      {"its parent replaced",
       [](TempDir& d) {
         d.write("drive_d/NEW/BBS/LASTCALL.BBS", "new");
         fs::rename(d.file("drive_d/RA"), d.file("drive_d/RA.OLD"));
         fs::rename(d.file("drive_d/NEW"), d.file("drive_d/RA"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir board;
    FakePlatform watcher(board.file("cwd"));
    board.makeDir("cwd");
    board.write("drive_d/RA/BBS/LASTCALL.BBS", "old");
    watcher.setEnv("KELNO_DRIVE_D", board.file("drive_d"));
    std::string reason;
    ASSERT_TRUE(watcher.watchFile("D:\\RA\\BBS\\LASTCALL.BBS", &reason)) << reason;
    c.replace(board);
    EXPECT_EQ(WatchEvent::kWatchedAgain, watcher.waitForChange(20, &reason)) << reason;
    const std::string now = watcher.hostPath("D:\\RA\\BBS\\LASTCALL.BBS").value_or("");
    std::ofstream(now, std::ios::binary | std::ios::app) << "more";
    EXPECT_EQ(WatchEvent::kChanged, watcher.waitForChange(20, &reason)) << reason;
  }
}

TEST(PosixPlatform, ClosedStandardDescriptorsAreOpenedOnDevNull) {
  struct stat devNull {};
  ASSERT_EQ(0, stat("/dev/null", &devNull));
  for (const std::vector<int>& closed : {std::vector<int>{1}, std::vector<int>{0, 1, 2}, std::vector<int>{0, 2}}) {
    SCOPED_TRACE(closed.size());
    const pid_t pid = fork();
    if (pid == 0) {
      for (const int fd : closed) close(fd);
      PosixPlatform platform;
      bool ok = true;
      for (const int fd : closed) {
        struct stat st {};
        ok = ok && fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == devNull.st_rdev;
      }
      // The three are taken: the next open gets a number of its own.
      ok = ok && open("/dev/null", O_RDONLY) > 2;
      _exit(ok ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// A file replaced through the real platform keeps what the BBS needs of the
// one it replaces: its mode, and its owner and group where the run may give
// them. Runs as root and as a user who cannot give a file away.
// An unprivileged user and group of the host (nobody, nogroup).
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

struct Owned {
  unsigned mode = 0;
  unsigned user = 0;
  unsigned group = 0;
  bool operator==(const Owned&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Owned& o) {
  return out << std::oct << "mode 0" << o.mode << std::dec << ", " << o.user << ":" << o.group;
}

// Replaces `name` in `directory` through a platform of its own, and tells
// what stands there afterwards (a link at the name is replaced, not followed).
std::optional<Owned> replaceAndLook(const std::string& directory, const std::string& name) {
  PosixPlatform platform(directory);
  ReplacementFile file(platform, name, ReplacementFile::Kind::kBinary);
  if (!file.created() || !file.file().write("new") || !file.closeContents(false) || !file.install())
    return std::nullopt;
  struct stat st {};
  if (lstat((directory + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return Owned{static_cast<unsigned>(st.st_mode & 07777), st.st_uid, st.st_gid};
}

// The mode a new file gets from the umask.
unsigned umaskDefault() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

// What stands at the name before the run: a plain file of this mode, owner
// and group; a link to such a file elsewhere; or nothing.
struct Before {
  enum Kind { kFile, kLink, kNothing } kind;
  unsigned mode;
  uid_t user;
  gid_t group;
};

void setUp(const TempDir& dir, const std::string& name, const Before& before) {
  const std::string at = dir.file("board/" + name);
  const std::string file = before.kind == Before::kLink ? dir.file("elsewhere/" + name) : at;
  if (before.kind == Before::kNothing) return;
  dir.write(before.kind == Before::kLink ? "elsewhere/" + name : "board/" + name, "old");
  ASSERT_EQ(0, chown(file.c_str(), before.user, before.group));
  ASSERT_EQ(0, chmod(file.c_str(), before.mode));
  if (before.kind == Before::kLink) fs::create_symlink(file, at);
}

// A board directory that an unprivileged user may write into.
void openBoard(const TempDir& dir) {
  dir.makeDir("board");
  dir.makeDir("elsewhere");
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(dir.file("board"), fs::perms::all);
}

struct Row {
  const char* label;
  Before before;
  Owned asRoot;  // owner and group 0 for "the run's"
};

std::vector<Row> rows() {
  const unsigned fresh = umaskDefault();
  return {
      {"the BBS user's, 600", {Before::kFile, 0600, kOtherUser, kOtherGroup}, {0600, kOtherUser, kOtherGroup}},
      {"root's, group the BBS's, 640", {Before::kFile, 0640, 0, kOtherGroup}, {0640, 0, kOtherGroup}},
      {"root's, 644", {Before::kFile, 0644, 0, 0}, {0644, 0, 0}},
      // Only the permissions: set-id bits are never carried over.
      {"set-user-id 4755", {Before::kFile, 04755, kOtherUser, 0}, {0755, kOtherUser, 0}},
      // A link's target is not the file replaced: nothing is taken from it.
      {"a link to the BBS user's 640", {Before::kLink, 0640, kOtherUser, kOtherGroup}, {fresh, 0, 0}},
      {"nothing", {Before::kNothing, 0, 0, 0}, {fresh, 0, 0}},
  };
}

TEST(PosixOwnersAndModes, AReplacementFileAsRootKeepsTheOwnerGroupAndModeOfTheFileReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give files away";
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.label);
    TempDir dir;
    openBoard(dir);
    setUp(dir, "TOPCALL.ANS", row.before);
    EXPECT_EQ(row.asRoot, replaceAndLook(dir.file("board"), "TOPCALL.ANS"));
    if (row.before.kind == Before::kLink) {
      EXPECT_EQ("old", dir.read("elsewhere/TOPCALL.ANS").value_or(""));
    }
  }
}

// As root the test forks a child that becomes the unprivileged user; without
// root it runs as itself, on files of its own.
TEST(PosixOwnersAndModes, AReplacementFileAsAUserWhoCannotChownKeepsTheModeAndTheFileIsTheUsers) {
  const bool root = geteuid() == 0;
  const uid_t user = root ? kOtherUser : geteuid();
  const gid_t group = root ? kOtherGroup : getegid();
  const unsigned fresh = umaskDefault();
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.label);
    TempDir dir;
    openBoard(dir);
    Before before = row.before;
    if (!root) {
      // Files of its own are all a user can make.
      before.user = user;
      before.group = group;
    }
    setUp(dir, "TOPCALL.ANS", before);
    const unsigned mode = before.kind == Before::kFile ? row.asRoot.mode : fresh;
    // A file of another's becomes the user's, with the user's group.
    const Owned expected{mode, user, group};
    if (!root) {
      EXPECT_EQ(expected, replaceAndLook(dir.file("board"), "TOPCALL.ANS"));
      continue;
    }
    int pipeFds[2];
    ASSERT_EQ(0, pipe(pipeFds));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      Owned got{};
      if (setgroups(0, nullptr) == 0 && setgid(group) == 0 && setuid(user) == 0) {
        got = replaceAndLook(dir.file("board"), "TOPCALL.ANS").value_or(Owned{});
      }
      (void)!write(pipeFds[1], &got, sizeof(got));
      _exit(0);
    }
    close(pipeFds[1]);
    Owned got{};
    EXPECT_EQ(static_cast<ssize_t>(sizeof(got)), read(pipeFds[0], &got, sizeof(got)));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(expected, got);
  }
}

}  // namespace
}  // namespace kelno
