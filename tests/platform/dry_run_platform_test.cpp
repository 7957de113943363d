#include "platform/dry_run_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/dos_path.h"
#include "platform/temporary_names.h"
#include "support/test_support.h"

namespace kelno {
namespace {

// A check's temporary files have the names a run's would have, beside their
// targets, and none of them reaches the disk.
TEST(DryRunPlatform, TemporaryFilesAreNamedAsARunsAndMadeNowhere) {
  test::TempDir dir;
  dir.write("TXT/OLD.ANS", "old");
  test::FakePlatform host(dir.path());
  DryRunPlatform dry(host);
  std::set<std::string> names;
  for (const char* target : {"TXT\\TOPCALL.ANS", "TXT\\TOPCALL.ASC", "KELNO.DAT"}) {
    std::string path;
    ASSERT_NE(nullptr, dry.createTemporaryFile(target, &path)) << target;
    const std::string_view directory = dosDirectoryPart(target);
    ASSERT_TRUE(path.starts_with(directory)) << path;
    EXPECT_TRUE(isTemporaryName(path.substr(directory.size()))) << path;
    names.insert(path.substr(directory.size()));
  }
  EXPECT_EQ(3u, names.size());  // each its own
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(2u, entries);  // TXT and TXT/OLD.ANS
}

}  // namespace
}  // namespace kelno
