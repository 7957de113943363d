#include "bbsdata/history.h"

#include <cstring>

#include "bbsdata/bytes.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "platform/ascii.h"
#include "platform/exit_code.h"
#include "platform/record_reader.h"
#include "platform/replacement_file.h"

namespace kelno {

namespace {

namespace stored = history_record;
namespace call = lastcall_record;

constexpr std::string_view kNobody = "Nobody";

static_assert(stored::kNameField == kRankNameSize);
static_assert(stored::kCount == kRankSlots);

void decodeEntry(const uint8_t* record, RankEntry& entry) {
  std::memcpy(entry.name, record + stored::kName, stored::kNameField);
  // A name that fills all 36 bytes has no terminator: keep its first 35.
  if (!std::memchr(entry.name, '\0', sizeof(entry.name))) entry.name[sizeof(entry.name) - 1] = '\0';
  entry.value = static_cast<int32_t>(decodeFixed32(record + stored::kValue));
}

void encodeEntry(const RankEntry& entry, uint8_t* record) {
  std::memcpy(record + stored::kName, entry.name, stored::kNameField);
  encodeFixed32(record + stored::kValue, static_cast<uint32_t>(entry.value));
}

// One call of LASTCALL.BBS with its texts taken out of their fields.
struct Call {
  std::string_view name;
  std::string_view handle;
  bool hidden = false;
  bool isCall = false;  // its log-off time is a time of day; a record without one is no call
  int minuteOfDay = 0;
  uint32_t stamp = 0;  // seconds since 1970 UTC, as kelno.dat keeps a call; 0 when out of range: no call
};

Call readCall(const uint8_t* record, const TimeZoneRule& zone, const LocalDateTime& fileDate) {
  Call c;
  c.name = fieldText(record + call::kName, call::kTextField);
  c.handle = fieldText(record + call::kHandle, call::kTextField);
  c.hidden = (record[call::kCallFlags] & call::kHiddenBit) != 0;
  // LASTCALL.BBS keeps only the time of day; every call takes the date of the
  // file's last change.
  const std::optional<TimeFields> time = parseTimeOfDay(fieldText(record + call::kCallTime, call::kTimeField));
  if (!time) return c;
  c.isCall = true;
  LocalDateTime local = fileDate;
  local.hour = time->hours;
  local.minute = time->minutes;
  local.second = 0;
  c.minuteOfDay = time->hours * 60 + time->minutes;
  const int64_t seconds = localToSeconds(zone, local);
  if (seconds > 0 && seconds <= static_cast<int64_t>(UINT32_MAX)) c.stamp = static_cast<uint32_t>(seconds);
  return c;
}

bool isSysop(const Call& c, const Settings& settings) {
  return settings.sysopGiven && equalIgnoreCase(c.name, settings.sysopName.view());
}

// A caller that an Exclude line names; by name, as the Sysop.
bool isExcluded(const Call& c, const Settings& settings) { return settings.excludes(c.name); }

// Hidden callers (unless Hidden is set), the Sysop and the excluded callers
// are never merged, nor a time that no stamp holds.
bool leftOut(const Call& c, const Settings& settings) {
  return c.stamp == 0 || (c.hidden && !settings.includeHidden) || isSysop(c, settings) || isExcluded(c, settings);
}

// Whether some entry is this call: its time stamp, and the call's name or
// handle, whichever the run that added it showed. Every slot is looked at,
// slot 10 included: a call of the same minute whose name sorts after
// another's is not on top, and kelno.dat keeps slot 10 from run to run.
bool alreadyInTable(const Call& c, const RankTable& table) {
  for (const RankEntry& entry : table) {
    if (c.stamp != 0 && static_cast<uint32_t>(entry.value) == c.stamp &&
        (equalIgnoreCase(c.name, entry.nameView()) || equalIgnoreCase(c.handle, entry.nameView()))) {
      return true;
    }
  }
  return false;
}

std::string_view shownName(const Call& c, const Settings& settings) {
  return settings.useAlias && !c.handle.empty() ? c.handle : c.name;
}

// With Collapse, the caller's newest entry when this call comes less than
// the set minutes after it (at its time or later): the call then moves that
// entry to its own time instead of taking a place. The caller is known by
// the name the table shows, compared as the duplicate test compares.
RankEntry* collapsedInto(const Call& c, const Settings& settings, RankTable& table) {
  if (settings.collapseMinutes <= 0) return nullptr;
  const std::string_view name = shownName(c, settings);
  RankEntry* newest = nullptr;
  for (RankEntry& entry : table) {
    if (entry.value == 0 || !equalIgnoreCase(name, entry.nameView())) continue;
    if (!newest || static_cast<uint32_t>(entry.value) > static_cast<uint32_t>(newest->value)) newest = &entry;
  }
  if (!newest) return nullptr;
  const uint32_t newestStamp = static_cast<uint32_t>(newest->value);
  if (c.stamp < newestStamp) return nullptr;
  const uint64_t limit = static_cast<uint64_t>(settings.collapseMinutes) * 60;
  return c.stamp - newestStamp < limit ? newest : nullptr;
}

// The table always counts as full: a new call replaces slot 10, the last.
void addCall(const Call& c, const Settings& settings, RankTable& table) {
  RankEntry* collapsed = collapsedInto(c, settings, table);
  RankEntry& slot = collapsed ? *collapsed : table[kRankSlots - 1];
  slot.setName(shownName(c, settings));
  slot.value = static_cast<int32_t>(c.stamp);
  sortRankTable(table, RankOrder::kUnsigned);
}

void encodeTable(const RankTable& table, uint8_t* bytes) {
  for (std::size_t i = 0; i < stored::kCount; ++i) encodeEntry(table[i], bytes + i * stored::kSize);
}

}  // namespace

HistoryLoad loadHistory(Platform& platform, RankTable& table, StoredHistory* found) {
  // The open tells a missing file from one that is there and cannot be read
  // (not a regular file, no permission, a link: the history is the program's
  // own file, and a link there would publish whatever it points at).
  FileError error = FileError::kNone;
  const std::unique_ptr<ReadFile> file = platform.openReadNoLink(kHistoryFileName, &error);
  if (!file && error == FileError::kMissing) {
    for (RankEntry& entry : table) {
      entry = RankEntry{};
      entry.setName(kNobody);
    }
    return HistoryLoad::kMissing;
  }
  if (!file) return HistoryLoad::kFailed;
  // One byte more than a table: a file that goes on past it is no whole table.
  uint8_t bytes[stored::kFileSize + 1] = {};
  const long long got = file->read(bytes, sizeof(bytes));
  if (got < 0) return HistoryLoad::kFailed;
  // A short file fills the slots it reaches; the bytes it lacks read as zero.
  for (std::size_t i = 0; i < stored::kCount && static_cast<long long>(i * stored::kSize) < got; ++i) {
    decodeEntry(bytes + i * stored::kSize, table[i]);
  }
  if (found) {
    found->whole = got == static_cast<long long>(stored::kFileSize);
    std::memcpy(found->bytes, bytes, sizeof(found->bytes));
  }
  return HistoryLoad::kLoaded;
}

bool historyHolds(const StoredHistory& found, const RankTable& table) {
  uint8_t bytes[stored::kFileSize];
  encodeTable(table, bytes);
  return found.whole && std::memcmp(found.bytes, bytes, sizeof(bytes)) == 0;
}

namespace {

// Where the first pass found the calls that matter: `known`, the count of
// records up to the newest one the table holds (0: none); `lastCall`, the
// place of the file's last record that is a call.
struct CallSurvey {
  uint64_t known = 0;
  uint64_t lastCall = 0;
};

// The first pass over LASTCALL.BBS: its whole records, the ones that are no
// call, and whether the times of day of the calls ever fall. A record that
// is no call is passed over as if it were not there. False when a read fails.
bool surveyCalls(ReadFile& file, const TimeZoneRule& zone, const LocalDateTime& fileDate, const RankTable& table,
                 LastCallMerge& outcome, CallSurvey& survey) {
  RecordReader reader(file, call::kSize);
  const uint8_t* record = nullptr;
  int previousMinute = 0;
  RecordReader::Result result;
  while ((result = reader.next(&record)) == RecordReader::Result::kRecord) {
    const Call c = readCall(record, zone, fileDate);
    ++outcome.records;
    if (!c.isCall) {
      ++outcome.skipped;
      continue;
    }
    if (c.minuteOfDay < previousMinute) outcome.spansDays = true;
    previousMinute = c.minuteOfDay;
    survey.lastCall = outcome.records - 1;
    if (alreadyInTable(c, table)) survey.known = outcome.records;
  }
  return result == RecordReader::Result::kEnd;
}

// Merges the records from the file's place on, oldest first. `skipKnown`:
// a call the table holds as it stands then is left out, so a call standing
// twice in the file is merged once.
void mergeRecords(ReadFile& file, const Settings& settings, const TimeZoneRule& zone, const LocalDateTime& fileDate,
                  bool skipKnown, RankTable& table, LastCallMerge& outcome) {
  RecordReader reader(file, call::kSize);
  const uint8_t* record = nullptr;
  while (reader.next(&record) == RecordReader::Result::kRecord) {
    const Call c = readCall(record, zone, fileDate);
    if (!c.isCall || leftOut(c, settings) || (skipKnown && alreadyInTable(c, table))) continue;
    addCall(c, settings, table);
    ++outcome.merged;
  }
}

}  // namespace

namespace {

// The merge over LASTCALL.BBS opened as `file`.
LastCallMerge mergeCallsOf(ReadFile& file, const Settings& settings, const TimeZoneRule& zone,
                           const LocalDateTime& fileDate, bool historyMissing, RankTable& table) {
  LastCallMerge done;
  CallSurvey survey;
  const bool surveyed = surveyCalls(file, zone, fileDate, table, done, survey);
  // No history yet: every call of the file is taken. Later, the BBS has
  // appended the calls since the newest one the table holds; every call is
  // dated by the file, so one whose calls run past a midnight gives only its
  // last one, lest older calls come back under a later date.
  uint64_t first = 0;
  if (!historyMissing) first = done.spansDays ? survey.lastCall : survey.known;
  const bool merge = historyMissing || (surveyed && first < done.records);
  if (merge && file.seek(first * call::kSize)) {
    mergeRecords(file, settings, zone, fileDate, !historyMissing, table, done);
  }
  return done;
}

}  // namespace

bool mergeLastCallers(Platform& platform, const Settings& settings, std::string_view lastCallPath,
                      const TimeZoneRule& zone, const LocalDateTime& fileDate, bool historyMissing, RankTable& table,
                      LastCallMerge* outcome) {
  const std::unique_ptr<ReadFile> file = platform.openRead(lastCallPath, nullptr);
  if (!file) return false;
  const LastCallMerge done = mergeCallsOf(*file, settings, zone, fileDate, historyMissing, table);
  if (outcome) *outcome = done;
  return true;
}

LastCallsTaken takeLastCalls(Platform& platform, const Settings& settings, const BbsPaths& paths,
                             const TimeZoneRule& zone, RankTable& table, StoredHistory* found) {
  LastCallsTaken taken;
  taken.load = loadHistory(platform, table, found);
  if (taken.load == HistoryLoad::kFailed) return taken;
  // LASTCALL.BBS keeps only the times of day: the calls take the date of the
  // file opened here, whatever stood at its path before.
  const std::unique_ptr<ReadFile> file = platform.openRead(paths.lastCallPath.view(), nullptr);
  FileStatus status;
  if (!file || !file->status(&status)) return taken;
  taken.callsRead = true;
  taken.merge = mergeCallsOf(*file, settings, zone, status.modified, taken.load == HistoryLoad::kMissing, table);
  return taken;
}

bool saveHistory(Platform& platform, const RankTable& table) {
  uint8_t bytes[stored::kFileSize];
  encodeTable(table, bytes);

  // A save that fails or is cut short leaves the old file whole; the new one
  // is on the disk before its name is, and its name once the save succeeds.
  ReplacementFile file(platform, kHistoryFileName, ReplacementFile::Kind::kBinary);
  if (!file.created()) return false;
  file.file().write(std::string_view(reinterpret_cast<const char*>(bytes), sizeof(bytes)));
  return file.closeContents(true) && file.install() && platform.syncDirectoryOf(kHistoryFileName);
}

namespace {

void saveHistoryOrAbort(Platform& platform, Console& console, const RankTable& table) {
  if (saveHistory(platform, table)) return;
  abortRun(console, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - cannot write kelno.dat");
}

}  // namespace

bool updateHistory(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                   const TimeZoneRule& zone, RankTable& table, LastCallsTaken* taken) {
  StoredHistory found;
  LastCallsTaken ignored;
  LastCallsTaken& done = taken ? *taken : ignored;
  done = takeLastCalls(platform, settings, paths, zone, table, &found);
  if (done.load == HistoryLoad::kFailed) {
    // Months of history that nothing can rebuild: never overwrite it.
    abortRun(console, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - cannot read kelno.dat");
  }
  // A LASTCALL.BBS that cannot be opened and one without a status are
  // reported alike; the history then stays as loaded.
  if (!done.callsRead) {
    console.printWarning("\n\xFE KELNO - Cannot access %s", paths.lastCallPath.c_str());
    console.writeWarning("\n\xFE KELNO - Writing default last ten callers file");
  }
  // Rewriting the same bytes would only cost the syncs that keep the file
  // safe, and most runs between two calls find no new one.
  done.kept = done.load == HistoryLoad::kLoaded && historyHolds(found, table);
  if (done.kept) {
    platform.keepFile(kHistoryFileName);
  } else {
    saveHistoryOrAbort(platform, console, table);
  }
  return done.callsRead;
}

}  // namespace kelno
