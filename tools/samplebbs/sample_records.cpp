/*
 * Turns the sample board's structs into the bytes of the BBS's files, and reads user records and
 * last callers' names back. The encode functions each clear one record and then place the fields
 * at fixed offsets; the user, caller, area and file lists are laid out by calling them once per
 * entry, at index times record size. Offsets come from the layout namespaces, or from the
 * constants here for fields KELNO does not read. Everything stays in memory, and writing the bytes
 * to disk is left to the caller.
 */
#include "samplebbs/sample_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bbsdata/bytes.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"

namespace kelno::tools {

namespace {

// Bytes of the records that KELNO does not read, filled as the BBS fills them.
constexpr std::size_t kUserTown = 36;  // text, 26 bytes
constexpr std::size_t kUserTownField = 26;
constexpr std::size_t kCallNode = 0;   // the node the call came in on
constexpr std::size_t kCallTown = 73;  // text, 26 bytes
constexpr std::size_t kCallTownField = 26;
constexpr std::size_t kCallSpeed = 99;     // uint16, line speed
constexpr std::size_t kCallCount = 101;    // int32, the caller's calls so far
constexpr std::size_t kAreaFilesDir = 45;  // text, 80 bytes: where the area's files are
constexpr std::size_t kAreaFilesDirField = 80;
constexpr std::size_t kFileSize = 36;        // int32, bytes
constexpr std::size_t kFileChecksum = 40;    // uint32
constexpr std::size_t kFileUploadDate = 44;  // text "MM-DD-YY", 9 bytes
constexpr std::size_t kFileDateField = 9;

constexpr std::size_t kSysInfoLastCaller = 4;   // text, 36 bytes
constexpr std::size_t kSysInfoLastHandle = 40;  // text, 36 bytes
constexpr std::size_t kTimeLogBusyPerDay = 57;  // uint16 each, Sunday first; the BBS leaves it stale
constexpr std::size_t kLaterTimeLogSize = 133;  // 2.6x: counters of 32 bits, a layout KELNO does not read
constexpr std::size_t kMsgNumber = 0;           // uint16
constexpr std::size_t kMsgBoard = 26;           // the message area
constexpr std::size_t kMsgTime = 27;            // text "HH:MM", 6 bytes
constexpr std::size_t kMsgTo = 42;              // text, 36 bytes
constexpr std::size_t kMsgSubject = 114;        // text, 73 bytes

constexpr std::size_t kSetupSize = setup_record::kSize;
// setupFileBytes writes at setup_record's offsets into a buffer of kSetupFileSize bytes, so the
// file must be longer than the record.
static_assert(kSetupFileSize > kSetupSize);

// The copy gives the decoded text its own storage, so it stays valid after the record buffer is
// reused or freed.
std::string getText(const uint8_t* field, std::size_t fieldSize) { return std::string(unpackString(field, fieldSize)); }

}  // namespace

std::vector<uint8_t> setupFileBytes(const SetupTexts& texts) {
  std::vector<uint8_t> bytes(kSetupFileSize, 0);
  encodeFixed16(&bytes[setup_record::kVersion], kSetupVersion);
  packString(&bytes[setup_record::kBulletinDir], setup_record::kBulletinDirField, texts.bulletinDir);
  packString(&bytes[setup_record::kUserDir], setup_record::kUserDirField, texts.userDir);
  packString(&bytes[setup_record::kFileBaseDir], setup_record::kFileBaseDirField, texts.fileBaseDir);
  return bytes;
}

void encodeUserRecord(const SampleUser& user, uint8_t* out) {
  using namespace user_record;
  // Clears whatever a reused buffer held, so that the bytes without a field in SampleUser are
  // zero.
  std::memset(out, 0, kSize);
  packString(out + kName, kTextField, user.name);
  packString(out + kUserTown, kUserTownField, user.town);
  packString(out + kHandle, kTextField, user.handle);
  packString(out + kLastCallDate, kDateField, user.lastCallDate);
  // Without a century these bytes keep the zeros of the memset.
  if (!user.lastCallCentury.empty()) packString(out + kLastCallCentury, kCenturyField, user.lastCallCentury);
  packString(out + kFirstCallDate, kDateField, user.firstCallDate);
  out[kFlagsA] = user.flagsA;
  out[kFlagsB] = user.flagsB;
  encodeFixed16(out + kMessagesPosted, user.messagesPosted);
  encodeFixed32(out + kCalls, user.calls);
  encodeFixed32(out + kFilesUploaded, user.filesUploaded);
  encodeFixed32(out + kFilesDownloaded, user.filesDownloaded);
  encodeFixed32(out + kKbUploaded, user.kbUploaded);
  encodeFixed32(out + kKbDownloaded, user.kbDownloaded);
}

// Mirrors encodeUserRecord field by field, so a field added to one belongs in the other. Bytes
// without a field in SampleUser are not carried over: encoding the result over the same record
// would set them to zero.
SampleUser decodeUserRecord(const uint8_t* record) {
  using namespace user_record;
  SampleUser u;
  u.name = getText(record + kName, kTextField);
  u.town = getText(record + kUserTown, kUserTownField);
  u.handle = getText(record + kHandle, kTextField);
  u.lastCallDate = getText(record + kLastCallDate, kDateField);
  u.lastCallCentury = getText(record + kLastCallCentury, kCenturyField);
  u.firstCallDate = getText(record + kFirstCallDate, kDateField);
  u.flagsA = record[kFlagsA];
  u.flagsB = record[kFlagsB];
  u.messagesPosted = decodeFixed16(record + kMessagesPosted);
  u.calls = decodeFixed32(record + kCalls);
  u.filesUploaded = decodeFixed32(record + kFilesUploaded);
  u.filesDownloaded = decodeFixed32(record + kFilesDownloaded);
  u.kbUploaded = decodeFixed32(record + kKbUploaded);
  u.kbDownloaded = decodeFixed32(record + kKbDownloaded);
  return u;
}

void encodeLastCallRecord(const SampleCall& call, uint8_t* out) {
  using namespace lastcall_record;
  std::memset(out, 0, kSize);
  out[kCallNode] = call.node;
  packString(out + kName, kTextField, call.name);
  packString(out + kHandle, kTextField, call.handle);
  packString(out + kCallTown, kCallTownField, call.town);
  encodeFixed16(out + kCallSpeed, call.speed);
  encodeFixed32(out + kCallCount, call.calls);
  packString(out + kCallTime, kTimeField, call.time);
  // The hidden bit is the only flag a sample call can carry; the other bits of the byte are always
  // zero.
  out[kCallFlags] = call.hidden ? static_cast<uint8_t>(lastcall_record::kHiddenBit) : 0;
}

std::string decodeLastCallName(const uint8_t* record) {
  return getText(record + lastcall_record::kName, lastcall_record::kTextField);
}

void encodeAreaRecord(const SampleArea& area, std::string_view filesDir, uint8_t* out) {
  std::memset(out, 0, area_record::kSize);
  encodeFixed16(out + area_record::kNumber, area.number);
  // The name's field runs from its own offset up to the directory's, so its size follows from the
  // two constants and changes if either moves.
  packString(out + area_record::kName, kAreaFilesDir - area_record::kName, area.name);
  // An unused area keeps a zeroed directory, although areaFileBytes passes a path for it as well.
  if (!area.name.empty()) packString(out + kAreaFilesDir, kAreaFilesDirField, filesDir);
}

void encodeFileHeaderRecord(const SampleFile& file, uint8_t* out) {
  using namespace file_header_record;
  std::memset(out, 0, kSize);
  packString(out + kFileName, kNameField, file.name);
  encodeFixed32(out + kFileSize, file.size);
  encodeFixed32(out + kFileChecksum, file.checksum);
  packString(out + kFileUploadDate, kFileDateField, file.uploadDate);
  encodeFixed16(out + kDownloadCount, file.downloads);
  out[kFlags] = file.flags;
}

// The caller must keep first + count within users.size(). The block starts at its own byte 0: with
// first 100 and count 50, user 149 lands at 49 times the record size.
std::vector<uint8_t> userRecordBlock(const std::vector<SampleUser>& users, std::size_t first, std::size_t count) {
  std::vector<uint8_t> bytes(count * user_record::kSize);
  for (std::size_t i = 0; i < count; ++i) encodeUserRecord(users[first + i], &bytes[i * user_record::kSize]);
  return bytes;
}

// Keeps the order of `calls`, oldest first, so the latest call is the last record of the file.
std::vector<uint8_t> lastCallFileBytes(const std::vector<SampleCall>& calls) {
  std::vector<uint8_t> bytes(calls.size() * lastcall_record::kSize);
  for (std::size_t i = 0; i < calls.size(); ++i) encodeLastCallRecord(calls[i], &bytes[i * lastcall_record::kSize]);
  return bytes;
}

std::vector<uint8_t> areaFileBytes(const std::vector<SampleArea>& areas, std::string_view fileBaseDir) {
  std::vector<uint8_t> bytes(areas.size() * area_record::kSize);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    char dir[160];
    std::snprintf(dir, sizeof dir, "%.*sAREA%02u\\", static_cast<int>(fileBaseDir.size()), fileBaseDir.data(),
                  static_cast<unsigned>(areas[i].number));
    encodeAreaRecord(areas[i], dir, &bytes[i * area_record::kSize]);
  }
  return bytes;
}

