#include "bbsdata/file_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/record_reader.h"
#include "support/bbs_fixture.h"

namespace kelno {
namespace {

using test::abortCode;
using test::BbsFixture;
using test::FileSpec;
using test::ReadFaults;
using test::tableRows;
using test::text;

// An area record has the length byte of its name at offset 4, which leaves 168 - 5 = 163 bytes for
// characters up to its end.
constexpr std::size_t kAreaSize = 168;
// The files of one read of a header file (194 bytes each).
constexpr int kHeadersPerRead = static_cast<int>(kRecordBlockBytes / 194);

// With number 0 the scan numbers the area by its position in the file, so tests that do not care
// about stored numbers can leave the default.
std::string areaRecord(const std::string& name, uint16_t number = 0) { return BbsFixture::areaRecord(name, number); }
// A function pointer carries no default arguments: areaRecord above needs a wrapper to have one,
// while these three are called with all their arguments.
constexpr auto areasFile = &BbsFixture::areasFile;
constexpr auto fileRecord = &BbsFixture::fileRecord;
constexpr auto headerFile = &BbsFixture::headerFile;

// The plain offer: every file that counts, in turn, to one table.
RankTable offeredInTurn(const std::vector<FileSpec>& files) {
  RankTable table{};
  // The fill goes with this one table through all the offers, so both have to start empty
  // together.
  RankFill fill;
  for (const FileSpec& f : files) {
    // 0x2B is bits 0, 1, 3 and 5 (0x01 + 0x02 + 0x08 + 0x20). One of them is enough to leave a
    // file out; the other four bits have no effect. A name that begins with a NUL counts as no
    // name.
    if ((f.flags & 0x2B) != 0 || f.downloads == 0 || f.name.empty() || f.name[0] == '\0') continue;
    offerRankEntry(table, fill, f.name, f.downloads);
  }
  return table;
}

// An unused slot prints as an empty name and a zero. The whole table has eleven rows, so a test
// that lists four files expects seven of these after them.
std::string emptyRows(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "=0\n";
  return out;
}

// FILES.RA in BBS\, the headers in BBS\FB\HDR\, which is lower case on disk.
class FileScanTest : public ::testing::Test {
 protected:
  FileScanTest() : console(bbs.platform) {
    paths.systemDir.assign("BBS\\");
    paths.headerDir.assign("BBS\\FB\\HDR\\");
    bbs.dir.makeDir("BBS/fb/hdr");
  }

  void writeAreas(const std::string& bytes) { bbs.dir.write("BBS/FILES.RA", bytes); }
  void writeHeader(unsigned area, const std::string& bytes) { bbs.dir.write(headerName(area), bytes); }
  // The result of the removal is ignored, so a header that does not exist is no error here.
  void removeHeader(unsigned area) { std::remove(bbs.dir.file(headerName(area)).c_str()); }
  // The number is wider than the 16 bits stored in a record because an area known by its position
  // can lie beyond 65535.
  static std::string headerName(unsigned area) { return text("BBS/fb/hdr/fdb%u.hdr", area); }

  // Four areas, the second without a name and without a header file.
  void writeFourAreas() {
    writeAreas(areasFile({"Uploads", "", "Games", "Utils"}));
    // Area 2 has no header, and opening a missing one aborts the scan, so a scan that ends
    // normally has passed the unnamed area over. It still takes up a position, which makes Games
    // area 3.
    writeHeader(1, headerFile({{"UP1.ZIP", 4, 0}, {"UP2.ZIP", 9, 0}}));
    writeHeader(3, headerFile({{"DOOM.ZIP", 30, 0}}));
    writeHeader(4, headerFile({{"PKZ204G.EXE", 12, 0}}));
  }

  // Clearing the console first means that the text compared belongs to one scan. The table is not
  // reset here; a test that scans more than once does that itself.
  void scan() {
    bbs.platform.clearConsole();
    scanFileAreas(bbs.platform, console, settings, paths, files);
  }

