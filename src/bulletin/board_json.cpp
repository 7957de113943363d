/*
 * Builds the board's JSON text by hand, appending piece by piece to one string. boardJson writes
 * the leading members, then one object for each list, whose body comes from appendTotals,
 * appendHours or a loop over appendRow. The append helpers write no comma after their own piece,
 * so the caller must place the separators and close what it opened. Text goes through
 * appendJsonString, which quotes and converts it, while isoDateTime and isoCallTime return bare
 * text that the caller quotes.
 */
#include "bulletin/board_json.h"

#include <cstdio>

#include "bulletin/bulletin_writer.h"
#include "platform/ascii.h"
#include "platform/cp437.h"

namespace kelno {

namespace {

// The name of a row's value in the document, by what feeds the list.
const char* valueKey(ValueSource source) {
  switch (source) {
    case ValueSource::kUserKbDownloaded:
    case ValueSource::kUserKbUploaded:
      return "kilobytes";
    case ValueSource::kUserFilesDownloaded:
    case ValueSource::kUserFilesUploaded:
      return "files";
    case ValueSource::kUserCalls:
      return "calls";
    case ValueSource::kUserMessagesPosted:
    case ValueSource::kMonthPosts:
      return "posts";
    case ValueSource::kUserFirstCall:
      return "firstCall";
    case ValueSource::kLastCallers:
      return "time";
    case ValueSource::kFileDownloads:
      return "downloads";
    // With their `totals` or `hours` set, these two lists never get to appendRow; the break leads
    // to the neutral key after the switch.
    case ValueSource::kBoardTotals:
    case ValueSource::kTimeLog:
      break;
  }
  return "value";
}

// The key is copied without escaping, so it must be plain ASCII with no quote or backslash.
void appendKey(std::string& out, const char* key) {
  out += '"';
  out += key;
  out += "\":";
}

void appendNumber(std::string& out, long long n) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", n);
  out += text;
}

void appendRow(std::string& out, const BoardJsonInput& input, const ListInfo& list, const RankEntry& entry, int rank) {
  out += "{";
  appendKey(out, "rank");
  appendNumber(out, rank);
  out += ',';
  appendKey(out, "name");
  // The bulletin rows take their names from shownRowName too, which keeps both outputs cut and
  // cleaned alike.
  appendJsonString(out, shownRowName(entry, list.format));
  out += ',';
  appendKey(out, valueKey(list.source));
  // Read as unsigned, as the bulletin's value column does: a stored -1 goes out as 4294967295.
  const auto value = static_cast<uint32_t>(entry.value);
  if (list.format == ValueFormat::kCallTime) {
    out += '"';
    out += isoCallTime(*input.zone, value);
    out += '"';
  } else if (list.format == ValueFormat::kDate) {
    // YYYYMMDD, as the table ranks it: "YYYY-MM-DD".
    char date[16];
    // 20240307 gives 2024, 3 and 7, so "2024-03-07". The remainders hold each field to its width,
    // so even an odd value fits in `date` with its quotes.
    std::snprintf(date, sizeof date, "\"%04u-%02u-%02u\"", value / 10000 % 10000, value / 100 % 100, value % 100);
    out += date;
  } else {
    appendNumber(out, value);
  }
  if (list.source == ValueSource::kFileDownloads) {
    out += ',';
    appendKey(out, "area");
    const std::vector<std::string>* names = input.areaNames;
    // Tags count from 1. A tag of 0 or past the end, or no name list at all, gives an empty "area"
    // rather than a missing key.
    const bool known = names && entry.tag >= 1 && entry.tag <= names->size();
    appendJsonString(out, known ? std::string_view((*names)[entry.tag - 1]) : std::string_view());
  }
  out += "}";
}

// Totals: its five rows, each its label and its count or null (its file
// missing, as the bulletin's "-").
void appendTotals(std::string& out, const std::array<TotalsRow, kTotalsRows>& rows) {
  appendKey(out, "totals");
  out += "[";
  bool first = true;
  for (const TotalsRow& row : rows) {
    out += first ? "\n{" : ",\n{";
    first = false;
    appendKey(out, "label");
    appendJsonString(out, row.label);
    out += ',';
    appendKey(out, "count");
    // A count of zero is still a count and goes out as 0.
    if (row.count) {
      appendNumber(out, *row.count);
    } else {
      out += "null";
    }
    out += "}";
  }
  out += "]";
}

// Hours: the minutes of each hour and the log's start date, or null when
// the log was not read.
void appendHours(std::string& out, const std::optional<BoardJsonHours>& hours) {
  appendKey(out, "hours");
  if (!hours) {
    out += "null";
    return;
  }
  out += "{";
  appendKey(out, "minutes");
  out += "[";
  for (std::size_t hour = 0; hour < hours->minutes.size(); ++hour) {
    if (hour != 0) out += ',';
    appendNumber(out, hours->minutes[hour]);
  }
  out += "],";
  appendKey(out, "since");
  if (hours->since.empty()) {
    out += "null";
  } else {
    appendJsonString(out, hours->since);
  }
  out += "}";
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  // Unsigned, so that bytes from 0x80 up do not turn negative and fall into the control byte
  // branch.
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      out += '?';
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      appendUtf8(out, cp437ToUnicode(c));
    }
  }
  out += '"';
}

