#include "config/bbs_setup.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "run/ascii.h"
#include "run/fixed_text.h"

namespace kelno {

namespace {

constexpr std::string_view kSetupFileName = "CONFIG.RA";
constexpr std::string_view kUsersFileName = "USERS.BBS";
constexpr std::string_view kHeaderSubdir = "HDR\\";

// The three texts are read as fields of these sizes; a length byte that
// claims more is cut at the field's capacity.
constexpr std::size_t kBulletinDirField = 128;
constexpr std::size_t kUserDirField = 64;
constexpr std::size_t kFileBaseDirField = 128;

// The setup path is built in 130 bytes: 129 characters.
using SetupPath = FixedText<130>;

// Appends a backslash unless the text already ends in one; an empty text
// becomes "\". False when it does not fit.
template <std::size_t N>
bool endWithBackslash(FixedText<N>& dir) {
  if (!dir.empty() && dir.back() == '\\') return true;
  return dir.append("\\");
}

// The texts are used as C strings: a NUL among the counted characters ends
// the text there.
std::string_view setupText(const std::array<uint8_t, setup_record::kSize>& record, std::size_t offset,
                           std::size_t fieldSize) {
  const std::string_view text = unpackString(record.data() + offset, fieldSize);
  return textInBuffer(text.data(), text.size());
}

[[noreturn]] void directoryTooLong(Console& console, const SetupPath& setupPath) {
  console.print("\n\n\a\a\xFE KELNO abort - directory too long in %s", setupPath.c_str());
  throw RunAbort{kExitBbsFileFault};
}

}  // namespace

void readBbsSetup(Platform& platform, Console& console, BbsPaths& paths) {
  SetupPath setupPath;
  if (const std::optional<std::string> ra = platform.environment("RA")) {
    if (!paths.systemDir.assign(*ra) || !endWithBackslash(paths.systemDir) ||
        !setupPath.assign(paths.systemDir.view()) || !setupPath.append(kSetupFileName)) {
      console.write("\n\n\a\a\xFE KELNO abort - RA directory too long");
      throw RunAbort{kExitBbsFileFault};
    }
  } else {
    setupPath.assign(kSetupFileName);
  }

  FileError error = FileError::kNone;
  std::unique_ptr<ReadFile> file = platform.openRead(setupPath.view(), &error);
  if (!file) {
    console.print("\n\n\a\a\xFE KELNO abort - cannot open %s", setupPath.c_str());
    throw RunAbort{kExitBbsFileFault};
  }
  console.print("\n\n\xFE KELNO reading %s...", setupPath.c_str());

  // One read of the whole record; a shorter file leaves the rest zero, so a
  // text beyond its end reads as empty.
  std::array<uint8_t, setup_record::kSize> record{};
  if (file->read(record.data(), record.size()) < 0) {
    console.print("\n\nKELNO abort - read error on %s\n\n\a", setupPath.c_str());
    throw RunAbort{kExitBbsFileFault};
  }
  file.reset();

  const std::string_view bulletinText = setupText(record, setup_record::kBulletinDir, kBulletinDirField);
  const std::string_view userText = setupText(record, setup_record::kUserDir, kUserDirField);
  const std::string_view fileBaseText = setupText(record, setup_record::kFileBaseDir, kFileBaseDirField);

  // The run appends USERS.BBS to userDir in place, so it must leave room.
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
}

}  // namespace kelno
