#include "bbsdata/file_scan.h"

#include <algorithm>
#include <cstring>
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

// The greatest download count of four files in a row.
int32_t mostDownloadsOfFour(const uint8_t* records) {
  const uint8_t* counts = records + header::kDownloadCount;
  const uint16_t a = decodeFixed16(counts);
  const uint16_t b = decodeFixed16(counts + header::kSize);
  const uint16_t c = decodeFixed16(counts + 2 * header::kSize);
  const uint16_t d = decodeFixed16(counts + 3 * header::kSize);
  return std::max(std::max(a, b), std::max(c, d));
}

[[noreturn]] void cannotOpen(Console& console, const std::string& path) {
  abortRun(console, ExitCode::kBbsFileFault, "\n\xFE KELNO abort - cannot open %s", path.c_str());
}

}  // namespace

void scanFileAreas(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                   RankTable& files) {
  RankFill filesPlaced;
  const std::string path = fileAreasPath(paths);
  const std::unique_ptr<ReadFile> file = platform.openRead(path, nullptr);
  if (!file) cannotOpen(console, path);
  console.printProgress("\n\xFE KELNO reading %s...", path.c_str());

  // A failed read ends the list of areas like its end does; a trailing part
  // shorter than a record is no area. Records need not be in the order of
  // their numbers, so LastArea skips records rather than ending the scan.
  RecordReader reader(*file, area::kSize);
  const unsigned lastArea = settings.lastArea;
  std::string line;  // each area's line, built in one reused buffer
  for (unsigned position = 1;; ++position) {
    const uint8_t* record = nullptr;
    if (reader.next(&record) != RecordReader::Result::kRecord) break;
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
    scanAreaHeader(platform, console, paths, n, files, filesPlaced);
  }
  console.writeProgress("\n");
}

void scanAreaHeader(Platform& platform, Console& console, const BbsPaths& paths, unsigned area,
                    RankTable& files, RankFill& filesPlaced) {
  // The directory, "fdb", the area number and ".hdr": "%sfdb%u.hdr".
  std::string pathText(paths.headerDir.view());
  pathText.append("fdb");
  appendDecimal(pathText, area);
  pathText.append(".hdr");
  const std::unique_ptr<ReadFile> file = platform.openRead(pathText, nullptr);
  if (!file) cannotOpen(console, pathText);

  RecordReader reader(*file, header::kSize);
  // Most files rank below the tenth once the table is full, and each of them
  // would only sit in slot 10 until the next file replaced it: only the last
  // one is put there, at the end. Its name field is kept as it stands when
  // the block it is in is read over.
  uint8_t lastOutName[header::kNameField];
  uint16_t lastOutDownloads = 0;
  bool lastOut = false;
  const uint8_t* records = nullptr;
  std::size_t count = 0;
  while (reader.nextBlock(&records, &count) == RecordReader::Result::kRecord) {
    // Files from 0 to `decided` - 1 of the block are behind the last one
    // offered. Once the table is full nearly every file falls below the bar,
    // so the loop looks at its download count alone; whether a file counts
    // at all (its flags, a count of 0, its name) is asked only of one that
    // reaches the bar, since a file that does not count is never offered.
    const uint8_t* const block = records;  // a copy the offers cannot change
    std::size_t decided = 0;
    int32_t bar = lastSlotBar(files, filesPlaced);
    for (std::size_t i = 0; i < count; ++i) {
      while (i + 4 <= count && mostDownloadsOfFour(block + i * header::kSize) < bar) i += 4;
      if (i == count) break;
      const uint8_t* record = block + i * header::kSize;
      const uint16_t downloads = decodeFixed16(record + header::kDownloadCount);
      if (downloads < bar) [[likely]] continue;
      if ((record[header::kFlags] & header::kExcludeMask) != 0 || downloads == 0) continue;
      const uint8_t* nameField = record + header::kFileName;
      if (fieldTextEmpty(nameField, header::kNameField)) continue;  // no name, no file
      offerRankEntry(files, filesPlaced, fieldText(nameField, header::kNameField), downloads);
      bar = lastSlotBar(files, filesPlaced);
      decided = i + 1;
      lastOut = false;
    }
    // Every file after `decided` that counts fell below the bar: the last of
    // them with a name is the one slot 10 would hold, and it is nearly always
    // the block's last file.
    for (std::size_t place = count; place > decided; --place) {
      const uint8_t* record = block + (place - 1) * header::kSize;
      const uint16_t downloads = decodeFixed16(record + header::kDownloadCount);
      if ((record[header::kFlags] & header::kExcludeMask) != 0 || downloads == 0 ||
          !staysInLastSlot(files, filesPlaced, downloads) ||
          fieldTextEmpty(record + header::kFileName, header::kNameField)) {
        continue;
      }
      std::memcpy(lastOutName, record + header::kFileName, sizeof(lastOutName));
      lastOutDownloads = downloads;
      lastOut = true;
      break;
    }
  }
  if (lastOut) putInLastSlot(files, fieldText(lastOutName, sizeof(lastOutName)), lastOutDownloads);
}

}  // namespace kelno
