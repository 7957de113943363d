#include "bbsdata/bbs_setup.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "bbsdata/bytes.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "platform/exit_code.h"
#include "platform/fixed_text.h"

namespace kelno {

namespace {

constexpr std::string_view kHeaderSubdir = "HDR\\";

// The setup path is built in 130 bytes: 129 characters.
using SetupPath = FixedText<130>;

// Appends a backslash unless the text already ends in one; an empty text
// becomes "\". False when it does not fit.
template <std::size_t N>
bool endWithBackslash(FixedText<N>& dir) {
  if (!dir.empty() && dir.back() == '\\') return true;
  return dir.append("\\");
}

[[noreturn]] void directoryTooLong(Console& console, const SetupPath& setupPath) {
  abortRun(console, ExitCode::kBbsFileFault, "\n\n\a\a\xFE KELNO abort - directory too long in %s", setupPath.c_str());
}

}  // namespace

void readBbsSetup(Platform& platform, Console& console, BbsPaths& paths) {
  SetupPath setupPath;
  if (const std::optional<std::string> ra = platform.environment("RA")) {
    if (!paths.systemDir.assign(*ra) || !endWithBackslash(paths.systemDir) ||
        !setupPath.assign(paths.systemDir.view()) || !setupPath.append(kSetupFileName)) {
      abortRun(console, ExitCode::kBbsFileFault, "\n\n\a\a\xFE KELNO abort - RA directory too long");
    }
  } else {
    setupPath.assign(kSetupFileName);
  }

  FileError error = FileError::kNone;
  std::unique_ptr<ReadFile> file = platform.openRead(setupPath.view(), &error);
  if (!file) {
    abortRun(console, ExitCode::kBbsFileFault, "\n\n\a\a\xFE KELNO abort - cannot open %s", setupPath.c_str());
  }
  console.printProgress("\n\n\xFE KELNO reading %s...", setupPath.c_str());

  // One read of the whole record; a shorter file leaves the rest zero, so a
  // text beyond its end reads as empty.
  std::array<uint8_t, setup_record::kSize> record{};
  if (file->read(record.data(), record.size()) < 0) {
    abortReadError(console, setupPath.view());
  }
  file.reset();

  using namespace setup_record;
  paths.setupVersion = decodeFixed16(record.data() + kVersion);
  const std::string_view bulletinText = fieldText(record.data() + kBulletinDir, kBulletinDirField);
  const std::string_view userText = fieldText(record.data() + kUserDir, kUserDirField);
  const std::string_view fileBaseText = fieldText(record.data() + kFileBaseDir, kFileBaseDirField);

  // USERS.BBS is opened as userDir + its name, which must fit the field.
  if (!paths.userDir.assign(userText) || !endWithBackslash(paths.userDir) ||
      paths.userDir.size() + kUsersFileName.size() > paths.userDir.kCapacity) {
    directoryTooLong(console, setupPath);
  }
  if (!paths.bulletinDir.assign(bulletinText) || !endWithBackslash(paths.bulletinDir)) {
    directoryTooLong(console, setupPath);
  }
  if (!paths.headerDir.assign(fileBaseText) || !endWithBackslash(paths.headerDir) ||
      !paths.headerDir.append(kHeaderSubdir)) {
    directoryTooLong(console, setupPath);
  }
  // A LastTen list then reports the path as too long.
  if (!paths.lastCallPath.assign(paths.systemDir.view()) || !paths.lastCallPath.append(kLastCallFileName)) {
    paths.lastCallPath.clear();
  }
}

}  // namespace kelno
