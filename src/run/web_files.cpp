/*
 * Builds the JSON text and the HTML page of the board from the lists a run has already sorted, and
 * puts each in place through a replacement file. Both builders walk kLists in its order, pass over
 * lists whose ranked flag is off and are given the same clock reading. The page's panels come from
 * .ans bytes, which the bulletin writers make again here, into memory. The lists' state is read
 * and not changed.
 */
#include "run/web_files.h"

#include <cstdio>

#include "bbsdata/record_text.h"
#include "bulletin/board_json.h"
#include "bulletin/bulletin_writer.h"
#include "bulletin/html_page.h"
#include "platform/ascii.h"
#include "platform/memory_write_file.h"
#include "platform/replacement_file.h"

namespace kelno {

namespace {

// The banner's parts: "KELNO v2.50".
std::string_view programName(std::string_view banner) { return banner.substr(0, banner.find(' ')); }
// For "KELNO v2.50" the match is at 5 and the two characters " v" are skipped, which leaves
// "2.50"; a banner without " v" gives an empty version.
std::string_view programVersion(std::string_view banner) {
  const std::size_t v = banner.find(" v");
  return v == std::string_view::npos ? std::string_view() : banner.substr(v + 2);
}

// Whether the Hours list's log was read, so that its bulletins were made.
bool timeLogRead(const WebLists& state) { return state.timeLog && state.timeLog->state == TimeLogState::kRead; }

// A list's .ans bytes, made again in memory from its sorted table (Totals:
// its rows, Hours: its log) as the bulletin was.
std::string ansiBulletinOf(const WebLists& state, const ListInfo& list) {
  std::string ansi;
  MemoryWriteFile ansiFile(&ansi);
  // The writers fill a pair, so the plain half needs a file too; its bytes are not used.
  MemoryWriteFile plainFile;
  BulletinPair pair{ansiFile, plainFile};
  const RankTable& table = state.tables[listIndex(list.kind)];
  writeBulletinHeader(pair, state.settings, list.title);
  if (list.source == ValueSource::kBoardTotals) {
    for (const TotalsRow& row : state.totals) writeBulletinLabelRow(pair, state.settings, row.label, row.count);
  } else if (list.source == ValueSource::kTimeLog) {
    // timeLog is followed without a test, so the caller must have asked timeLogRead first, as
    // boardPageOf does.
    writeHoursChart(pair, state.settings, state.timeLog->minutes, state.timeLog->startDate.view());
  } else {
    // Ranks count from 1 and the table from 0: rank 1 is table[0].
    for (int rank = 1; rank <= kShownRanks; ++rank) {
      writeBulletinRow(pair, state.settings, state.zone, table[rank - 1], list.format, rank);
    }
  }
  writeBulletinFooter(pair, state.settings);
  return ansi;
}

// The Hours list's log as kelno.json has it; none when it was not read.
std::optional<BoardJsonHours> jsonHoursOf(const WebLists& state) {
  if (!timeLogRead(state)) return std::nullopt;
  BoardJsonHours hours;
  hours.minutes = state.timeLog->minutes;
  // A start date that does not parse leaves `since` unset, while the minutes are still given.
  if (const std::optional<CalendarDate> since = parseCalendarDate(state.timeLog->startDate.view())) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", since->year, since->month, since->day);
    hours.since = text;
  }
  return hours;
}

// "YYYY-MM-DD HH:MM" of the host's local time.
std::string updatedText(const HostClock& made) {
  const std::string iso = isoDateTime(made.utcSeconds, made.secondsEast);
  return iso.substr(0, 10) + " " + iso.substr(11, 5);
}

bool writeWebFile(Platform& platform, Console& console, const std::string& path, const std::string& bytes) {
  ReplacementFile file(platform, path, ReplacementFile::Kind::kBinary);
  if (file.created()) {
    file.file().write(bytes);
    // Not synced, as the bulletins are not: every run writes them anew.
    if (file.closeContents(false) && file.install()) return true;
  }
  // Reached when the file could not be created, closed or installed; the three are reported alike.
  std::string message("\n\n\a\xFE KELNO error writing web file ");
  console.writeFault(message.append(path), std::string("web: ").append(path));
  return false;
}

}  // namespace

WebFileNames webFileNames(std::string_view directory) {
  std::string base(directory);
  // "C:\WEB" needs a separator before the file name, "C:\WEB\" and "C:" do not. An empty directory
  // stays empty, since a backslash would turn the current directory into the root.
  if (!base.empty() && base.back() != '\\' && base.back() != '/' && base.back() != ':') base.push_back('\\');
  return WebFileNames{base + std::string(kWebJsonName), base + std::string(kWebPageName)};
}

std::string boardJsonOf(const WebLists& state, const HostClock& made) {
  BoardJsonInput input;
  input.program = programName(state.banner);
  input.version = programVersion(state.banner);
  input.settings = &state.settings;
  input.zone = &state.zone;
  input.made = made;
  input.areaNames = &state.areaNames;
  // Kept outside the loop because the Hours item holds its address until boardJson has run. A log
  // that was not read still gives a list here, with empty hours, where the page drops the panel.
  const std::optional<BoardJsonHours> hours = jsonHoursOf(state);
  for (const ListInfo& list : kLists) {
    if (!state.ranked[listIndex(list.kind)]) continue;
    BoardJsonList item{&list, &state.tables[listIndex(list.kind)]};
    if (list.source == ValueSource::kBoardTotals) item.totals = &state.totals;
    if (list.source == ValueSource::kTimeLog) item.hours = &hours;
    input.lists.push_back(item);
  }
  return boardJson(input);
}

std::string boardPageOf(const WebLists& state, const HostClock& made) {
  BoardPage page;
  page.bbsName.assign(state.settings.bbsName.view());
  page.updated = updatedText(made);
  for (const ListInfo& list : kLists) {
    if (!state.ranked[listIndex(list.kind)]) continue;
    // A log that was not read has no bulletin, and no panel.
    if (list.source == ValueSource::kTimeLog && !timeLogRead(state)) continue;
    page.panels.push_back({std::string(withoutBlanksAround(list.title)), ansiBulletinOf(state, list)});
  }
  return renderBoardPage(page);
}

bool writeWebFiles(Platform& platform, Console& console, const WebLists& state, const WebFileNames& names) {
  const HostClock made = platform.hostClock();
  // Two separate results, not one && over the calls, so that a failed JSON file does not keep the
  // page from being written.
  const bool json = writeWebFile(platform, console, names.json, boardJsonOf(state, made));
  const bool page = writeWebFile(platform, console, names.page, boardPageOf(state, made));
  return json && page;
}

}  // namespace kelno
