// A file replaced through the real platform keeps what the BBS needs of the
// one it replaces: its mode, and its owner and group where the run may give
// them. Runs as root and as a user who cannot give a file away.
#include "platform/replacement_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/posix_platform.h"
#include "support/test_support.h"

namespace kelno {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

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

TEST(ReplacementFile, AsRootKeepsTheOwnerGroupAndModeOfTheFileReplaced) {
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
TEST(ReplacementFile, AsAUserWhoCannotChownKeepsTheModeAndTheFileIsTheUsers) {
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
