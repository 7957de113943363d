/*
 * Pins how ranked entries are ordered and how candidates enter a table of ten shown ranks plus
 * slot 10, which takes the newcomer and afterwards holds whichever entry ranks last. A table and
 * its fill state travel together through a series of offers: the first ten only fill slots, and
 * the eleventh brings the first sort. Fixed examples trace these steps, then pseudo-random tables
 * check the sort and compare the offer with a simple reference that sorts after each replacement.
 */
#include "rank/rank_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kelno {
namespace {

std::string numbered(const char* prefix, int i) {
  char text[16];
  std::snprintf(text, sizeof(text), "%s%d", prefix, i);
  return text;
}

RankEntry entry(const std::string& name, int32_t value) {
  RankEntry e;
  e.setName(name);
  e.value = value;
  return e;
}

// Folding must go to upper case: '_' (0x5F) then follows 'A' to 'Z', while folding to lower case
// would put it before 'a' (0x61). In unsigned order INT32_MIN counts as 2147483648, just above
// INT32_MAX, and -1 as 4294967295.
TEST(CompareRankEntries, OrdersByValueThenFoldedName) {
  struct Case {
    const char* label;
    RankEntry a, b;
    int sign;
    // Rows that give no order are compared as signed.
    RankOrder order = RankOrder::kSigned;
  } cases[] = {
      {"greater value first", entry("a", 5), entry("b", 4), -1},
      {"smaller value after", entry("a", 4), entry("b", 5), 1},
      {"alice before Bob", entry("alice", 1), entry("Bob", 1), -1},
      {"underscore after letters", entry("ZedA", 1), entry("Zed_x", 1), -1},
      {"bob equals BOB", entry("bob", 1), entry("BOB", 1), 0},
      {"empty name first", entry("", 1), entry("A", 1), -1},
      {"shorter name first", entry("Ann", 1), entry("Anna", 1), -1},
      {"negative after zero", entry("x", -1), entry("y", 0), 1},
      {"high bytes compared unsigned", entry("\x80", 1), entry("z", 1), 1},
      {"high bytes not folded", entry("\xE9", 1), entry("\xC9", 1), 1},
      {"signed: the top bit last", entry("x", INT32_MIN), entry("y", INT32_MAX), 1},
      {"unsigned: the top bit above the rest", entry("x", INT32_MIN), entry("y", INT32_MAX), -1, RankOrder::kUnsigned},
      {"unsigned: -1 is the greatest", entry("x", -1), entry("y", INT32_MIN), -1, RankOrder::kUnsigned},
      {"unsigned: zero last", entry("x", 0), entry("y", 1), 1, RankOrder::kUnsigned},
      {"unsigned: greater value first", entry("a", 5), entry("b", 4), -1, RankOrder::kUnsigned},
      {"unsigned: equal values by name", entry("bob", -7), entry("Ann", -7), 1, RankOrder::kUnsigned},
      {"unsigned: equal names", entry("bob", -7), entry("BOB", -7), 0, RankOrder::kUnsigned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const int r = compareRankEntries(c.a, c.b, c.order);
    // Only the sign of the result is pinned, so the comparison may return any magnitude.
    EXPECT_EQ(c.sign, r < 0 ? -1 : (r > 0 ? 1 : 0));
  }
}

// The second name writes 'B', 'o' and a NUL at index 2, so index 3 still holds the 'g' of
// "Longer".
TEST(RankEntry, SetNameKeepsBytesAfterTheNulAndCutsAt35) {
  RankEntry e;
  e.setName("Longer Name");
  e.setName("Bo");
  EXPECT_EQ("Bo", e.nameView());
  EXPECT_EQ('g', e.name[3]);  // the rest of the earlier name stays
  e.setName(std::string(50, 'x'));
  EXPECT_EQ(std::string(35, 'x'), e.nameView());
  EXPECT_EQ('\0', e.name[35]);
}

TEST(OfferRankEntry, FillsTenSlotsUnsortedThenReplacesSlotTen) {
  RankTable table{};
  RankFill fill;
  for (int i = 0; i < 10; ++i) offerRankEntry(table, fill, numbered("u", i), i + 1);
  EXPECT_EQ(10, fill.count);
  EXPECT_EQ("u0", table[0].nameView());  // in the order they came
  EXPECT_EQ(1, table[0].value);
  EXPECT_EQ("", table[10].nameView());  // slot 10 still empty, nothing sorted

  // The eleventh offer lands in slot 10 and sorts: 100 moves to the front and u0, with value 1,
  // drops to slot 10, where the next offer overwrites it.
  offerRankEntry(table, fill, "big", 100);
  EXPECT_EQ(10, fill.count);
  EXPECT_EQ("big", table[0].nameView());
  EXPECT_EQ("u0", table[10].nameView());  // the smallest was left in slot 10

  offerRankEntry(table, fill, "tiny", 0);  // cannot enter: it stays in slot 10
  EXPECT_EQ("tiny", table[10].nameView());
  EXPECT_EQ(2, table[9].value);
}

TEST(TopTenBar, ACandidateBelowItLeavesSlotsZeroToNineAsTheyAre) {
  RankTable table{};
  RankFill fill;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(INT32_MIN, topTenBar(table, fill)) << i;  // still filling: every candidate is placed
    offerRankEntry(table, fill, numbered("u", i), 10 * (i + 1));
  }
  // Slot 9 holds u9 with 100 here, in arrival order. Taken as the bar, it would wrongly turn away
  // a candidate of 50.
  EXPECT_EQ(INT32_MIN, topTenBar(table, fill));  // full, but not sorted yet
  offerRankEntry(table, fill, "first", 5);
  EXPECT_EQ(10, table[9].value);
  EXPECT_EQ(10, topTenBar(table, fill));
  struct Case {
    const char* name;
    int32_t value;
    bool entersTopTen;
  } cases[] = {
      {"cand", 9, false}, {"cand", INT32_MIN, false},
      {"cand", 10, true},  // equal to the tenth, whose name "u0" it ranks before
      {"v", 10, false},    // equal, and its name after "u0": reaching the bar is no promise
      {"cand", 11, true}, {"cand", 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << "=" << c.value);
    // Table and fill state are both copied, so each candidate meets the same ten entries with a
    // bar of 10.
    RankTable offered = table;
    RankFill offeredFill = fill;
    offerRankEntry(offered, offeredFill, c.name, c.value);
    bool same = true;
    for (int s = 0; s < kShownRanks; ++s) same = same && compareRankEntries(offered[s], table[s]) == 0;
    EXPECT_EQ(!c.entersTopTen, same);
    // Slot 10 always ranks after the tenth, so the table stays in order.
    EXPECT_LE(compareRankEntries(offered[kShownRanks - 1], offered[kShownRanks]), 0);
  }
}

// The unused slot has value 0 and an empty name, which ranks before "zero" at the same value. The
// named entry is therefore pushed out of the ten shown.
TEST(OfferRankEntry, EmptySlotsSortBeforeZeroValuedNames) {
  RankTable table{};
  RankFill fill;
  for (int i = 0; i < 9; ++i) offerRankEntry(table, fill, numbered("p", i), 5);
  offerRankEntry(table, fill, "zero", 0);
  // Ten offers only fill slots, so the sort has to be called here.
  sortRankTable(table);
  EXPECT_EQ("", table[9].nameView());
  EXPECT_EQ("zero", table[10].nameView());
}

TEST(OfferRankEntry, GroupWritesOneNameWithEachTablesValue) {
  RankTable a{}, b{};
  RankTable* tables[] = {&a, &b};
  // One fill state serves both tables, so they must receive their offers together.
  RankFill fill;
  for (int i = 0; i < 11; ++i) {
    const int32_t values[] = {i, 100 - i};
    offerRankEntryGroup(tables, fill, numbered("n", i), values);
  }
  EXPECT_EQ(10, fill.count);
  // The eleventh name brings 10 to the first table, its greatest value, but 90 to the second, its
  // least. Each table sorts on its own, so one name ends at opposite ends.
  EXPECT_EQ("n10", a[0].nameView());
  EXPECT_EQ(10, a[0].value);
  EXPECT_EQ("n0", b[0].nameView());
  EXPECT_EQ(100, b[0].value);
  EXPECT_EQ("n10", b[10].nameView());  // for b the newest is the least
}

TEST(SortRankTable, MatchesAFullSortOfAnyTable) {
  // A fixed seed makes a failing round repeatable.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (const RankOrder order : {RankOrder::kSigned, RankOrder::kUnsigned}) {
    for (int round = 0; round < 200; ++round) {
      RankTable table{};
      for (RankEntry& e : table) {
        e.setName(std::string(1, static_cast<char>('A' + next() % 4)));
        e.value = static_cast<int32_t>(next() % 5) - 1;
        // Flipping the top bit turns 0 into INT32_MIN and -1 into INT32_MAX, so signed and
        // unsigned order differ widely.
        if (next() % 4 == 0) e.value ^= INT32_MIN;
      }
      sortRankTable(table, order);
      // Neighbours in order are enough to show that the whole table is in order. Ties are allowed,
      // hence not strictly less.
      for (int i = 1; i < kRankSlots; ++i) EXPECT_LE(compareRankEntries(table[i - 1], table[i], order), 0);
    }
  }
}

