/*
 * Checks how CONFIG.RA is found through the RA variable, how its directory texts and version word
 * become a BbsPaths, and which faults end the run. Each case writes its own file into a fresh
 * temporary directory, runs readBbsSetup over a FakePlatform and compares the paths, the exit code
 * and the exact console bytes. Reading and judging are two steps: readBbsSetup accepts a file that
 * is cut short, and checkSetupFields, called after it with the settings, decides whether a field
 * the run needs was lost.
 */
#include "bbsdata/bbs_setup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bbsdata/record_layouts.h"
#include "support/bbs_fixture.h"

namespace kelno {
namespace {

using test::BbsFixture;
using test::FakePlatform;
using test::ReadFaults;
using test::TempDir;
using namespace std::string_literals;
using namespace std::string_view_literals;

// Its arguments are the bulletin directory, the user directory and the file base, in that order.
constexpr auto setupRecord = &BbsFixture::setupRecord;

// The text shown once CONFIG.RA is open. An expected console without it means that the run ended
// before or at the opening.
std::string readingMessage(std::string_view path) {
  return std::string("\n\n\xFE KELNO reading ").append(path).append("...");
}

// One run of readBbsSetup, with its exit code when it aborted.
struct SetupRun {
  BbsPaths paths;
  std::string console;
  // Empty when the run came through, so comparing it with an exit code also checks that there was
  // an abort.
  std::optional<ExitCode> abortCode;
};

// The paths are filled in place and the console is copied after the catch, so an aborted run still
// gives back all that was shown before and during the abort.
SetupRun readSetup(FakePlatform& platform) {
  SetupRun run;
  Console console(platform);
  try {
    readBbsSetup(platform, console, run.paths);
  } catch (const RunAbort& abort) {
    run.abortCode = abort.code;
  }
  run.console = platform.console();
  return run;
}

TEST(BbsSetup, FindsConfigRaThroughRa) {
  struct Case {
    const char* label;
    // Unset and empty are different cases: unset gives a bare "CONFIG.RA" in the current
    // directory, empty gives "\CONFIG.RA" in the root.
    std::optional<std::string> ra;  // none: RA not set
    const char* configFile;         // where CONFIG.RA lies in the drive D directory
    const char* systemDir;
    const char* setupPath;
  } cases[] = {
      {"RA without backslash", "D:\\BBS", "BBS/CONFIG.RA", "D:\\BBS\\", "D:\\BBS\\CONFIG.RA"},
      {"RA with backslash", "D:\\BBS\\", "BBS/CONFIG.RA", "D:\\BBS\\", "D:\\BBS\\CONFIG.RA"},
      {"RA the root of a drive", "D:\\", "CONFIG.RA", "D:\\", "D:\\CONFIG.RA"},
      {"RA with a slash", "D:/BBS/", "BBS/CONFIG.RA", "D:/BBS/", "D:/BBS/CONFIG.RA"},
      {"RA lower case, file in other case", "d:\\bbs", "BBS/config.ra", "d:\\bbs\\", "d:\\bbs\\CONFIG.RA"},
      {"RA empty: the root of the current drive", "", "CONFIG.RA", "\\", "\\CONFIG.RA"},
      {"RA not set: the current directory", std::nullopt, "CONFIG.RA", "", "CONFIG.RA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // The bulletin text comes without a final backslash and the user text with one, so the
    // expectations below show that one is added just where it is missing.
    dir.write(c.configFile, setupRecord("C:\\BULL", "C:\\USERS\\", "E:\\FILES"));
    FakePlatform platform(dir.path());
    // Drive D is the temp directory, which makes it the current drive too.
    platform.setEnv("KELNO_DRIVE_D", dir.path());
    if (c.ra) platform.setEnv("RA", *c.ra);
    const SetupRun run = readSetup(platform);
    EXPECT_FALSE(run.abortCode);
    EXPECT_BYTES(readingMessage(c.setupPath), run.console);
    EXPECT_EQ(c.systemDir, run.paths.systemDir.view());
    EXPECT_EQ("C:\\BULL\\", run.paths.bulletinDir.view());
    EXPECT_EQ("C:\\USERS\\", run.paths.userDir.view());
    // The header directory is not stored in the record: it is the file base with "HDR\" after it.
    EXPECT_EQ("E:\\FILES\\HDR\\", run.paths.headerDir.view());
    EXPECT_EQ(std::string(c.systemDir) + "LASTCALL.BBS", run.paths.lastCallPath.view());
  }
}

// LASTCALL.BBS lies in the system directory; a path over 127 characters is
// left empty, and a LastTen list is then refused.
TEST(BbsSetup, LastCallPathFitsOrStaysEmpty) {
  // "LASTCALL.BBS" has 12 characters: 115 + 12 = 127 just fits, 116 + 12 = 128 does not. Both
  // lengths are within the 120 allowed for the system directory, so neither run aborts.
  for (const std::size_t length : {115u, 116u}) {
    SCOPED_TRACE(length);
    TempDir dir;
    std::string ra(1, '\\');  // `length` characters, a backslash at both ends
    ra.append(length - 2, 's').push_back('\\');
    // The directory's name is `ra` without its two backslashes, hence length - 2.
    dir.write(std::string(length - 2, 's') + "/CONFIG.RA", setupRecord("C:\\B", "C:\\U", "E:\\F"));
    FakePlatform platform(dir.path());
    platform.setEnv("KELNO_DRIVE_C", dir.path());
    platform.setEnv("RA", ra);
    const SetupRun run = readSetup(platform);
    ASSERT_FALSE(run.abortCode);
    EXPECT_EQ(length <= 115, run.paths.lastCallPathFits());
    // append changes `ra` itself, which does no harm as this is its last use in the pass.
    EXPECT_EQ(length <= 115 ? ra.append("LASTCALL.BBS") : std::string(), run.paths.lastCallPath.view());
  }
}

// A text cut off by the end of the file keeps the characters that are there and gets its backslash
// like a whole one. In the first 1000 bytes, four characters of "C:\USERS" are left, so the user
// directory becomes "C:\U\". A text that is empty or lies wholly past the end becomes "\", and the
// header directory "\HDR\".
TEST(BbsSetup, DirectoryTexts) {
  struct Case {
    const char* label;
    std::string record;  // the bytes of CONFIG.RA
    std::string bulletinDir;
    std::string userDir;
    std::string headerDir;
  } cases[] = {
      {"empty file", "", "\\", "\\", "\\HDR\\"},
      {"shorter than the first text", std::string(812, 'x'), "\\", "\\", "\\HDR\\"},
      // clang-format off
      {"ends inside the user text", setupRecord("C:\\B", "C:\\USERS", "E:\\F").substr(0, 1000), "C:\\B\\", "C:\\U\\",
       "\\HDR\\"},
      {"ends before the file-base text", setupRecord("C:\\B", "C:\\U", "E:\\F").substr(0, 3089), "C:\\B\\", "C:\\U\\",
       "\\HDR\\"},
      {"empty texts", setupRecord("", "", ""), "\\", "\\", "\\HDR\\"},
      {"texts with backslashes", setupRecord("C:\\RA\\BULL\\", "C:\\RA\\", "E:\\FILES\\"), "C:\\RA\\BULL\\",
       "C:\\RA\\", "E:\\FILES\\HDR\\"},
      {"texts ending in a slash get no second separator", setupRecord("C:/RA/BULL/", "C:/RA/", "E:/FILES/"),
       "C:/RA/BULL/", "C:/RA/", "E:/FILES/HDR\\"},
      {"a NUL among the counted characters ends the text", setupRecord("C:\\B\0junk"sv, "U", "F"), "C:\\B\\",
       "U\\", "F\\HDR\\"},
      {"longer than the record", setupRecord("B", "U", "F") + std::string(100, 'z'), "B\\", "U\\", "F\\HDR\\"},
      {"user directory of 54 characters", setupRecord("B", std::string(53, 'u'), "F"), "B\\",
       std::string(53, 'u') + "\\", "F\\HDR\\"},
      {"a length byte of 255 in a file that ends 20 characters later",
       setupRecord("", "", std::string(255, 'f')).substr(0, setup_record::kFileBaseDir + 21),
       "\\", "\\", std::string(20, 'f') + "\\HDR\\"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("CONFIG.RA", c.record);
    // RA is not set, so CONFIG.RA is looked for in the current directory, which is the temporary
    // one.
    FakePlatform platform(dir.path());
    const SetupRun run = readSetup(platform);
    // Not even the empty file aborts here; a cut field is turned into a read error later, by
    // checkSetupFields.
    EXPECT_FALSE(run.abortCode);
    EXPECT_BYTES(readingMessage("CONFIG.RA"), run.console);
    EXPECT_EQ(c.bulletinDir, run.paths.bulletinDir.view());
    EXPECT_EQ(c.userDir, run.paths.userDir.view());
    EXPECT_EQ(c.headerDir, run.paths.headerDir.view());
  }
}

// A CONFIG.RA that ends before the end of a field the run uses is a read
// error; one that ends after them is read as it always was. The fields: the
// user directory (every run), the bulletin directory (any list), the file
// base (the Files list).
TEST(BbsSetup, AShortFileIsAReadErrorWhenItCutsAFieldTheRunUses) {
  const std::string record = setupRecord("C:\\B", "C:\\USERS", "E:\\F");
  // One length byte and the 8 characters of the text. A file of exactly this many bytes is whole
  // as far as the user directory goes, and one byte less cuts it.
  const std::size_t userEnd = setup_record::kUserDir + 1 + 8;          // "C:\USERS"
  const std::size_t fileBaseEnd = setup_record::kFileBaseDir + 1 + 4;  // "E:\F"
  std::string longLength = record;
  // The 63 characters of the field and the length byte make 64 bytes, so the field ends at
  // kUserDir + 64 and not at the 201 bytes that the length claims. The two cases with this record
  // lie on either side of that end.
  longLength[setup_record::kUserDir] = static_cast<char>(200);  // counts 200, cut at the field's 63
  struct Case {
    const char* label;
    std::string bytes;
    // Makes the file base a needed field; without the Files list a file that ends before it
    // passes.
    bool filesList;
    // Set through the Calls list, which needs the bulletin directory but not the file base.
    bool anyList;
    bool readError;
  } cases[] = {
      {"empty", "", false, true, true},
      {"2000 of 6331 bytes, with the Files list", record.substr(0, 2000), true, true, true},
      {"2000 of 6331 bytes, without it", record.substr(0, 2000), false, true, false},
      {"ends inside the user directory", record.substr(0, userEnd - 1), false, true, true},
      {"ends right after the user directory", record.substr(0, userEnd), false, true, false},
      {"ends before the bulletin directory, no list on", record.substr(0, 812), false, false, true},
      {"ends inside the file base", record.substr(0, fileBaseEnd - 1), true, true, true},
      {"ends right after the file base", record.substr(0, fileBaseEnd), true, true, false},
      {"a length past the capacity: the field ends at it", longLength.substr(0, setup_record::kUserDir + 64), false,
       true, false},
      {"a length past the capacity, cut before it ends", longLength.substr(0, setup_record::kUserDir + 63), false, true,
       true},
      {"the whole record", record, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("CONFIG.RA", c.bytes);
    FakePlatform platform(dir.path());
    const SetupRun run = readSetup(platform);
    // The short file has to get through the reading first, or the paths checked below would be
    // unfinished.
    ASSERT_FALSE(run.abortCode);
    Settings settings;
    settings.listEnabled[listIndex(ListKind::kCalls)] = c.anyList;
    settings.listEnabled[listIndex(ListKind::kFiles)] = c.filesList;
    Console console(platform);
    // Drops the "reading" message, so that the comparison at the end sees what checkSetupFields
    // wrote and nothing else.
    platform.clearConsole();
    std::optional<ExitCode> code;
    try {
      checkSetupFields(console, run.paths, settings);
    } catch (const RunAbort& abort) {
      code = abort.code;
    }
    EXPECT_EQ(c.readError ? std::optional<ExitCode>(ExitCode::kBbsFileFault) : std::nullopt, code);
    EXPECT_BYTES(c.readError ? "\n\nKELNO abort - read error on CONFIG.RA\n\n\a" : "", platform.console());
  }
}

// The word is the first two bytes, low byte first, with the decimal digits of each half written as
// hex: bytes 50 02 are 0x0250 for 2.50, not 0x0232. A missing byte counts as zero and is no error.
TEST(BbsSetup, TheVersionWordOfTheBbsThatWroteIt) {
  // The record as built has zeros in its first two bytes; the cases put a version there by
  // replacing them, which keeps the later offsets in place.
  const std::string record = setupRecord("B", "U", "F");
  struct Case {
    const char* label;
    std::string bytes;  // the bytes of CONFIG.RA
    uint16_t version;
  } cases[] = {
      {"none written", record, 0},
      {"2.50, low byte first", "\x50\x02"s + record.substr(2), 0x0250},
      {"1.10", "\x10\x01"s + record.substr(2), 0x0110},
      {"a file of one byte: the high byte reads as zero", "\x50"s, 0x0050},
      {"an empty file", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("CONFIG.RA", c.bytes);
    FakePlatform platform(dir.path());
    const SetupRun run = readSetup(platform);
    EXPECT_FALSE(run.abortCode);
    EXPECT_EQ(c.version, run.paths.setupVersion);
  }
}

// The upper limits: 127 characters for the bulletin and header directories and 54 for the user
// directory, each counted with its final backslash. The next test goes one past each of them.
TEST(BbsSetup, LongestDirectoriesThatFit) {
  TempDir dir;
  const std::string bulletin = std::string(126, 'b') + "\\";  // 127 with its backslash
  // 122 + 1 + 4 = 127: the separator and "HDR\" count towards the limit, so the file base itself
  // must be shorter.
  const std::string fileBase = std::string(122, 'f');         // + "\" + "HDR\" = 127
  dir.write("CONFIG.RA", setupRecord(bulletin, std::string(53, 'u') + "\\", fileBase));
  FakePlatform platform(dir.path());
  const SetupRun run = readSetup(platform);
  EXPECT_FALSE(run.abortCode);
  EXPECT_EQ(bulletin, run.paths.bulletinDir.view());
  EXPECT_EQ(std::string(53, 'u') + "\\", run.paths.userDir.view());
  EXPECT_EQ(fileBase + "\\HDR\\", run.paths.headerDir.view());
}

TEST(BbsSetup, DirectoryTooLongForItsField) {
  // The same text for all three directories; it does not say which one was too long.
  const std::string tooLong = "\n\n\a\a\xFE KELNO abort - directory too long in CONFIG.RA";
  struct Case {
    const char* label;
    std::string record;
  } cases[] = {
      {"user directory of 55 characters", setupRecord("B", std::string(54, 'u'), "F")},
      {"user directory of 55 with its backslash", setupRecord("B", std::string(54, 'u') + "\\", "F")},
      {"bulletin directory of 128 characters", setupRecord(std::string(127, 'b'), "U", "F")},
      {"header directory of 128 characters", setupRecord("B", "U", std::string(123, 'f'))},
      {"header directory of 128 with its backslash", setupRecord("B", "U", std::string(123, 'f') + "\\")},
      {"length 255 at the file-base text", setupRecord("", "", std::string(255, 'f'))},
      {"length 255 at the user text", setupRecord("", std::string(255, 'u'), "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("CONFIG.RA", c.record);
    FakePlatform platform(dir.path());
    const SetupRun run = readSetup(platform);
    EXPECT_EQ(ExitCode::kBbsFileFault, run.abortCode);
    // The "reading" message comes first because the lengths are known only after the file has been
    // read.
    EXPECT_BYTES(readingMessage("CONFIG.RA") + tooLong, run.console);
  }
}

TEST(BbsSetup, LengthByteOverTheFieldIsCutAtItsCapacity) {
  // 255 claimed at the bulletin text: the field holds 127 characters, which
  // here end in a backslash and so fit.
  // The bulletin text runs over the user text's offset, which is set after it.
  TempDir dir;
  // 126 + 1 + 128 = 255 characters, so the length byte says 255. The cut after 127 leaves the
  // backslash as the last character; any other character there would need a backslash added, and
  // 128 would abort.
  dir.write("CONFIG.RA", setupRecord(std::string(126, 'b') + "\\" + std::string(128, 'x'), "U", ""));
  FakePlatform platform(dir.path());
  const SetupRun run = readSetup(platform);
  EXPECT_FALSE(run.abortCode);
  EXPECT_EQ(std::string(126, 'b') + "\\", run.paths.bulletinDir.view());
}

// "D:\" and 116 letters are 119 characters, and the final backslash makes 120, whether RA brings
// it or it is added. With 117 letters it comes to 121 and is refused.
TEST(BbsSetup, RaTooLongForTheSetupPath) {
  // The setup path holds 129 characters: a system directory of 120 and
  // "CONFIG.RA".
  struct Case {
    const char* label;
    std::string ra;
    bool fits;
  } cases[] = {
      {"system directory of 120", "D:\\" + std::string(116, 'a'), true},
      {"system directory of 120 with its backslash", "D:\\" + std::string(116, 'a') + "\\", true},
      {"system directory of 121", "D:\\" + std::string(117, 'a'), false},
      {"RA longer than the system directory", "D:\\" + std::string(200, 'a'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // Written for the refused cases too, though they end before any file is opened.
    dir.write(std::string(116, 'a') + "/CONFIG.RA", setupRecord("B", "U", "F"));
    FakePlatform platform(dir.path());
    platform.setEnv("KELNO_DRIVE_D", dir.path());
    platform.setEnv("RA", c.ra);
    const SetupRun run = readSetup(platform);
    if (c.fits) {
      EXPECT_FALSE(run.abortCode);
      EXPECT_EQ(120u, run.paths.systemDir.size());
      EXPECT_BYTES(readingMessage("D:\\" + std::string(116, 'a') + "\\CONFIG.RA"), run.console);
    } else {
      EXPECT_EQ(ExitCode::kBbsFileFault, run.abortCode);
      // No "reading" message before it: the length of RA is checked before CONFIG.RA is opened.
      EXPECT_BYTES("\n\n\a\a\xFE KELNO abort - RA directory too long", run.console);
    }
  }
}

// The abort names the path that was tried, with the separator put after RA. It stands alone on the
// console, since the "reading" message waits for a successful open.
TEST(BbsSetup, CannotOpen) {
  struct Case {
    const char* label;
    std::optional<std::string> ra;
    bool makeDirectory;  // CONFIG.RA is a directory, not a file
    const char* setupPath;
  } cases[] = {
      {"missing in the current directory", std::nullopt, false, "CONFIG.RA"},
      {"missing in the RA directory", "BBS", false, "BBS\\CONFIG.RA"},
      {"RA on a drive that does not exist", "Q:\\BBS", false, "Q:\\BBS\\CONFIG.RA"},
      {"a directory cannot be opened as a file", std::nullopt, true, "CONFIG.RA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // The name exists then, so this is the case of an open that fails on something other than a
    // missing file.
    if (c.makeDirectory) dir.makeDir("CONFIG.RA");
    FakePlatform platform(dir.path());
    if (c.ra) platform.setEnv("RA", *c.ra);
    const SetupRun run = readSetup(platform);
    EXPECT_EQ(ExitCode::kBbsFileFault, run.abortCode);
    EXPECT_BYTES(std::string("\n\n\a\a\xFE KELNO abort - cannot open ").append(c.setupPath), run.console);
  }
}

TEST(BbsSetup, ReadError) {
  TempDir dir;
  dir.write("RA/CONFIG.RA", setupRecord("B", "U", "F"));
  FakePlatform platform(dir.path());
  platform.setEnv("KELNO_DRIVE_C", dir.path());
  platform.setEnv("RA", "C:\\RA");
  // The file opens and its first read fails, which is why the console below has the "reading"
  // message before the abort.
  platform.faultReads("CONFIG.RA", ReadFaults::readsFailAfter(0));
  const SetupRun run = readSetup(platform);
  EXPECT_EQ(ExitCode::kBbsFileFault, run.abortCode);
  EXPECT_BYTES("\n\n\xFE KELNO reading C:\\RA\\CONFIG.RA...\n\nKELNO abort - read error on C:\\RA\\CONFIG.RA\n\n\a",
               run.console);
}

}  // namespace
}  // namespace kelno
