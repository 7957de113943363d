#include "bbsdata/user_scan.h"

#include <span>
#include <string>

#include "bbsdata/bytes.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "platform/ascii.h"
#include "platform/exit_code.h"
#include "platform/progress_line.h"
#include "platform/record_reader.h"

namespace kelno {

namespace {

namespace layout = user_record;

std::string_view nameOf(const uint8_t* record) { return fieldText(record + layout::kName, layout::kTextField); }
std::string_view handleOf(const uint8_t* record) { return fieldText(record + layout::kHandle, layout::kTextField); }

// The year of the last call. The 2.6x versions keep the century apart, "19"
// or "20" with its length byte; anything else there (2.50 leaves zeros, its
// free space) is read by the window of windowedYear.
int16_t lastCallYear(const uint8_t* record, int16_t twoDigits) {
  const uint8_t* century = record + layout::kLastCallCentury;
  if (century[0] == 2 && century[1] == '1' && century[2] == '9') return static_cast<int16_t>(1900 + twoDigits);
  if (century[0] == 2 && century[1] == '2' && century[2] == '0') return static_cast<int16_t>(2000 + twoDigits);
  return windowedYear(twoDigits);
}

// Where one list's value lies in the user record: the 32-bit counters are
// taken unchanged, the 16-bit message count zero-extended. Every field is
// read as 32 bits and masked, so that the test of a user takes no branch
// per list (the message count is followed by more of the record).
struct ValueField {
  std::size_t offset = 0;
  uint32_t mask = 0;
};

constexpr uint32_t k32Bits = 0xFFFFFFFFu;
constexpr uint32_t k16Bits = 0xFFFFu;
static_assert(layout::kMessagesPosted + 4 <= layout::kSize);

ValueField valueField(ValueSource source) {
  switch (source) {
    case ValueSource::kUserKbDownloaded:
      return {layout::kKbDownloaded, k32Bits};
    case ValueSource::kUserFilesDownloaded:
      return {layout::kFilesDownloaded, k32Bits};
    case ValueSource::kUserKbUploaded:
      return {layout::kKbUploaded, k32Bits};
    case ValueSource::kUserFilesUploaded:
      return {layout::kFilesUploaded, k32Bits};
    case ValueSource::kUserCalls:
      return {layout::kCalls, k32Bits};
    case ValueSource::kUserMessagesPosted:
      return {layout::kMessagesPosted, k16Bits};
    case ValueSource::kLastCallers:
    case ValueSource::kFileDownloads:
    case ValueSource::kBoardTotals:
    case ValueSource::kTimeLog:
    case ValueSource::kUserFirstCall:
    case ValueSource::kMonthPosts:
      break;
  }
  return {};
}

int32_t userValue(const uint8_t* record, ValueField field) {
  return static_cast<int32_t>(decodeFixed32(record + field.offset) & field.mask);
}

// The lists that the user scan feeds, in the order of kLists, with the bar
// of each table's tenth place (topTenBar), read again after each offer.
struct UserGroup {
  RankTable* tables[kListKindCount];
  ValueField fields[kListKindCount];
  int32_t bars[kListKindCount];
  std::size_t size = 0;
  RankFill fill;

  // Whether the user of `record` reaches the bar of any table; `values` gets
  // the user's values. All six are tested without a branch per list.
  bool reachesABar(const uint8_t* record, int32_t* values) const {
    bool below = true;
    for (std::size_t t = 0; t < size; ++t) {
      values[t] = userValue(record, fields[t]);
      below &= values[t] < bars[t];
    }
    return !below;
  }

  void offer(std::string_view name, const int32_t* values) {
    offerRankEntryGroup(std::span<RankTable* const>(tables, size), fill, name, std::span<const int32_t>(values, size));
    readBars();
  }

  void readBars() {
    for (std::size_t t = 0; t < size; ++t) bars[t] = topTenBar(*tables[t], fill);
  }
};

// The Sysop's name as a scan looks for it, until a user of that name is seen.
class SysopSearch {
 public:
  // `wanted`: someone asks what the scan saw.
  SysopSearch(const Settings& settings, bool wanted)
      : name_(settings.sysopName.view()),
        trimmed_(withoutTrailingSpace(name_)),
        looking_(wanted && settings.sysopGiven) {}