TEST(OfferRankEntry, MovingIntoPlaceLeavesTheTableThatSortingLeaves) {
  // The plain rule the offer must keep: fill slots 0-9 in arrival order,
  // then put each candidate in slot 10 and sort all eleven.
  auto offerBySorting = [](RankTable& table, int& count, const std::string& name, int32_t value) {
    const int slot = count < kShownRanks ? count++ : kRankSlots - 1;
    table[slot].setName(name);
    table[slot].value = value;
    // Sorting during the first ten offers would lose the arrival order that the real offer keeps.
    if (slot == kRankSlots - 1) sortRankTable(table);
  };
  // Many ties, so the names decide often; both feeds see the same stream.
  uint32_t seed = 99;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 100; ++round) {
    RankTable sorted{}, moved{};
    int count = 0;
    RankFill fill;
    for (int i = 0; i < 40; ++i) {
      const std::string name = numbered(next() % 2 ? "a" : "B", static_cast<int>(next() % 5));
      // Values run from -1 to 4, so forty offers must repeat some. A name may also come twice with
      // one value, and both copies keep their own slots.
      const int32_t value = static_cast<int32_t>(next() % 6) - 1;
      offerBySorting(sorted, count, name, value);
      offerRankEntry(moved, fill, name, value);
      ASSERT_EQ(count, fill.count);
      // All eleven slots are compared after every offer, the filling phase included, so a
      // difference shows at the offer that caused it.
      for (int s = 0; s < kRankSlots; ++s) ASSERT_EQ(0, compareRankEntries(sorted[s], moved[s])) << s;
    }
  }
}

}  // namespace
}  // namespace kelno
