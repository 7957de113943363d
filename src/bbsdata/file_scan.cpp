#include "bbsdata/file_scan.h"

#include <cstdio>
#include <string>

#include "bbsdata/bytes.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "platform/ascii.h"
#include "platform/exit_code.h"
#include "platform/record_reader.h"

namespace kelno {

namespace {

namespace area = area_record;
namespace header = file_header_record;

// The area name has no field of its own: it may run to the end of the record.
constexpr std::size_t kAreaNameField = area::kSize - area::kName;

[[noreturn]] void cannotOpen(Console& console, const std::string& path) {
  abortRun(console, ExitCode::kBbsFileFault, "\n\xFE KELNO abort - cannot open %s", path.c_str());
}

}  // namespace

void scanFileAreas(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                   RankTable& files) {
  RankFill filesPlaced;
  std::string path(paths.systemDir.view());
  path.append(kFileAreasFileName);
  const std::unique_ptr<ReadFile> file = platform.openRead(path, nullptr);
  if (!file) cannotOpen(console, path);
  console.print("\n\xFE KELNO reading %s...", path.c_str());

  // A failed read ends the list of areas like its end does; a trailing part
  // shorter than a record is no area.
  RecordReader reader(*file, area::kSize);
  const unsigned lastArea = settings.lastArea;
  std::string line;  // each area's line, built in one reused buffer
  for (unsigned n = 1;; ++n) {
    if (lastArea != 0 && n > lastArea) break;
    const uint8_t* record = nullptr;
    if (reader.next(&record) != RecordReader::Result::kRecord) break;
    // Unnamed areas are unused slots; they keep their number.
    const std::string_view name = fieldText(record + area::kName, kAreaNameField);
    if (name.empty()) continue;
    line.assign("\n\xFE KELNO processing area #");
    appendDecimal(line, n);
    line.append(" - ");
    line.append(name);
    console.write(line);
    scanAreaHeader(platform, console, paths, n, files, filesPlaced);
  }
  console.write("\n");
}

void scanAreaHeader(Platform& platform, Console& console, const BbsPaths& paths, unsigned area,
                    RankTable& files, RankFill& filesPlaced) {
  // Room for the directory, "fdb", ten digits and ".hdr".
  char path[decltype(paths.headerDir)::kCapacity + 32];
  std::snprintf(path, sizeof(path), "%sfdb%u.hdr", paths.headerDir.c_str(), area);
  const std::string pathText(path);
  const std::unique_ptr<ReadFile> file = platform.openRead(pathText, nullptr);
  if (!file) cannotOpen(console, pathText);

  RecordReader reader(*file, header::kSize);
  const uint8_t* record = nullptr;
  while (reader.next(&record) == RecordReader::Result::kRecord) {
    const std::string_view name = fieldText(record + header::kFileName, header::kNameField);
    const uint16_t downloads = decodeFixed16(record + header::kDownloadCount);
    if ((record[header::kFlags] & header::kExcludeMask) != 0 || downloads == 0 || name.empty()) continue;
    offerRankEntry(files, filesPlaced, name, downloads);
  }
}

}  // namespace kelno
