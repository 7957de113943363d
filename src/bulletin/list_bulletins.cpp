#include "bulletin/list_bulletins.h"

#include <memory>

#include "bulletin/bulletin_writer.h"
#include "platform/fixed_text.h"
#include "platform/text_file.h"
#include "rank/rank_table.h"

namespace kelno {

namespace {

void reportError(Console& console, const ListInfo& list) {
  console.printFault("\n\n\a\xFE %.*s", static_cast<int>(list.error.size()), list.error.data());
}

}  // namespace

bool bulletinPath(const BbsPaths& paths, const Settings& settings, ListKind kind, std::string_view extension,
                  FixedText<128>& path) {
  return path.assign(paths.bulletinDir.view()) && path.append(settings.outputName[listIndex(kind)].view()) &&
         path.append(extension);
}

void writeListBulletins(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                        const TimeZoneRule& zone, const ListInfo& list, RankTable& table) {
  console.printProgress("\n\xFE %.*s", static_cast<int>(list.progress.size()), list.progress.data());
  sortRankTable(table);

  // A name that does not fit its field cannot be created, like a bad path.
  FixedText<128> ansiName;
  FixedText<128> plainName;
  if (!bulletinPath(paths, settings, list.kind, ".ans", ansiName) ||
      !bulletinPath(paths, settings, list.kind, ".asc", plainName)) {
    reportError(console, list);
    return;
  }
  const std::unique_ptr<WriteFile> ansi = createTextFile(platform, ansiName.view());
  if (!ansi) {
    reportError(console, list);
    return;
  }
  const std::unique_ptr<WriteFile> plain = createTextFile(platform, plainName.view());
  if (!plain) {
    ansi->close();  // stays empty
    reportError(console, list);
    return;
  }

  console.writeProgress("writing files");
  BulletinPair pair{*ansi, *plain};
  writeBulletinHeader(pair, settings, list.title);
  for (int rank = 1; rank <= kShownRanks; ++rank) {
    writeBulletinRow(pair, settings, zone, table[rank - 1], list.format, rank);
  }
  writeBulletinFooter(pair, settings);
  // Write and close errors of a bulletin are not reported: the BBS shows
  // whatever stands in the file, and the run goes on.
  ansi->close();
  plain->close();
}

}  // namespace kelno
