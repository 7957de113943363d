#include "bbsdata/bbs_setup.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "bbsdata/bytes.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "platform/exit_code.h"
#include "platform/fixed_text.h"
#include "rank/list_kind.h"

namespace kelno {

namespace {

constexpr std::string_view kHeaderSubdir = "HDR\\";

// The setup path is built in 130 bytes: 129 characters.
using SetupPath = FixedText<130>;

// Appends a backslash unless the text already ends in a separator (DOS
// takes a slash for one too, so "C:/BBS/TXT/" gets none); an empty text
// becomes "\". False when it does not fit.
template <std::size_t N>
bool endWithBackslash(FixedText<N>& dir) {
  if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) return true;
  return dir.append("\\");
}

// Whether the first `held` bytes of the record hold the field at `offset`
// whole: its length byte and the text it counts, cut at its capacity.
bool fieldHeld(const uint8_t* record, std::size_t held, std::size_t offset, std::size_t fieldSize) {
  if (held <= offset) return false;
  const std::size_t counted = record[offset] < fieldSize - 1 ? record[offset] : fieldSize - 1;
  return held >= offset + 1 + counted;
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

  // The whole record, read until it is full or the file ends; a shorter file
  // leaves the rest zero, so a text beyond its end reads as empty.
  std::array<uint8_t, setup_record::kSize> record{};
  std::size_t held = 0;
  while (held < record.size()) {
    const long long got = file->read(record.data() + held, record.size() - held);
    if (got < 0) abortReadError(console, setupPath.view());
    if (got == 0) break;
    held += static_cast<std::size_t>(got);
  }
  file.reset();

  using namespace setup_record;
  paths.setupPath = setupPath;
  paths.userDirHeld = fieldHeld(record.data(), held, kUserDir, kUserDirField);
  paths.bulletinDirHeld = fieldHeld(record.data(), held, kBulletinDir, kBulletinDirField);
  paths.fileBaseDirHeld = fieldHeld(record.data(), held, kFileBaseDir, kFileBaseDirField);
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

void checkSetupFields(Console& console, const BbsPaths& paths, const Settings& settings) {
  bool anyList = false;
  for (const ListInfo& list : kLists) anyList = anyList || settings.enabled(list.kind);
  const bool held = paths.userDirHeld && (!anyList || paths.bulletinDirHeld) &&
                    (!settings.enabled(ListKind::kFiles) || paths.fileBaseDirHeld);
  if (!held) abortReadError(console, paths.setupPath.view());
}

}  // namespace kelno
