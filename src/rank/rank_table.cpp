#include "rank/rank_table.h"

#include <cstring>

#include "platform/ascii.h"

namespace kelno {

std::string_view RankEntry::nameView() const { return textInBuffer(name, sizeof(name)); }

namespace {

int compareNames(const RankEntry& a, const RankEntry& b) {
  // The names end at their NUL, which folds to 0 and so ranks a name that
  // ends first before one that goes on; 36 bytes without a NUL end there.
  for (std::size_t i = 0; i < kRankNameSize; ++i) {
    const unsigned char x = foldAscii(static_cast<unsigned char>(a.name[i]));
    const unsigned char y = foldAscii(static_cast<unsigned char>(b.name[i]));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

template <typename Value>
int compareByValue(Value x, Value y, const RankEntry& a, const RankEntry& b) {
  if (x < y) return 1;
  if (x > y) return -1;
  return compareNames(a, b);
}

}  // namespace

int compareRankEntries(const RankEntry& a, const RankEntry& b, RankOrder order) {
  if (order == RankOrder::kUnsigned) {
    return compareByValue(static_cast<uint32_t>(a.value), static_cast<uint32_t>(b.value), a, b);
  }
  return compareByValue(a.value, b.value, a, b);
}

void sortRankTable(RankTable& table, RankOrder order) {
  // Insertion sort: after the first sort only the candidate in slot 10 is out
  // of place, so a sort costs one pass and at most ten moves.
  for (int i = 1; i < kRankSlots; ++i) {
    if (compareRankEntries(table[i - 1], table[i], order) <= 0) continue;
    const RankEntry moving = table[i];
    int j = i;
    while (j > 0 && compareRankEntries(table[j - 1], moving, order) > 0) {
      table[j] = table[j - 1];
      --j;
    }
    table[j] = moving;
  }
}

namespace {

// Slots 0-9 are in order and slot 10 holds the candidate: move it up to its
// place. This is what the sort of all eleven slots does in that case.
void moveCandidateIntoPlace(RankTable& table) {
  int j = kRankSlots - 1;
  // Most candidates rank below slot 9 by their value alone.
  if (table[j - 1].value > table[j].value || compareRankEntries(table[j - 1], table[j]) <= 0) return;
  const RankEntry moving = table[j];
  while (j > 0 && compareRankEntries(table[j - 1], moving) > 0) {
    table[j] = table[j - 1];
    --j;
  }
  table[j] = moving;
}

}  // namespace

void offerRankEntryGroup(std::span<RankTable* const> tables, RankFill& fill, std::string_view name,
                         std::span<const int32_t> values, uint32_t tag) {
  const bool filling = fill.count < kShownRanks;
  const int slot = filling ? fill.count : kRankSlots - 1;
  for (std::size_t i = 0; i < tables.size() && i < values.size(); ++i) {
    RankTable& table = *tables[i];
    table[slot].setName(name);
    table[slot].value = values[i];
    table[slot].tag = tag;
    if (filling) continue;
    if (fill.ordered) {
      moveCandidateIntoPlace(table);
    } else {
      sortRankTable(table);
    }
  }
  if (filling) {
    ++fill.count;
  } else {
    fill.ordered = true;
  }
}

void offerRankEntry(RankTable& table, RankFill& fill, std::string_view name, int32_t value, uint32_t tag) {
  if (fill.ordered) {
    // The common case, without the group's loop.
    RankEntry& candidate = table[kRankSlots - 1];
    candidate.setName(name);
    candidate.value = value;
    candidate.tag = tag;
    moveCandidateIntoPlace(table);
    return;
  }
  RankTable* tables[] = {&table};
  const int32_t values[] = {value};
  offerRankEntryGroup(tables, fill, name, values, tag);
}

}  // namespace kelno
