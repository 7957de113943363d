// The web files of a run with --web: kelno.json valid under its schema and
// row for row the bulletins' lists, kelno.html one page of every list, both
// replaced whole and only those two names in the directory.
#include "run/web_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bulletin/board_json.h"
#include "support/bbs_fixture.h"

namespace kelno {
namespace {

using test::BbsFixture;
using test::FileSpec;
using test::UserSpec;

// Checks `json` against doc/kelno.schema.json and, with `bulletins` (a host
// directory), against the .asc bulletins there: Debian's python3-jsonschema.
// The checker's lines, empty when the document holds.
std::string checkedJson(const std::string& json, const std::string& bulletins = "") {
  const test::TempDir dir;
  dir.write("kelno.json", json);
  std::string command = "/usr/bin/python3 " KELNO_SOURCE_DIR "/tools/check_board_json.py";
  if (!bulletins.empty()) command += " --bulletins '" + bulletins + "'";
  command += " '" + dir.file("kelno.json") + "' 2>&1";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "cannot run the checker";
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  if (status != 0 && out.empty()) out = "the checker failed";
  return status == 0 ? std::string() : out;
}

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct Board {
  const char* label;
  std::string configExtra;
  void (*shape)(BbsFixture& bbs);
  std::vector<std::string> inJson;  // texts kelno.json holds
};

// Every list: the eight and the later ones.
constexpr const char* kLaterLists = "Totals TOTALS\nHours HOURS\nNewUsers NEWUSERS\nPostersMonth MONTHPOST\n";

void smallBoard(BbsFixture&) {}

void hiddenAndDeleted(BbsFixture& bbs) {
  std::vector<UserSpec> users;
  for (int i = 1; i <= 13; ++i) {
    UserSpec u;
    u.name = "User ";
    u.name.append(std::to_string(i));
    u.kbDownloaded = static_cast<uint32_t>(i * 100);
    u.calls = static_cast<uint32_t>(20 - i);
    u.messagesPosted = static_cast<uint16_t>(i % 4);
    u.filesUploaded = static_cast<uint32_t>(i == 3 ? 0xFFFFFFFFu : i);
    u.firstCall = "12-" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "-26";
    users.push_back(u);
  }
  UserSpec gone;
  gone.name = "Ghost";
  gone.flagsA = 0x01;  // deleted
  gone.kbDownloaded = gone.calls = 99999;
  gone.firstCall = "12-20-26";
  UserSpec shadow = gone;
  shadow.name = "Shadow";
  shadow.flagsA = 0;
  shadow.flagsB = 0x08;  // hidden
  users.push_back(gone);
  users.push_back(shadow);
  bbs.writeUsers(users);
}

void manyFiles(BbsFixture& bbs) {
  bbs.writeAreas({"Uploads", "Games \"&\" <More>", "Ut\x81ilities", "Beyond LastArea"});
  std::vector<FileSpec> files;
  for (int i = 0; i < 14; ++i) {
    std::string name("F");
    name.append(std::to_string(i)).append(".ZIP");
    files.push_back({name, static_cast<uint16_t>(i * 3 + 1), 0});
  }
  bbs.writeHeader(1, files);
  bbs.writeHeader(2, {{"TOP.ZIP", 500, 0}});
  bbs.writeHeader(3, {{"NEXT.ZIP", 400, 0}});
  bbs.writeHeader(4, {{"FAR.ZIP", 900, 0}});
}

// The files of the later lists: the board's totals, a day's minutes, a
// message base of this month's posts and others.
void laterListsFiles(BbsFixture& bbs) {
  hiddenAndDeleted(bbs);
  bbs.writeSysInfo(1234);
  std::array<uint16_t, 24> minutes{};
  minutes[0] = 8;
  minutes[9] = 30;
  minutes[10] = 64;
  minutes[23] = 1;
  bbs.writeTimeLog("01-02-26", minutes);
  bbs.writeMessageInfo(42);
  bbs.writeMessages({
      {"User 4", "12-01-26"},
      {"user 4", "12-05-26"},
      {"User 7", "12-31-26"},
      {"User 7", "11-30-26"},        // last month
      {"Sam Sysop", "12-10-26"},     // the Sysop
      {"User 9", "12-03-26", 0x48},  // private
      {"Ghost", "12-07-26"},         // a deleted user's post still counts
  });
}

TEST(WebFiles, AgreeWithTheBulletinsOnEveryBoard) {
  const Board boards[] = {
      {"every list, few places; no file of the later lists",
       "",
       smallBoard,
       {"\"hours\":null}", "{\"label\":\"Calls\",\"count\":null}",
        "\"keyword\":\"PostersMonth\",\"title\":"
        "\"Top Posters This Month\",\"output\":"
        "\"MONTHPOST\",\"rows\":[]}"}},
      {"Sysop, Exclude, hidden and deleted users",
       "Exclude User 2\nCls\nPause\n",
       hiddenAndDeleted,
       {"{\"rank\":1,\"name\":\"User 13\",\"firstCall\":\"2026-12-13\"}"}},
      {"file areas with LastArea and names to escape", "LastArea 3\n", manyFiles, {}},
      {"the later lists' files",
       "Exclude User 2\n",
       laterListsFiles,
       {"{\"label\":\"Calls\",\"count\":1234}", "{\"label\":\"Messages\",\"count\":42}",
        "\"hours\":{\"minutes\":[8,0,0,0,0,0,0,0,0,30,64,0,0,0,0,0,0,0,0,0,0,0,0,1],\"since\":\"2026-01-02\"}",
        "{\"rank\":1,\"name\":\"User 4\",\"posts\":2}"}},
  };
  for (const Board& board : boards) {
    SCOPED_TRACE(board.label);
    BbsFixture bbs;
    bbs.writeSmallBoard();
    bbs.writeConfig(std::string(BbsFixture::kEveryListConfig) + kLaterLists + board.configExtra);
    board.shape(bbs);
    bbs.dir.makeDir("WEB");
    ASSERT_EQ(0, bbs.run({"--web", bbs.dir.file("WEB")}));
    const std::optional<std::string> json = bbs.dir.read("WEB/kelno.json");
    const std::optional<std::string> page = bbs.dir.read("WEB/kelno.html");
    ASSERT_TRUE(json && page);
    EXPECT_EQ("", checkedJson(*json, bbs.dir.file("BBS/TXT")));
    for (const std::string& text : board.inJson)
      EXPECT_NE(std::string::npos, json->find(text)) << text << "\n" << *json;
    EXPECT_EQ((std::vector<std::string>{"kelno.html", "kelno.json"}), namesIn(bbs.dir.file("WEB")));
    // The page: every list as a section under its title, without the BBS's
    // codes; Busiest Hours only when its bulletin was written.
    const bool chart = bbs.dir.exists("BBS/TXT/HOURS.asc");
    for (const ListInfo& list : kLists) {
      std::string title(list.title);
      title.erase(0, title.find_first_not_of(' '));
      const bool shown = list.kind != ListKind::kHours || chart;
      EXPECT_EQ(shown, std::string::npos != page->find("<h2>" + title + "</h2>")) << title;
    }
    EXPECT_EQ(std::string::npos, page->find("continue"));
    EXPECT_EQ(std::string::npos, page->find("<script"));
  }
}

// The checker itself fails a document that is not the bulletins' (a name
// or a value changed) or not of the schema: the table above proves nothing
// if it passes everything.
TEST(WebFiles, TheCheckerFailsADocumentThatDisagrees) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  bbs.dir.makeDir("WEB");
  ASSERT_EQ(0, bbs.run({"--web", bbs.dir.file("WEB")}));
  const std::string json = bbs.dir.read("WEB/kelno.json").value_or("");
  ASSERT_EQ("", checkedJson(json, bbs.dir.file("BBS/TXT")));
  const auto changed = [&](const std::string& from, const std::string& to) {
    std::string copy = json;
    const std::size_t at = copy.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos) copy.replace(at, from.size(), to);
    return copy;
  };
  const std::string name = "\"rank\":1,\"name\":\"";
  EXPECT_NE("", checkedJson(changed(name, name + "X"), bbs.dir.file("BBS/TXT"))) << "a name";
  EXPECT_NE("", checkedJson(changed("\"rank\":2,", "\"rank\":3,"), bbs.dir.file("BBS/TXT"))) << "a rank";
  EXPECT_NE("", checkedJson(changed("\"formatVersion\":1", "\"formatVersion\":\"1\""))) << "the schema";
}

