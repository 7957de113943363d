#include "bbsdata/user_scan.h"

#include <string>

#include "bbsdata/bytes.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "run/ascii.h"

namespace kelno {

namespace {

namespace layout = user_record;

std::string_view nameOf(const uint8_t* record) { return fieldText(record + layout::kName, layout::kTextField); }
std::string_view handleOf(const uint8_t* record) {
  return fieldText(record + layout::kHandle, layout::kTextField);
}

// The user file stores two-digit years. Years 80-99 are 1980-1999 and 00-79
// are 2000-2079, so a caller of this century is not a hundred years old.
int16_t fullYear(int16_t twoDigits) {
  return static_cast<int16_t>(twoDigits >= 0 && twoDigits < 80 ? 2000 + twoDigits : 1900 + twoDigits);
}

int32_t asValue(uint32_t field) { return static_cast<int32_t>(field); }

}  // namespace

bool selectUser(const uint8_t* record, const Settings& settings, int32_t today) {
  if (record[layout::kFlagsA] & layout::kDeletedBit) return false;
  if ((record[layout::kFlagsB] & layout::kHiddenBit) && !settings.includeHidden) return false;
  // The Sysop is known by name, never by handle.
  if (settings.sysopGiven && equalIgnoreCase(nameOf(record), settings.sysopName.view())) return false;
  if (settings.days == 0) return true;
  const std::string_view lastCall = fieldText(record + layout::kLastCallDate, layout::kDateField);
  if (lastCall.empty()) return false;
  const DateFields date = parseDate(lastCall);
  const int32_t last = dayNumber(date.month, date.day, fullYear(date.year));
  const int32_t age = today - last;
  return age <= settings.days;
}

std::string_view userDisplayName(const uint8_t* record, const Settings& settings) {
  const std::string_view handle = handleOf(record);
  if (settings.useAlias && !handle.empty()) return handle;
  return nameOf(record);
}

void scanUserFile(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                  ListTables& tables) {
  std::string path(paths.userDir.view());
  path.append("USERS.BBS");

  FileError error = FileError::kNone;
  const std::unique_ptr<ReadFile> file = platform.openRead(path, &error);
  if (!file) {
    console.print("\n\a\xFE KELNO abort - cannot open %s", path.c_str());
    throw RunAbort{kExitBbsFileFault};
  }
  FileStatus status;
  if (!file->status(&status)) {
    console.print("\n\a\xFE KELNO abort - error on %s", path.c_str());
    throw RunAbort{kExitBbsFileFault};
  }
  // A partial record at the end is never read.
  const unsigned long long count = status.size / layout::kSize;
  console.print("\n\xFE KELNO reading %s...", path.c_str());
  console.print("\n\xFE KELNO detects %llu users...\n", count);

  const LocalDate date = platform.today();
  const int32_t today = dayNumber(static_cast<int16_t>(date.month), static_cast<int16_t>(date.day),
                                  static_cast<int16_t>(date.year));

  RankTable* const group[] = {
      &tableOf(tables, ListKind::kDownloadsK), &tableOf(tables, ListKind::kUploadsK),
      &tableOf(tables, ListKind::kCalls),      &tableOf(tables, ListKind::kPosters),
      &tableOf(tables, ListKind::kDownloadsF), &tableOf(tables, ListKind::kUploadsF),
  };
  RankFill fillCount;

  RecordReader reader(*file, layout::kSize);
  reader.limitRecords(count);
  for (unsigned long long i = 1; i <= count; ++i) {
    console.print("\xFE KELNO reading record #%llu\r", i);
    const uint8_t* record = nullptr;
    const RecordReader::Result result = reader.next(&record);
    if (result == RecordReader::Result::kError) {
      console.print("\n\nKELNO abort - read error on %s\n\n\a", path.c_str());
      throw RunAbort{kExitBbsFileFault};
    }
    // The file shrank since its size was taken: what is left is not a record.
    if (result == RecordReader::Result::kEnd) break;
    if (!selectUser(record, settings, today)) continue;
    const int32_t values[] = {
        asValue(decodeFixed32(record + layout::kKbDownloaded)),
        asValue(decodeFixed32(record + layout::kKbUploaded)),
        asValue(decodeFixed32(record + layout::kCalls)),
        static_cast<int32_t>(decodeFixed16(record + layout::kMessagesPosted)),
        asValue(decodeFixed32(record + layout::kFilesDownloaded)),
        asValue(decodeFixed32(record + layout::kFilesUploaded)),
    };
    offerRankEntryGroup(group, fillCount, userDisplayName(record, settings), values);
  }
  console.write("\n");
}

}  // namespace kelno
