#include "bulletin/list_bulletins.h"

#include <functional>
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
void reportError(Platform& platform, Console& console, const ListInfo& list, const BulletinNames& names) {
  std::string context(list.keyword);
  context.append(": ").append(platform.lastFailure().path == names.plain ? names.plain : names.ansi);
  std::string message("\n\n\a\xFE ");
  console.writeFault(message.append(list.error), context);
}

}  // namespace

BulletinNames bulletinNames(const BbsPaths& paths, const Settings& settings, ListKind kind) {
  BulletinNames names;
  names.ansi.assign(paths.bulletinDir.view()).append(settings.outputName[listIndex(kind)].view());
  names.plain = names.ansi;
  names.ansi.append(".ans");
  names.plain.append(".asc");
  constexpr std::size_t kNameField = FixedText<128>::kCapacity;
  names.fit = names.ansi.size() <= kNameField && names.plain.size() <= kNameField;
  return names;
}

ListBulletins bulletinsOfEnabledLists(const BbsPaths& paths, const Settings& settings) {
  ListBulletins bulletins;
  for (const ListInfo& list : kLists) {
    if (settings.enabled(list.kind)) bulletins[listIndex(list.kind)] = bulletinNames(paths, settings, list.kind);
  }
  return bulletins;
}

namespace {

// Replaces the list's pair with the frame and header, the lines `body`
// writes, and the footer.
bool writePair(Platform& platform, Console& console, const Settings& settings, const ListInfo& list,
               const BulletinNames& names, const std::function<void(BulletinPair&)>& body) {
  if (!names.fit) {
    reportError(platform, console, list, names);
    return false;
  }
  // The pair is written beside the old one and put in its place only when
  // both files are complete: a caller finds the old pair or the new one. On
  // any failure the temporary files go and the old pair stays.
  ReplacementFile ansi(platform, names.ansi, ReplacementFile::Kind::kText);
  if (!ansi.created()) {
    reportError(platform, console, list, names);
    return false;
  }
  ReplacementFile plain(platform, names.plain, ReplacementFile::Kind::kText);
  if (!plain.created()) {
    reportError(platform, console, list, names);
    return false;
  }

  console.writeProgress("writing files");
  BulletinPair pair{ansi.file(), plain.file()};
  writeBulletinHeader(pair, settings, list.title);
  body(pair);
  writeBulletinFooter(pair, settings);
  // Not synced, unlike kelno.dat: every run writes the bulletins anew, and
  // a sync per file would cost the run more than all its reading. The two
  // are placed as a pair: when the .asc cannot be (its name taken by a
  // directory, say), the old .ans is put back.
  const bool ansiDone = ansi.closeContents(false);
  const bool plainDone = plain.closeContents(false);
  if (!ansiDone || !plainDone || !installPair(ansi, plain)) {
    reportError(platform, console, list, names);
    return false;
  }
  return true;
}

void printProgressOf(Console& console, const ListInfo& list) {
  console.printProgress("\n\xFE %.*s", static_cast<int>(list.progress.size()), list.progress.data());
}

}  // namespace

bool writeListBulletins(Platform& platform, Console& console, const Settings& settings, const TimeZoneRule& zone,
                        const ListInfo& list, const BulletinNames& names, RankTable& table) {
  printProgressOf(console, list);
  sortRankTable(table, rankOrderOf(list.format));
  return writePair(platform, console, settings, list, names, [&](BulletinPair& pair) {
    for (int rank = 1; rank <= kShownRanks; ++rank) {
      writeBulletinRow(pair, settings, zone, table[rank - 1], list.format, rank);
    }
  });
}

bool writeTotalsBulletins(Platform& platform, Console& console, const Settings& settings, const ListInfo& list,
                          const BulletinNames& names, const std::array<TotalsRow, kTotalsRows>& rows) {
  printProgressOf(console, list);
  return writePair(platform, console, settings, list, names, [&](BulletinPair& pair) {
    for (const TotalsRow& row : rows) writeBulletinLabelRow(pair, settings, row.label, row.count);
  });
}

bool writeHoursBulletins(Platform& platform, Console& console, const Settings& settings, const ListInfo& list,
                         const BulletinNames& names, const std::array<uint16_t, 24>& minutes,
                         std::string_view startDate) {
  printProgressOf(console, list);
  return writePair(platform, console, settings, list, names,
                   [&](BulletinPair& pair) { writeHoursChart(pair, settings, minutes, startDate); });
}

}  // namespace kelno
