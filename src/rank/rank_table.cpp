#include "rank/rank_table.h"

#include <cstring>

#include "run/ascii.h"

namespace kelno {

std::string_view RankEntry::nameView() const { return textInBuffer(name, sizeof(name)); }

void RankEntry::setName(std::string_view text) {
  const std::size_t n = text.size() < kRankNameSize - 1 ? text.size() : kRankNameSize - 1;
  std::memcpy(name, text.data(), n);
  name[n] = '\0';
}

int compareRankEntries(const RankEntry& a, const RankEntry& b) {
  if (a.value < b.value) return 1;
  if (a.value > b.value) return -1;
  const int c = compareIgnoreCase(a.nameView(), b.nameView());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void sortRankTable(RankTable& table) {
  // Insertion sort: after the first sort only the candidate in slot 10 is out
  // of place, so a sort costs one pass and at most ten moves.
  for (int i = 1; i < kRankSlots; ++i) {
    if (compareRankEntries(table[i - 1], table[i]) <= 0) continue;
    const RankEntry moving = table[i];
    int j = i;
    while (j > 0 && compareRankEntries(table[j - 1], moving) > 0) {
      table[j] = table[j - 1];
      --j;
    }
    table[j] = moving;
  }
}

void offerRankEntry(RankTable& table, int& fillCount, std::string_view name, int32_t value) {
  RankTable* tables[] = {&table};
  const int32_t values[] = {value};
  offerRankEntryGroup(tables, fillCount, name, values);
}

void offerRankEntryGroup(std::span<RankTable* const> tables, int& fillCount, std::string_view name,
                         std::span<const int32_t> values) {
  const bool filling = fillCount < kShownRanks;
  const int slot = filling ? fillCount : kRankSlots - 1;
  for (std::size_t i = 0; i < tables.size() && i < values.size(); ++i) {
    RankTable& table = *tables[i];
    table[slot].setName(name);
    table[slot].value = values[i];
    if (!filling) sortRankTable(table);
  }
  if (filling) ++fillCount;
}

}  // namespace kelno
