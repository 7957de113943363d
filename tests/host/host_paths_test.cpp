#include "host/host_paths.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kelno {
namespace {

// Long ago: a listing taken with this stamp is trusted until it moves.
constexpr DirectoryStamp kOldStamp{1577934240, 0};

// A directory a listing keeps open, named by its host path.
struct KeptDirectory : OpenDirectory {
  explicit KeptDirectory(std::string path) : path(std::move(path)) {}
  std::string path;
};

// A host held in memory: directories by host path with their entry names
// and stamps, links for realDirectory, a map for the environment, C: at "/"
// as on POSIX, and a clock that moves only when set. It counts the listings
// and stamps it was asked for.
class MemoryHost : public HostSystem {
 public:
  struct Directory {
    std::vector<std::string> names;
    DirectoryStamp stamp = kOldStamp;
  };

  std::optional<std::string> environment(const char* name) override {
    const auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> driveRootOf(char letter, std::optional<std::string> mapped) override {
    if (mapped) return mapped;
    if (letter == 'C') return std::string("/");
    return std::nullopt;
  }
  int64_t clockSeconds() override { return now; }
  std::string realDirectory(const std::string& path) override {
    const auto it = links.find(path);
    return it == links.end() ? path : it->second;
  }
  std::optional<DirectoryStamp> directoryStamp(const std::string& directory) override {
    ++stamps;
    const auto it = directories.find(directory);
    if (it == directories.end()) return std::nullopt;
    return it->second.stamp;
  }
  bool listDirectory(const std::string& directory, DirectoryNames& names, DirectoryStamp* stamp,
                     std::unique_ptr<OpenDirectory>* open) override {
    ++listings;
    const auto it = directories.find(directory);
    if (it == directories.end()) return false;
    for (const std::string& name : it->second.names) names.add(name);
    *stamp = it->second.stamp;
    *open = keepsDirectories ? std::make_unique<KeptDirectory>(directory) : nullptr;
    return true;
  }

  // Makes a file (or with `directory` a directory) at host path `path` and
  // every directory above it, as another program would: each directory that
  // gains an entry gets a new stamp unless `quietly`.
  void make(const std::string& path, bool directory = false, bool quietly = false) {
    if (directory) directories.try_emplace(path);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    if (parent != "/" && !directories.count(parent)) make(parent, true, quietly);
    Directory& holder = directories[parent];
    holder.names.push_back(path.substr(slash + 1));
    if (!quietly) ++holder.stamp.nanoseconds;
  }
  // Takes the entry `name` out of directory `directory`, its stamp kept.
  void unmake(const std::string& directory, const std::string& name) { std::erase(directories[directory].names, name); }

  std::map<std::string, std::string> env;
  std::map<std::string, std::string> links;
  std::map<std::string, Directory> directories;
  bool keepsDirectories = true;
  int64_t now = kOldStamp.seconds + 24 * 60 * 60;
  int listings = 0;
  int stamps = 0;
};

class HostPaths : public ::testing::Test {
 protected:
  HostPaths() : paths(host, "/top/cwd") {
    host.make("/top/cwd", true);
    host.make("/d/BBS", true);
    host.env["KELNO_DRIVE_D"] = "/d";
  }
  std::string hostOf(const char* dosPath) { return paths.hostPath(dosPath).value_or("<none>"); }

