#include "bbsdata/history.h"

#include <cstring>

#include "bbsdata/bytes.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "platform/ascii.h"
#include "platform/exit_code.h"
#include "platform/record_reader.h"

namespace kelno {

namespace {

namespace stored = history_record;
namespace call = lastcall_record;

// The new history is written here first and then renamed over kelno.dat, so a
// save that fails halfway leaves the old file whole. A DOS 8.3 name.
constexpr std::string_view kHistoryTempName = "KELNO.$$$";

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
  int32_t stamp = 0;
};

Call readCall(const uint8_t* record, const TimeZoneRule& zone, const LocalDateTime& fileDate) {
  Call c;
  c.name = fieldText(record + call::kName, call::kTextField);
  c.handle = fieldText(record + call::kHandle, call::kTextField);
  c.hidden = (record[call::kCallFlags] & call::kHiddenBit) != 0;
  // LASTCALL.BBS keeps only the time of day; every call takes the date of the
  // file's last change.
  const TimeFields time = parseTime(fieldText(record + call::kCallTime, call::kTimeField));
  CalendarFields fields;
  fields.year = fileDate.year;
  fields.month = fileDate.month - 1;
  fields.day = fileDate.day;
  fields.hour = time.hours;
  fields.minute = time.minutes;
  fields.second = 0;
  c.stamp = localToSeconds(zone, fields);
  return c;
}

bool isSysop(const Call& c, const Settings& settings) {
  return settings.sysopGiven && equalIgnoreCase(c.name, settings.sysopName.view());
}

// The table always counts as full: a new call replaces slot 10, the last.
void addCall(const Call& c, const Settings& settings, RankTable& table) {
  RankEntry& slot = table[kRankSlots - 1];
  slot.setName(settings.useAlias && !c.handle.empty() ? c.handle : c.name);
  slot.value = c.stamp;
  sortRankTable(table);
}

}  // namespace

HistoryLoad loadHistory(Platform& platform, RankTable& table) {
  FileStatus status;
  const FileError error = platform.fileStatus(kHistoryFileName, &status);
  if (error == FileError::kMissing) {
    for (RankEntry& entry : table) {
      entry = RankEntry{};
      entry.setName(kNobody);
    }
    return HistoryLoad::kMissing;
  }
  if (error != FileError::kNone || !status.regular) return HistoryLoad::kFailed;
  const std::unique_ptr<ReadFile> file = platform.openRead(kHistoryFileName, nullptr);
  if (!file) return HistoryLoad::kFailed;
  uint8_t bytes[stored::kFileSize] = {};
  const long long got = file->read(bytes, sizeof(bytes));
  if (got < 0) return HistoryLoad::kFailed;
  // A short file fills the slots it reaches; the bytes it lacks read as zero.
  for (std::size_t i = 0; i < stored::kCount && static_cast<long long>(i * stored::kSize) < got; ++i) {
    decodeEntry(bytes + i * stored::kSize, table[i]);
  }
  return HistoryLoad::kLoaded;
}

void mergeLastCallers(Platform& platform, const Settings& settings, std::string_view lastCallPath,
                      const TimeZoneRule& zone, const LocalDateTime& fileDate, bool historyMissing,
                      RankTable& table) {
  const std::unique_ptr<ReadFile> file = platform.openRead(lastCallPath, nullptr);
  if (!file) return;

  if (historyMissing) {
    // No history yet: every whole record of the file is a call to take.
    RecordReader reader(*file, call::kSize);
    const uint8_t* record = nullptr;
    while (reader.next(&record) == RecordReader::Result::kRecord) {
      const Call c = readCall(record, zone, fileDate);
      if (c.hidden && !settings.includeHidden) continue;
      if (isSysop(c, settings)) continue;
      addCall(c, settings, table);
    }
    return;
  }

  // Since the last run the BBS has appended calls; only the latest is taken,
  // unless it is the one already on top.
  FileStatus status;
  if (!file->status(&status) || status.size < call::kSize) return;
  if (!file->seek(status.size - call::kSize)) return;
  uint8_t record[call::kSize];
  if (file->read(record, sizeof(record)) != static_cast<long long>(sizeof(record))) return;
  const Call c = readCall(record, zone, fileDate);
  const RankEntry& top = table[0];
  const bool alreadyTop = c.stamp == top.value &&
                          (equalIgnoreCase(c.name, top.nameView()) || equalIgnoreCase(c.handle, top.nameView()));
  if (alreadyTop) return;
  if (isSysop(c, settings)) return;
  if (c.hidden && !settings.includeHidden) return;
  addCall(c, settings, table);
}

bool saveHistory(Platform& platform, const RankTable& table) {
  uint8_t bytes[stored::kFileSize];
  for (std::size_t i = 0; i < stored::kCount; ++i) encodeEntry(table[i], bytes + i * stored::kSize);

  std::unique_ptr<WriteFile> file = platform.createFile(kHistoryTempName);
  bool ok = file != nullptr;
  if (ok) {
    ok = file->write(std::string_view(reinterpret_cast<const char*>(bytes), sizeof(bytes)));
    ok = file->sync() && ok;
    ok = file->close() && ok;
    file.reset();
  }
  ok = ok && platform.replaceFile(kHistoryTempName, kHistoryFileName);
  if (!ok) platform.removeFile(kHistoryTempName);
  return ok;
}

namespace {

void saveHistoryOrAbort(Platform& platform, Console& console, const RankTable& table) {
  if (saveHistory(platform, table)) return;
  abortRun(console, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - cannot write kelno.dat");
}

}  // namespace

bool updateHistory(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                   const TimeZoneRule& zone, RankTable& table) {
  const HistoryLoad load = loadHistory(platform, table);
  if (load == HistoryLoad::kFailed) {
    // Months of history that nothing can rebuild: never overwrite it.
    abortRun(console, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - cannot read kelno.dat");
  }
  FileStatus status;
  if (platform.fileStatus(paths.lastCallPath.view(), &status) != FileError::kNone) {
    console.printWarning("\n\xFE KELNO - Cannot access %s", paths.lastCallPath.c_str());
    console.writeWarning("\n\xFE KELNO - Writing default last ten callers file");
    saveHistoryOrAbort(platform, console, table);
    return false;
  }
  mergeLastCallers(platform, settings, paths.lastCallPath.view(), zone, status.modified,
                   load == HistoryLoad::kMissing, table);
  saveHistoryOrAbort(platform, console, table);
  return true;
}

}  // namespace kelno
