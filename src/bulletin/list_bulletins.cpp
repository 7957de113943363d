#include "bulletin/list_bulletins.h"

#include <memory>
#include <string>

#include "bulletin/bulletin_writer.h"
#include "platform/fixed_text.h"
#include "platform/replacement_file.h"
#include "rank/rank_table.h"

namespace kelno {

namespace {

// The two downloader lists share one text: a log line names the list's
// keyword and the file that failed (the plain one, when it was that).
void reportError(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                 const ListInfo& list) {
  const auto name = [&](std::string_view extension) {
    std::string path(paths.bulletinDir.view());
    return path.append(settings.outputName[listIndex(list.kind)].view()).append(extension);
  };
  const std::string plainName = name(".asc");
  std::string context(list.keyword);
  context.append(": ").append(platform.lastFailure().path == plainName ? plainName : name(".ans"));
  std::string message("\n\n\a\xFE ");
  console.writeFault(message.append(list.error), context);
}

}  // namespace

bool bulletinPath(const BbsPaths& paths, const Settings& settings, ListKind kind, std::string_view extension,
                  FixedText<128>& path) {
  return path.assign(paths.bulletinDir.view()) && path.append(settings.outputName[listIndex(kind)].view()) &&
         path.append(extension);
}

bool writeListBulletins(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                        const TimeZoneRule& zone, const ListInfo& list, RankTable& table) {
  console.printProgress("\n\xFE %.*s", static_cast<int>(list.progress.size()), list.progress.data());
  sortRankTable(table, rankOrderOf(list.format));

  // A name that does not fit its field cannot be created, like a bad path.
  FixedText<128> ansiName;
  FixedText<128> plainName;
  if (!bulletinPath(paths, settings, list.kind, ".ans", ansiName) ||
      !bulletinPath(paths, settings, list.kind, ".asc", plainName)) {
    reportError(platform, console, settings, paths, list);
    return false;
  }
  // The pair is written beside the old one and put in its place only when
  // both files are complete: a caller finds the old pair or the new one. On
  // any failure the temporary files go and the old pair stays.
  ReplacementFile ansi(platform, ansiName.view(), ReplacementFile::Kind::kText);
  if (!ansi.created()) {
    reportError(platform, console, settings, paths, list);
    return false;
  }
  ReplacementFile plain(platform, plainName.view(), ReplacementFile::Kind::kText);
  if (!plain.created()) {
    reportError(platform, console, settings, paths, list);
    return false;
  }

  console.writeProgress("writing files");
  BulletinPair pair{ansi.file(), plain.file()};
  writeBulletinHeader(pair, settings, list.title);
  for (int rank = 1; rank <= kShownRanks; ++rank) {
    writeBulletinRow(pair, settings, zone, table[rank - 1], list.format, rank);
  }
  writeBulletinFooter(pair, settings);
  // Not synced, unlike kelno.dat: every run writes the bulletins anew, and
  // a sync per file would cost the run more than all its reading. The two
  // are placed as a pair: when the .asc cannot be (its name taken by a
  // directory, say), the old .ans is put back.
  const bool ansiDone = ansi.closeContents(false);
  const bool plainDone = plain.closeContents(false);
  if (!ansiDone || !plainDone || !installPair(ansi, plain)) {
    reportError(platform, console, settings, paths, list);
    return false;
  }
  return true;
}

}  // namespace kelno