  MemoryHost host;
  HostPathResolver paths;
};

TEST_F(HostPaths, TranslatesDosPathsToHostPaths) {
  host.make("/d/BBS/users.bbs");
  host.make("/top/cwd/Sub/Config.Ra");
  struct Case {
    const char* dosPath;
    const char* host;
  } cases[] = {
      {"D:\\BBS\\USERS.BBS", "/d/BBS/users.bbs"},    // found in other case
      {"d:/bbs/Users.Bbs", "/d/BBS/users.bbs"},      // lower-case drive, slashes
      {"D:BBS\\NEW.TXT", "/d/BBS/NEW.TXT"},          // missing: kept as written
      {"SUB\\CONFIG.RA", "/top/cwd/Sub/Config.Ra"},  // relative to the working directory
      {"E:\\X", "<none>"},                           // unmapped drive
      {"D:\\BBS\\D:TOP", "<none>"},                  // colon inside
      {"", "<none>"},
      {"C:\\etc", "/etc"},  // the host's C: without a variable (this one's is "/")
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    EXPECT_EQ(c.host, hostOf(c.dosPath));
  }
  host.env["KELNO_DRIVE_C"] = "";  // set but empty: as if unset
  EXPECT_EQ("/etc", hostOf("C:\\etc"));
}

TEST_F(HostPaths, CurrentDriveIsTheDeepestMappedDriveHoldingTheWorkingDirectory) {
  host.links["/via-link"] = "/top";
  struct Step {
    const char* variable;
    const char* root;
    int drive;
  } steps[] = {
      {nullptr, nullptr, 2},                 // only C: ("/") holds it
      {"KELNO_DRIVE_B", "/", 1},             // the same root again: the first letter
      {"KELNO_DRIVE_E", "/top/cw", 1},       // a name that starts it is no directory of it
      {"KELNO_DRIVE_F", "/via-link", 5},     // through a link
      {"KELNO_DRIVE_G", "/top/cwd", 6},      // deeper
      {"KELNO_DRIVE_H", "/top/cwd", 6},      // the same directory again: the first letter
      {"KELNO_DRIVE_I", "/top/cwd/sub", 6},  // inside it: does not hold it
      {"KELNO_DRIVE_G", "", 7},              // unset again: worked out again
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.drive);
    if (s.variable) host.env[s.variable] = s.root;
    EXPECT_EQ(s.drive, paths.currentDrive());
  }
  // A rooted path without a drive starts at the current drive's root.
  host.env["KELNO_DRIVE_G"] = "/top/cwd";
  host.make("/top/cwd/RA/X.BBS");
  EXPECT_EQ("/top/cwd/RA/X.BBS", hostOf("\\ra\\x.bbs"));
}

TEST_F(HostPaths, DotsClimbNoHigherThanTheRootOfTheDrive) {
  host.make("/d/LINK", true);
  host.links["/d/LINK"] = "/elsewhere/deep";  // DOS sees no link: its ".." is D:'s root
  host.links["/via-link"] = "/top";
  // Each step first sets a drive variable (when it names one), then looks a
  // path up. The working directory is /top/cwd; C: is "/" until set.
  struct Step {
    const char* variable;
    const char* root;
    const char* dosPath;
    const char* host;
  } steps[] = {
      // From a drive's root.
      {nullptr, nullptr, "D:\\..\\BBS\\X", "/d/BBS/X"},
      {nullptr, nullptr, "D:..\\..\\..\\BBS", "/d/BBS"},
      {nullptr, nullptr, "D:\\NOSUCH\\..\\BBS\\X", "/d/BBS/X"},
      {nullptr, nullptr, "D:\\LINK\\..\\BBS", "/d/BBS"},
      {nullptr, nullptr, "D:\\BBS\\..\\..\\..\\..\\tmp\\escaped", "/d/tmp/escaped"},
      // From the current drive's root (C:, "/").
      {nullptr, nullptr, "\\..\\..\\etc\\x", "/etc/x"},
      // From the working directory, C:\TOP\CWD.
      {nullptr, nullptr, ".\\.\\x", "/top/cwd/x"},
      {nullptr, nullptr, ".", "/top/cwd"},
      {nullptr, nullptr, "..", "/top"},
      {nullptr, nullptr, "..\\x", "/top/x"},
      {nullptr, nullptr, "sub\\..\\..\\x", "/top/x"},
      {nullptr, nullptr, "..\\..\\x", "/x"},
      {nullptr, nullptr, "..\\..\\..\\..\\..\\x", "/x"},
      // E: at /top holds the working directory as E:\CWD.
      {"KELNO_DRIVE_E", "/top", "..\\..\\x", "/top/x"},
      {nullptr, nullptr, "..\\..\\..\\..\\x", "/top/x"},
      {nullptr, nullptr, "\\..\\x", "/top/x"},
      {nullptr, nullptr, "..", "/top"},
      // E: through a link: the path climbs to the drive as the variable names it.
      {"KELNO_DRIVE_E", "/via-link", "..\\..\\x", "/via-link/x"},
      // G: is the working directory itself: nothing above it.
      {"KELNO_DRIVE_G", "/top/cwd", "..\\..\\x", "/top/cwd/x"},
      {"KELNO_DRIVE_G", "", "..\\..\\x", "/via-link/x"},
      // No mapped drive holds the working directory: it is the floor.
      {"KELNO_DRIVE_E", "", "..\\..\\x", "/x"},
      {"KELNO_DRIVE_C", "/elsewhere", "..\\..\\x", "/top/cwd/x"},
      {nullptr, nullptr, "..", "/top/cwd"},
      {nullptr, nullptr, "\\..\\x", "/elsewhere/x"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.dosPath);
    if (s.variable) host.env[s.variable] = s.root;
    EXPECT_EQ(s.host, hostOf(s.dosPath));
  }
}

TEST_F(HostPaths, KeptListingsFindEveryEntryAsItIsNow) {
  host.make("/d/BBS/Fdb1.hdr");
  host.make("/d/BBS/fdb2.hdr");
  host.make("/d/BBS/FDB2.HDR");
  // The listings of /d and /d/BBS are read by the first lookup; after
  // that a listing is read again only for a name it lacks, and only when its
  // directory's stamp has moved since.
  struct Step {
    const char* label;
    std::function<void()> change;  // by another program, before the lookup
    const char* dosPath;
    const char* host;
    int listings;  // read so far
  } steps[] = {
      {"other case", nullptr, "D:\\BBS\\FDB1.HDR", "/d/BBS/Fdb1.hdr", 2},
      {"two cases: the one as written", nullptr, "D:\\BBS\\fdb2.hdr", "/d/BBS/fdb2.hdr", 2},
      {"two cases: the other as written", nullptr, "D:\\BBS\\FDB2.HDR", "/d/BBS/FDB2.HDR", 2},
      {"two cases, a third asked: the smallest", nullptr, "D:\\BBS\\Fdb2.Hdr", "/d/BBS/FDB2.HDR", 2},
      {"missing: as written", nullptr, "D:\\BBS\\FDB3.HDR", "/d/BBS/FDB3.HDR", 2},
      {"made since, the stamp unmoved: not seen", [&] { host.make("/d/BBS/fdb3.hdr", false, true); },
       "D:\\BBS\\FDB3.HDR", "/d/BBS/FDB3.HDR", 2},
      {"made since, the stamp moved", [&] { ++host.directories["/d/BBS"].stamp.seconds; }, "D:\\BBS\\FDB3.HDR",
       "/d/BBS/fdb3.hdr", 3},
      {"a directory not there yet (its listing tried)", nullptr, "D:\\LATE\\x.txt", "/d/LATE/x.txt", 4},
      {"the directory made since", [&] { host.make("/d/Late/X.TXT"); }, "D:\\LATE\\x.txt", "/d/Late/X.TXT", 6},
      {"the next file of that directory", [&] { host.make("/d/Late/y.txt"); }, "D:\\LATE\\Y.TXT", "/d/Late/y.txt", 7},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    if (s.change) s.change();
    EXPECT_EQ(s.host, hostOf(s.dosPath));
    EXPECT_EQ(s.listings, static_cast<int>(paths.listingsRead()));
  }
  EXPECT_EQ(host.listings, static_cast<int>(paths.listingsRead()));

  // Another drive map: the same DOS directory is another host directory.
  host.make("/e/bbs/Fdb1.Hdr");
  host.env["KELNO_DRIVE_D"] = "/e";
  EXPECT_EQ("/e/bbs/Fdb1.Hdr", hostOf("D:\\BBS\\FDB1.HDR"));
}

TEST(HostPathsClock, ADirectoryChangedJustBeforeItsListingIsListedAgainOnEachMiss) {
  // Its stamp may not move for the next change (FAT stamps in steps of 2 s):
  // up to 3 s after it, by the host's clock, the stamp proves nothing.
  struct Case {
    int64_t secondsSinceChange;
    bool listedAgain;
  } cases[] = {{0, true}, {3, true}, {-60, true}, {4, false}, {3600, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsSinceChange);
    MemoryHost host;
    host.make("/d/BBS", true);
    host.env["KELNO_DRIVE_D"] = "/d";
    host.directories["/d/BBS"].stamp = {host.now - c.secondsSinceChange, 0};
    HostPathResolver paths(host, "/");
    EXPECT_EQ("/d/BBS/A", paths.hostPath("D:\\BBS\\A").value_or("<none>"));
    const uint64_t listed = paths.listingsRead();
    host.make("/d/BBS/a", false, true);  // another program's, the stamp kept
    EXPECT_EQ(c.listedAgain ? "/d/BBS/a" : "/d/BBS/A", paths.hostPath("D:\\BBS\\A").value_or("<none>"));
    EXPECT_EQ(listed + (c.listedAgain ? 1 : 0), paths.listingsRead());
    // A recent one is listed again without its stamp even being looked at.
    EXPECT_EQ(c.listedAgain ? 0 : 1, host.stamps);
  }
}

TEST_F(HostPaths, WhatThePlatformDidIsKnownWithoutANewListing) {
  host.make("/d/BBS/TOPCALL.ANS");
  host.make("/d/BBS/Old.Ans");
  EXPECT_EQ("/d/BBS/TOPCALL.ANS", hostOf("D:\\BBS\\topcall.ans"));
  const uint64_t listed = paths.listingsRead();
  // Each action changes the directory as the platform's own call did, its
  // stamp left where it was: the lookups find the names as they are now
  // from the listing as it was kept.
  struct Step {
    const char* label;
    std::function<void()> action;
    const char* dosPath;
    const char* host;
  } steps[] = {
      {"removed: gone, taken as written",
       [&] {
         host.unmake("/d/BBS", "TOPCALL.ANS");
         paths.removed("/d/BBS/TOPCALL.ANS");
       },
       "D:\\BBS\\topcall.ans", "/d/BBS/topcall.ans"},
      {"created",
       [&] {
         host.make("/d/BBS/KELNO001.$$$", false, true);
         paths.created("/d/BBS/KELNO001.$$$");
       },
       "D:\\BBS\\kelno001.$$$", "/d/BBS/KELNO001.$$$"},
      {"renamed into a new name",
       [&] {
         host.unmake("/d/BBS", "KELNO001.$$$");
         host.make("/d/BBS/New.Ans", false, true);
         paths.renamed("/d/BBS/KELNO001.$$$", "/d/BBS/New.Ans");
       },
       "D:\\BBS\\NEW.ANS", "/d/BBS/New.Ans"},
      {"renamed over an entry as it stands",
       [&] {
         host.unmake("/d/BBS", "New.Ans");
         paths.renamed("/d/BBS/New.Ans", "/d/BBS/Old.Ans");
       },
       "D:\\BBS\\OLD.ANS", "/d/BBS/Old.Ans"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    s.action();
    EXPECT_EQ(s.host, hostOf(s.dosPath));
    EXPECT_EQ(listed, paths.listingsRead());
  }

  // Since the platform made files, a name the listing lacks has it read
  // again: it may be one of those.
  EXPECT_EQ("/d/BBS/new.ans", hostOf("D:\\BBS\\new.ans"));
  EXPECT_EQ(listed + 1, paths.listingsRead());
}

TEST_F(HostPaths, FilesOpenRelativeToTheDirectoryTheirListingKeptOpen) {
  host.make("/d/BBS/FILES/hdr/fdb1.hdr");
  host.make("/d/BBS/FILES/hdr/FDB2.HDR");
  // The first file of a directory is found by a walk, the next by the
  // directory kept from it; the name is the entry, the path only if asked.
  struct Case {
    const char* dosPath;
    bool withPath;
    const char* path;
    const char* name;
  } cases[] = {
      {"D:\\BBS\\FILES\\HDR\\FDB1.HDR", false, "/d/BBS/FILES/hdr/fdb1.hdr", "/d/BBS/FILES/hdr/fdb1.hdr"},
      {"D:\\BBS\\FILES\\HDR\\fdb2.hdr", false, "", "FDB2.HDR"},
      {"D:\\BBS\\FILES\\HDR\\fdb2.hdr", true, "/d/BBS/FILES/hdr/FDB2.HDR", "FDB2.HDR"},
      {"D:\\BBS\\FILES\\HDR\\FDB3.HDR", false, "", "FDB3.HDR"},  // missing: as written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    const std::optional<HostPathResolver::HostFile> file = paths.hostFile(c.dosPath, c.withPath);
    ASSERT_TRUE(file);
    EXPECT_EQ(c.path, file->path);
    EXPECT_EQ(c.name, file->name);
    if (file->path != file->name) {
      const auto* kept = dynamic_cast<const KeptDirectory*>(file->directory);
      ASSERT_TRUE(kept);
      EXPECT_EQ("/d/BBS/FILES/hdr", kept->path);
    }
  }

  // A host that keeps no directory open: the name is the whole path.
  MemoryHost bare;
  bare.keepsDirectories = false;
  bare.make("/data/fdb1.hdr");
  bare.make("/data/FDB2.HDR");
  bare.env["KELNO_DRIVE_D"] = "/data";
  HostPathResolver barePaths(bare, "/");
  for (const char* dosPath : {"D:\\FDB1.HDR", "D:\\fdb2.hdr"}) {
    SCOPED_TRACE(dosPath);
    const std::optional<HostPathResolver::HostFile> file = barePaths.hostFile(dosPath, false);
    ASSERT_TRUE(file);
    EXPECT_EQ(nullptr, file->directory);
    EXPECT_EQ(file->path, file->name);
    EXPECT_EQ(barePaths.hostPath(dosPath).value_or(""), file->name);
  }
}

TEST(HostDirectoryPart, IsTheDirectoryWithItsFinalSlash) {
  struct Case {
    const char* path;
    const char* directory;
  } cases[] = {{"/d/BBS/X.ANS", "/d/BBS/"}, {"/X.ANS", "/"}, {"X.ANS", "./"}, {"/d/BBS/", "/d/BBS/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.directory, hostDirectoryPart(c.path));
  }
}

}  // namespace
}  // namespace kelno
