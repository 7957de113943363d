// FILES.RA and the file areas' header files: the most downloaded files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bbsdata/bbs_paths.h"
#include "bbsdata/short_file.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "rank/rank_table.h"

namespace kelno {

// The Totals list's files: the header records the Files list counts, over
// the areas it reads. With the Files list off a file that cannot be opened
// leaves the count unknown instead of ending the run (`softOpen`).
struct FileCount {
  bool softOpen = false;
  uint64_t files = 0;
  std::string unopened;  // the first file that could not be opened; the count is then unknown
};

// Walks all of FILES.RA and offers every eligible file of every named area
// numbered within LastArea to `files`; an area's number is its record's own
// number, or its position when that is 0. Ends the run with kBbsFileFault
// when FILES.RA or such an area's header file cannot be opened or read
// (opened: unless `count` says softOpen). A header file that shrinks while
// it is read, or ends in a part of a record, is told to `console`'s log and
// to `shortFiles`, when given. Each entry's tag is its area's place among
// those scanned, from 1; with `areaNames`, the name of the area of place N
// is (*areaNames)[N - 1]. `count`, when given, counts the files as well.
void scanFileAreas(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                   RankTable& files, std::vector<ShortFile>* shortFiles = nullptr,
                   std::vector<std::string>* areaNames = nullptr, FileCount* count = nullptr);

// Reads area `area`'s header file and offers its eligible files to `files`.
// Ends the run with kBbsFileFault when the file cannot be opened or read.
// Its entries get `tag`.
void scanAreaHeader(Platform& platform, Console& console, const BbsPaths& paths, unsigned area, RankTable& files,
                    RankFill& filesPlaced, uint32_t tag = 0, std::vector<ShortFile>* shortFiles = nullptr,
                    FileCount* count = nullptr);

}  // namespace kelno