  // bbs has to stay declared before console: members are initialised in this order, and console is
  // built from bbs.platform.
  BbsFixture bbs;
  Console console;
  Settings settings;
  BbsPaths paths;
  RankTable files{};
};

TEST_F(FileScanTest, NamesEachNamedAreaAndOffersItsFiles) {
  writeFourAreas();
  scan();
  // The unnamed area leaves no line, and a single newline closes the output after the last area.
  EXPECT_BYTES(
      "\n\xFE KELNO reading BBS\\FILES.RA..."
      "\n\xFE KELNO processing area #1 - Uploads"
      "\n\xFE KELNO processing area #3 - Games"
      "\n\xFE KELNO processing area #4 - Utils\n",
      bbs.platform.console());
  // Fewer than ten files: in the order they came, unsorted.
  EXPECT_EQ("UP1.ZIP=4\nUP2.ZIP=9\nDOOM.ZIP=30\nPKZ204G.EXE=12\n" + emptyRows(7), tableRows(files));
}

TEST_F(FileScanTest, LastAreaEndsTheScan) {
  struct Case {
    const char* label;
    uint16_t lastArea;
    bool area4Header;  // an area beyond LastArea is never opened
    std::string areaLines;
    std::string table;
  } cases[] = {
      {"0: every area", 0, true,
       "\n\xFE KELNO processing area #1 - Uploads\n\xFE KELNO processing area #3 - Games"
       "\n\xFE KELNO processing area #4 - Utils",
       "UP1.ZIP=4\nUP2.ZIP=9\nDOOM.ZIP=30\nPKZ204G.EXE=12\n"},
      {"3: areas 1 to 3", 3, false, "\n\xFE KELNO processing area #1 - Uploads\n\xFE KELNO processing area #3 - Games",
       "UP1.ZIP=4\nUP2.ZIP=9\nDOOM.ZIP=30\n"},
      {"1: the first area only", 1, false, "\n\xFE KELNO processing area #1 - Uploads", "UP1.ZIP=4\nUP2.ZIP=9\n"},
      {"beyond the end: the file's end", 10, true,
       "\n\xFE KELNO processing area #1 - Uploads\n\xFE KELNO processing area #3 - Games"
       "\n\xFE KELNO processing area #4 - Utils",
       "UP1.ZIP=4\nUP2.ZIP=9\nDOOM.ZIP=30\nPKZ204G.EXE=12\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    writeFourAreas();
    // Without this header an attempt to open area 4 would abort, so reading too far cannot go
    // unnoticed.
    if (!c.area4Header) removeHeader(4);
    settings.lastArea = c.lastArea;
    files = RankTable{};
    scan();
    EXPECT_BYTES("\n\xFE KELNO reading BBS\\FILES.RA..." + c.areaLines + "\n", bbs.platform.console());
    // Each expected file is one line, so the newlines count the slots in use: 2 when LastArea is
    // 1, and the remaining slots must be empty.
    const int listed = static_cast<int>(std::count(c.table.begin(), c.table.end(), '\n'));
    EXPECT_EQ(c.table + emptyRows(kRankSlots - listed), tableRows(files));
  }
}

TEST_F(FileScanTest, OnlyFilesWithoutExcludingFlagsWithDownloadsAndANameCount) {
  struct Case {
    std::string label;
    std::string name;
    uint16_t downloads;
    uint8_t flags;
    bool offered;
  };
  std::vector<Case> cases;
  for (unsigned bit = 0; bit < 8; ++bit) {
    const bool excluding = bit == 0 || bit == 1 || bit == 3 || bit == 5;
    cases.push_back(Case{text("flag bit %u", bit), "F.ZIP", 3, static_cast<uint8_t>(1u << bit), !excluding});
  }
  cases.push_back(Case{"bits 2, 4, 6 and 7 together", "F.ZIP", 3, 0xD4, true});
  cases.push_back(Case{"no downloads", "F.ZIP", 0, 0, false});
  cases.push_back(Case{"an empty name", "", 3, 0, false});
  cases.push_back(Case{"a name that starts with a NUL", std::string("\0AB", 3), 3, 0, false});
  cases.push_back(Case{"65535 downloads are not negative", "F.ZIP", 65535, 0, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    writeHeader(7, fileRecord(FileSpec{c.name, c.downloads, c.flags}));
    RankTable table{};
    RankFill placed;
    scanAreaHeader(bbs.platform, console, paths, 7, table, placed);
    EXPECT_EQ(c.offered ? 1 : 0, placed.count);
    EXPECT_EQ(c.offered ? c.name : "", table[0].nameView());
    EXPECT_EQ(c.offered ? c.downloads : 0, table[0].value);

    // The Totals list counts by the same rule, five in a row (four at a time, then one).
    const std::string record = fileRecord(FileSpec{c.name, c.downloads, c.flags});
    writeHeader(7, record + record + record + record + record);
    RankTable five{};
    RankFill fivePlaced;
    FileCount counted;
    scanAreaHeader(bbs.platform, console, paths, 7, five, fivePlaced, 0, nullptr, &counted);
    EXPECT_EQ(c.offered ? 5u : 0u, counted.files);
  }
  EXPECT_EQ("", bbs.platform.console());
}

// Neither area has ten files of its own, so the table fills up only if it is shared. After ten
// files the lowest are b1 with 5 and a1 with 10, which b5 with 55 and b6 with 65 replace. a3 and
// b2 tie at 30 and stand in order of name.
TEST_F(FileScanTest, FilesOfAllAreasCompeteInTheOneTable) {
  writeAreas(areasFile({"A", "B"}));
  writeHeader(1,
              headerFile({{"a1", 10, 0}, {"a2", 20, 0}, {"a3", 30, 0}, {"a4", 40, 0}, {"a5", 50, 0}, {"a6", 60, 0}}));
  writeHeader(2, headerFile({{"b1", 5, 0}, {"b2", 30, 0}, {"b3", 35, 0}, {"b4", 45, 0}, {"b5", 55, 0}, {"b6", 65, 0}}));
  scan();
  // The eleventh (b5) and twelfth (b6) pushed b1 and a1 out.
  EXPECT_EQ("b6=65\na6=60\nb5=55\na5=50\nb4=45\na4=40\nb3=35\na3=30\nb2=30\na2=20\n", tableRows(files, kShownRanks));
}

TEST_F(FileScanTest, ManyBlocksLeaveTheTopTenThatOfferingEachFileInTurnLeaves) {
  // Many ties, so the names decide often; some cases end in files that do
  // not count, over more than a block.
  // Rising counts put nearly every file into the table, so the files that
  // fall below the bar come one or two at a time, never four in a row.
  struct Case {
    const char* label;
    int files;
    int ineligibleTail;
    bool rising;
  } cases[] = {
      {"two blocks", kHeadersPerRead + 150, 0, false},
      {"two blocks of files that do not count at the end", 2 * kHeadersPerRead + 50, 2 * kHeadersPerRead + 10, false},
      {"one block", kHeadersPerRead - 75, 0, false},
      {"rising counts", kHeadersPerRead + 150, 0, true},
      {"rising counts, then none that count", kHeadersPerRead + 2, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fixed seed and uint32_t arithmetic, which wraps modulo 2^32, produce the same files on
    // each run, so a failure can be repeated. An added or moved call to next() changes the files
    // that follow.
    uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    std::vector<FileSpec> specs;
    for (int i = 0; i < c.files + c.ineligibleTail; ++i) {
      // Rising counts give file 0 between 1 and 3 downloads and file 100 between 51 and 53, so
      // neighbours overlap and can tie. Otherwise the range is 0 to 39, where 0 already keeps a
      // file out.
      const uint32_t downloads = c.rising ? 1 + i / 2 + next() % 3 : next() % 40;
      FileSpec f{text("F%u.ZIP", next() % 300), static_cast<uint16_t>(downloads), 0};
      // 0x08 is one of the excluding bits, so about a tenth of the files drop out whatever their
      // count.
      if (next() % 10 == 0) f.flags = 0x08;
      if (next() % 12 == 0) f.name = next() % 2 ? std::string() : std::string("\0X", 2);  // no name
      // The tail has no downloads and never counts, whatever name and flags were drawn for it.
      if (i >= c.files) f.downloads = 0;
      specs.push_back(f);
    }
    writeHeader(3, headerFile(specs));
    RankTable table{};
    RankFill fill;
    scanAreaHeader(bbs.platform, console, paths, 3, table, fill);
    // Only the shown ranks are compared; the slot after them is not held to the same result.
    EXPECT_EQ(tableRows(offeredInTurn(specs), kShownRanks), tableRows(table, kShownRanks));
  }
}

TEST_F(FileScanTest, PassingOverFilesBelowTheBarMissesNoneThatEnters) {
  // Ten files and the one after them make the bar 100; the files after that
  // are passed over four at a time, so a file that enters is tried at each
  // place of a group. A block holds a number of files that is not a
  // multiple of four, so its last group is short.
  std::vector<FileSpec> top;
  // TOP0 has 100 downloads and TOP9 has 109, so a file with 99 stays out and TOP9 leads until a
  // larger one arrives.
  for (int i = 0; i < 10; ++i) top.push_back({text("TOP%d", i), static_cast<uint16_t>(100 + i), 0});
  const auto low = [](int count) { return std::vector<FileSpec>(static_cast<std::size_t>(count), {"LOW.ZIP", 99, 0}); };
  const auto join = [](std::initializer_list<std::vector<FileSpec>> parts) {
    std::vector<FileSpec> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const std::vector<FileSpec> big = {{"BIG.ZIP", 200, 0}};
  struct Case {
    std::string label;
    std::vector<FileSpec> files;
    std::string firstRow;  // slot 0 of the result
  };
  std::vector<Case> cases;
  // Eight positions in a row cover each remainder modulo four twice, so BIG.ZIP meets each place
  // of a group wherever the groups begin.
  for (int place = 0; place < 8; ++place) {
    cases.push_back({text("a file that enters after %d below the bar", place), join({top, low(place), big, low(5)}),
                     "BIG.ZIP=200\n"});
  }
  // A.ZIP ties with TOP0 at 100 and its name sorts first, so passing over everything not above the
  // bar could lose it. The first row cannot show that; the comparison with offeredInTurn can.
  cases.push_back({"one equal to the bar, with a name before the tenth's",
                   join({top, low(6), {{"A.ZIP", 100, 0}}, low(3)}), "TOP9=109\n"});
  // A count of 300 alone must not let a file in: two of these have no name and the third has an
  // excluding flag.
  cases.push_back({"files that do not count, above the bar",
                   join({top, low(2), {{"", 300, 0}, {std::string("\0X", 2), 300, 0}, {"X.ZIP", 300, 0x08}}, low(4)}),
                   "TOP9=109\n"});
  // 10 + (kHeadersPerRead - 11) files come first, which puts BIG.ZIP at index kHeadersPerRead - 1,
  // the last of the first block.
  cases.push_back(
      {"the last file of a block enters", join({top, low(kHeadersPerRead - 11), big, low(9)}), "BIG.ZIP=200\n"});
  // One more low file moves BIG.ZIP to index kHeadersPerRead, where the second block starts.
  cases.push_back({"the first file of the next block enters", join({top, low(kHeadersPerRead - 10), big, low(9)}),
                   "BIG.ZIP=200\n"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    writeHeader(5, headerFile(c.files));
    RankTable table{};
    RankFill fill;
    scanAreaHeader(bbs.platform, console, paths, 5, table, fill);
    // The fixed first row guards against the scan and the yardstick being wrong in the same way.
    EXPECT_EQ(c.firstRow, tableRows(table, 1));
    EXPECT_EQ(tableRows(offeredInTurn(c.files), kShownRanks), tableRows(table, kShownRanks));
  }
}

TEST_F(FileScanTest, TrailingPartialRecordsAreNotRead) {
  // 100 of the 168 bytes include the whole name, so a scan that took the fragment for a record
  // would announce Ghost as area 2 and abort for want of its header.
  writeAreas(areasFile({"One"}) + areaRecord("Ghost").substr(0, 100));
  // Likewise 100 of 194 bytes, which must not add a second row.
  writeHeader(1, headerFile({{"F1.ZIP", 5, 0}}) + fileRecord({"PARTIAL", 9, 0}).substr(0, 100));
  scan();
  EXPECT_BYTES("\n\xFE KELNO reading BBS\\FILES.RA...\n\xFE KELNO processing area #1 - One\n", bbs.platform.console());
  EXPECT_EQ("F1.ZIP=5\n" + emptyRows(10), tableRows(files));
}

// A header file the BBS shortens during the scan, or that ends in a part of
// a record, is said in a quiet run's log with the count of records read.
TEST_F(FileScanTest, AShortHeaderFileIsToldToTheLogWithTheRecordsRead) {
  const std::string two = headerFile({{"F1.ZIP", 5, 0}, {"F2.ZIP", 7, 0}});
  struct Case {
    const char* label;
    std::string bytes;
    ReadFaults faults;
    std::string logged;  // the log's line; empty: none
  } cases[] = {
      {"whole records", two, ReadFaults{}, ""},
      {"a part of a record at the end", two + std::string(100, 'x'), ReadFaults{},
       "kelno: warning: BBS\\FB\\HDR\\fdb1.hdr ends in a part of a record: 2 records read\n"},
      {"shrank while it was read", two, ReadFaults::sizeGrownBy(194),
       "kelno: warning: BBS\\FB\\HDR\\fdb1.hdr shrank while it was read: 2 records read\n"},
  };
  writeAreas(areasFile({"One"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    writeHeader(1, c.bytes);
    for (const bool logging : {false, true}) {
      bbs.platform.faultReads("fdb1.hdr", c.faults);
      bbs.platform.clearConsole();
      files = RankTable{};
      Console out(bbs.platform, false, logging);
      std::vector<ShortFile> found;
      // Logged at once when no list is kept; kept for the run's warnings when one is.
      scanFileAreas(bbs.platform, out, settings, paths, files, logging ? nullptr : &found);
      EXPECT_BYTES(logging ? c.logged : "", bbs.platform.errors());
      EXPECT_BYTES(logging ? "" : "\n\xFE KELNO reading BBS\\FILES.RA...\n\xFE KELNO processing area #1 - One\n",
                   bbs.platform.console());
      EXPECT_EQ(logging || c.logged.empty() ? 0u : 1u, found.size());
      EXPECT_EQ("F1.ZIP=5\nF2.ZIP=7\n" + emptyRows(9), tableRows(files));
    }
  }
}

TEST_F(FileScanTest, LongTextsAreCutAtTheirFields) {
  // The area name may run to the record's end (163 characters) and no further.
  std::string area = areaRecord("");
  // The length byte claims 255 characters, but only 163 fit in the record. Reading on would bring
  // in bytes of the record for Next.
  area[4] = static_cast<char>(255);
  for (std::size_t i = 5; i < kAreaSize; ++i) area[i] = 'A';
  writeAreas(area + areaRecord("Next"));
  std::string file = fileRecord({"", 8, 0});
  // The stored length is 200 and 68 characters are filled in, of which the table keeps 35.
  file[0] = static_cast<char>(200);
  for (std::size_t i = 1; i < 69; ++i) file[i] = 'n';
  writeHeader(1, file);
  // An empty header is valid and adds no files, whereas a missing one would abort before the
  // console text is complete.
  writeHeader(2, "");
  scan();
  EXPECT_BYTES("\n\xFE KELNO reading BBS\\FILES.RA...\n\xFE KELNO processing area #1 - " + std::string(163, 'A') +
                   "\n\xFE KELNO processing area #2 - Next\n",
               bbs.platform.console());
  EXPECT_EQ(std::string(35, 'n'), files[0].nameView());
}

TEST_F(FileScanTest, AnAreaIsNumberedByItsRecordOrItsPosition) {
  struct Area {
    uint16_t number;  // as stored at offset 0 of its record
    std::string name;
  };
  struct Scanned {
    unsigned number;
    std::string name;
  };
  struct Case {
    const char* label;
    std::vector<Area> areas;
    uint16_t lastArea;
    std::vector<Scanned> scanned;  // in order; only these have header files
  } cases[] = {
      {"0, as in the 2.0x files, which have no area number: the position",
       {{0, "A"}, {0, "B"}},
       0,
       {{1, "A"}, {2, "B"}}},
      {"equal to the position", {{1, "A"}, {2, "B"}}, 0, {{1, "A"}, {2, "B"}}},
      {"renumbered with gaps", {{10, "A"}, {20, "B"}}, 0, {{10, "A"}, {20, "B"}}},
      {"out of order", {{30, "A"}, {5, "B"}, {12, "C"}}, 0, {{30, "A"}, {5, "B"}, {12, "C"}}},
      {"0 among numbers: its position", {{0, "A"}, {7, "B"}, {0, "C"}}, 0, {{1, "A"}, {7, "B"}, {3, "C"}}},
      {"the highest number", {{65535, "A"}}, 65535, {{65535, "A"}}},
      {"above LastArea: skipped, later records still scanned",
       {{30, "A"}, {5, "B"}, {12, "C"}, {10, "D"}},
       10,
       {{5, "B"}, {10, "D"}}},
      {"LastArea by number, not by position", {{3, "A"}, {1, "B"}, {2, "C"}}, 1, {{1, "B"}}},
      {"an unnamed renumbered area", {{9, ""}, {4, "B"}}, 0, {{4, "B"}}},
  };
  // Only the areas expected to be scanned get a header. Opening any other one aborts, so a wrong
  // number or an area that should be skipped fails the case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The headers of the case before go; the directory stays, as it does
    // on a board while a run reads it.
    bbs.dir.makeDir("BBS/fb/hdr");
    for (const auto& entry : std::filesystem::directory_iterator(bbs.dir.file("BBS/fb/hdr"))) {
      std::filesystem::remove(entry.path());
    }
    std::string bytes;
    for (const Area& a : c.areas) bytes += areaRecord(a.name, a.number);
    writeAreas(bytes);
    // Each header holds one file named after its area, so the table shows
    // which headers were read.
    std::string lines;
    std::string table;
    for (const Scanned& area : c.scanned) {
      const std::string file = text("N%u.ZIP", area.number);
      // The download count is the area number as well, so area 20 appears as N20.ZIP=20. With
      // fewer than ten files the rows keep the order of scanning.
      writeHeader(area.number, fileRecord({file, static_cast<uint16_t>(area.number), 0}));
      lines += text("\n\xFE KELNO processing area #%u - %s", area.number, area.name.c_str());
      table += text("%s=%u\n", file.c_str(), area.number);
    }
    settings.lastArea = c.lastArea;
    files = RankTable{};
    scan();
    EXPECT_BYTES("\n\xFE KELNO reading BBS\\FILES.RA..." + lines + "\n", bbs.platform.console());
    EXPECT_EQ(table + emptyRows(kRankSlots - static_cast<int>(c.scanned.size())), tableRows(files));
  }
}

TEST_F(FileScanTest, AMissingHeaderIsNamedByTheAreaNumber) {
  writeAreas(areaRecord("Moved", 42));
  writeHeader(1, headerFile({{"ONE.ZIP", 1, 0}}));  // the header of the position is no stand-in
  // The only record is at position 1 but says 42, so the scan must look for fdb42.hdr and not fall
  // back on fdb1.hdr.
  EXPECT_EQ(ExitCode::kBbsFileFault, abortCode([&] { scan(); }));
  EXPECT_BYTES(
      "\n\xFE KELNO reading BBS\\FILES.RA...\n\xFE KELNO processing area #42 - Moved"
      "\n\xFE KELNO abort - cannot open BBS\\FB\\HDR\\fdb42.hdr",
      bbs.platform.console());
}

TEST_F(FileScanTest, AreaNamesAreShownWithoutControlBytes) {
  // The BBS takes area names from whoever set the area up; on the console a
  // control byte of theirs is a '?', and bytes from 0x80 stay.
  writeAreas(
      areasFile({"\x1B[2J\x01\x1A\x0C\x07\r\n\x7F"
                 "\x81\xC9"}));
  writeHeader(1, headerFile({{"F.ZIP", 1, 0}}));
  scan();
  // The ESC and the seven control bytes after [2J, 0x7F among them, become eight question marks.
  // [2J itself is printable and stays, harmless without its ESC.
  EXPECT_BYTES("\n\xFE KELNO reading BBS\\FILES.RA...\n\xFE KELNO processing area #1 - ?[2J???????\x81\xC9\n",
               bbs.platform.console());
}

TEST_F(FileScanTest, AreaNumbersGoOnPast65535) {
  // 65536 zeroed records have neither number nor name: they are passed over but counted, so Far is
  // area 65537. A 16-bit counter would wrap and call it area 1.
  std::string areas(65536 * kAreaSize, '\0');
  areas += areaRecord("Far");
  writeAreas(areas);
  writeHeader(65537, headerFile({{"FAR.ZIP", 2, 0}}));
  scan();
  EXPECT_BYTES("\n\xFE KELNO reading BBS\\FILES.RA...\n\xFE KELNO processing area #65537 - Far\n",
               bbs.platform.console());
  EXPECT_EQ("FAR.ZIP", files[0].nameView());

  // Even the largest LastArea below that position must keep Far out. With its header removed,
  // opening it would abort.
  settings.lastArea = 65535;
  removeHeader(65537);
  files = RankTable{};
  scan();
  EXPECT_BYTES("\n\xFE KELNO reading BBS\\FILES.RA...\n", bbs.platform.console());
}

TEST_F(FileScanTest, AReadErrorAbortsWithCodeFive) {
  struct Case {
    const char* label;
    const char* failing;
    // For the second read this is the byte offset just after the records that one block holds.
    uint64_t failAfter;  // 0, or the second block of a long header of area 3
    std::string console;
  } cases[] = {
      {"FILES.RA's first read", "FILES.RA", 0,
       "\n\xFE KELNO reading BBS\\FILES.RA...\n\nKELNO abort - read error on BBS\\FILES.RA\n\n\a"},
      {"a header's first read, after the areas before it", "fdb3.hdr", 0,
       "\n\xFE KELNO reading BBS\\FILES.RA..."
       "\n\xFE KELNO processing area #1 - Uploads\n\xFE KELNO processing area #3 - Games"
       "\n\nKELNO abort - read error on BBS\\FB\\HDR\\fdb3.hdr\n\n\a"},
      {"a header's second read", "fdb3.hdr", kHeadersPerRead * 194,
       "\n\xFE KELNO reading BBS\\FILES.RA..."
       "\n\xFE KELNO processing area #1 - Uploads\n\xFE KELNO processing area #3 - Games"
       "\n\nKELNO abort - read error on BBS\\FB\\HDR\\fdb3.hdr\n\n\a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    writeFourAreas();
    // This has to follow writeFourAreas, which writes a header of one record for area 3. Five
    // files more than a block holds make a second read necessary.
    if (c.failAfter != 0) writeHeader(3, headerFile(std::vector<FileSpec>(kHeadersPerRead + 5, {"BIG.ZIP", 7, 0})));
    // The later cases need FILES.RA to be readable again, so a new fault must take the place of
    // the one set before.
    bbs.platform.faultReads(c.failing, ReadFaults::readsFailAfter(c.failAfter));
    files = RankTable{};
    EXPECT_EQ(ExitCode::kBbsFileFault, abortCode([&] { scan(); }));
    EXPECT_BYTES(c.console, bbs.platform.console());
  }
}

TEST_F(FileScanTest, AMissingFileAbortsWithCodeFive) {
  struct Case {
    const char* label;
    bool filesRa;
    std::string console;
    std::string table;
  } cases[] = {
      {"no FILES.RA", false, "\n\xFE KELNO abort - cannot open BBS\\FILES.RA", emptyRows(1)},
      {"no header for a named area, after the areas before it", true,
       "\n\xFE KELNO reading BBS\\FILES.RA...\n\xFE KELNO processing area #1 - One"
       "\n\xFE KELNO processing area #3 - Three\n\xFE KELNO abort - cannot open BBS\\FB\\HDR\\fdb3.hdr",
       "ONE.ZIP=1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts without FILES.RA, so the one left by another case cannot be read by
    // mistake.
    std::remove(bbs.dir.file("BBS/FILES.RA").c_str());
    if (c.filesRa) writeAreas(areasFile({"One", "", "Three"}));
    writeHeader(1, headerFile({{"ONE.ZIP", 1, 0}}));
    files = RankTable{};
    EXPECT_EQ(ExitCode::kBbsFileFault, abortCode([&] { scan(); }));
    // FILES.RA is announced only once it is open, so its failure has no reading line; an area is
    // announced before its header is opened.
    EXPECT_BYTES(c.console, bbs.platform.console());
    // An abort does not undo what was offered: ONE.ZIP from area 1 is still in the table when area
    // 3 fails.
    EXPECT_EQ(c.table, tableRows(files, 1));
  }
}

}  // namespace
}  // namespace kelno
