// One list as a bulletin pair: a 57-column box, indented by twelve spaces,
// with the BBS name and title on top and ten rows. The .ans file carries the
// ANSI colours; the .asc file the same visible bytes without escapes.
#pragma once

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
void writeBulletinFooter(BulletinPair& pair, const Settings& settings);

}  // namespace kelno
