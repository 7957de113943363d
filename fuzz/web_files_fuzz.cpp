// kelno.json and kelno.html from arbitrary names, written as a run writes
// them, then read back by a strict JSON parser and a scan of the page's
// markup. Input: a byte of lists (bit i: the i-th of the eight lists of
// kLists is ranked), a byte of flags (bit 0 Cls, bit 1 Pause, bit 2 the box
// style 1), TZ as a length byte and characters, the BBS name as a length
// byte and up to 40 characters, the host's clock (four bytes of UTC
// seconds, two of minutes east, signed), up to seven area names (a count
// byte, then each a length byte and up to 40 bytes), then for each of the
// eight lists ten entries of 36 name bytes, a four-byte value and an area
// byte. Then the later lists: a byte (bit 0 Totals, 1 Hours, 2 NewUsers,
// 3 PostersMonth; bit 4: TIMELOG.BBS was read), five Totals counts (a byte,
// 0 for a missing file, then four bytes), Hours' start date (eight bytes)
// and 24 two-byte minutes, then ten entries for NewUsers (the value a date,
// YYYYMMDD, from its four bytes) and ten for PostersMonth. Names keep the
// guarantee of RankEntry: a NUL within their 36 bytes; every other byte is
// any.
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_screen.h"
#include "bulletin/bulletin_writer.h"
#include "fuzz_input.h"
#include "memory_platform.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "rank/list_kind.h"
#include "run/web_files.h"

namespace {

using namespace kelno;

// ---- JSON, as RFC 8259 has it, nothing more ------------------------------

struct JsonValue {
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject } type = Type::kNull;
  std::string text;               // a string's code points in UTF-8; a number's digits
  std::vector<JsonValue> items;   // an array's values, or an object's
  std::vector<std::string> keys;  // an object's, one per value

  const JsonValue* member(std::string_view key) const {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      if (keys[k] == key) return &items[k];
    }
    return nullptr;
  }
};

