#include "bbsdata/board_totals.h"

#include <memory>
#include <utility>

#include "bbsdata/bytes.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "platform/exit_code.h"
#include "platform/record_reader.h"

namespace kelno {

namespace {

// The first record of a file of one record: kCounted when it is there,
// `*record` then pointing into `reader`'s block.
CountState firstRecord(Console& console, const std::string& path, RecordReader& reader, const uint8_t** record) {
  const RecordReader::Result result = reader.next(record);
  if (result == RecordReader::Result::kError) abortReadError(console, path);
  return result == RecordReader::Result::kRecord ? CountState::kCounted : CountState::kShort;
}

// One field of the first record of a file of records of `size` bytes.
template <typename Decode>
BoardCount countInRecord(Platform& platform, Console& console, std::string path, std::size_t size, Decode decode) {
  BoardCount count;
  count.path = std::move(path);
  const std::unique_ptr<ReadFile> file = platform.openRead(count.path, nullptr);
  if (!file) {
    count.state = CountState::kUnopened;
    return count;
  }
  RecordReader reader(*file, size, 1);
  const uint8_t* record = nullptr;
  count.state = firstRecord(console, count.path, reader, &record);
  if (count.state == CountState::kCounted) count.value = decode(record);
  return count;
}

// Whether the file was last changed on `today`: LASTCALL.BBS then holds
// today's calls.
bool changedOn(const FileStatus& status, const LocalDate& today) {
  const LocalDateTime& changed = status.modified;
  return changed.year == today.year && changed.month == today.month && changed.day == today.day;
}

}  // namespace

BoardCount readTotalCalls(Platform& platform, Console& console, const BbsPaths& paths) {
  return countInRecord(platform, console, systemFilePath(paths, kSysInfoFileName), sysinfo_record::kSize,
                       [](const uint8_t* record) { return decodeFixed32(record + sysinfo_record::kTotalCalls); });
}

BoardCount readTotalMessages(Platform& platform, Console& console, const BbsPaths& paths) {
  return countInRecord(platform, console, userDirFilePath(paths, kMessageInfoFileName), msginfo_record::kSize,
                       [](const uint8_t* record) { return decodeFixed16(record + msginfo_record::kTotalMessages); });
}

BoardCount countCallsToday(Platform& platform, Console& console, const BbsPaths& paths, const LocalDate& today) {
  BoardCount count;
  count.path = std::string(paths.lastCallPath.view());
  const std::unique_ptr<ReadFile> file = platform.openRead(count.path, nullptr);
  FileStatus status;
  if (!file || !file->status(&status)) {
    count.state = CountState::kUnopened;
    return count;
  }
  count.state = CountState::kCounted;
  if (!changedOn(status, today)) return count;
  RecordReader reader(*file, lastcall_record::kSize);
  const uint8_t* records = nullptr;
  std::size_t n = 0;
  RecordReader::Result result;
  while ((result = reader.nextBlock(&records, &n)) == RecordReader::Result::kRecord) {
    for (std::size_t i = 0; i < n; ++i) {
      const uint8_t* record = records + i * lastcall_record::kSize;
      const std::string_view time = fieldText(record + lastcall_record::kCallTime, lastcall_record::kTimeField);
      if (parseTimeOfDay(time)) ++count.value;
    }
  }
  if (result == RecordReader::Result::kError) abortReadError(console, count.path);
  return count;
}

BoardCount callsTodayOf(const LastCallsTaken& taken, const BbsPaths& paths, const LocalDate& today) {
  BoardCount count;
  count.path = std::string(paths.lastCallPath.view());
  if (!taken.callsRead) {
    count.state = CountState::kUnopened;
    return count;
  }
  count.state = CountState::kCounted;
  // A record is a call when its log-off time is a time of day, by the one rule of both.
  if (changedOn(taken.callsStatus, today)) count.value = taken.merge.records - taken.merge.skipped;
  return count;
}

}  // namespace kelno
