/*
 * Loads the single record of the time log into a TimeLog whose state tells how far the reading
 * got. The file is opened, its size compared with the one known layout, and only then is the
 * record read and decoded. The start date and minutes are filled only when the state ends as
 * kRead.
 */
#include "bbsdata/time_log.h"

#include <memory>

#include "bbsdata/bytes.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "platform/exit_code.h"
#include "platform/record_reader.h"

namespace kelno {

namespace layout = timelog_record;

void decodeTimeLog(const uint8_t* record, TimeLog& log) {
  log.startDate.assign(fieldText(record + layout::kStartDate, layout::kDateField));
  for (std::size_t hour = 0; hour < layout::kHours; ++hour) {
    // Two bytes per hour: hour 23 lies at offset 9 + 46 = 55, inside the 71-byte record.
    log.minutes[hour] = decodeFixed16(record + layout::kBusyPerHour + 2 * hour);
  }
}

TimeLog readTimeLog(Platform& platform, Console& console, const BbsPaths& paths) {
  TimeLog log;
  log.path = systemFilePath(paths, kTimeLogFileName);
  const std::unique_ptr<ReadFile> file = platform.openRead(log.path, nullptr);
  FileStatus status;
  if (!file || !file->status(&status)) {
    log.state = TimeLogState::kUnopened;
    return log;
  }
  // Stored before the size test, so that otherSizeText can name the size of a refused file.
  log.size = status.size;
  if (status.size != layout::kSize) {
    log.state = TimeLogState::kOtherSize;
    return log;
  }
  RecordReader reader(*file, layout::kSize, 1);
  const uint8_t* record = nullptr;
  const RecordReader::Result result = reader.next(&record);
  if (result == RecordReader::Result::kError) abortReadError(console, log.path);
  // The file shrank since its size was taken: a layout caught mid-write is not read.
  if (result == RecordReader::Result::kEnd) {
    log.state = TimeLogState::kOtherSize;
    return log;
  }
  decodeTimeLog(record, log);
  log.state = TimeLogState::kRead;
  return log;
}

std::string otherSizeText(const TimeLog& log) {
  return log.path + " is " + std::to_string(log.size) + " bytes, not the " + std::to_string(timelog_record::kSize) +
         " of BBS versions 2.0x-2.5x";
}

}  // namespace kelno
