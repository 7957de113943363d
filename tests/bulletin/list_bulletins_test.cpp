#include "bulletin/list_bulletins.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>

#include "support/lists_fixture.h"

namespace kelno {
namespace {

class ListBulletinsTest : public test::ListsFixture {
 protected:
  // Writes the bulletins of each list in turn, every one named `outputName`;
  // false when any pair could not be written.
  bool write(std::initializer_list<ListKind> kinds, const std::string& outputName) {
    bool all = true;
    for (const ListKind kind : kinds) {
      settings_.outputName[listIndex(kind)].assign(outputName);
      all = writeListBulletins(platform_, console_, settings_, zone_, listInfo(kind),
                               bulletinNames(paths_, settings_, kind), tableOf(tables_, kind)) &&
            all;
    }
    return all;
  }
};

TEST_F(ListBulletinsTest, PairsThatCannotBeCreatedAreReportedAndSkipped) {
  const std::string longDir(60, 'L');
  dir_.makeDir(longDir);
  struct Case {
    const char* label;
    std::string bulletinDir;
    std::string outputName;
  } cases[] = {
      {"missing bulletin directory", "NOWHERE\\", "TOP"},
      {"colon inside the path", "TXT\\", "D:TOP"},
      {"name of 128 characters", longDir + "\\", std::string(63, 'N')},  // 61 + 63 + 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    platform_.clearConsole();
    paths_.bulletinDir.assign(c.bulletinDir);
    EXPECT_FALSE(write({ListKind::kDownloadsK, ListKind::kDownloadsF, ListKind::kCalls}, c.outputName));
    EXPECT_BYTES(
        "\n\xFE KELNO - selecting top downloaders by K..."
        "\n\n\a\xFE KELNO error writing top downloader file."
        "\n\xFE KELNO - selecting top downloaders by files..."
        "\n\n\a\xFE KELNO error writing top downloader file."
        "\n\xFE KELNO - selecting top callers..."
        "\n\n\a\xFE KELNO error writing top caller file.",
        platform_.console());
  }
  // Nothing was created anywhere, not even under a name cut to fit.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.file(longDir)));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.file("TXT")));
}

TEST_F(ListBulletinsTest, NameOf127CharactersFits) {
  paths_.bulletinDir.assign(std::string(60, 'L') + "\\");
  dir_.makeDir(std::string(60, 'L'));
  EXPECT_TRUE(write({ListKind::kCalls}, std::string(62, 'N')));  // 61 + 62 + 4 = 127
  EXPECT_BYTES("\n\xFE KELNO - selecting top callers...writing files", platform_.console());
  EXPECT_TRUE(dir_.exists(std::string(60, 'L') + "/" + std::string(62, 'N') + ".ans"));
  EXPECT_TRUE(dir_.exists(std::string(60, 'L') + "/" + std::string(62, 'N') + ".asc"));
}

// The pair is made together: when the .asc cannot be made, no .ans is left
// either, and the old pair (here: none) stays as it was.
TEST_F(ListBulletinsTest, AscThatCannotBeCreatedLeavesNoHalfPair) {
  platform_.failCreate(".asc");
  EXPECT_FALSE(write({ListKind::kCalls}, "CALLS"));
  EXPECT_FALSE(write({ListKind::kPosters}, "POSTERS"));
  EXPECT_BYTES(
      "\n\xFE KELNO - selecting top callers...\n\n\a\xFE KELNO error writing top caller file."
      "\n\xFE KELNO - selecting top posters...\n\n\a\xFE KELNO error writing top poster file.",
      platform_.console());
  EXPECT_TRUE(std::filesystem::is_empty(dir_.file("TXT")));
}

// A name of the pair that cannot be replaced (a directory stands there)
// leaves the old pair as it was, whichever name it is and whatever stands at
// the other: the new .ans is never left beside the old .asc.
TEST_F(ListBulletinsTest, APairThatCannotBePlacedWholeLeavesTheOldPair) {
  struct Case {
    const char* label;
    const char* oldAnsi;  // nullptr: none; "<link>": a link to outside/target
    const char* oldPlain;
    const char* directory;  // the name a directory stands at
  } cases[] = {
      {"a directory at the .asc, an old .ans", "old ans", nullptr, "CALLS.asc"},
      {"a directory at the .asc, no .ans", nullptr, nullptr, "CALLS.asc"},
      {"a directory at the .asc, a link at the .ans", "<link>", nullptr, "CALLS.asc"},
      {"a directory at the .ans, an old .asc", nullptr, "old asc", "CALLS.ans"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempDir dir;
    dir.makeDir("TXT");
    dir.write("outside/target", "the link's target");
    dir.makeDir(std::string("TXT/") + c.directory);
    dir.write(std::string("TXT/") + c.directory + "/inside", "kept");
    if (c.oldAnsi && std::string(c.oldAnsi) == "<link>") {
      if (!test::makeLink("../outside/target", dir.file("TXT/CALLS.ans"))) continue;  // no links on this host
    } else if (c.oldAnsi) {
      dir.write("TXT/CALLS.ans", c.oldAnsi);
    }
    if (c.oldPlain) dir.write("TXT/CALLS.asc", c.oldPlain);
    const std::map<std::string, std::string> before = dir.snapshot();
    const bool linked = std::filesystem::is_symlink(dir.file("TXT/CALLS.ans"));

    test::FakePlatform platform(dir.path());
    Console console(platform);
    settings_.outputName[listIndex(ListKind::kCalls)].assign("CALLS");
    EXPECT_FALSE(writeListBulletins(platform, console, settings_, zone_, listInfo(ListKind::kCalls),
                                    bulletinNames(paths_, settings_, ListKind::kCalls),
                                    tableOf(tables_, ListKind::kCalls)));
    EXPECT_BYTES("\n\xFE KELNO - selecting top callers...writing files\n\n\a\xFE KELNO error writing top caller file.",
                 platform.console());
    EXPECT_EQ(before, dir.snapshot());  // no temporary file either
    EXPECT_EQ(linked, std::filesystem::is_symlink(dir.file("TXT/CALLS.ans")));
  }
}

}  // namespace
}  // namespace kelno