  bool looking() const { return looking_; }
  void look(const uint8_t* record, SysopSeen& seen) {
    const std::string_view user = nameOf(record);
    seen.trimmedName = seen.trimmedName || equalIgnoreCase(user, trimmed_);
    seen.name = seen.name || equalIgnoreCase(user, name_);
    looking_ = !seen.name;
  }

 private:
  std::string_view name_;
  std::string_view trimmed_;
  bool looking_;
};

UserGroup userGroup(ListTables& tables) {
  UserGroup group;
  for (const ListInfo& list : kLists) {
    if (!fedByUserScan(list.source)) continue;
    group.tables[group.size] = &tableOf(tables, list.kind);
    group.fields[group.size] = valueField(list.source);
    ++group.size;
  }
  group.readBars();
  return group;
}

}  // namespace

int32_t firstCallOrdinal(const uint8_t* record) {
  const std::optional<CalendarDate> date =
      parseCalendarDate(fieldText(record + layout::kFirstCallDate, layout::kDateField));
  return date ? date->ordinal() : 0;
}

namespace {

void takeExtras(const uint8_t* record, const Settings& settings, int32_t today, UserScanExtras& extras,
                RankFill& newUsersFill) {
  if (extras.countUsers && !(record[layout::kFlagsA] & layout::kDeletedBit)) ++extras.users;
  if (!extras.newUsers) return;
  // Most users' first calls fall below the tenth place: the digits alone
  // pass them over, before the date is checked and the user selected.
  const uint8_t* date = record + layout::kFirstCallDate;
  const auto digit = [&](std::size_t i) { return static_cast<unsigned>(date[i]) - '0'; };
  if (date[0] < 8 || digit(1) > 9 || digit(2) > 9 || digit(7) > 9 || digit(8) > 9 || digit(4) > 9 || digit(5) > 9)
    return;
  const int16_t year = windowedYear(static_cast<int16_t>(digit(7) * 10 + digit(8)));
  const auto roughly = static_cast<int32_t>(year * 10000 + (digit(1) * 10 + digit(2)) * 100 + digit(4) * 10 + digit(5));
  const int32_t bar = topTenBar(*extras.newUsers, newUsersFill);
  if (roughly < bar) return;
  const int32_t first = firstCallOrdinal(record);
  if (first == 0 || first < bar || !selectUser(record, settings, today)) return;
  offerRankEntry(*extras.newUsers, newUsersFill, userDisplayName(record, settings), first);
}

}  // namespace

bool selectUser(const uint8_t* record, const Settings& settings, int32_t today) {
  if (record[layout::kFlagsA] & layout::kDeletedBit) return false;
  if ((record[layout::kFlagsB] & layout::kHiddenBit) && !settings.includeHidden) return false;
  // The date lies beside the flags, the name in another part of the record:
  // the date is looked at first.
  if (settings.days != 0) {
    const std::string_view lastCall = fieldText(record + layout::kLastCallDate, layout::kDateField);
    if (lastCall.empty()) return false;
    const DateFields date = parseDate(lastCall);
    const int32_t last = dayNumber(date.month, date.day, lastCallYear(record, date.year));
    if (today - last > settings.days) return false;
  }
  // The Sysop and the names of Exclude are known by name, never by handle.
  const std::string_view name = nameOf(record);
  if (settings.sysopGiven && equalIgnoreCase(name, settings.sysopName.view())) return false;
  return !settings.excludes(name);
}

std::string_view userDisplayName(const uint8_t* record, const Settings& settings) {
  if (settings.useAlias) {
    const std::string_view handle = handleOf(record);
    if (!handle.empty()) return handle;
  }
  return nameOf(record);
}

void scanUserFile(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                  ListTables& tables, SysopSeen* sysop, std::vector<ShortFile>* shortFiles, UserScanExtras* extras) {
  const std::string path = usersFilePath(paths);

  FileError error = FileError::kNone;
  const std::unique_ptr<ReadFile> file = platform.openRead(path, &error);
  if (!file) abortRun(console, ExitCode::kBbsFileFault, "\n\a\xFE KELNO abort - cannot open %s", path.c_str());
  FileStatus status;
  if (!file->status(&status)) {
    abortRun(console, ExitCode::kBbsFileFault, "\n\a\xFE KELNO abort - error on %s", path.c_str());
  }
  if (isOlderUserFile(status.size, paths.setupVersion)) {
    abortRun(console, ExitCode::kBbsFileFault, "\n\a\xFE KELNO abort - %s is of an older BBS version", path.c_str());
  }
  // A partial record at the end is never read.
  const unsigned long long count = status.size / layout::kSize;
  console.printProgress("\n\xFE KELNO reading %s...", path.c_str());
  console.printProgress("\n\xFE KELNO detects %llu users...\n", count);

  const LocalDate date = platform.today();
  const int32_t today =
      dayNumber(static_cast<int16_t>(date.month), static_cast<int16_t>(date.day), static_cast<int16_t>(date.year));

  // Most users rank below the tenth of every table once the tables are
  // full: they are passed over by their values alone, and whether a user
  // takes part (selectUser) is asked only of one that reaches a bar.
  UserGroup group = userGroup(tables);
  SysopSeen ignored;
  SysopSeen& seen = sysop ? *sysop : ignored;
  seen = SysopSeen{};
  SysopSearch search(settings, sysop != nullptr);
  int32_t values[kListKindCount] = {};
  RankFill newUsersFill;
  ProgressLine progress(platform, "\xFE KELNO reading record #", "\r", console.quiet());
  RecordReader reader(*file, layout::kSize);
  reader.limitRecords(count);
  uint64_t read = 0;
  bool shrank = false;
  for (unsigned long long i = 1; i <= count; ++i) {
    progress.show(i);
    const uint8_t* record = nullptr;
    const RecordReader::Result result = reader.next(&record);
    if (result == RecordReader::Result::kError) {
      progress.writePending();
      abortReadError(console, path);
    }
    // The file shrank since its size was taken: what is left is not a record.
    if (result == RecordReader::Result::kEnd) {
      shrank = true;
      break;
    }
    ++read;
    if (search.looking()) search.look(record, seen);
    if (extras) takeExtras(record, settings, today, *extras, newUsersFill);
    if (!group.reachesABar(record, values) || !selectUser(record, settings, today)) continue;
    group.offer(userDisplayName(record, settings), values);
  }
  progress.writePending();
  // The BBS writing the file during the scan can leave it shorter, or with
  // a record cut: the lists are of the whole records read.
  if (shrank || status.size % layout::kSize != 0) tellShortFile(console, {path, read, shrank}, shortFiles);
  console.writeProgress("\n");
}

bool isOlderUserFile(uint64_t size, uint16_t setupVersion) {
  if (size == 0 || size % old_user_record::kSize != 0) return false;
  return size % layout::kSize != 0 || setupVersion < setup_record::kFirstVersion2;
}

std::optional<SysopSeen> findSysop(Platform& platform, const Settings& settings, const BbsPaths& paths) {
  const std::unique_ptr<ReadFile> file = platform.openRead(usersFilePath(paths), nullptr);
  if (!file) return std::nullopt;
  FileStatus status;
  if (!file->status(&status) || isOlderUserFile(status.size, paths.setupVersion)) return std::nullopt;
  SysopSeen seen;
  SysopSearch search(settings, true);
  RecordReader reader(*file, layout::kSize);
  const uint8_t* record = nullptr;
  RecordReader::Result result = RecordReader::Result::kEnd;
  while (search.looking() && (result = reader.next(&record)) == RecordReader::Result::kRecord) {
    search.look(record, seen);
  }
  if (search.looking() && result == RecordReader::Result::kError) return std::nullopt;
  return seen;
}

}  // namespace kelno
