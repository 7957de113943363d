// The top-ten table: eleven slots, 0-9 shown, 10 the candidate slot. Filled
// straight until ten are placed, then every candidate replaces slot 10 and
// the table is put back in order. Only the LastTen table keeps slot 10 (in
// kelno.dat); for the tables the scans fill it is scratch.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace kelno {

inline constexpr int kRankSlots = 11;
inline constexpr int kShownRanks = 10;
inline constexpr std::size_t kRankNameSize = 36;  // 35 characters and a NUL

// Also the 40-byte record of kelno.dat (encoded there explicitly, byte by
// byte). The bytes after the name's NUL carry no meaning, but they are kept,
// since kelno.dat stores them as they stand.
struct RankEntry {
  char name[kRankNameSize] = {};
  int32_t value = 0;
  // Where the entry came from, for a list that tells it: the Files list's
  // file area (its place among the areas scanned, from 1). Not in kelno.dat.
  uint32_t tag = 0;

  std::string_view nameView() const;
  // Copies `text` with its NUL into the name, cut at 35 characters; the
  // bytes after the NUL are left as they were.
  void setName(std::string_view text) {
    const std::size_t n = text.size() < kRankNameSize - 1 ? text.size() : kRankNameSize - 1;
    std::memcpy(name, text.data(), n);
    name[n] = '\0';
  }
};

using RankTable = std::array<RankEntry, kRankSlots>;

// How the values of a table compare. The scans' tables compare them as
// signed 32-bit numbers; the LastTen table's values are kelno.dat's time
// stamps, unsigned 32-bit seconds since 1970 that run to 2106.
enum class RankOrder { kSigned, kUnsigned };

// Greater value first; equal values by name ascending with 'a'..'z' folded to
// upper case, other bytes unsigned. <0: a before b, >0: a after b, 0: equal.
int compareRankEntries(const RankEntry& a, const RankEntry& b, RankOrder order = RankOrder::kSigned);

// Sorts all eleven slots into the order of compareRankEntries.
void sortRankTable(RankTable& table, RankOrder order = RankOrder::kSigned);

// The fill count of a table, or of a group of tables fed together: how many
// candidates went straight into slots 0-9 (0 to 10), and whether the tables
// have been sorted since, which lets a later candidate be moved into place
// instead of sorting all eleven slots again.
struct RankFill {
  int count = 0;
  bool ordered = false;
};

// Offers one candidate. While fewer than ten are placed it goes into slot
// `count` (no sort) and the count grows; after that it replaces slot 10 and
// the table is sorted. A candidate that cannot enter the top ten costs one
// comparison once the table is in order; the table is the one a sort of all
// eleven slots leaves.
// `tag` goes with the entry.
void offerRankEntry(RankTable& table, RankFill& fill, std::string_view name, int32_t value, uint32_t tag = 0);

// The value a candidate must reach to enter slots 0-9; INT32_MIN until the
// table is full and in order. Offering one below it changes only slot 10, so
// a scan may skip it: slots 0-9 are the same either way, and the table stays
// in order.
inline int32_t topTenBar(const RankTable& table, const RankFill& fill) {
  return fill.ordered ? table[kShownRanks - 1].value : INT32_MIN;
}

// The group form: one name with one value per table, for tables fed together
// that share one fill count. `values[i]` goes to `*tables[i]`.
void offerRankEntryGroup(std::span<RankTable* const> tables, RankFill& fill, std::string_view name,
                         std::span<const int32_t> values, uint32_t tag = 0);

}  // namespace kelno