std::vector<uint8_t> headerFileBytes(const SampleArea& area) {
  std::vector<uint8_t> bytes(area.files.size() * file_header_record::kSize);
  for (std::size_t i = 0; i < area.files.size(); ++i) {
    encodeFileHeaderRecord(area.files[i], &bytes[i * file_header_record::kSize]);
  }
  return bytes;
}

std::vector<uint8_t> sysInfoFileBytes(const SampleBoard& board) {
  std::vector<uint8_t> bytes(sysinfo_record::kSize, 0);
  encodeFixed32(&bytes[sysinfo_record::kTotalCalls], board.totalCalls);
  // back() needs at least one call; with none, both name fields stay zero. The total above comes
  // from the users' call counts, so it does not depend on this list.
  if (!board.calls.empty()) {
    packString(&bytes[kSysInfoLastCaller], 36, board.calls.back().name);
    packString(&bytes[kSysInfoLastHandle], 36, board.calls.back().handle);
  }
  return bytes;
}

std::vector<uint8_t> timeLogFileBytes(const SampleTimeLog& log, bool later) {
  std::vector<uint8_t> bytes(later ? kLaterTimeLogSize : timelog_record::kSize, 0);
  packString(&bytes[timelog_record::kStartDate], timelog_record::kDateField, log.startDate);
  // Both layouts start the hours at the same offset and differ in the width of a counter: hour 5
  // lies 10 bytes in with 16 bits and 20 bytes in with 32.
  for (std::size_t hour = 0; hour < timelog_record::kHours; ++hour) {
    if (later) {
      encodeFixed32(&bytes[timelog_record::kBusyPerHour + 4 * hour], log.minutes[hour]);
    } else {
      encodeFixed16(&bytes[timelog_record::kBusyPerHour + 2 * hour], log.minutes[hour]);
    }
  }
  if (!later) {
    for (std::size_t day = 0; day < 7; ++day) encodeFixed16(&bytes[kTimeLogBusyPerDay + 2 * day], 0);
  }
  return bytes;
}

