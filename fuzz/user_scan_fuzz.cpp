// selectUser and scanUserFile over arbitrary USERS.BBS bytes. Input: a byte
// of flags (bit 0 Alias, 1 Hidden, 2 Sysop, 3 Days from the next four bytes,
// 4 reads fail from the offset in the next four bytes, 5 short users, 6 a
// CONFIG.RA of version 1.10, else 2.50), the Sysop name as a length byte and
// characters, today as three bytes, then USERS.BBS, or with short users eight
// bytes per user (shortUsers). The first 1016 bytes of USERS.BBS
// (zero-padded) also go to selectUser alone.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bbsdata/bytes.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "bbsdata/user_scan.h"
#include "fuzz_input.h"
#include "memory_platform.h"

namespace {

using namespace kelno;
namespace layout = user_record;

// The model's own decoding of each user field.
int32_t valueFor(ValueSource source, const uint8_t* r) {
  switch (source) {
    case ValueSource::kUserKbDownloaded:
      return static_cast<int32_t>(decodeFixed32(r + layout::kKbDownloaded));
    case ValueSource::kUserKbUploaded:
      return static_cast<int32_t>(decodeFixed32(r + layout::kKbUploaded));
    case ValueSource::kUserCalls:
      return static_cast<int32_t>(decodeFixed32(r + layout::kCalls));
    case ValueSource::kUserMessagesPosted:
      return decodeFixed16(r + layout::kMessagesPosted);
    case ValueSource::kUserFilesDownloaded:
      return static_cast<int32_t>(decodeFixed32(r + layout::kFilesDownloaded));
    default:
      return static_cast<int32_t>(decodeFixed32(r + layout::kFilesUploaded));
  }
}

// USERS.BBS from eight bytes per user, so that an input of a few kilobytes
// holds hundreds of users, enough to fill every table and pass most users
// over: a name of two characters from a few, a one-letter handle or none,
// the two flag bytes, and six counts from -7 to 7 (a signed byte / 16), so
// that many users tie and some counts are negative (the message count is
// zero-extended, so those are its greatest).
std::string shortUsers(std::string_view bytes) {
  static constexpr std::size_t kCounts[] = {layout::kKbDownloaded, layout::kFilesDownloaded, layout::kKbUploaded,
                                            layout::kFilesUploaded, layout::kCalls};
  std::string file;
  for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
    const auto* c = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    std::vector<uint8_t> r(layout::kSize, 0);
    const char name[] = {static_cast<char>((c[0] & 0x10 ? 'a' : 'A') + c[0] % 4),
                         static_cast<char>('0' + (c[0] >> 2) % 4)};
    packString(r.data() + layout::kName, layout::kTextField, std::string_view(name, 2));
    if (c[1] & 0x80) packString(r.data() + layout::kHandle, layout::kTextField, std::string_view(name, 1));
    r[layout::kFlagsA] = c[1] & 0x01;
    r[layout::kFlagsB] = c[1] & 0x08;
    for (std::size_t k = 0; k < 5; ++k) {
      encodeFixed32(r.data() + kCounts[k], static_cast<uint32_t>(static_cast<int8_t>(c[2 + k]) / 16));
    }
    encodeFixed16(r.data() + layout::kMessagesPosted, static_cast<uint16_t>(static_cast<int8_t>(c[7]) / 16));
    file.append(r.begin(), r.end());
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  const uint8_t flags = input.byte();
  Settings settings;
  fuzz::selectCallers(flags, settings);
  if (flags & 8) settings.days = static_cast<int32_t>(input.u32());
  const uint64_t failFrom = input.failOffset(flags & 16, 4);
  fuzz::readSysopName(input, settings);
  const LocalDate today{1900 + input.byte(), 1 + input.byte() % 12, 1 + input.byte() % 31};
  const std::string shortFile = (flags & 32) ? shortUsers(input.rest()) : std::string();
  const std::string_view users = (flags & 32) ? std::string_view(shortFile) : input.rest();

  const int32_t todayNumber =
      dayNumber(static_cast<int16_t>(today.month), static_cast<int16_t>(today.day), static_cast<int16_t>(today.year));

  // One record on its own.
  std::vector<uint8_t> record(layout::kSize, 0);
  std::memcpy(record.data(), users.data(), std::min(users.size(), record.size()));
  const std::vector<uint8_t> before = record;
  selectUser(record.data(), settings, todayNumber);
  FUZZ_CHECK(record == before);
  const std::string_view display = userDisplayName(record.data(), settings);
  FUZZ_CHECK(display.size() <= 35 && display.find('\0') == std::string_view::npos);

  // The whole file.
  fuzz::MemoryPlatform platform;
  platform.setToday(today);
  fuzz::placeFile(platform, "C:\\BBS\\USERS.BBS", users, failFrom);
  Console console(platform);
  BbsPaths paths;
  paths.userDir.assign("C:\\BBS\\");
  paths.setupVersion = (flags & 64) ? 0x0110 : 0x0250;
  ListTables tables{};
  RankTable newUsers{};
  UserScanExtras extras;
  extras.countUsers = true;
  extras.newUsers = &newUsers;
  try {
    scanUserFile(platform, console, settings, paths, tables, nullptr, nullptr, &extras);
  } catch (const RunAbort& abort) {
    FUZZ_CHECK(abort.code == ExitCode::kBbsFileFault);
    FUZZ_CHECK((flags & 16) || isOlderUserFile(users.size(), paths.setupVersion));
    return 0;
  }
  FUZZ_CHECK(!isOlderUserFile(users.size(), paths.setupVersion));

  // What the scan should have selected, record by record.
  std::vector<const uint8_t*> selected;
  const auto* bytes = reinterpret_cast<const uint8_t*>(users.data());
  for (std::size_t offset = 0; offset + layout::kSize <= users.size(); offset += layout::kSize) {
    if (selectUser(bytes + offset, settings, todayNumber)) selected.push_back(bytes + offset);
  }

  for (const ListInfo& list : kLists) {
    if (!fedByUserScan(list.source)) continue;
    const RankTable& table = tableOf(tables, list.kind);
    fuzz::checkNamesEnd(table);
    // Slots 0-9 are what offering every selected user leaves; once the
    // table is full, slot 10 is the scan's scratch.
    RankTable offered{};
    RankFill fill;
    for (const uint8_t* r : selected) {
      offerRankEntry(offered, fill, userDisplayName(r, settings), valueFor(list.source, r));
    }
    for (int i = 0; i < kShownRanks; ++i) {
      FUZZ_CHECK(table[i].nameView() == offered[i].nameView() && table[i].value == offered[i].value);
    }
    if (selected.size() <= 10) {
      // Placed in the order selected, unsorted; the rest stay empty.
      for (std::size_t i = 0; i < kRankSlots; ++i) {
        if (i < selected.size()) {
          FUZZ_CHECK(table[i].nameView() == userDisplayName(selected[i], settings));
          FUZZ_CHECK(table[i].value == valueFor(list.source, selected[i]));
        } else {
          FUZZ_CHECK(table[i].nameView().empty() && table[i].value == 0);
        }
      }
    } else {
      FUZZ_CHECK(fuzz::isRanked(table));
      int32_t greatest = INT32_MIN;
      for (const uint8_t* r : selected) greatest = std::max(greatest, valueFor(list.source, r));
      FUZZ_CHECK(table[0].value == greatest);
    }
  }
  // The records not deleted, and the newest users: what offering each
  // selected user of a valid first call leaves in slots 0-9.
  uint64_t notDeleted = 0;
  RankTable offered{};
  RankFill fill;
  for (std::size_t offset = 0; offset + layout::kSize <= users.size(); offset += layout::kSize) {
    notDeleted += (bytes[offset + layout::kFlagsA] & layout::kDeletedBit) ? 0 : 1;
  }
  for (const uint8_t* r : selected) {
    if (firstCallOrdinal(r) != 0) offerRankEntry(offered, fill, userDisplayName(r, settings), firstCallOrdinal(r));
  }
  FUZZ_CHECK(extras.users == notDeleted);
  sortRankTable(newUsers);
  sortRankTable(offered);
  for (int i = 0; i < kShownRanks; ++i) {
    FUZZ_CHECK(newUsers[i].nameView() == offered[i].nameView() && newUsers[i].value == offered[i].value);
  }
  // Nothing but the console is written.
  FUZZ_CHECK(platform.filePaths().size() == 1);
  return 0;
}
