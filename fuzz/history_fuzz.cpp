// loadHistory over arbitrary kelno.dat bytes, mergeLastCallers over arbitrary
// LASTCALL.BBS bytes (as a first run and as a later run), then saveHistory.
// Input: a byte of flags (bit 0 Alias, 1 Hidden, 2 Sysop, 3 kelno.dat exists,
// 4 its reads fail from the offset in the next byte), the Sysop name as a
// length byte and characters, TZ as a length byte and characters, the date
// of LASTCALL.BBS in five bytes, kelno.dat as a two-byte length and its
// bytes, then LASTCALL.BBS.
#include <cstring>
#include <string>

#include "bbsdata/bytes.h"
#include "bbsdata/history.h"
#include "bbsdata/record_layouts.h"
#include "fuzz_input.h"
#include "memory_platform.h"

namespace {

using namespace kelno;

constexpr std::string_view kLastCallPath = "C:\\BBS\\LASTCALL.BBS";

bool sameEntries(const RankTable& a, const RankTable& b) {
  for (int i = 0; i < kRankSlots; ++i) {
    if (std::memcmp(a[i].name, b[i].name, sizeof(a[i].name)) != 0 || a[i].value != b[i].value) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  const uint8_t flags = input.byte();
  Settings settings;
  fuzz::selectCallers(flags, settings);
  const bool historyExists = flags & 8;
  const bool historyFails = flags & 16;
  const uint64_t failFrom = input.failOffset(historyFails, 1);
  fuzz::readSysopName(input, settings);
  const TimeZoneRule zone = fuzz::timeZone(input);
  LocalDateTime fileDate;
  fileDate.year = 1960 + input.byte();  // also years the time stamps cannot hold
  fileDate.month = 1 + input.byte() % 12;
  fileDate.day = 1 + input.byte() % 31;
  fileDate.hour = input.byte() % 24;
  fileDate.minute = input.byte() % 60;
  const std::string history(input.take(input.u16() % 1024));
  const std::string_view lastCall = input.rest();

  fuzz::MemoryPlatform platform;
  if (historyExists) fuzz::placeFile(platform, kHistoryFileName, history, failFrom);
  platform.setFile(kLastCallPath, lastCall);

  RankTable table{};
  const HistoryLoad load = loadHistory(platform, table);
  fuzz::checkNamesEnd(table);
  if (!historyExists) {
    FUZZ_CHECK(load == HistoryLoad::kMissing);
    for (const RankEntry& e : table) FUZZ_CHECK(e.nameView() == "Nobody" && e.value == 0);
  } else if (load == HistoryLoad::kFailed) {
    // The run stops here and leaves kelno.dat as it is.
    FUZZ_CHECK(historyFails);
    FUZZ_CHECK(sameEntries(table, RankTable{}));
    return 0;
  } else {
    FUZZ_CHECK(load == HistoryLoad::kLoaded);
  }

  // Both kinds of merge on the same loaded table.
  const RankTable loaded = table;
  const bool missing = load == HistoryLoad::kMissing;
  RankTable other = loaded;
  // LASTCALL.BBS is there: whatever its bytes, the merge opens it.
  FUZZ_CHECK(mergeLastCallers(platform, settings, kLastCallPath, zone, fileDate, missing, table));
  FUZZ_CHECK(mergeLastCallers(platform, settings, kLastCallPath, zone, fileDate, !missing, other));
  // A later run over the same file adds nothing more: the call it took (or
  // left out) the first time is found again in some slot.
  if (!missing) {
    RankTable again = table;
    FUZZ_CHECK(mergeLastCallers(platform, settings, kLastCallPath, zone, fileDate, false, again));
    FUZZ_CHECK(sameEntries(again, table));
  }
  for (const RankTable* t : {&table, &other}) {
    fuzz::checkNamesEnd(*t);
    // A merge goes through slot 10 and a sort, or changes nothing.
    FUZZ_CHECK(sameEntries(*t, loaded) || fuzz::isRanked(*t, RankOrder::kUnsigned));
  }

  FUZZ_CHECK(saveHistory(platform, table));
  const std::string* saved = platform.file(kHistoryFileName);
  FUZZ_CHECK(saved != nullptr && saved->size() == history_record::kFileSize);
  for (int i = 0; i < kRankSlots; ++i) {
    const auto* record = reinterpret_cast<const uint8_t*>(saved->data()) + i * history_record::kSize;
    FUZZ_CHECK(std::memcmp(record, table[i].name, history_record::kNameField) == 0);
    FUZZ_CHECK(static_cast<int32_t>(decodeFixed32(record + history_record::kValue)) == table[i].value);
  }
  // Only kelno.dat and LASTCALL.BBS remain: the temporary file is gone.
  FUZZ_CHECK(platform.filePaths().size() == 2);

  RankTable reloaded{};
  FUZZ_CHECK(loadHistory(platform, reloaded) == HistoryLoad::kLoaded);
  FUZZ_CHECK(sameEntries(reloaded, table));
  return 0;
}