std::vector<uint8_t> messageInfoFileBytes(const std::vector<SampleMessage>& messages) {
  std::vector<uint8_t> bytes(msginfo_record::kSize, 0);
  uint16_t total = 0;
  uint16_t perBoard[200] = {};
  for (const SampleMessage& m : messages) {
    // Deleted messages are left out of the total and the counts per area, but they still count for
    // the first and last numbers below. Messages 1 to 5 with number 2 deleted give first 1, last 5
    // and total 4.
    if (m.attributes & msghdr_record::kDeletedBit) continue;
    ++total;
    // Areas count from 1 and slots from 0, so `board` must be 1 to 200 to stay inside the array.
    ++perBoard[m.board - 1];
  }
  // Taking the two ends of the list as lowest and highest number relies on `messages` being in the
  // order of their numbers. An empty base gets 0 for both.
  encodeFixed16(&bytes[0], messages.empty() ? 0 : messages.front().number);
  encodeFixed16(&bytes[2], messages.empty() ? 0 : messages.back().number);
  encodeFixed16(&bytes[msginfo_record::kTotalMessages], total);
  // Slot b belongs to area b + 1, so the count of area 3 is at byte 10.
  for (std::size_t b = 0; b < 200; ++b) encodeFixed16(&bytes[6 + 2 * b], perBoard[b]);
  return bytes;
}

// A record's place follows from the position in `messages`, not from the message number. Deleted
// messages keep their record and are marked by their attributes alone.
std::vector<uint8_t> messageHeaderFileBytes(const std::vector<SampleMessage>& messages) {
  using namespace msghdr_record;
  std::vector<uint8_t> bytes(messages.size() * kSize, 0);
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const SampleMessage& m = messages[i];
    uint8_t* out = &bytes[i * kSize];
    encodeFixed16(out + kMsgNumber, m.number);
    out[kAttributes] = m.attributes;
    out[kMsgBoard] = m.board;
    packString(out + kMsgTime, 6, m.time);
    packString(out + kPostDate, kDateField, m.date);
    packString(out + kMsgTo, kTextField, m.to);
    packString(out + kFrom, kTextField, m.from);
    packString(out + kMsgSubject, 73, m.subject);
  }
  return bytes;
}

}  // namespace kelno::tools
