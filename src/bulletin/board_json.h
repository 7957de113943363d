// kelno.json: the board's lists as one JSON document for web pages and
// scripts, made from the same sorted tables as the bulletins, so the two
// show the same places, names and values. doc/kelno.schema.json is its
// schema; the README names every field.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/list_bulletins.h"
#include "config/settings.h"
#include "platform/local_time.h"
#include "platform/platform.h"
#include "rank/list_kind.h"
#include "rank/rank_table.h"

namespace kelno {

inline constexpr std::string_view kBoardJsonFormat = "kelno-board";
inline constexpr int kBoardJsonVersion = 1;

// The Hours list's log: none when TIMELOG.BBS was not read (the list's
// bulletins are then not written, and the list's "hours" is null).
struct BoardJsonHours {
  std::array<uint16_t, 24> minutes{};  // hour 0 first
  std::string since;                   // the start date as YYYY-MM-DD; empty when it is no date
};

// One list as its bulletins were made: its table sorted; for Totals its
// five rows, for Hours its log.
struct BoardJsonList {
  const ListInfo* list = nullptr;
  const RankTable* table = nullptr;
  const std::array<TotalsRow, kTotalsRows>* totals = nullptr;
  const std::optional<BoardJsonHours>* hours = nullptr;
};

struct BoardJsonInput {
  std::string_view program;  // "KELNO"
  std::string_view version;  // "2.50"
  const Settings* settings = nullptr;
  const TimeZoneRule* zone = nullptr;                   // the call times' rule
  HostClock made;                                       // when, by the host's clock and zone
  const std::vector<std::string>* areaNames = nullptr;  // by a Files entry's tag, from 1
  std::vector<BoardJsonList> lists;                     // in generation order
};

// The document, UTF-8, ending with a line feed.
std::string boardJson(const BoardJsonInput& input);

// "YYYY-MM-DDTHH:MM:SS+HH:MM": the local time `secondsEast` east of UTC at
// `utcSeconds`.
std::string isoDateTime(int64_t utcSeconds, int64_t secondsEast);
// A call time of the LastTen list as its bulletin shows it, under `zone`,
// with that rule's offset at that moment.
std::string isoCallTime(const TimeZoneRule& zone, uint32_t stamp);

// Appends `text` (CP437 bytes) as a JSON string: UTF-8, each control byte
// as '?', quotes and backslashes escaped.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace kelno
