// The sample BBS's records as the BBS writes them: every byte of a record is
// set, the fields KELNO reads at their offsets and the rest zero or plausible.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "samplebbs/sample_board.h"

namespace kelno::tools {

// The directories that CONFIG.RA names, as DOS paths ending in a backslash.
struct SetupTexts {
  std::string bulletinDir;  // C:\RA\TXT\ on a sample board
  std::string userDir;      // C:\RA\ on a sample board
  std::string fileBaseDir;  // C:\RA\FILES\ on a sample board
};

// CONFIG.RA: the setup record and the rest of the BBS's setup file behind it,
// as version 2.50 writes it.
std::vector<uint8_t> setupFileBytes(const SetupTexts& texts);
inline constexpr std::size_t kSetupFileSize = 7168;
inline constexpr uint16_t kSetupVersion = 0x0250;

// One record each, written into `out`, which holds the record's size.
void encodeUserRecord(const SampleUser& user, uint8_t* out);
void encodeLastCallRecord(const SampleCall& call, uint8_t* out);
// `filesDir` is the DOS directory of the area's files.
void encodeAreaRecord(const SampleArea& area, std::string_view filesDir, uint8_t* out);
void encodeFileHeaderRecord(const SampleFile& file, uint8_t* out);

// Records `first` .. `first + count - 1` of USERS.BBS, back to back.
std::vector<uint8_t> userRecordBlock(const std::vector<SampleUser>& users, std::size_t first, std::size_t count);
// The whole of LASTCALL.BBS, FILES.RA and one area's header file.
std::vector<uint8_t> lastCallFileBytes(const std::vector<SampleCall>& calls);
std::vector<uint8_t> areaFileBytes(const std::vector<SampleArea>& areas, std::string_view fileBaseDir);
std::vector<uint8_t> headerFileBytes(const SampleArea& area);

// SYSINFO.BBS, TIMELOG.BBS (`later`: of the size 2.6x writes, its layout
// not 2.50's), MSGINFO.BBS and MSGHDR.BBS, whole.
std::vector<uint8_t> sysInfoFileBytes(const SampleBoard& board);
std::vector<uint8_t> timeLogFileBytes(const SampleTimeLog& log, bool later);
std::vector<uint8_t> messageInfoFileBytes(const std::vector<SampleMessage>& messages);
std::vector<uint8_t> messageHeaderFileBytes(const std::vector<SampleMessage>& messages);

// The fields of a USERS.BBS record that an appended call needs and changes.
SampleUser decodeUserRecord(const uint8_t* record);
// The name of a LASTCALL.BBS record.
std::string decodeLastCallName(const uint8_t* record);

}  // namespace kelno::tools