class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : s_(text) {}

  // The whole text as one value with white space around it.
  bool document(JsonValue& out) {
    if (!value(out, 0)) return false;
    blanks();
    return i_ == s_.size();
  }

 private:
  bool value(JsonValue& out, int depth) {
    if (depth > 32) return false;
    blanks();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') return object(out, depth);
    if (c == '[') return array(out, depth);
    if (c == '"') {
      out.type = JsonValue::Type::kString;
      return string(out.text);
    }
    if (c == '-' || (c >= '0' && c <= '9')) return number(out);
    for (const auto& [word, type] : {std::pair{std::string_view("true"), JsonValue::Type::kBool},
                                     std::pair{std::string_view("false"), JsonValue::Type::kBool},
                                     std::pair{std::string_view("null"), JsonValue::Type::kNull}}) {
      if (s_.substr(i_, word.size()) == word) {
        i_ += word.size();
        out.type = type;
        out.text = word;
        return true;
      }
    }
    return false;
  }

  bool object(JsonValue& out, int depth) {
    out.type = JsonValue::Type::kObject;
    ++i_;
    blanks();
    if (eat('}')) return true;
    for (;;) {
      blanks();
      std::string key;
      if (i_ >= s_.size() || s_[i_] != '"' || !string(key)) return false;
      // Keys are unique in this document.
      if (out.member(key)) return false;
      blanks();
      if (!eat(':')) return false;
      JsonValue v;
      if (!value(v, depth + 1)) return false;
      out.keys.push_back(std::move(key));
      out.items.push_back(std::move(v));
      blanks();
      if (eat('}')) return true;
      if (!eat(',')) return false;
    }
  }

  bool array(JsonValue& out, int depth) {
    out.type = JsonValue::Type::kArray;
    ++i_;
    blanks();
    if (eat(']')) return true;
    for (;;) {
      JsonValue v;
      if (!value(v, depth + 1)) return false;
      out.items.push_back(std::move(v));
      blanks();
      if (eat(']')) return true;
      if (!eat(',')) return false;
    }
  }

  bool number(JsonValue& out) {
    out.type = JsonValue::Type::kNumber;
    const std::size_t start = i_;
    eat('-');
    if (eat('0')) {
    } else if (!digits()) {
      return false;
    }
    if (eat('.') && !digits()) return false;
    if (eat('e') || eat('E')) {
      if (!eat('+')) eat('-');
      if (!digits()) return false;
    }
    out.text = s_.substr(start, i_ - start);
    return true;
  }

  bool digits() {
    const std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    return i_ > start;
  }

  int hex() {
    if (i_ >= s_.size()) return -1;
    const char c = s_[i_++];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool escape(std::string& out) {
    if (i_ >= s_.size()) return false;
    const char c = s_[i_++];
    switch (c) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case '/':
        out += '/';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    char32_t cp = 0;
    for (int k = 0; k < 4; ++k) {
      const int h = hex();
      if (h < 0) return false;
      cp = cp << 4 | static_cast<char32_t>(h);
    }
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;  // no surrogate pairs are written
    appendUtf8(out, cp);
    return true;
  }

  // One UTF-8 sequence, shortest form, no surrogate, at most U+10FFFF.
  bool utf8(std::string& out) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s_[k]); };
    const unsigned char lead = b(i_);
    const int more = lead < 0x80                    ? 0
                     : lead >= 0xC2 && lead <= 0xDF ? 1
                     : lead >= 0xE0 && lead <= 0xEF ? 2
                     : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                    : -1;
    if (more < 0 || i_ + more >= s_.size()) return false;
    char32_t cp = more == 0 ? lead : lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      if ((b(i_ + k) & 0xC0) != 0x80) return false;
      cp = cp << 6 | (b(i_ + k) & 0x3F);
    }
    if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    out.append(s_.substr(i_, 1 + more));
    i_ += 1 + more;
    return true;
  }

  bool string(std::string& out) {
    ++i_;  // the opening quote
    for (;;) {
      if (i_ >= s_.size()) return false;
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        ++i_;
        if (!escape(out)) return false;
      } else if (!utf8(out)) {
        return false;
      }
    }
  }

  void blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  bool eat(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

// A board's text as the reader is to see it: UTF-8 of the CP437 bytes, each
// control byte as '?'.
std::string shownUtf8(std::string_view bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    if (c < 0x20 || c == 0x7F) {
      out += '?';
    } else {
      appendUtf8(out, c < 0x80 ? static_cast<char32_t>(c) : cp437ToUnicode(c));
    }
  }
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool isString(const JsonValue* v) { return v && v->type == JsonValue::Type::kString; }

void checkJson(const std::string& json, const WebLists& lists) {
  JsonValue doc;
  FUZZ_CHECK(JsonParser(json).document(doc));
  FUZZ_CHECK(!json.empty() && json.back() == '\n');
  FUZZ_CHECK(doc.type == JsonValue::Type::kObject);
  for (const char* key : {"format", "program", "version", "bbs", "made"}) FUZZ_CHECK(isString(doc.member(key)));
  FUZZ_CHECK(doc.member("bbs")->text == shownUtf8(lists.settings.bbsName.view()));
  const JsonValue* listsValue = doc.member("lists");
  FUZZ_CHECK(listsValue && listsValue->type == JsonValue::Type::kArray);
  std::size_t next = 0;
  for (const ListInfo& list : kLists) {
    if (!lists.ranked[listIndex(list.kind)]) continue;
    FUZZ_CHECK(next < listsValue->items.size());
    const JsonValue& item = listsValue->items[next++];
    FUZZ_CHECK(isString(item.member("keyword")) && item.member("keyword")->text == list.keyword);
    if (list.source == ValueSource::kBoardTotals) {
      const JsonValue* totals = item.member("totals");
      FUZZ_CHECK(totals && totals->type == JsonValue::Type::kArray && totals->items.size() == kTotalsRows);
      for (std::size_t i = 0; i < kTotalsRows; ++i) {
        const JsonValue* count = totals->items[i].member("count");
        const std::optional<uint32_t>& want = lists.totals[i].count;
        FUZZ_CHECK(count && (want ? count->type == JsonValue::Type::kNumber && count->text == std::to_string(*want)
                                  : count->type == JsonValue::Type::kNull));
      }
      FUZZ_CHECK(!item.member("rows"));
      continue;
    }
    if (list.source == ValueSource::kTimeLog) {
      const JsonValue* hours = item.member("hours");
      FUZZ_CHECK(hours);
      const bool read = lists.timeLog && lists.timeLog->state == TimeLogState::kRead;
      FUZZ_CHECK(read == (hours->type == JsonValue::Type::kObject));
      if (read) {
        const JsonValue* minutes = hours->member("minutes");
        FUZZ_CHECK(minutes && minutes->items.size() == 24);
        for (std::size_t h = 0; h < 24; ++h) {
          FUZZ_CHECK(minutes->items[h].text == std::to_string(lists.timeLog->minutes[h]));
        }
        const JsonValue* since = hours->member("since");
        FUZZ_CHECK(since && (since->type == JsonValue::Type::kNull || (isString(since) && since->text.size() == 10)));
      }
      continue;
    }
    const JsonValue* rows = item.member("rows");
    FUZZ_CHECK(rows && rows->type == JsonValue::Type::kArray);
    std::size_t row = 0;
    const RankTable& table = lists.tables[listIndex(list.kind)];
    for (int rank = 1; rank <= kShownRanks; ++rank) {
      const RankEntry& entry = table[rank - 1];
      if (!rowFilled(entry)) continue;
      FUZZ_CHECK(row < rows->items.size());
      const JsonValue& r = rows->items[row++];
      const JsonValue* rankValue = r.member("rank");
      FUZZ_CHECK(rankValue && rankValue->type == JsonValue::Type::kNumber && rankValue->text == std::to_string(rank));
      FUZZ_CHECK(isString(r.member("name")) && r.member("name")->text == shownUtf8(shownRowName(entry, list.format)));
    }
    FUZZ_CHECK(row == rows->items.size());
  }
  FUZZ_CHECK(next == listsValue->items.size());
}

// ---- the page -------------------------------------------------------------

// The tags the page is made of; any other '<' is a name's that escaped.
constexpr std::string_view kTags[] = {
    "<!DOCTYPE html>",
    "<html ",
    "</html>",
    "<head>",
    "</head>",
    "<meta ",
    "<title>",
    "</title>",
    "<style>",
    "</style>",
    "<body>",
    "</body>",
    "<h1>",
    "</h1>",
    "<h2>",
    "</h2>",
    "<p class=\"updated\">",
    "</p>",
    "<section>",
    "</section>",
    "<div class=\"panel\">",
    "</div>",
    "<pre class=\"screen\">",
    "</pre>",
    "<span ",
    "<span>",
    "</span>",
};

// Text between tags with its four entities decoded; false on a bare '&' or
// '>', or an entity the page does not write.
bool decodeText(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '>') return false;
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    bool known = false;
    for (const auto& [entity, c] :
         {std::pair{std::string_view("&amp;"), '&'}, std::pair{std::string_view("&lt;"), '<'},
          std::pair{std::string_view("&gt;"), '>'}, std::pair{std::string_view("&quot;"), '"'}}) {
      if (text.substr(i, entity.size()) == entity) {
        out += c;
        i += entity.size() - 1;
        known = true;
        break;
      }
    }
    if (!known) return false;
  }
  return true;
}

