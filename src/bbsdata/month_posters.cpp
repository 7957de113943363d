#include "bbsdata/month_posters.h"

#include <cstring>
#include <memory>
#include <vector>

#include "bbsdata/bytes.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "platform/ascii.h"
#include "platform/exit_code.h"
#include "platform/record_reader.h"

namespace kelno {

namespace {

namespace layout = msghdr_record;

// The authors of the month and their messages, in little memory whatever the
// number of users: each author once in a chunk of names, as its count (32
// bits), its length and its characters as first met, in the order met; an
// open-addressed table of their places, sized for a full base of 65535
// authors, finds them by name compared ignoring ASCII case.
class AuthorCounts {
 public:
  AuthorCounts() : slots_(kInitialSlots, 0) {}

  void count(std::string_view name) {
    const uint32_t hash = hashOf(name);
    std::size_t slot = hash & (slots_.size() - 1);
    while (slots_[slot] != 0) {
      uint8_t* entry = at(slots_[slot] - 1);
      if (equalIgnoreCase(nameAt(entry), name)) {
        encodeFixed32(entry, decodeFixed32(entry) + 1);
        return;
      }
      slot = (slot + 1) & (slots_.size() - 1);
    }
    slots_[slot] = add(name) + 1;
    if (++authors_ * 2 > slots_.size()) grow();
  }

  // Each author in the order first met, with the count.
  template <typename Visit>
  void forEach(Visit visit) const {
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
      const uint8_t* chunk = chunks_[c].get();
      const std::size_t end = c + 1 == chunks_.size() ? used_ : chunkEnds_[c];
      for (std::size_t pos = 0; pos < end; pos += kEntryHead + chunk[pos + 4]) {
        visit(nameAt(chunk + pos), static_cast<int32_t>(decodeFixed32(chunk + pos)));
      }
    }
  }

 private:
  static constexpr std::size_t kInitialSlots = 131072;  // twice the authors of a full base
  static constexpr std::size_t kChunkBytes = 64 * 1024;
  static constexpr std::size_t kEntryHead = 5;  // the count and the length

  static uint32_t hashOf(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (const char c : name) hash = (hash ^ foldAscii(static_cast<unsigned char>(c))) * 16777619u;
    return hash;
  }
  static std::string_view nameAt(const uint8_t* entry) {
    return std::string_view(reinterpret_cast<const char*>(entry + kEntryHead), entry[4]);
  }
  uint8_t* at(uint32_t place) { return chunks_[place / kChunkBytes].get() + place % kChunkBytes; }

  // A name is at most 35 characters: an entry always fits a chunk.
  uint32_t add(std::string_view name) {
    const std::size_t size = kEntryHead + name.size();
    if (chunks_.empty() || used_ + size > kChunkBytes) {
      if (!chunks_.empty()) chunkEnds_.push_back(used_);
      chunks_.push_back(std::make_unique<uint8_t[]>(kChunkBytes));
      used_ = 0;
    }
    uint8_t* entry = chunks_.back().get() + used_;
    encodeFixed32(entry, 1);
    entry[4] = static_cast<uint8_t>(name.size());
    std::memcpy(entry + kEntryHead, name.data(), name.size());
    const auto place = static_cast<uint32_t>((chunks_.size() - 1) * kChunkBytes + used_);
    used_ += size;
    return place;
  }

  // More authors than a full base holds (a file of more records): twice the slots.
  void grow() {
    std::vector<uint32_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    for (const uint32_t place : old) {
      if (place == 0) continue;
      std::size_t slot = hashOf(nameAt(at(place - 1))) & (slots_.size() - 1);
      while (slots_[slot] != 0) slot = (slot + 1) & (slots_.size() - 1);
      slots_[slot] = place;
    }
  }

  std::vector<uint32_t> slots_;  // an entry's place + 1; 0 is free
  std::vector<std::unique_ptr<uint8_t[]>> chunks_;
  std::vector<std::size_t> chunkEnds_;  // the bytes used of each chunk but the last
  std::size_t used_ = 0;                // of the last chunk
  std::size_t authors_ = 0;
};

// Whether an "MM-DD-YY" field may be of the month: its month and year digits,
// tested before the whole date is.
bool mayBeOfMonth(const uint8_t* field, char month0, char month1, char year0, char year1) {
  return field[0] >= 8 && field[1] == month0 && field[2] == month1 && field[7] == year0 && field[8] == year1;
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

  // The digits a date of this month has: most headers are passed over by them.
  const char month0 = static_cast<char>('0' + today.month / 10), month1 = static_cast<char>('0' + today.month % 10);
  const char year0 = static_cast<char>('0' + today.year / 10 % 10), year1 = static_cast<char>('0' + today.year % 10);
  constexpr unsigned kLeftOut = layout::kDeletedBit | layout::kNetmailBits | layout::kPrivateBit;
  AuthorCounts authors;
  RecordReader reader(*file, layout::kSize);
  const uint8_t* records = nullptr;
  std::size_t n = 0;
  RecordReader::Result result;
  while ((result = reader.nextBlock(&records, &n)) == RecordReader::Result::kRecord) {
    posts.headers += n;
    for (std::size_t i = 0; i < n; ++i) {
      const uint8_t* header = records + i * layout::kSize;
      if ((header[layout::kAttributes] & (layout::kLocalBit | kLeftOut)) != layout::kLocalBit) continue;
      if (!mayBeOfMonth(header + layout::kPostDate, month0, month1, year0, year1)) continue;
      if (!messageCounts(header, today.year, today.month)) continue;
      const std::string_view from = fieldText(header + layout::kFrom, layout::kTextField);
      if (from.empty()) continue;
      if (settings.sysopGiven && equalIgnoreCase(from, settings.sysopName.view())) continue;
      if (settings.excludes(from)) continue;
      ++posts.counted;
      authors.count(from);
    }
  }
  if (result == RecordReader::Result::kError) abortReadError(console, posts.path);

  RankFill fill;
  authors.forEach([&](std::string_view name, int32_t messages) {
    if (messages >= topTenBar(table, fill)) offerRankEntry(table, fill, name, messages);
  });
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
