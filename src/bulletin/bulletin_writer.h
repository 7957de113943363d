// One list as a bulletin pair: a 57-column box, indented by twelve spaces,
// with the BBS name and title on top and ten rows. The .ans file carries the
// ANSI colours; the .asc file the same visible bytes without escapes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "platform/local_time.h"
#include "platform/platform.h"
#include "rank/list_kind.h"
#include "rank/rank_table.h"

namespace kelno {

// Both files are text files: each line feed written is stored as CR LF.
struct BulletinPair {
  WriteFile& ansi;
  WriteFile& plain;
};

// Whether a row shows an entry: a value of 0 is an empty place ("Nobody",
// or "Never" for call times).
inline bool rowFilled(const RankEntry& entry) { return entry.value != 0; }
// The name a row shows: the entry's name (or "Nobody" for an empty place,
// except for call times) cut to its 35 columns, each control byte as '?'.
std::string shownRowName(const RankEntry& entry, ValueFormat format);

void writeBulletinHeader(BulletinPair& pair, const Settings& settings, std::string_view title);
// One row: rank 1-10, the entry's name as shownText gives it (or "Nobody" for
// a value of 0, except for call times) and its value text in `format`; call
// times are shown in local time under `zone`.
void writeBulletinRow(BulletinPair& pair, const Settings& settings, const TimeZoneRule& zone, const RankEntry& entry,
                      ValueFormat format, int rank);
// A Totals row: laid out as a Calls row, the label where the name stands and
// blanks where the rank and its point stand; a count that is not known
// shows "-" right-aligned in the value text.
void writeBulletinLabelRow(BulletinPair& pair, const Settings& settings, std::string_view label,
                           std::optional<uint32_t> count);

// The half rows (0-16) of an hour's bar in a chart of eight rows scaled to
// the busiest hour, rounded to the nearest half; an hour with any minutes
// shows at least one half.
int barHalves(uint16_t minutes, uint16_t busiest);

// The Hours list's ten lines in place of the rows: eight rows of 24 bars,
// two columns each, of full and lower-half blocks in the value colour; the
// hours 0, 6, 12, 18 and 23 under their bars and "since MM-DD-YY" (the
// log's start date as stored), centred, in the name colour.
void writeHoursChart(BulletinPair& pair, const Settings& settings, const std::array<uint16_t, 24>& minutes,
                     std::string_view startDate);

void writeBulletinFooter(BulletinPair& pair, const Settings& settings);

}  // namespace kelno
