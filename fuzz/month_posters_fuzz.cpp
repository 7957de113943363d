// scanMonthPosters over an arbitrary MSGHDR.BBS and countJamAreas over an
// arbitrary MESSAGES.RA. Input: a byte of flags (bit 0 Sysop, bit 1 an
// Exclude line, bit 2 MSGHDR.BBS exists, bit 3 its reads fail from the
// offset in the next three bytes), the month's year (1980 + a byte) and
// month (a byte), the Sysop and the excluded name as length bytes and
// characters, MESSAGES.RA as a two-byte length and its bytes, then MSGHDR.BBS.
#include <string>

#include "bbsdata/month_posters.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "fuzz_input.h"
#include "memory_platform.h"
#include "platform/ascii.h"

namespace {

using namespace kelno;

constexpr std::string_view kHeaders = "C:\\BBS\\MSGHDR.BBS";
constexpr std::string_view kAreas = "C:\\BBS\\MESSAGES.RA";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  const uint8_t flags = input.byte();
  const bool exists = flags & 4;
  const bool fails = flags & 8;
  const uint64_t failFrom = input.failOffset(fails, 2) * 8;
  const LocalDate today{1980 + input.byte(), 1 + input.byte() % 12, 1};
  Settings settings;
  settings.sysopGiven = flags & 1;
  fuzz::readSysopName(input, settings);
  const std::string excluded(input.text(35));
  if (flags & 2) settings.excludedNames.emplace_back().name.assign(excluded);
  const std::string areas(input.take(input.u16() % 2048));
  const std::string_view headers = input.rest();

  fuzz::MemoryPlatform platform;
  if (exists) fuzz::placeFile(platform, kHeaders, headers, fails ? failFrom : fuzz::kReadsNeverFail);
  platform.setFile(kAreas, areas);
  BbsPaths paths;
  paths.systemDir.assign("C:\\BBS\\");
  paths.userDir.assign("C:\\BBS\\");
  Console console(platform, true);

  const std::optional<uint64_t> jam = countJamAreas(platform, paths);
  FUZZ_CHECK(jam && *jam <= areas.size() / message_area_record::kSize);

  RankTable table{};
  try {
    const MonthPosts posts = scanMonthPosters(platform, console, settings, paths, today, table);
    FUZZ_CHECK(posts.baseFound == exists);
    FUZZ_CHECK(posts.headers == (exists ? headers.size() / msghdr_record::kSize : 0));
    FUZZ_CHECK(posts.counted <= posts.headers);
    // Counted: the headers messageCounts takes, from an author not left out.
    uint64_t counting = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(headers.data());
    for (std::size_t at = 0; exists && at + msghdr_record::kSize <= headers.size(); at += msghdr_record::kSize) {
      const std::string_view from = fieldText(bytes + at + msghdr_record::kFrom, msghdr_record::kTextField);
      if (!messageCounts(bytes + at, today.year, today.month) || from.empty() || settings.excludes(from)) continue;
      if (settings.sysopGiven && equalIgnoreCase(from, settings.sysopName.view())) continue;
      ++counting;
    }
    FUZZ_CHECK(posts.counted == counting);
  } catch (const RunAbort& abort) {
    FUZZ_CHECK(fails && abort.code == ExitCode::kBbsFileFault);
    return 0;
  }
  sortRankTable(table);
  fuzz::checkNamesEnd(table);
  FUZZ_CHECK(fuzz::isRanked(table));
  for (int i = 0; i < kShownRanks; ++i) {
    const RankEntry& e = table[i];
    if (e.value == 0) continue;
    // Nobody left out is listed, and no author twice.
    FUZZ_CHECK(!e.nameView().empty());
    FUZZ_CHECK(!(settings.sysopGiven && equalIgnoreCase(e.nameView(), settings.sysopName.view())));
    FUZZ_CHECK(!settings.excludes(e.nameView()));
    for (int j = 0; j < i; ++j) FUZZ_CHECK(!equalIgnoreCase(e.nameView(), table[j].nameView()));
  }
  return 0;
}