TEST(WebFiles, AreReplacedWholeByEachRunAndStampedByTheHostClock) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  bbs.dir.makeDir("WEB");
  bbs.dir.write("WEB/kelno.json", std::string(100000, 'x'));
  // 2027-01-04 15:00:00 UTC, on a host five hours west.
  bbs.platform.setHostClock(1799074800, -5 * 3600);
  ASSERT_EQ(0, bbs.run({"--web=" + bbs.dir.file("WEB")}));
  const std::string json = bbs.dir.read("WEB/kelno.json").value_or("");
  EXPECT_NE(std::string::npos, json.find("\"made\":\"2027-01-04T10:00:00-05:00\"")) << json.substr(0, 200);
  EXPECT_EQ(std::string::npos, json.find('x'));
  EXPECT_NE(std::string::npos, bbs.dir.read("WEB/kelno.html").value_or("").find("Updated 2027-01-04 10:00"));
  EXPECT_EQ("", checkedJson(json));
}

TEST(WebFiles, OneThatCannotBeWrittenIsReportedAndTheBulletinsStillAre) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  bbs.dir.makeDir("WEB/kelno.json");  // a directory takes the name
  EXPECT_EQ(2, bbs.run({"--web", bbs.dir.file("WEB")}));
  EXPECT_NE(std::string::npos, bbs.platform.console().find("KELNO error writing web file C:\\WEB\\kelno.json"));
  EXPECT_NE("", bbs.bulletin("TOPCALL.asc"));
  EXPECT_TRUE(bbs.dir.read("WEB/kelno.html").has_value()) << "the other web file is written";
}

