// Where the BBS keeps its files, from the RA variable and CONFIG.RA. Each
// directory ends in a backslash (an empty one becomes a single backslash),
// except systemDir, which is empty when RA is not set. Beside them the
// version of the BBS that wrote CONFIG.RA, which tells its user file apart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fixed_text.h"

namespace kelno {

inline constexpr std::string_view kSetupFileName = "CONFIG.RA";
inline constexpr std::string_view kUsersFileName = "USERS.BBS";
inline constexpr std::string_view kLastCallFileName = "LASTCALL.BBS";
inline constexpr std::string_view kFileAreasFileName = "FILES.RA";
inline constexpr std::string_view kSysInfoFileName = "SYSINFO.BBS";
inline constexpr std::string_view kTimeLogFileName = "TIMELOG.BBS";
inline constexpr std::string_view kMessageAreasFileName = "MESSAGES.RA";
inline constexpr std::string_view kMessageInfoFileName = "MSGINFO.BBS";
inline constexpr std::string_view kMessageHeadersFileName = "MSGHDR.BBS";

struct BbsPaths {
  FixedText<128> systemDir;    // CONFIG.RA, LASTCALL.BBS, FILES.RA, SYSINFO.BBS, TIMELOG.BBS, MESSAGES.RA
  FixedText<64> userDir;       // USERS.BBS and the Hudson message base; leaves room for the file name
  FixedText<128> bulletinDir;  // the bulletins
  FixedText<128> headerDir;    // the file base's HDR\ directory
  // systemDir + LASTCALL.BBS; empty when it does not fit its 127 characters.
  FixedText<128> lastCallPath;
  uint16_t setupVersion = 0;  // CONFIG.RA's version word (0x0250 for 2.50); a byte past a short file reads 0
  FixedText<130> setupPath;   // where CONFIG.RA was read
  // Whether CONFIG.RA holds each directory field whole: its length byte and
  // the text it counts, cut at the field's capacity.
  bool userDirHeld = false;
  bool bulletinDirHeld = false;
  bool fileBaseDirHeld = false;

  bool lastCallPathFits() const { return !lastCallPath.empty(); }
};

// userDir + USERS.BBS.
inline std::string usersFilePath(const BbsPaths& paths) {
  return std::string(paths.userDir.view()).append(kUsersFileName);
}

// systemDir + FILES.RA.
inline std::string fileAreasPath(const BbsPaths& paths) {
  return std::string(paths.systemDir.view()).append(kFileAreasFileName);
}

}  // namespace kelno

namespace kelno {

// systemDir + `name`, for the system directory's other files.
inline std::string systemFilePath(const BbsPaths& paths, std::string_view name) {
  return std::string(paths.systemDir.view()).append(name);
}

// userDir + `name`: the message base lies beside USERS.BBS.
inline std::string userDirFilePath(const BbsPaths& paths, std::string_view name) {
  return std::string(paths.userDir.view()).append(name);
}

}  // namespace kelno
