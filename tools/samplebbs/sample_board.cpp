/*
 * Makes up a whole board from a seed and a moment, in memory alone. The board's name, the users,
 * the areas, their numbers and the calls draw from separate random streams, so asking for more
 * users leaves the areas as they were. The order of the steps counts: calls come after the users,
 * because callers are chosen by activity and get a new last call date, and centuries come last,
 * because they are worked out from those dates. A further call can be picked later from a plain
 * list of users, such as one read back from disk.
 */
#include "samplebbs/sample_board.h"

#include <algorithm>
#include <array>
#include <bit>
#include <unordered_set>

#include "bbsdata/record_layouts.h"
#include "platform/local_time.h"
#include "samplebbs/civil_date.h"
#include "samplebbs/made_up_names.h"
#include "samplebbs/split_mix.h"

namespace kelno::tools {

namespace {

// Streams of the generator, one per part of the board.
enum Stream : uint64_t { kUserStream = 1, kAreaStream = 2, kCallStream = 3, kBoardStream = 4, kNumberStream = 5 };

constexpr uint32_t kOne = 1u << 20;  // SplitMix64::skewed() scale

// Maps a fraction of kOne to 0..top, rounding down: half of kOne with a top of 3000 gives 1500.
// The product is taken in 64 bits, as a top above 4095 could overflow 32.
uint32_t scaled(uint32_t fraction, uint32_t top) {
  return static_cast<uint32_t>((static_cast<uint64_t>(fraction) * top) >> 20);
}

// The single bits of a flag byte's mask, lowest first.
template <unsigned kMask>
constexpr std::array<uint8_t, std::popcount(kMask & 0xFFu)> bitsOf() {
  std::array<uint8_t, std::popcount(kMask & 0xFFu)> bits{};
  std::size_t n = 0;
  // The loop stops at the low byte, like the count that sizes the array. The complement passed for
  // kHarmless has higher bits set, and those must not be counted. A mask of 0x2B would give 0x01,
  // 0x02, 0x08 and 0x20.
  for (unsigned bit = 1; bit < 0x100; bit <<= 1) {
    if (kMask & bit) bits[n++] = static_cast<uint8_t>(bit);
  }
  return bits;
}
// File flags that keep a file out of the Files list, and the others.
constexpr auto kExcluding = bitsOf<file_header_record::kExcludeMask>();
constexpr auto kHarmless = bitsOf<~file_header_record::kExcludeMask>();

LocalDate dateOf(const LocalDateTime& t) { return LocalDate{t.year, t.month, t.day}; }

// Days since a user's last call: a third called within the last month, the
// rest are spread over the months and years before.
uint32_t lastCallAge(SplitMix64& random, uint32_t activity) {
  // Users above a quarter of the activity scale are all recent. Of the rest 33 percent are recent
  // too, about 27 percent fall into 31 to 120 days and about 40 percent lie further back.
  if (activity > kOne / 4 || random.chance(330)) return random.below(31);
  if (random.chance(400)) return random.between(31, 120);
  return random.between(121, 1500);
}

// The order of the draws is part of the result: one added, dropped or moved here changes this user
// and the ones after it for the same seed.
SampleUser makeUser(SplitMix64& random, NameMaker& names, std::unordered_set<std::string>& taken,
                    const LocalDate& today) {
  SampleUser u;
  // insert() refuses a name that is taken and another is drawn, so NameMaker must be able to give
  // as many different names as there are users.
  do {
    u.name = names.personName();
  } while (!taken.insert(u.name).second);
  if (random.chance(300)) u.handle = names.handle();
  u.town = names.town();

  const uint32_t activity = random.skewed(4);
  // At least one call, since a user without any would not have a record; the small extra spreads
  // the many users of low activity.
  u.calls = 1 + scaled(activity, 3000) + random.below(4);
  // Half the user's activity and half a new draw: heavy callers tend to download more, but the two
  // rankings differ.
  const uint32_t downloading = (activity + random.skewed(4)) / 2;
  u.filesDownloaded = scaled(downloading, 2500);
  const uint32_t averageK = random.between(40, 1200);
  // The extra is less than one average file, so 100 files of 500 KB give 50000 to 50499. No files
  // means no kilobytes.
  u.kbDownloaded = u.filesDownloaded * averageK + (u.filesDownloaded ? random.below(averageK) : 0);
  if (random.chance(300)) {
    u.filesUploaded = 1 + scaled(random.skewed(6), 400);
    u.kbUploaded = u.filesUploaded * random.between(20, 900);
  }
  if (random.chance(600)) {
    // The cap keeps the cast to 16 bits from wrapping should the top of 4000 be raised.
    u.messagesPosted = static_cast<uint16_t>(std::min<uint32_t>(65535, scaled(random.skewed(3), 4000)));
  }
  u.lastCallDate = dosDateText(daysBefore(today, lastCallAge(random, activity)));

  if (random.chance(30)) u.flagsA |= user_record::kDeletedBit;
  if (random.chance(20)) u.flagsB |= user_record::kHiddenBit;
  // Other flag bits that the BBS keeps for its own purposes.
  if (random.chance(100)) u.flagsA |= static_cast<uint8_t>(random.chance(500) ? 0x02 : 0x04);
  if (random.chance(100)) u.flagsB |= 0x01;
  return u;
}

SampleUser makeSysop(SplitMix64& random, NameMaker& names, std::unordered_set<std::string>& taken,
                     const LocalDate& today) {
  SampleUser s;
  // Drawn without a check, as the sysop comes first and no name is taken yet. Storing it keeps the
  // other users from getting it.
  s.name = names.personName();
  taken.insert(s.name);
  s.handle = "Sysop";
  s.town = names.town();
  s.calls = random.between(3000, 6000);
  s.filesDownloaded = random.between(200, 900);
  s.kbDownloaded = s.filesDownloaded * random.between(100, 600);
  s.filesUploaded = random.between(800, 2500);
  s.kbUploaded = s.filesUploaded * random.between(200, 900);
  s.messagesPosted = static_cast<uint16_t>(random.between(2000, 9000));
  s.lastCallDate = dosDateText(today);
  return s;
}

std::vector<SampleUser> makeUsers(const SampleOptions& options) {
  SplitMix64 random(deriveSeed(options.seed, kUserStream));
  NameMaker names(random);
  std::unordered_set<std::string> taken;
  const LocalDate today = dateOf(options.now);
  std::vector<SampleUser> users;
  users.reserve(options.users);
  // The sysop has to be record 0: the ranking below starts at 1, and appendSampleCall leaves out
  // index 0.
  if (options.users > 0) users.push_back(makeSysop(random, names, taken, today));
  while (users.size() < options.users) users.push_back(makeUser(random, names, taken, today));

  // The board's second and third most frequent callers are hidden and
  // deleted, so that leaving such users out shows in the lists.
  if (users.size() >= 12) {
    std::vector<uint32_t> order;
    // Starting at 1 keeps the sysop from being hidden or deleted.
    for (uint32_t i = 1; i < users.size(); ++i) order.push_back(i);
    // A stable sort leaves users with equal calls in record order, so the choice does not depend
    // on the library's sort.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return users[a].calls > users[b].calls; });
    users[order[1]].flagsB |= user_record::kHiddenBit;
    users[order[2]].flagsA |= user_record::kDeletedBit;
  }
  return users;
}

SampleFile makeFile(SplitMix64& random, NameMaker& names, const LocalDate& today) {
  SampleFile f;
  f.name = names.fileName();
  f.size = random.between(2000, 1400000);
  f.checksum = static_cast<uint32_t>(random.next());
  f.uploadDate = dosDateText(daysBefore(today, random.below(2000)));
  // About a tenth of the files skip this and are left without downloads.
  if (!random.chance(100)) f.downloads = static_cast<uint16_t>(scaled(random.skewed(3), 1500));
  if (random.chance(80)) {
    f.flags |= kExcluding[random.below(static_cast<uint32_t>(kExcluding.size()))];
  }
  // Drawn apart from the excluding flag, so a file can carry one of each kind.
  if (random.chance(80)) {
    f.flags |= kHarmless[random.below(static_cast<uint32_t>(kHarmless.size()))];
  }
  return f;
}

std::vector<SampleArea> makeAreas(const SampleOptions& options) {
  SplitMix64 random(deriveSeed(options.seed, kAreaStream));
  NameMaker names(random);
  const LocalDate today = dateOf(options.now);
  std::vector<SampleArea> areas(options.areas);
  // Unused areas keep their record with an empty name; a board of three
  // areas or more has at least one.
  std::vector<bool> unused(options.areas, false);
  bool anyUnused = false;
  // Area 1 stays in use because the loop starts at index 1. The |= evaluates its right side on
  // each pass; a short-circuiting || would stop drawing at the first unused area.
  for (uint32_t i = 1; i < options.areas; ++i) anyUnused |= (unused[i] = random.chance(150));
  // Nine areas give index 4, which is area 5.
  if (!anyUnused && options.areas >= 3) unused[options.areas / 2] = true;
  for (uint32_t n = 1; n <= options.areas; ++n) {
    SampleArea& area = areas[n - 1];
    area.number = static_cast<uint16_t>(n);
    if (unused[n - 1]) continue;
    area.name = names.areaName(n);
    // A new set per area: names are unique within an area but may return in another. A repeated
    // name is dropped and drawn again, so the area ends with exactly filesPerArea files.
    std::unordered_set<std::string> taken;
    while (area.files.size() < options.filesPerArea) {
      SampleFile f = makeFile(random, names, today);
      if (taken.insert(f.name).second) area.files.push_back(std::move(f));
    }
  }
  return areas;
}

// Numbers as a board has them after areas were moved and removed: rising
// with gaps of up to two (at least one gap when there is room), the records
// then shuffled out of their order.
void renumberAreas(std::vector<SampleArea>& areas, uint64_t seed) {
  // The shuffle starts at size() - 1, which would wrap around for an empty list.
  if (areas.empty()) return;
  SplitMix64 random(deriveSeed(seed, kNumberStream));
  // Keeps the last number within 16 bits: nine areas leave 65526 numbers to skip. More than 65535
  // areas would make the subtraction wrap.
  uint32_t room = 65535 - static_cast<uint32_t>(areas.size());  // numbers to spare for gaps
  uint32_t number = 0;
  bool gap = false;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    uint32_t skip = std::min(room, random.below(3));
    // The last area is the last chance for a gap, so one is forced here if none came before.
    if (!gap && i + 1 == areas.size()) skip = std::min(room, 1u);
    gap |= skip > 0;
    room -= skip;
    // Skips of 0, 2 and 1 give the numbers 1, 4 and 6.
    number += 1 + skip;
    areas[i].number = static_cast<uint16_t>(number);
  }
  // Fisher-Yates shuffle from the back; the i + 1 lets a record stay where it is.
  for (std::size_t i = areas.size() - 1; i > 0; --i) {
    std::swap(areas[i], areas[random.below(static_cast<uint32_t>(i + 1))]);
  }
  const auto byNumber = [](const SampleArea& a, const SampleArea& b) { return a.number < b.number; };
  // The shuffle can end in rising order by chance, and swapping the two ends breaks it. A single
  // area stays as it is.
  if (std::is_sorted(areas.begin(), areas.end(), byNumber)) std::swap(areas.front(), areas.back());
}

SampleCall callOf(const SampleUser& u, SplitMix64& random, int minute) {
  constexpr uint16_t kSpeeds[] = {2400, 9600, 14400, 19200, 28800, 33600};
  SampleCall c;
  c.name = u.name;
  c.handle = u.handle;
  c.town = u.town;
  c.time = dosTimeText(minute);
  c.node = static_cast<uint8_t>(random.chance(700) ? 1 : 2);
  c.speed = kSpeeds[random.below(6)];
  // The count as the user has it now; appendSampleCall replaces it with the raised one.
  c.calls = u.calls;
  c.hidden = (u.flagsB & user_record::kHiddenBit) != 0;
  return c;
}

// Today's callers, oldest first, all before the current minute, so that a
// call made now is the latest one.
std::vector<SampleCall> makeCalls(const SampleOptions& options, std::vector<SampleUser>& users) {
  std::vector<SampleCall> calls;
  std::vector<uint32_t> callers;
  for (uint32_t i = 0; i < users.size(); ++i) {
    // Deleted users make no calls, but hidden ones stay in.
    if (!(users[i].flagsA & user_record::kDeletedBit)) callers.push_back(i);
  }
  if (callers.empty() || options.callers == 0) return calls;
  SplitMix64 random(deriveSeed(options.seed, kCallStream));

  // Frequent callers call more often: half the calls come from the busiest tenth.
  std::vector<uint32_t> busy = callers;
  std::stable_sort(busy.begin(), busy.end(), [&](uint32_t a, uint32_t b) { return users[a].calls > users[b].calls; });
  // 290 callers leave the 29 busiest; with fewer than ten, one is kept so that there is someone to
  // pick.
  busy.resize(std::max<std::size_t>(1, busy.size() / 10));
  std::vector<uint32_t> hidden;
  for (uint32_t i : callers) {
    if (users[i].flagsB & user_record::kHiddenBit) hidden.push_back(i);
  }

  const int nowMinute = options.now.hour * 60 + options.now.minute;
  const int last = nowMinute > 0 ? nowMinute - 1 : 0;
  // The calls cover up to ten hours before now but do not reach into yesterday: at 15:09 they run
  // from 05:09 to 15:08. At 00:00 both ends are 0.
  const int first = std::max(0, nowMinute - 600);
  std::vector<int> minutes;
  for (uint32_t i = 0; i < options.callers; ++i) minutes.push_back(static_cast<int>(random.between(first, last)));
  // Sorted before callers are assigned, so the calls are appended oldest first.
  std::sort(minutes.begin(), minutes.end());

  for (uint32_t i = 0; i < options.callers; ++i) {
    uint32_t who;
    // Calls 3, 10, 17 and so on go to a hidden user if there is one, so that even a short list
    // shows some.
    if (!hidden.empty() && i % 7 == 3) {
      who = hidden[random.below(static_cast<uint32_t>(hidden.size()))];  // a few hidden callers
    } else if (random.chance(500)) {
      who = busy[random.below(static_cast<uint32_t>(busy.size()))];
    } else {
      who = callers[random.below(static_cast<uint32_t>(callers.size()))];
    }
    // Changes the board's own user, so that the user record and the list of calls agree on the
    // date.
    users[who].lastCallDate = dosDateText(dateOf(options.now));
    calls.push_back(callOf(users[who], random, minutes[i]));
  }
  return calls;
}

}  // namespace