TEST(WebFiles, NeedADirectoryOnADrive) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  bbs.dir.write("PLAIN", "not a directory");
  EXPECT_EQ(1, bbs.run({"--web", bbs.dir.file("PLAIN")}));
  EXPECT_EQ(1, bbs.run({"--web", bbs.dir.file("MISSING")}));
  EXPECT_EQ("", bbs.bulletin("TOPCALL.asc")) << "nothing is run";
}

// Names of any bytes: every byte from 1 to 255 in 35-byte names, and one of
// quotes and backslashes, give a valid document.
TEST(BoardJson, IsValidForNamesOfAnyBytes) {
  Settings settings;
  settings.bbsName.assign("Q\"uote\\ \x01\x7F\xFE");
  RankTable table{};
  std::vector<std::string> names;
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  for (std::size_t at = 0; at < all.size(); at += 35) names.push_back(all.substr(at, 35));
  std::string quotes(17, '"');
  quotes.append(18, '\\');
  names.push_back(quotes);
  ASSERT_LE(names.size(), static_cast<std::size_t>(kShownRanks));
  for (std::size_t i = 0; i < names.size(); ++i) {
    table[i].setName(names[i]);
    table[i].value = static_cast<int32_t>(100 - i);
    table[i].tag = 1;
  }
  const std::vector<std::string> areas = {all.substr(0, 60)};
  const TimeZoneRule zone;
  BoardJsonInput input{"KELNO", "2.50", &settings, &zone, HostClock{1799074800, 3600}, &areas, {}};
  const std::array<TotalsRow, kTotalsRows> totals{
      {{"Users", 0}, {"Calls", std::nullopt}, {"Calls today", 7}, {"Messages", 4294967295u}, {"Files", 1}}};
  const std::optional<BoardJsonHours> hours = BoardJsonHours{{0, 65535, 3}, "2026-01-02"};
  // NewUsers ranks dates, YYYYMMDD.
  RankTable dates = table;
  for (std::size_t i = 0; i < names.size(); ++i) dates[i].value = static_cast<int32_t>(20261228 - i);
  for (const ListInfo& list : kLists) {
    BoardJsonList item{&list, list.format == ValueFormat::kDate ? &dates : &table};
    if (list.source == ValueSource::kBoardTotals) item.totals = &totals;
    if (list.source == ValueSource::kTimeLog) item.hours = &hours;
    input.lists.push_back(item);
  }
  EXPECT_EQ("", checkedJson(boardJson(input)));
}

TEST(BoardJson, GivesCallTimesWithTheOffsetOfTheProgramsRule) {
  const TimeZoneRule eastern;  // five hours west, with daylight saving
  // 2026-07-01 12:00 UTC: summer, four hours west; 2026-01-15 12:00 UTC: five.
  EXPECT_EQ("2026-07-01T08:00:00-04:00", isoCallTime(eastern, 1782907200));
  EXPECT_EQ("2026-01-15T07:00:00-05:00", isoCallTime(eastern, 1768478400));
  EXPECT_EQ("1970-01-01T01:30:00+01:30", isoDateTime(0, 5400));
}

}  // namespace
}  // namespace kelno