std::string isoDateTime(int64_t utcSeconds, int64_t secondsEast) {
  const int64_t local = utcSeconds + secondsEast;
  int64_t days = local / 86400;
  int64_t second = local % 86400;
  // Division rounds toward zero, so a time before the epoch leaves a negative remainder: -1
  // becomes second 86399 of day -1.
  if (second < 0) {
    second += 86400;
    --days;
  }
  const LocalDate date = civilFromDays(days);
  // The sign is printed on its own, so hours and minutes need the magnitude: -12600 gives
  // "-03:30".
  const int64_t offset = secondsEast < 0 ? -secondsEast : secondsEast;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", date.year, date.month, date.day,
                static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60), static_cast<int>(second % 60),
                secondsEast < 0 ? '-' : '+', static_cast<int>(offset / 3600), static_cast<int>(offset / 60 % 60));
  return text;
}

std::string isoCallTime(const TimeZoneRule& zone, uint32_t stamp) {
  const LocalDateTime local = secondsToLocal(zone, stamp);
  // The local clock reading is counted as if it were UTC, so its distance from `stamp` is the
  // zone's offset at that moment: 14:00 local at 12:00 UTC gives 7200, or "+02:00".
  const int64_t asUtc =
      daysFromCivil(local.year, local.month, local.day) * 86400 + local.hour * 3600 + local.minute * 60 + local.second;
  return isoDateTime(stamp, asUtc - static_cast<int64_t>(stamp));
}

std::string boardJson(const BoardJsonInput& input) {
  std::string out = "{";
  appendKey(out, "format");
  appendJsonString(out, kBoardJsonFormat);
  out += ',';
  appendKey(out, "formatVersion");
  appendNumber(out, kBoardJsonVersion);
  out += ',';
  appendKey(out, "program");
  appendJsonString(out, input.program);
  out += ',';
  appendKey(out, "version");
  appendJsonString(out, input.version);
  out += ',';
  appendKey(out, "bbs");
  appendJsonString(out, input.settings->bbsName.view());
  out += ',';
  appendKey(out, "made");
  out += '"';
  out += isoDateTime(input.made.utcSeconds, input.made.secondsEast);
  out += "\",\n";
  appendKey(out, "lists");
  out += "[";
  bool firstList = true;
  for (const BoardJsonList& item : input.lists) {
    const ListInfo& list = *item.list;
    out += firstList ? "\n{" : ",\n{";
    firstList = false;
    appendKey(out, "keyword");
    appendJsonString(out, list.keyword);
    out += ',';
    appendKey(out, "title");
    appendJsonString(out, withoutBlanksAround(list.title));
    out += ',';
    appendKey(out, "output");
    appendJsonString(out, input.settings->outputName[listIndex(list.kind)].view());
    out += ',';
    if (item.totals) {
      appendTotals(out, *item.totals);
      out += "}";
      continue;
    }
    // The pointer tells whether this is the Hours list; the optional behind it may still be empty,
    // which appendHours writes as null.
    if (item.hours) {
      appendHours(out, *item.hours);
      out += "}";
      continue;
    }
    appendKey(out, "rows");
    out += "[";
    bool firstRow = true;
    for (int rank = 1; rank <= kShownRanks; ++rank) {
      const RankEntry& entry = (*item.table)[rank - 1];
      // Unfilled places are left out, not written as "Nobody". `rank` still counts them, and
      // `firstRow` is kept apart from it so that the first row written has no comma before it.
      if (!rowFilled(entry)) continue;
      out += firstRow ? "\n" : ",\n";
      firstRow = false;
      appendRow(out, input, list, entry, rank);
    }
    out += "]}";
  }
  out += "]}\n";
  return out;
}

}  // namespace kelno
