#include "bbsdata/month_posters.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "platform/ascii.h"
#include "platform/exit_code.h"
#include "platform/record_reader.h"

namespace kelno {

namespace {

namespace layout = msghdr_record;

// One author of the month: the name as first met and the messages counted.
struct Author {
  std::string name;
  int32_t messages = 0;
};

// The name with 'a'..'z' folded to upper case, as names are compared.
std::string foldedName(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(foldAscii(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

bool messageCounts(const uint8_t* header, int year, int month) {
  const unsigned attributes = header[layout::kAttributes];
  if (!(attributes & layout::kLocalBit)) return false;
  if (attributes & (layout::kDeletedBit | layout::kNetmailBits | layout::kPrivateBit)) return false;
  const std::optional<CalendarDate> date = parseCalendarDate(fieldText(header + layout::kPostDate, layout::kDateField));
  return date && date->year == year && date->month == month;
}

MonthPosts scanMonthPosters(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                            const LocalDate& today, RankTable& table) {
  MonthPosts posts;
  posts.path = userDirFilePath(paths, kMessageHeadersFileName);
  const std::unique_ptr<ReadFile> file = platform.openRead(posts.path, nullptr);
  if (!file) return posts;
  posts.baseFound = true;

  std::vector<Author> authors;
  std::unordered_map<std::string, std::size_t> byName;
  RecordReader reader(*file, layout::kSize);
  const uint8_t* records = nullptr;
  std::size_t n = 0;
  RecordReader::Result result;
  while ((result = reader.nextBlock(&records, &n)) == RecordReader::Result::kRecord) {
    posts.headers += n;
    for (std::size_t i = 0; i < n; ++i) {
      const uint8_t* header = records + i * layout::kSize;
      if (!messageCounts(header, today.year, today.month)) continue;
      const std::string_view from = fieldText(header + layout::kFrom, layout::kTextField);
      if (from.empty()) continue;
      if (settings.sysopGiven && equalIgnoreCase(from, settings.sysopName.view())) continue;
      if (settings.excludes(from)) continue;
      ++posts.counted;
      const auto [place, added] = byName.try_emplace(foldedName(from), authors.size());
      if (added) authors.push_back(Author{std::string(from), 0});
      ++authors[place->second].messages;
    }
  }
  if (result == RecordReader::Result::kError) abortReadError(console, posts.path);

  RankFill fill;
  for (const Author& author : authors) offerRankEntry(table, fill, author.name, author.messages);
  return posts;
}

std::optional<uint64_t> countJamAreas(Platform& platform, const BbsPaths& paths) {
  const std::unique_ptr<ReadFile> file = platform.openRead(systemFilePath(paths, kMessageAreasFileName), nullptr);
  if (!file) return std::nullopt;
  RecordReader reader(*file, message_area_record::kSize);
  const uint8_t* record = nullptr;
  uint64_t jam = 0;
  RecordReader::Result result;
  while ((result = reader.next(&record)) == RecordReader::Result::kRecord) {
    if (record[message_area_record::kKind] & message_area_record::kJamBit) ++jam;
  }
  if (result == RecordReader::Result::kError) return std::nullopt;
  return jam;
}

}  // namespace kelno
