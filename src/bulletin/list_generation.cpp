#include "bulletin/list_generation.h"

#include <memory>

#include "bbsdata/history.h"
#include "bulletin/bulletin_writer.h"
#include "rank/rank_table.h"
#include "run/fixed_text.h"

namespace kelno {

const ListKind kGenerationOrder[kListKindCount] = {
    ListKind::kDownloadsK, ListKind::kDownloadsF, ListKind::kUploadsK, ListKind::kUploadsF,
    ListKind::kCalls,      ListKind::kPosters,    ListKind::kLastTen,  ListKind::kFiles};

namespace {

struct ListMessages {
  const char* progress;
  const char* error;
};

// By listIndex(). The kilobyte and file variants share their error text.
constexpr ListMessages kMessages[kListKindCount] = {
    {"\n\xFE KELNO - selecting top downloaders by K...", "\n\n\a\xFE KELNO error writing top downloader file."},
    {"\n\xFE KELNO - selecting top uploaders by K...", "\n\n\a\xFE KELNO error writing top uploader file."},
    {"\n\xFE KELNO - selecting top callers...", "\n\n\a\xFE KELNO error writing top caller file."},
    {"\n\xFE KELNO - selecting top posters...", "\n\n\a\xFE KELNO error writing top poster file."},
    {"\n\xFE KELNO - selecting last ten callers...", "\n\n\a\xFE KELNO error writing last ten caller file."},
    {"\n\xFE KELNO - selecting top downloads...", "\n\n\a\xFE KELNO error writing top download file."},
    {"\n\xFE KELNO - selecting top downloaders by files...", "\n\n\a\xFE KELNO error writing top downloader file."},
    {"\n\xFE KELNO - selecting top uploaders by files...", "\n\n\a\xFE KELNO error writing top uploader file."},
};

// bulletinDir + outputName + extension in the 128-byte name field; false
// when the name does not fit.
bool buildBulletinName(const BbsPaths& paths, const Settings& settings, ListKind kind, std::string_view extension,
                       FixedText<128>& name) {
  return name.assign(paths.bulletinDir.view()) && name.append(settings.outputName[listIndex(kind)].view()) &&
         name.append(extension);
}

void saveHistoryOrAbort(Platform& platform, Console& console, const RankTable& table) {
  if (saveHistory(platform, table)) return;
  console.write("\n\a\xFE KELNO abort - cannot write kelno.dat");
  throw RunAbort{kExitConfigFault};
}

// Brings kelno.dat up to date with LASTCALL.BBS. False when LASTCALL.BBS has
// no status: the history is saved as loaded and no LastTen bulletin follows.
bool updateHistory(Platform& platform, Console& console, const Settings& settings, const TimeZoneRule& zone,
                   RankTable& table) {
  const HistoryLoad load = loadHistory(platform, table);
  if (load == HistoryLoad::kFailed) {
    // Months of history that nothing can rebuild: never overwrite it.
    console.write("\n\a\xFE KELNO abort - cannot read kelno.dat");
    throw RunAbort{kExitConfigFault};
  }
  FileStatus status;
  if (platform.fileStatus(settings.lastCallPath.view(), &status) != FileError::kNone) {
    console.print("\n\xFE KELNO - Cannot access %s", settings.lastCallPath.c_str());
    console.write("\n\xFE KELNO - Writing default last ten callers file");
    saveHistoryOrAbort(platform, console, table);
    return false;
  }
  mergeLastCallers(platform, settings, zone, status.modified, load == HistoryLoad::kMissing, table);
  saveHistoryOrAbort(platform, console, table);
  return true;
}

}  // namespace

void generateLists(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                   const TimeZoneRule& zone, ListTables& tables) {
  for (const ListKind kind : kGenerationOrder) {
    if (!settings.enabled(kind)) continue;
    RankTable& table = tableOf(tables, kind);
    if (kind == ListKind::kLastTen && !updateHistory(platform, console, settings, zone, table)) continue;
    generateList(platform, console, settings, paths, zone, kind, table);
  }
}

void generateList(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                  const TimeZoneRule& zone, ListKind kind, RankTable& table) {
  const ListMessages& messages = kMessages[listIndex(kind)];
  console.write(messages.progress);
  sortRankTable(table);

  // A name that does not fit its field cannot be created, like a bad path.
  FixedText<128> ansiName;
  FixedText<128> plainName;
  if (!buildBulletinName(paths, settings, kind, ".ans", ansiName) ||
      !buildBulletinName(paths, settings, kind, ".asc", plainName)) {
    console.write(messages.error);
    return;
  }
  const std::unique_ptr<WriteFile> ansi = createTextFile(platform, ansiName.view());
  if (!ansi) {
    console.write(messages.error);
    return;
  }
  const std::unique_ptr<WriteFile> plain = createTextFile(platform, plainName.view());
  if (!plain) {
    ansi->close();  // stays empty
    console.write(messages.error);
    return;
  }

  console.write("writing files");
  BulletinPair pair{*ansi, *plain};
  writeBulletinHeader(pair, settings, listTitle(kind));
  for (int rank = 1; rank <= kShownRanks; ++rank) {
    writeBulletinRow(pair, settings, zone, table[rank - 1], kind, rank);
  }
  writeBulletinFooter(pair, settings);
  // Write and close errors of a bulletin are not reported: the BBS shows
  // whatever stands in the file, and the run goes on.
  ansi->close();
  plain->close();
}

}  // namespace kelno