SampleBoard makeSampleBoard(const SampleOptions& options) {
  SampleBoard board;
  SplitMix64 random(deriveSeed(options.seed, kBoardStream));
  NameMaker names(random);
  board.bbsName = names.boardName();
  board.users = makeUsers(options);
  board.areas = makeAreas(options);
  // Uses a stream of its own on finished areas, so their names and files are the same with and
  // without renumbering.
  if (options.renumber) renumberAreas(board.areas, options.seed);
  board.calls = makeCalls(options, board.users);
  // Has to follow makeCalls, which still changes last call dates. The date holds two digits of the
  // year, so the century is worked out against the current year.
  if (options.century) {
    for (SampleUser& u : board.users) u.lastCallCentury = centuryText(lastCallYear(u.lastCallDate, options.now.year));
  }
  return board;
}

// Picks a caller among the users who are not the sysop, deleted or hidden. The last caller, known
// by name, is taken again only if nobody else is left. When it returns false, neither output has
// been set.
bool makeNextCall(const std::vector<SampleUser>& users, uint32_t sysop, const std::string& lastCaller, uint64_t seed,
                  const LocalDateTime& now, SampleCall* call, uint32_t* userIndex) {
  std::vector<uint32_t> candidates;
  std::vector<uint32_t> others;
  for (uint32_t i = 0; i < users.size(); ++i) {
    const SampleUser& u = users[i];
    if (i == sysop || (u.flagsA & user_record::kDeletedBit) || (u.flagsB & user_record::kHiddenBit)) continue;
    candidates.push_back(i);
    if (u.name != lastCaller) others.push_back(i);
  }
  if (candidates.empty()) return false;
  const std::vector<uint32_t>& pool = others.empty() ? candidates : others;
  const int minute = now.hour * 60 + now.minute;
  // The minute goes into the seed: the same users, last caller, seed and minute give the same
  // call, and the next minute draws from another stream. With 1440 minutes to a day, the sum
  // differs for each minute.
  SplitMix64 random(deriveSeed(
      seed, static_cast<uint64_t>(daysFromCivil(now.year, now.month, now.day)) * 1440 + static_cast<uint64_t>(minute)));
  *userIndex = pool[random.below(static_cast<uint32_t>(pool.size()))];
  *call = callOf(users[*userIndex], random, minute);
  return true;
}

}  // namespace kelno::tools