std::size_t codePoints(std::string_view utf8) {
  std::size_t n = 0;
  for (const unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

struct PageParts {
  std::string title, heading;
  std::vector<std::string> sectionHeadings;
  std::vector<std::vector<std::string>> panelRows;  // each section's rows, decoded
};

// Walks the page tag by tag: every '<' opens a tag of kTags that closes
// with '>' before any other '<', every text between them decodes.
void scanPage(const std::string& page, PageParts& parts) {
  std::size_t i = 0;
  std::string_view lastTag;
  int spanDepth = 0;
  std::string* into = nullptr;
  while (i < page.size()) {
    const std::size_t open = page.find('<', i);
    std::string text;
    FUZZ_CHECK(
        decodeText(std::string_view(page).substr(i, (open == std::string::npos ? page.size() : open) - i), text));
    if (into) *into += text;
    if (open == std::string::npos) break;
    const std::size_t close = page.find('>', open);
    FUZZ_CHECK(close != std::string::npos);
    const std::string_view tag(page.data() + open, close + 1 - open);
    FUZZ_CHECK(tag.find('<', 1) == std::string_view::npos && tag.find('&') == std::string_view::npos);
    bool known = false;
    for (const std::string_view t : kTags) known |= tag.substr(0, t.size()) == t;
    FUZZ_CHECK(known);
    i = close + 1;
    if (tag == "<style>") {
      // The style sheet is the page's own; it holds no '<'.
      const std::size_t end = page.find("</style>", i);
      FUZZ_CHECK(end != std::string::npos && page.find('<', i) == end);
      i = end;
      continue;
    }
    if (tag == "<title>") into = &parts.title;
    if (tag == "<h1>") into = &parts.heading;
    if (tag == "<h2>") into = &parts.sectionHeadings.emplace_back();
    if (tag == "<section>") parts.panelRows.emplace_back();
    if (tag == "<span class=\"row\">") {
      FUZZ_CHECK(!parts.panelRows.empty() && spanDepth == 0);
      into = &parts.panelRows.back().emplace_back();
    }
    if (tag.starts_with("<span")) ++spanDepth;
    if (tag == "</span>") {
      FUZZ_CHECK(spanDepth > 0);
      if (--spanDepth == 0) into = nullptr;
    }
    if (tag == "</title>" || tag == "</h1>" || tag == "</h2>") into = nullptr;
    lastTag = tag;
  }
  FUZZ_CHECK(lastTag == "</html>" && spanDepth == 0);
}

void checkPage(const std::string& page, const WebLists& lists) {
  PageParts parts;
  scanPage(page, parts);
  const std::string_view bbs = lists.settings.bbsName.view();
  const std::string name = bbs.empty() ? std::string("Top Ten") : shownUtf8(bbs);
  FUZZ_CHECK(parts.title == name && parts.heading == name);
  std::size_t section = 0;
  for (const ListInfo& list : kLists) {
    if (!lists.ranked[listIndex(list.kind)]) continue;
    const bool table = list.source != ValueSource::kBoardTotals && list.source != ValueSource::kTimeLog;
    if (list.source == ValueSource::kTimeLog && !(lists.timeLog && lists.timeLog->state == TimeLogState::kRead)) {
      continue;  // no bulletin, no panel
    }
    FUZZ_CHECK(section < parts.sectionHeadings.size() && section < parts.panelRows.size());
    FUZZ_CHECK(parts.sectionHeadings[section] == shownUtf8(trimmed(list.title)));
    const std::vector<std::string>& rows = parts.panelRows[section++];
    // Every row is the terminal's 80 columns; each filled place's name is
    // on one of them as the bulletin shows it.
    for (const std::string& row : rows) FUZZ_CHECK(codePoints(row) == static_cast<std::size_t>(kScreenColumns));
    if (!table) continue;
    const RankTable& ranks = lists.tables[listIndex(list.kind)];
    for (int rank = 1; rank <= kShownRanks; ++rank) {
      const std::string shown = shownUtf8(shownRowName(ranks[rank - 1], list.format));
      bool found = false;
      for (const std::string& row : rows) found |= row.find(shown) != std::string::npos;
      FUZZ_CHECK(found);
    }
  }
  FUZZ_CHECK(section == parts.sectionHeadings.size() && section == parts.panelRows.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  const uint8_t rankedBits = input.byte();
  const uint8_t flags = input.byte();
  Settings settings;
  settings.clearScreen = flags & 1;
  settings.pauseEnabled = flags & 2;
  settings.boxStyle = flags & 4 ? 1 : 2;
  const TimeZoneRule zone = fuzz::timeZone(input);
  settings.bbsName.assign(input.text(40));
  HostClock made;
  made.utcSeconds = input.u32();
  made.secondsEast = static_cast<int16_t>(input.u16()) * int64_t{60};
  std::vector<std::string> areaNames;
  for (int n = input.byte() % 8; n > 0; --n) areaNames.emplace_back(input.text(40));
  std::array<bool, kListKindCount> ranked{};
  ListTables tables{};
  const auto readEntries = [&](int index, bool dates) {
    for (RankEntry& entry : tables[index]) {
      const std::string_view name = input.take(kRankNameSize);
      std::memcpy(entry.name, name.data(), name.size());
      entry.name[kRankNameSize - 1] = '\0';
      const uint32_t value = input.u32();
      // A date as the NewUsers table holds one: 0 (none) or YYYYMMDD.
      entry.value = static_cast<int32_t>(
          dates ? (value == 0 ? 0 : 19800101 + value % 1000 * 10000 + value % 12 * 100 + value % 28) : value);
      entry.tag = input.byte() % 9;
    }
  };
  const auto enable = [&](const ListInfo& list, bool on) {
    const int index = listIndex(list.kind);
    ranked[index] = on;
    settings.listEnabled[index] = on;
    settings.outputName[index].assign(list.keyword);
  };
  for (const ListInfo& list : kLists) {
    const int index = listIndex(list.kind);
    if (index >= 8) break;
    enable(list, rankedBits >> index & 1);
    readEntries(index, false);
  }
  const uint8_t laterBits = input.byte();
  for (int later = 0; later < 4; ++later) enable(kLists[static_cast<std::size_t>(8 + later)], laterBits >> later & 1);
  std::array<TotalsRow, kTotalsRows> totals{
      {{"Users", {}}, {"Calls", {}}, {"Calls today", {}}, {"Messages", {}}, {"Files", {}}}};
  for (TotalsRow& row : totals) {
    const bool found = input.byte() != 0;
    const uint32_t count = input.u32();
    if (found) row.count = count;
  }
  TimeLog timeLog;
  timeLog.state = laterBits & 0x10 ? TimeLogState::kRead : TimeLogState::kUnopened;
  timeLog.startDate.assign(input.take(8));
  for (uint16_t& minutes : timeLog.minutes) minutes = input.u16();
  readEntries(listIndex(ListKind::kNewUsers), true);
  readEntries(listIndex(ListKind::kPostersMonth), false);
  const WebLists lists{"KELNO v2.50", settings, zone, tables, ranked, areaNames, totals, &timeLog};

  const std::string json = boardJsonOf(lists, made);
  checkJson(json, lists);
  checkPage(boardPageOf(lists, made), lists);

  // As a run writes them: both files whole, the same bytes.
  fuzz::MemoryPlatform platform;
  platform.setDirectory("C:\\WEB");
  Console console(platform);
  const WebFileNames names = webFileNames("C:\\WEB");
  FUZZ_CHECK(writeWebFiles(platform, console, lists, names));
  const std::string* writtenJson = platform.file(names.json);
  const std::string* writtenPage = platform.file(names.page);
  FUZZ_CHECK(writtenJson && writtenPage);
  FUZZ_CHECK(*writtenJson == boardJsonOf(lists, platform.hostClock()));
  FUZZ_CHECK(*writtenPage == boardPageOf(lists, platform.hostClock()));
  return 0;
}
