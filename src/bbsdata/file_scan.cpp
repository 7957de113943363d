#include "bbsdata/file_scan.h"

#include <algorithm>
#include <string>

#include "bbsdata/bytes.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "platform/ascii.h"
#include "platform/exit_code.h"
#include "platform/record_reader.h"
#include "platform/shown_text.h"

namespace kelno {

namespace {

namespace area = area_record;
namespace header = file_header_record;

// The area name has no field of its own: it may run to the end of the record.
constexpr std::size_t kAreaNameField = area::kSize - area::kName;

// The number the BBS gave the area, which names its header file. Files from
// before the field existed, and from converters, hold 0 there: the area's
// number is then its position in FILES.RA, counting from 1.
unsigned areaNumber(const uint8_t* record, unsigned position) {
  const uint16_t stored = decodeFixed16(record + area::kNumber);
  return stored != 0 ? stored : position;
}

uint16_t downloadsOf(const uint8_t* record) { return decodeFixed16(record + header::kDownloadCount); }

// Whether the file of a header record takes part in the list: no excluding
// flag, downloaded at least once, and a name.
// Without a branch: the Totals list asks it of every header of the file base.
bool fileCounts(const uint8_t* record) {
  return static_cast<bool>(static_cast<unsigned>((record[header::kFlags] & header::kExcludeMask) == 0) &
                           static_cast<unsigned>(downloadsOf(record) != 0) &
                           static_cast<unsigned>(!fieldTextEmpty(record + header::kFileName, header::kNameField)));
}

// The files of `count` records in a row that fileCounts takes.
uint64_t filesCountedIn(const uint8_t* records, std::size_t count) {
  uint32_t files = 0;
  for (std::size_t i = 0; i < count; ++i) files += fileCounts(records + i * header::kSize) ? 1 : 0;
  return files;
}

// The greatest download count of four files in a row.
int32_t mostDownloadsOfFour(const uint8_t* records) {
  const uint16_t a = downloadsOf(records);
  const uint16_t b = downloadsOf(records + header::kSize);
  const uint16_t c = downloadsOf(records + 2 * header::kSize);
  const uint16_t d = downloadsOf(records + 3 * header::kSize);
  return std::max(std::max(a, b), std::max(c, d));
}

[[noreturn]] void cannotOpen(Console& console, const std::string& path) {
  abortRun(console, ExitCode::kBbsFileFault, "\n\xFE KELNO abort - cannot open %s", path.c_str());
}

}  // namespace

void scanFileAreas(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                   RankTable& files, std::vector<ShortFile>* shortFiles, std::vector<std::string>* areaNames,
                   FileCount* fileCount) {
  RankFill filesPlaced;
  uint32_t scanned = 0;
  const std::string path = fileAreasPath(paths);
  const std::unique_ptr<ReadFile> file = platform.openRead(path, nullptr);
  if (!file && fileCount && fileCount->softOpen) {
    fileCount->unopened = path;
    return;
  }
  if (!file) cannotOpen(console, path);
  console.printProgress("\n\xFE KELNO reading %s...", path.c_str());

  // A trailing part shorter than a record is no area. Records need not be in
  // the order of their numbers, so LastArea skips records rather than ending
  // the scan.
  RecordReader reader(*file, area::kSize);
  const unsigned lastArea = settings.lastArea;
  std::string line;  // each area's line, built in one reused buffer
  for (unsigned position = 1;; ++position) {
    const uint8_t* record = nullptr;
    const RecordReader::Result result = reader.next(&record);
    if (result == RecordReader::Result::kError) abortReadError(console, path);
    if (result == RecordReader::Result::kEnd) break;
    const unsigned n = areaNumber(record, position);
    if (lastArea != 0 && n > lastArea) continue;
    // Unnamed areas are unused slots; they keep their number.
    const std::string_view name = fieldText(record + area::kName, kAreaNameField);
    if (name.empty()) continue;
    line.assign("\n\xFE KELNO processing area #");
    appendDecimal(line, n);
    line.append(" - ");
    appendShownText(line, name);
    console.writeProgress(line);
    if (areaNames) areaNames->emplace_back(name);
    scanAreaHeader(platform, console, paths, n, files, filesPlaced, ++scanned, shortFiles, fileCount);
    if (fileCount && !fileCount->unopened.empty()) break;
  }
  console.writeProgress("\n");
}

void scanAreaHeader(Platform& platform, Console& console, const BbsPaths& paths, unsigned area, RankTable& files,
                    RankFill& filesPlaced, uint32_t tag, std::vector<ShortFile>* shortFiles, FileCount* fileCount) {
  // The directory, "fdb", the area number and ".hdr": "%sfdb%u.hdr".
  std::string pathText(paths.headerDir.view());
  pathText.append("fdb");
  appendDecimal(pathText, area);
  pathText.append(".hdr");
  const std::unique_ptr<ReadFile> file = platform.openRead(pathText, nullptr);
  if (!file && fileCount && fileCount->softOpen) {
    fileCount->unopened = pathText;
    return;
  }
  if (!file) cannotOpen(console, pathText);
  // The size as the file is opened, to tell a file the BBS shortens during
  // the scan; none when the host cannot say.
  FileStatus status;
  const bool sized = file->status(&status);

  // Once the table is full nearly every file falls below the bar of the
  // tenth place: the loop passes over those by their download counts alone,
  // four at a time, and asks whether a file counts only of one that reaches
  // the bar.
  RecordReader reader(*file, header::kSize);
  const uint8_t* records = nullptr;
  std::size_t count = 0;
  uint64_t read = 0;
  for (;;) {
    const RecordReader::Result result = reader.nextBlock(&records, &count);
    if (result == RecordReader::Result::kError) abortReadError(console, pathText);
    if (result == RecordReader::Result::kEnd) break;
    read += count;
    const uint8_t* const block = records;  // a copy the offers cannot change
    int32_t bar = topTenBar(files, filesPlaced);
    uint32_t counted = 0;  // the Totals' files of the block, in a sum of its own
    const auto offerIfItReaches = [&](const uint8_t* record) {
      if (downloadsOf(record) < bar || !fileCounts(record)) return;
      offerRankEntry(files, filesPlaced, fieldText(record + header::kFileName, header::kNameField), downloadsOf(record),
                     tag);
      bar = topTenBar(files, filesPlaced);
    };
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
      const uint8_t* four = block + i * header::kSize;
      if (fileCount) counted += filesCountedIn(four, 4);
      if (mostDownloadsOfFour(four) < bar) continue;
      for (std::size_t j = 0; j < 4; ++j) offerIfItReaches(four + j * header::kSize);
    }
    for (; i < count; ++i) {
      const uint8_t* record = block + i * header::kSize;
      if (fileCount) counted += filesCountedIn(record, 1);
      offerIfItReaches(record);
    }
    if (fileCount) fileCount->files += counted;
  }
  const bool shrank = sized && read < status.size / header::kSize;
  if (shrank || reader.trailingBytes() != 0) tellShortFile(console, {pathText, read, shrank}, shortFiles);
}

}  // namespace kelno
