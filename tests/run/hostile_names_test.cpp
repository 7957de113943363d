// Names chosen by callers, carrying terminal control bytes, run through the
// whole program: every list shows them with '?' for each such byte, in the
// same columns, and kelno.dat keeps them as they came.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bbs_fixture.h"

namespace kelno {
namespace {

using test::BbsFixture;

constexpr std::size_t kLine = 69 + 2;  // a frame or row line with its CR LF
const std::string kIndent(12, ' ');
const std::string kSeq = "\x1B[0;0;37;40m";  // every colour sequence with the default colours
const std::string kReset = "\x1B[40m";

constexpr const char* kConfig =
    "BBS Hostile Names Board\n"
    "DownloadsK TOPDLK\n"
    "DownloadsF TOPDLF\n"
    "UploadsK TOPULK\n"
    "UploadsF TOPULF\n"
    "Calls TOPCALL\n"
    "Posters TOPPOST\n"
    "LastTen LASTTEN\n"
    "Files TOPFILE\n";

struct Sample {
  const char* label;
  std::string raw;    // as the BBS's files hold it
  std::string shown;  // as the bulletins and the console show it
};

const std::vector<Sample>& samples() {
  static const std::vector<Sample> all = {
      {"keyboard remapping", "\x1B[2J\x1B[13;\"DEL *.*\";13p", "?[2J?[13;\"DEL *.*\";13p"},
      {"the BBS's pause code", "Pa\x01use", "Pa?use"},
      {"the BBS's stop code", "St\x1Aop", "St?op"},
      {"form feed and bell",
       "\x0C"
       "Clear\x07",
       "?Clear?"},
      {"line ends", "Two\r\nLines", "Two??Lines"},
      {"delete", "Del\x7F", "Del?"},
      {"the other control bytes",
       std::string("\x02\x03\x04\x05\x06\x08\x09\x0B\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17"
                   "\x18\x19\x1C\x1D\x1E\x1F"),
       std::string(24, '?')},
      {"CP437 kept", "J\x81rgen \x80\xC9\xCD\xBB\xFF", "J\x81rgen \x80\xC9\xCD\xBB\xFF"},
  };
  return all;
}

// The two row lines of rank 1, as .asc and .ans hold them.
struct Row {
  std::string plain;
  std::string ansi;
};
Row firstRow(const std::string& shown, const std::string& value) {
  const std::string name = "   1. " + shown + std::string(35 - shown.size(), ' ') + " ";
  return Row{kIndent + "\xBA" + name + value + "  \xBA\r\n",
             kIndent + kSeq + "\xBA" + kSeq + name + kSeq + value + "  " + kSeq + "\xBA\r\n" + kReset};
}

class HostileNames : public ::testing::Test {
 protected:
  // One user, one call and one file area with one file, each named `raw`;
  // with `alias`, the user's and the caller's handles carry it instead.
  void writeBoard(BbsFixture& bbs, const std::string& raw, bool alias) {
    bbs.writeSetup();
    bbs.writeConfig(std::string(kConfig) + (alias ? "Alias\n" : ""));
    test::UserSpec user;
    user.name = alias ? "Plain Name" : raw;
    user.handle = alias ? raw : "";
    user.kbDownloaded = 100;
    user.filesDownloaded = 2;
    user.kbUploaded = 300;
    user.filesUploaded = 4;
    user.calls = 5;
    user.messagesPosted = 6;
    bbs.writeUsers({user});
    bbs.writeCallers({{alias ? "Plain Name" : raw, alias ? raw : "", "09:15", 0}});
    bbs.dir.setModified("BBS/LASTCALL.BBS", 2026, 12, 20, 12, 0);
    bbs.writeAreas({raw});
    bbs.writeHeader(1, {{raw, 7, 0}});
  }
};

TEST_F(HostileNames, EveryListShowsControlBytesAsQuestionMarksInTheirColumns) {
  struct List {
    const char* output;
    const char* value;
  };
  const List lists[] = {
      {"TOPDLK", "       100K"},  {"TOPDLF", "          2"},  {"TOPULK", "       300K"},  {"TOPULF", "          4"},
      {"TOPCALL", "          5"}, {"TOPPOST", "          6"}, {"LASTTEN", "12-20 09:15"}, {"TOPFILE", "          7"},
  };
  for (const bool alias : {false, true}) {
    for (const Sample& s : samples()) {
      SCOPED_TRACE(std::string(s.label) + (alias ? ", as handles" : ", as names"));
      BbsFixture bbs;
      writeBoard(bbs, s.raw, alias);
      ASSERT_EQ(0, bbs.run());

      for (const List& list : lists) {
        SCOPED_TRACE(list.output);
        const Row row = firstRow(s.shown, list.value);
        const std::string plain = bbs.bulletin(std::string(list.output) + ".asc");
        ASSERT_EQ(15 * kLine + 2, plain.size());
        EXPECT_BYTES(row.plain, plain.substr(4 * kLine, kLine));
        EXPECT_NE(std::string::npos, bbs.bulletin(std::string(list.output) + ".ans").find(row.ansi));
      }

      // The console names the area the same way, and only the console's own
      // line ends and carriage returns are below 0x20.
      const std::string& console = bbs.platform.console();
      EXPECT_NE(std::string::npos, console.find("\n\xFE KELNO processing area #1 - " + s.shown + "\n"));
      for (const char c : console) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\r') || byte == 0x7F) {
          ADD_FAILURE() << "console byte " << static_cast<int>(byte);
        }
      }

      // kelno.dat keeps the call as it came: the raw bytes, then the NUL.
      const std::string history = bbs.dir.read("kelno.dat").value_or("");
      ASSERT_EQ(440u, history.size());
      EXPECT_BYTES(s.raw + '\0', history.substr(0, s.raw.size() + 1));
    }
  }
}

TEST_F(HostileNames, TheNextRunKnowsTheStoredCallByItsRawBytes) {
  // The duplicate test compares what kelno.dat holds with what LASTCALL.BBS
  // holds, both raw: a second run over the same file adds nothing.
  BbsFixture bbs;
  const std::string raw = samples()[0].raw;
  writeBoard(bbs, raw, false);
  ASSERT_EQ(0, bbs.run());
  const std::string first = bbs.dir.read("kelno.dat").value_or("");
  ASSERT_EQ(0, bbs.run());
  EXPECT_BYTES(first, bbs.dir.read("kelno.dat").value_or(""));
  const std::string last = bbs.bulletin("LASTTEN.asc");
  ASSERT_EQ(15 * kLine + 2, last.size());
  EXPECT_BYTES(firstRow(samples()[0].shown, "12-20 09:15").plain, last.substr(4 * kLine, kLine));
}

}  // namespace
}  // namespace kelno
