// The walk over a run's directory locks, over a host that only records what
// it is asked: the same walk on every host.
#include "host/directory_locks.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kelno {
namespace {

// Directories by host path, each with the answer its lock gives; every
// DOS drive letter D: stands for "/d", links for realDirectory.
class LockHost : public DirectoryLockHost {
 public:
  // Only D: has a variable here. Another letter yields nullopt, which driveRootOf passes on for
  // any letter but C:.
  std::optional<std::string> environment(const char* name) override {
    if (std::string(name) == "KELNO_DRIVE_D") return std::string("/d");
    return std::nullopt;
  }
  // The final slash goes before the lookup, so "/d/LINK/" and "/d/LINK" both find the link to
  // "/d/A"; a lone "/" is kept.
  std::string realDirectory(const std::string& path) override {
    std::string directory = path;
    if (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    const auto link = links.find(directory);
    return link == links.end() ? directory : link->second;
  }
  std::optional<DirectoryStamp> directoryStamp(const std::string&) override { return DirectoryStamp{}; }
  bool listDirectory(const std::string&, DirectoryNames&, DirectoryStamp*, std::unique_ptr<OpenDirectory>*) override {
    return false;  // nothing is listed: names are taken as written
  }
  // With no mapping for E:, "E:\\X.ANS" gets no root and so no host path, which the first test
  // relies on.
  std::optional<std::string> driveRootOf(char letter, std::optional<std::string> mapped) override {
    if (letter == 'C') return std::string("/c");
    return mapped;
  }
  int64_t clockSeconds() override { return 0; }

  // Each request is recorded before it is answered, so refused ones show up in `asked` too. A
  // directory without an entry in `answers` gets a default LockResult, which the tests count as
  // kTaken. A kHeld answer becomes kTaken for a probe, so the walk and the probe can be told
  // apart.
  LockResult lockDirectoryAt(const std::string& directory, bool probe) override {
    asked.push_back((probe ? "probe " : "lock ") + directory);
    const auto answer = answers.find(directory);
    if (answer == answers.end()) return {};
    if (probe && answer->second.state == LockState::kHeld) return {LockState::kTaken, {}};
    return answer->second;
  }
  bool directoryExists(const std::string& path) override { return directories.count(path) > 0; }

  // "/d/NONE" is left out on purpose: a path into it must add no lock.
  std::set<std::string> directories{"/cwd", "/d/A", "/d/B", "/d/C"};
  std::map<std::string, std::string> links;
  std::map<std::string, LockResult> answers;
  std::vector<std::string> asked;
};

TEST(DirectoryLocks, EachDirectoryOnceInTheOrderOfItsHostPath) {
  LockHost host;
  host.links["/d/LINK"] = "/d/A";  // the same directory by another name
  HostPathResolver paths(host, "/cwd");
  DirectoryLocks locks(host, paths);
  // Out of order and with repeats: X.ANS and Y.ANS in A and X.ASC in LINK all come down to /d/A,
  // which must be asked for once, and before /d/C although C is named first.
  const std::vector<std::string> files = {"D:\\C\\X.ANS", "D:\\A\\X.ANS",    "D:\\LINK\\X.ASC",
                                          "D:\\A\\Y.ANS", "D:\\NONE\\X.ANS", "E:\\X.ANS"};
  EXPECT_EQ(LockState::kTaken, locks.lockDirectoriesOf(files).state);
  // One that does not exist is not locked; a path without a host path adds none.
  EXPECT_EQ((std::vector<std::string>{"lock /d/A", "lock /d/C"}), host.asked);

  host.asked.clear();
  EXPECT_EQ(LockState::kTaken, locks.lockHistoryDirectory().state);
  EXPECT_EQ((std::vector<std::string>{"lock /cwd"}), host.asked);
}

// The files name C, B, A, so the walk has to sort them. With B held it asks A, then B, and never
// reaches C; with A unavailable it still goes on to B and C.
TEST(DirectoryLocks, AHeldOneStopsTheWalkAndOneWithoutALockIsPassedOver) {
  struct Answer {
    const char* directory;
    LockState state;
    const char* reason;
  };
  struct Case {
    const char* label;
    std::vector<Answer> answers;
    LockState walk;
    const char* walkReason;
    std::vector<std::string> asked;
    // The probe also covers the working directory, and before the others: with both "/cwd" and
    // "/d/A" unavailable it reports "cwd: no", while the walk, which leaves "/cwd" out, reports
    // "A: no".
    LockState probe;
    const char* probeReason;
  };
  const std::vector<Case> cases = {
      {"held",
       {{"/d/B", LockState::kHeld, ""}},
       LockState::kHeld,
       "",
       {"lock /d/A", "lock /d/B"},
       LockState::kTaken,
       ""},
      {"unavailable, the first reason kept",
       {{"/d/A", LockState::kUnavailable, "A: no"}, {"/d/C", LockState::kUnavailable, "C: no"}},
       LockState::kUnavailable,
       "A: no",
       {"lock /d/A", "lock /d/B", "lock /d/C"},
       LockState::kUnavailable,
       "A: no"},
      {"the working directory's first in a probe",
       {{"/cwd", LockState::kUnavailable, "cwd: no"}, {"/d/A", LockState::kUnavailable, "A: no"}},
       LockState::kUnavailable,
       "A: no",
       {"lock /d/A", "lock /d/B", "lock /d/C"},
       LockState::kUnavailable,
       "cwd: no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new host for each case keeps answers and recorded requests from carrying over.
    LockHost host;
    for (const Answer& a : c.answers) host.answers[a.directory] = LockResult{a.state, a.reason};
    HostPathResolver paths(host, "/cwd");
    DirectoryLocks locks(host, paths);
    const std::vector<std::string> files = {"D:\\C\\X.ANS", "D:\\B\\X.ANS", "D:\\A\\X.ANS"};
    const LockResult walk = locks.lockDirectoriesOf(files);
    EXPECT_EQ(c.walk, walk.state);
    EXPECT_EQ(c.walkReason, walk.reason);
    // This has to be compared before the probe runs, since probe requests are appended to the same
    // list.
    EXPECT_EQ(c.asked, host.asked);
    const LockResult probe = locks.probe(files);
    EXPECT_EQ(c.probe, probe.state);
    EXPECT_EQ(c.probeReason, probe.reason);
  }
}

}  // namespace
}  // namespace kelno
