/*
 * Checks how parseConfigFile turns the text of KELNO.CFG into Settings, and which message and exit
 * code each fault gives. The tests are mainly tables: each case's text goes through parseText,
 * which writes it to a temporary directory, parses it and hands back result, console output and
 * settings together. Tests that need an unusual file, such as a missing one, one with read errors
 * or one named by a DOS path, set up the platform themselves and call parseResult. Two helpers of
 * the configuration code, Settings::excludes and outputDriveOf, are tested directly as well.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace kelno {
namespace {

using test::FakePlatform;
using test::ReadFaults;
using test::TempDir;
using namespace std::string_literals;

// A letter that no test text uses as a drive, so finding it in outputDrive proves that the
// fallback was taken.
constexpr char kCurrentDrive = 'G';

// A file that passes the end checks; cases add their lines after it.
const std::string kBase = "BBS Test\nCalls top\n";

// The messages of the two checks made at the end of the file. The BBS check comes first, and when
// it fails the output check prints nothing, so a file that lacks both gives only this one.
const std::string kNoBbs = "\n\a\xFE KELNO abort - no BBS specified\n";
const std::string kNoOutput = "\n\a\xFE KELNO abort - no output file specified\n";

// Unlike the other messages this one has no 0xFE byte and no line feed at its end. An end-check
// message can follow it directly, and the expected text is then simply both strings joined.
std::string badOption(std::string_view keyword) {
  return std::string("\n\aKELNO abort - bad cfg option = ").append(keyword);
}

// How parseConfigFile ends: kDone when it returns, else the code of the run
// it ends.
ExitCode parseResult(Platform& platform, Console& console, std::string_view path, bool lastCallPathFits,
                     Settings& settings) {
  // Only RunAbort is turned into a result; any other exception passes through and fails the test.
  try {
    parseConfigFile(platform, console, path, lastCallPathFits, settings);
    return ExitCode::kDone;
  } catch (const RunAbort& abort) {
    return abort.code;
  }
}

// Settings are returned after a fault too, since parseConfigFile fills them in place. Cases can
// thus check what had been stored when the run was ended.
struct ConfigRun {
  ExitCode result = ExitCode::kDone;
  std::string console;
  Settings settings;
};

// Writes `text` as KELNO.CFG in a fresh directory and parses it by its
// relative name; `lastCallPathFits` says whether a LastTen list can be kept.
ConfigRun parseText(const std::string& text, bool lastCallPathFits = true) {
  TempDir dir;
  dir.write("KELNO.CFG", text);
  FakePlatform platform(dir.path());
  Console console(platform);
  ConfigRun run;
  // Has to be set before parsing, because an output name without a drive takes its drive from
  // here.
  run.settings.currentDrive = kCurrentDrive;
  run.result = parseResult(platform, console, "KELNO.CFG", lastCallPathFits, run.settings);
  // Copied out now, as the platform that collected the text is gone once the function returns.
  run.console = platform.console();
  return run;
}

using SettingsCheck = std::function<void(const Settings&)>;

// The code is the ANSI colour number, 30 to 37 for text and 40 to 47 for backgrounds; intensity 1
// is the bright variant. Yellow is 33 with 1, and plain red is 31 with 0.
void expectColour(const TextColour& actual, int16_t code, int16_t intensity) {
  EXPECT_EQ(code, actual.code);
  EXPECT_EQ(intensity, actual.intensity);
}

const FixedText<64>& outputName(const Settings& s, ListKind kind) { return s.outputName[listIndex(kind)]; }

// Files that parse without a fault: result 0, nothing printed.
TEST(ConfigFile, ValuesOfCompleteFiles) {
  struct Case {
    const char* label;
    std::string text;
    SettingsCheck check;
  } cases[] = {
      {"the smallest complete file", kBase,
       [](const Settings& s) {
         EXPECT_EQ("Test", s.bbsName.view());
         EXPECT_TRUE(s.enabled(ListKind::kCalls));
         EXPECT_EQ("top", outputName(s, ListKind::kCalls).view());
         EXPECT_EQ(kCurrentDrive, s.outputDrive);
         for (const ListInfo& list : kLists) {
           // Calls is the one list that kBase names, so every other list must be off.
           EXPECT_EQ(list.kind == ListKind::kCalls, s.enabled(list.kind));
         }
         // From here on the defaults are checked: what a setting holds when its keyword does not
         // occur in the file.
         EXPECT_EQ(kBoxDouble, s.boxStyle);
         expectColour(s.boxColour, 37, 0);
         expectColour(s.background, 40, 0);
         EXPECT_FALSE(s.sysopGiven || s.clearScreen || s.pauseEnabled || s.includeHidden || s.useAlias);
         EXPECT_EQ(0, s.days);
         EXPECT_EQ(0, s.lastArea);
         EXPECT_TRUE(s.excludedNames.empty());
       }},
      {"keywords in any letter case", "bbs X\nCALLS c\nbox 3\nBOX_COLOR red\nlastten lt\nk_color WHITE\n",
       [](const Settings& s) {
         EXPECT_EQ("X", s.bbsName.view());
         EXPECT_EQ(3, s.boxStyle);
         expectColour(s.boxColour, 31, 0);
         EXPECT_TRUE(s.enabled(ListKind::kLastTen));
         // Colour names ignore letter case as keywords do. White is the bright form of 37; grey is
         // the same code without intensity.
         expectColour(s.valueColour, 37, 1);
       }},
      // clang-format off
      {"every output keyword", kBase + "UploadsK uk\nDownloadsK dk\nPosters po\nFiles fi\nLastTen lt\n"
                                      "UploadsF uf\nDownloadsF df\nTotals to\nHours hr\nNewUsers nu\n"
                                      "PostersMonth pm\n",
       [](const Settings& s) {
         // Ordered by listIndex, not by the order of the lines in the file; "top" comes from the
         // Calls line in kBase. A new list kind needs an entry at its index here, or the loop
         // below reads past the end.
         const char* names[] = {"dk", "uk", "top", "po", "lt", "fi", "df", "uf", "to", "hr", "nu", "pm"};
         // clang-format on
         for (const ListInfo& list : kLists) {
           EXPECT_TRUE(s.enabled(list.kind));
           EXPECT_EQ(names[listIndex(list.kind)], outputName(s, list.kind).view());
         }
       }},
      {"Sysop with two blanks: an empty name, given", kBase + "Sysop  \n",
       [](const Settings& s) {
         // The first blank ends the keyword and the second one counts as a value. Skipping leading
         // white space then leaves that value empty, but given. With a single blank there is no
         // value at all, which is a fault.
         EXPECT_TRUE(s.sysopGiven);
         EXPECT_EQ("", s.sysopName.view());
       }},
      {"Sysop keeps trailing blanks", kBase + "Sysop Joe Bloggs  \n",
       [](const Settings& s) { EXPECT_EQ("Joe Bloggs  ", s.sysopName.view()); }},
      {"Sysop skips leading white space", kBase + "Sysop \t\v Joe\n",
       [](const Settings& s) { EXPECT_EQ("Joe", s.sysopName.view()); }},
      {"Sysop of 35 characters", kBase + "Sysop " + std::string(35, 's') + "\n",
       [](const Settings& s) { EXPECT_EQ(std::string(35, 's'), s.sysopName.view()); }},
      {"output keyword with two blanks: enabled, empty name", kBase + "Posters  \n",
       [](const Settings& s) {
         // The same two-blank rule as for Sysop: the list is switched on although its name is
         // empty.
         EXPECT_TRUE(s.enabled(ListKind::kPosters));
         EXPECT_EQ("", outputName(s, ListKind::kPosters).view());
       }},
      {"output name of 63 characters", kBase + "Files " + std::string(63, 'f') + "\n",
       [](const Settings& s) { EXPECT_EQ(std::string(63, 'f'), outputName(s, ListKind::kFiles).view()); }},
      {"a remark after an output name is part of it", kBase + "Files top ;remark\n",
       [](const Settings& s) { EXPECT_EQ("top ;remark", outputName(s, ListKind::kFiles).view()); }},
      {"a ';' inside the BBS name", "BBS My;BBS\nCalls c\n",
       [](const Settings& s) { EXPECT_EQ("My;BBS", s.bbsName.view()); }},
      {"BBS cut after 40 characters", "Calls c\nBBS " + std::string(40, 'n') + "OVER\n",
       [](const Settings& s) { EXPECT_EQ(std::string(40, 'n'), s.bbsName.view()); }},
      {"BBS with two blanks counts as supplied", "BBS  \nCalls c\n",
       [](const Settings& s) { EXPECT_EQ("", s.bbsName.view()); }},
      {"a keyword given again replaces the value", kBase + "Calls again\nBBS Other\n",
       [](const Settings& s) {
         // The later line wins, also for an output keyword, and giving a keyword twice is no
         // fault.
         EXPECT_EQ("again", outputName(s, ListKind::kCalls).view());
         EXPECT_EQ("Other", s.bbsName.view());
       }},
      {"flags are set whatever follows", kBase + "Cls\nHidden off\nAlias 0\n",
       [](const Settings& s) {
         // The mere presence of the keyword sets the flag. "Hidden off" and "Alias 0" therefore
         // switch their options on, because the text behind the keyword is not looked at.
         EXPECT_TRUE(s.clearScreen);
         EXPECT_TRUE(s.includeHidden);
         EXPECT_TRUE(s.useAlias);
       }},
      {"Pause alone keeps the colours", kBase + "Pause\n",
       [](const Settings& s) {
         // Without a value both colours keep their default, plain 37.
         EXPECT_TRUE(s.pauseEnabled);
         expectColour(s.pausePromptColour, 37, 0);
         expectColour(s.pauseKeyColour, 37, 0);
       }},
      {"Pause with two colours", kBase + "Pause lred,yellow\n",
       [](const Settings& s) {
         // The comma separates the prompt's colour from the key's: lred gives 31 bright, yellow
         // gives 33 bright.
         EXPECT_TRUE(s.pauseEnabled);
         expectColour(s.pausePromptColour, 31, 1);
         expectColour(s.pauseKeyColour, 33, 1);
       }},
      {"Pause with two blanks: the empty name is black", kBase + "Pause  \n",
       [](const Settings& s) {
         // An empty colour name counts as black, code 30. There is no comma here, so the key's
         // colour is not touched and stays 37.
         expectColour(s.pausePromptColour, 30, 0);
         expectColour(s.pauseKeyColour, 37, 0);
       }},
      {"Pause with a trailing comma: the key is black", kBase + "Pause red,\n",
       [](const Settings& s) {
         // With a comma the text behind it is read as a name even when it is empty, so the key
         // turns black instead of keeping 37.
         expectColour(s.pausePromptColour, 31, 0);
         expectColour(s.pauseKeyColour, 30, 0);
       }},
      {"indented lines and comments", "  \tBBS x\n   ; comment\n\t\v\fCalls c\n\n   \n\t\n",
       [](const Settings& s) {
         // Tab, vertical tab and form feed are skipped before a keyword just like blanks, and
         // lines of nothing but white space are ignored.
         EXPECT_EQ("x", s.bbsName.view());
         EXPECT_EQ("c", outputName(s, ListKind::kCalls).view());
       }},
      {"a final line without a line feed", "BBS x\nCalls c",
       [](const Settings& s) { EXPECT_EQ("c", outputName(s, ListKind::kCalls).view()); }},
      {"CR LF line ends", "BBS x\r\nCalls c\r\n\r\n",
       [](const Settings& s) {
         EXPECT_EQ("x", s.bbsName.view());
         EXPECT_EQ("c", outputName(s, ListKind::kCalls).view());
       }},
      {"a CR inside a line is dropped", kBase + "Files a\rb\n",
       [](const Settings& s) { EXPECT_EQ("ab", outputName(s, ListKind::kFiles).view()); }},
      {"Ctrl-Z ends the file",
       kBase + "\x1A"
               "Foo bar\n",
       [](const Settings&) {}},
      {"a NUL ends its line", kBase + "Files ab\0cd\nDays 3\n"s,
       [](const Settings& s) {
         // Only the rest of the line behind the NUL is lost; the Days line after it is still read.
         // The text needs the s suffix, since a plain literal would end at its first NUL when made
         // into a string.
         EXPECT_EQ("ab", outputName(s, ListKind::kFiles).view());
         EXPECT_EQ(3, s.days);
       }},
      {"a line of a NUL is blank", kBase + "\0Foo\n"s, [](const Settings&) {}},
      {"a comment of 126 characters ends before the next line's text", kBase + ";" + std::string(125, 'x') + "Cls\n",
       [](const Settings& s) { EXPECT_TRUE(s.clearScreen); }},
      {"a value line cut at 126 characters", kBase + "BBS " + std::string(122, 'n') + "Cls\n",
       [](const Settings& s) {
         // A line is taken in pieces of at most 126 characters. "BBS " and 122 letters fill the
         // first piece, so "Cls" is read as a line of its own and sets the flag. The name itself
         // is then cut to 40.
         EXPECT_EQ(std::string(40, 'n'), s.bbsName.view());
         EXPECT_TRUE(s.clearScreen);
       }},
      {"a line of 126 characters and its line feed", kBase + "Days 5" + std::string(120, ' ') + "\n",
       [](const Settings& s) { EXPECT_EQ(5, s.days); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ConfigRun run = parseText(c.text);
    EXPECT_EQ(ExitCode::kDone, run.result);
    // Cutting a long BBS name, repeating a keyword or ignoring a value must all happen silently,
    // so the console has to be empty in every case.
    EXPECT_BYTES("", run.console);
    c.check(run.settings);
  }
}

// The names of the Exclude lines as stored: "name" or "name (too long)".
std::vector<std::string> excludedNames(const Settings& s) {
  // Puts the text and the tooLong mark into one string, so a table can state both and a failure
  // prints both.
  std::vector<std::string> out;
  for (const ExcludedName& e : s.excludedNames)
    out.push_back(std::string(e.name.view()) + (e.tooLong ? " (too long)" : ""));
  return out;
}

// Each Exclude line adds to the list instead of replacing the value before it, and duplicates are
// kept. A name of 36 characters is no fault here, unlike for Sysop: its first 35 are stored and
// marked.
TEST(ConfigFile, ExcludeLinesAddNamesInTheirOrder) {
  const std::string n35(35, 'x');
  struct Case {
    const char* label;
    std::string lines;
    std::vector<std::string> names;
  } cases[] = {
      {"one name", "Exclude Mail Robot\n", {"Mail Robot"}},
      {"several, in any letter case of the keyword", "Exclude Ann\nEXCLUDE Bob\nexclude Cy\n", {"Ann", "Bob", "Cy"}},
      {"the same name twice", "Exclude Ann\nExclude ann\n", {"Ann", "ann"}},
      {"no value names nobody", "Exclude\n", {}},
      {"an empty value names nobody", "Exclude   \n", {}},
      {"leading white space skipped, trailing kept", "Exclude \t Ann Lee  \n", {"Ann Lee  "}},
      {"a ';' is part of the name", "Exclude Bot ;robot\n", {"Bot ;robot"}},
      {"35 characters", "Exclude " + n35 + "\n", {n35}},
      {"36 characters: kept cut, marked", "Exclude " + n35 + "y\n", {n35 + " (too long)"}},
      {"Sysop stays apart", "Sysop Sam\nExclude Ann\n", {"Ann"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ConfigRun run = parseText(kBase + c.lines);
    EXPECT_EQ(ExitCode::kDone, run.result);
    EXPECT_BYTES("", run.console);
    EXPECT_EQ(c.names, excludedNames(run.settings));
  }
}

// The names are compared whole, as the Sysop's: 'a'-'z' equal to 'A'-'Z',
// every other byte as it is; a name too long for the field matches none.
TEST(ConfigFile, ExcludedNamesMatchWholeIgnoringAsciiCase) {
  const std::string n35(35, 'x');
  // The line for Ann has two trailing blanks, which belong to the stored name. The line of 35
  // letters and a 'y' is one character too long, so it is stored cut and marked.
  const ConfigRun run = parseText(kBase +
                                  "Exclude Mail Robot\nExclude \x8E"
                                  "ke\nExclude Ann  \nExclude " +
                                  n35 + "y\nExclude Bob\n");
  // Ends the test here on a fault, as the table below means nothing against settings that were
  // only partly filled.
  ASSERT_EQ(ExitCode::kDone, run.result);
  struct Case {
    std::string name;
    // Bytes 0x8E and 0x84 are the capital and small form of one accented letter in CP437, yet they
    // do not match, because only ASCII letters are folded. The 35-letter name is not excluded
    // either, although it equals the cut text of the over-long entry: the mark keeps that entry
    // from matching.
    bool excluded;
  } cases[] = {
      {"Mail Robot", true},
      {"MAIL robot", true},
      {"Mail Robo", false},
      {"Mail Robots", false},
      {"Bob", true},
      {"bOB", true},
      {"\x8E"
       "KE",
       true},
      {"\x84"
       "ke",
       false},
      {"Ann", false},
      {"Ann  ", true},
      {n35, false},
      {n35 + "y", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.excluded, run.settings.excludes(c.name));
  }
  // With no Exclude line nobody is excluded.
  EXPECT_FALSE(Settings{}.excludes("Mail Robot"));
}

// Numbers are read from the front of the value and stop at the first character that is no digit,
// so "2abc" is 2 and "x" is 0. Values too large wrap to the width of the field and are not
// reported as faults.
TEST(ConfigFile, Numbers) {
  // The file sets Box 3, Days 5 and LastArea 9 first; each case's line then
  // changes one of them.
  struct Case {
    const char* label;
    const char* line;
    // Cut to 16 bits first and checked for range afterwards: 65538 is 65536 + 2 and gives 2, while
    // 5, 7 and -1 are out of range and give 0.
    int16_t box;
    // Wraps at 32 bits: 4294967295 becomes -1 and 2147483648 becomes the smallest value. Negative
    // numbers are kept.
    int32_t days;
    // Unsigned with 16 bits, so -1 is stored as 65535 and 65537 as 1.
    uint16_t lastArea;
  } cases[] = {
      {"Box 4", "Box 4", 4, 5, 9},
      {"Box 5 is out of range", "Box 5", 0, 5, 9},
      {"Box 7", "Box 7", 0, 5, 9},
      {"Box -1", "Box -1", 0, 5, 9},
      {"Box of a letter", "Box x", 0, 5, 9},
      {"Box alone", "Box", 0, 5, 9},
      {"Box and one blank", "Box ", 0, 5, 9},
      {"Box 2 followed by letters", "Box 2abc", 2, 5, 9},
      {"Box 2 plus 65536", "Box 65538", 2, 5, 9},
      {"Box 65536 is 0", "Box 65536", 0, 5, 9},
      {"Box -65534 is 2 in 16 bits", "Box -65534", 2, 5, 9},
      {"Box 2 plus 2 to the 32nd wraps", "Box 4294967298", 2, 5, 9},
      {"Box 2 with a remark", "Box 2 ;remark", 2, 5, 9},
      {"Box with white space and a plus", "Box \t +1", 1, 5, 9},
      {"Days alone", "Days", 3, 0, 9},
      {"Days negative", "Days -7", 3, -7, 9},
      {"Days 2 to the 32nd minus 1 wraps", "Days 4294967295", 3, -1, 9},
      {"Days 2 to the 31st", "Days 2147483648", 3, INT32_MIN, 9},
      {"Days followed by letters", "Days 12x", 3, 12, 9},
      {"Days of a letter", "Days x", 3, 0, 9},
      {"LastArea -1", "LastArea -1", 3, 5, 65535},
      {"LastArea 65537", "LastArea 65537", 3, 5, 1},
      {"LastArea 65535", "LastArea 65535", 3, 5, 65535},
      {"LastArea alone", "LastArea", 3, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The three values set first are not 0, so a keyword that resets its setting to 0 can be told
    // from one that leaves it alone. "Box" without a value does reset it.
    const ConfigRun run = parseText(kBase + "Box 3\nDays 5\nLastArea 9\n" + c.line + "\n");
    EXPECT_EQ(ExitCode::kDone, run.result);
    EXPECT_EQ(c.box, run.settings.boxStyle);
    EXPECT_EQ(c.days, run.settings.days);
    EXPECT_EQ(c.lastArea, run.settings.lastArea);
  }
}

// Colour names may be shortened: "lm" is bright 35, "d" is bright 30, and "b" is black rather than
// blue. A name that matches nothing, such as "gray" or "blue " with its blank, leaves the earlier
// colour in place.
TEST(ConfigFile, Colours) {
  // The file sets a grey background and a red frame first.
  struct Case {
    const char* label;
    const char* line;
    // Bright names are not accepted for a background, so "Background white" leaves the grey, 47,
    // from the line before. Box_Color followed by two blanks has an empty value and turns black;
    // with one blank or none it has no value and stays red.
    SettingsCheck check;
  } cases[] = {
      {"bright name as background is unknown", "Background white",
       [](const Settings& s) { expectColour(s.background, 47, 0); }},
      {"dgrey as background is unknown", "Background dgrey",
       [](const Settings& s) { expectColour(s.background, 47, 0); }},
      {"b as background is black", "Background b", [](const Settings& s) { expectColour(s.background, 40, 0); }},
      {"Box_Color and two blanks: black", "Box_Color  ", [](const Settings& s) { expectColour(s.boxColour, 30, 0); }},
      {"Box_Color and one blank: unchanged", "Box_Color ", [](const Settings& s) { expectColour(s.boxColour, 31, 0); }},
      {"Box_Color alone: unchanged", "Box_Color", [](const Settings& s) { expectColour(s.boxColour, 31, 0); }},
      {"a trailing blank matches nothing", "Box_Color blue ",
       [](const Settings& s) { expectColour(s.boxColour, 31, 0); }},
      {"an unknown name keeps the earlier colour", "Box_Color gray",
       [](const Settings& s) { expectColour(s.boxColour, 31, 0); }},
      {"leading white space is skipped", "Box_Color \t lblue",
       [](const Settings& s) { expectColour(s.boxColour, 34, 1); }},
      {"Title_Color", "Title_Color YELLOW", [](const Settings& s) { expectColour(s.titleColour, 33, 1); }},
      {"Name_Color", "Name_Color lm", [](const Settings& s) { expectColour(s.nameColour, 35, 1); }},
      {"K_Color", "K_Color d", [](const Settings& s) { expectColour(s.valueColour, 30, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The case's line comes last, so that it meets colours that were set on purpose and differ
    // from the defaults.
    const ConfigRun run = parseText(kBase + "Background grey\nBox_Color red\n" + c.line + "\n");
    EXPECT_EQ(ExitCode::kDone, run.result);
    c.check(run.settings);
  }
}

// The first output keyword in the file settles the drive, even when its name has none or is empty;
// a drive in a later name changes nothing. The letter is stored as written, so 'd' stays 'd'.
TEST(ConfigFile, OutputDriveFromTheFirstOutputKeyword) {
  struct Case {
    const char* label;
    const char* text;
    char drive;
  } cases[] = {
      {"drive of the first output name", "BBS x\nCalls D:\\top\nPosters E:\\po\n", 'D'},
      {"lower case stays lower case", "BBS x\nLastTen d:top\n", 'd'},
      {"no drive: the current one, later drives ignored", "BBS x\nCalls top\nPosters E:po\n", kCurrentDrive},
      {"empty name: the current drive", "BBS x\nFiles  \nCalls E:top\n", kCurrentDrive},
      {"any character before a colon", "BBS x\nUploadsF 1:up\n", '1'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ConfigRun run = parseText(c.text);
    EXPECT_EQ(ExitCode::kDone, run.result);
    EXPECT_EQ(c.drive, run.settings.outputDrive);
  }
}

// Counterpart of LastTenPathTooLong: the same file, with only the flag for the path different.
TEST(ConfigFile, LastTenWhenItsPathFits) {
  const ConfigRun run = parseText("BBS x\nLastTen lt\n");
  EXPECT_EQ(ExitCode::kDone, run.result);
  EXPECT_BYTES("", run.console);
  EXPECT_TRUE(run.settings.enabled(ListKind::kLastTen));
}

// Faults end the parse in two ways. An unrecognised keyword stops the reading but still leads to
// the end checks, so "Boxx 2" before the BBS line reports the keyword and then the missing BBS. A
// missing or over-long value ends the run at once with its own message alone.
TEST(ConfigFileFaults, MessagesAndResults) {
  struct Case {
    const char* label;
    std::string text;
    ExitCode result;
    // The whole console output. For the comment of 200 characters, 126 are read as the comment and
    // the remaining 74 become a line of their own, which is reported as an unknown keyword.
    std::string console;
    // Left empty where message and result say enough; an empty function tests as false in the loop
    // below.
    SettingsCheck check = {};
  } cases[] = {
      {"empty file", "", ExitCode::kConfigFault, kNoBbs},
      {"comments only", "; one\n  ; two\n", ExitCode::kConfigFault, kNoBbs},
      {"BBS without an output keyword", "BBS x\n", ExitCode::kConfigFault, kNoOutput},
      {"misspelt keyword, BBS later never read", "Boxx 2\nBBS x\nCalls c\n", ExitCode::kConfigFault,
       badOption("Boxx") + kNoBbs},
      {"keyword with a colon", "BBS x\nBox: 2\nCalls c\n", ExitCode::kConfigFault, badOption("Box:") + kNoOutput},
      {"a tab does not end a keyword", "BBS x\nBox\t2\nCalls c\n", ExitCode::kConfigFault,
       badOption("Box\t2") + kNoOutput},
      {"unrecognised after a complete file", kBase + "Foo bar\nBox 3\n", ExitCode::kConfigFault, badOption("Foo"),
       [](const Settings& s) { EXPECT_EQ(0, s.boxStyle); }},
      {"a byte above 127 is no white space",
       "\xA0"
       "BBS x\nCalls c\n",
       ExitCode::kConfigFault,
       badOption("\xA0"
                 "BBS") +
           kNoBbs},
      {"a NUL cuts the keyword", kBase + "Fo\0o bar\n"s, ExitCode::kConfigFault, badOption("Fo")},
      {"the rest of a 200-character comment", kBase + ";" + std::string(199, 'x') + "\n", ExitCode::kConfigFault,
       badOption(std::string(74, 'x'))},
      {"Sysop alone", "Sysop\nBBS x\nCalls c\n", ExitCode::kConfigFault,
       "\n\a\xFE KELNO abort - no Sysop name specified\n",
       [](const Settings& s) {
         EXPECT_FALSE(s.sysopGiven);
         // The BBS line stands behind the fault and was never read. No message about the BBS
         // appears either, as the end checks are not reached.
         EXPECT_TRUE(s.bbsName.empty());
       }},
      {"Sysop and one blank", "Sysop \n", ExitCode::kConfigFault, "\n\a\xFE KELNO abort - no Sysop name specified\n"},
      // clang-format off
      {"Sysop on a final line without a line feed", kBase + "Sysop", ExitCode::kConfigFault,
       "\n\a\xFE KELNO abort - no Sysop name specified\n"},
      {"Sysop and a NUL", kBase + "Sysop\0 Joe\n"s, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - no Sysop name specified\n"},
      {"settings before a fault stay", "BBS x\nBox 3\nSysop\nDays 5\n", ExitCode::kConfigFault,
       "\n\a\xFE KELNO abort - no Sysop name specified\n",
       [](const Settings& s) {
         // What was read before the fault is not taken back, while the Days line behind it has no
         // effect.
         EXPECT_EQ(3, s.boxStyle);
         // clang-format on
         EXPECT_EQ(0, s.days);
       }},
      {"BBS without value", "Calls c\nBBS\n", ExitCode::kConfigFault, "\n\a\xFE KELNO abort - no BBS specified\n"},
      {"Sysop of 36 characters", "Sysop " + std::string(36, 's') + "\nBBS x\nCalls c\n", ExitCode::kConfigFault,
       "\n\a\xFE KELNO abort - Sysop name longer than 35 characters\n",
       [](const Settings& s) {
         // A Sysop name that is too long is refused whole; nothing of it is stored, not even a cut
         // form.
         EXPECT_FALSE(s.sysopGiven);
         EXPECT_TRUE(s.sysopName.empty());
       }},
      // clang-format off
      {"output name of 64 characters", "BBS x\nuploadsk " + std::string(64, 'u') + "\nCalls c\n", ExitCode::kConfigFault,
       "\n\a\xFE KELNO abort - UploadsK file name longer than 63 characters\n",
       [](const Settings& s) {
         // The length is checked before anything is stored, so the list stays off. The message
         // spells the keyword "UploadsK" although the file has it in lower case.
         EXPECT_FALSE(s.enabled(ListKind::kUploadsK));
         // clang-format on
         EXPECT_TRUE(outputName(s, ListKind::kUploadsK).empty());
         // Still the initial 0, and not the current drive: a refused output name does not settle
         // the drive.
         EXPECT_EQ(0, s.outputDrive);
       }},
      {"unrecognised keyword, then no output", "BBS x\nFoo\nCalls c\n", ExitCode::kConfigFault,
       badOption("Foo") + kNoOutput},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ConfigRun run = parseText(c.text);
    EXPECT_EQ(c.result, run.result);
    EXPECT_BYTES(c.console, run.console);
    // Run after a fault as well, on the settings as the fault left them.
    if (c.check) c.check(run.settings);
  }
}

// An output keyword without a value ends the run. The K and F forms of uploads and downloads share
// one message, so the text does not tell which of the two lines was at fault.
TEST(ConfigFileFaults, OutputKeywordWithoutValue) {
  struct Case {
    const char* keyword;
    const char* message;
  } cases[] = {
      {"UploadsK", "no uploader file specified"},     {"UploadsF", "no uploader file specified"},
      {"DownloadsK", "no downloader file specified"}, {"DownloadsF", "no downloader file specified"},
      {"Calls", "no caller file specified"},          {"Posters", "no poster file specified"},
      {"Files", "no files file specified"},           {"LastTen", "no last ten file specified"},
  };
  for (const auto& c : cases) {
    // Three ways to have no value: nothing before the line feed, a single blank that only ends the
    // keyword, and the end of the file right after the keyword.
    const struct {
      const char* label;
      const char* ending;
    } endings[] = {{"line feed", "\n"}, {"one blank", " \n"}, {"end of file", ""}};
    for (const auto& e : endings) {
      SCOPED_TRACE(std::string(c.keyword) + ", then " + e.label);
      // No end checks after the fault: the file has no BBS line.
      const ConfigRun run = parseText(std::string(c.keyword) + e.ending);
      EXPECT_EQ(ExitCode::kConfigFault, run.result);
      // Had the end checks been made, the missing BBS would add a second message here.
      EXPECT_BYTES(std::string("\n\a\xFE KELNO abort - ").append(c.message).append("\n"), run.console);
    }
  }
}

TEST(ConfigFileFaults, LastTenPathTooLong) {
  const ConfigRun run = parseText("BBS x\nLastTen lt\n", false);
  EXPECT_EQ(ExitCode::kConfigFault, run.result);
  EXPECT_BYTES("\n\a\xFE KELNO abort - LastTen path longer than 127 characters\n", run.console);
  // The list must not be left switched on when its path was refused.
  EXPECT_FALSE(run.settings.enabled(ListKind::kLastTen));
}

TEST(ConfigFileFaults, FileCannotBeOpened) {
  // A directory under the file's name has to be reported just like a missing file.
  for (const bool directory : {false, true}) {
    SCOPED_TRACE(directory ? "a directory" : "missing");
    TempDir dir;
    if (directory) dir.makeDir("KELNO.CFG");
    FakePlatform platform(dir.path());
    Console console(platform);
    Settings settings;
    settings.currentDrive = kCurrentDrive;
    EXPECT_EQ(ExitCode::kConfigFault, parseResult(platform, console, "KELNO.CFG", true, settings));
    // This message starts with two line feeds and two bells and has no line feed at its end,
    // unlike the messages for a missing BBS or output.
    EXPECT_BYTES("\n\n\a\a\xFE KELNO abort - no cfg file", platform.console());
  }
}

// A file that opens but cannot be read reads as an empty one: the end
// checks report it, not the open.
TEST(ConfigFileFaults, AReadErrorEndsTheFileLikeItsEnd) {
  TempDir dir;
  // The content would pass every check if it were read, so the message about the BBS can only come
  // from the failing reads.
  dir.write("KELNO.CFG", kBase);
  FakePlatform platform(dir.path());
  platform.faultReads("KELNO.CFG", ReadFaults::readsFailAfter(0));
  Console console(platform);
  Settings settings;
  settings.currentDrive = kCurrentDrive;
  EXPECT_EQ(ExitCode::kConfigFault, parseResult(platform, console, "KELNO.CFG", true, settings));
  EXPECT_BYTES(kNoBbs, platform.console());
  EXPECT_TRUE(settings.bbsName.empty());
}

TEST(ConfigFile, FileNamedByDosPath) {
  TempDir dir;
  dir.write("cfg/my.cfg", kBase);
  FakePlatform platform(dir.path());
  // Tells the platform which host directory stands for drive D. The path in capitals with
  // backslashes then leads to cfg/my.cfg, so letter case is ignored when the file is looked up.
  platform.setEnv("KELNO_DRIVE_D", dir.path());
  Console console(platform);
  Settings settings;
  settings.currentDrive = kCurrentDrive;
  EXPECT_EQ(ExitCode::kDone, parseResult(platform, console, "D:\\CFG\\MY.CFG", true, settings));
  EXPECT_EQ("Test", settings.bbsName.view());
}

// Only a colon as the second character marks a drive, and whatever stands before it is returned
// unchanged. In ":" the colon comes first and in "DX:top" third, so both give the current drive,
// as does an empty value.
TEST(ConfigFileOutputDrive, ColonInSecondPlace) {
  struct Case {
    const char* value;
    char drive;
  } cases[] = {
      {"D:\\TOP", 'D'},          {"d:top", 'd'},           {"E:", 'E'},
      {"D", kCurrentDrive},      {"", kCurrentDrive},      {":", kCurrentDrive},
      {"DX:top", kCurrentDrive}, {"\\TOP", kCurrentDrive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.drive, outputDriveOf(c.value, kCurrentDrive));
  }
}

// A file from a Linux editor reads as the same CP437 text a DOS editor saves.
TEST(ConfigFileUtf8, ReadsAsItsCp437Text) {
  // 70 bytes in the file, but 35 once converted to CP437, where this letter is the single byte
  // 0x82. It fits the Sysop field only because the length is checked after the conversion; counted
  // in UTF-8 bytes it would be refused.
  std::string accents;  // 35 times é in UTF-8
  for (int i = 0; i < 35; ++i) accents += "\xC3\xA9";
  struct Case {
    const char* label;
    // Text with bytes such as 0x82 or 0x81 standing alone is not valid UTF-8 and is taken as CP437
    // unchanged. The byte-order mark is dropped, or it would become part of the first keyword. A
    // character that CP437 lacks, like the euro sign, turns into a single '?'.
    std::string text;
    std::string bbsName;
    std::string sysop;
  } cases[] = {
      {"byte-order mark on the first keyword",
       "\xEF\xBB\xBF"
       "BBS Board\nCalls top\n",
       "Board", ""},
      // clang-format off
      {"UTF-8 without a mark", "BBS BBS Caf\xC3\xA9 Z\xC3\xBCrich\nSysop J\xC3\xBCrgen\nCalls top\n",
       "BBS Caf\x82 Z\x81rich", "J\x81rgen"},
      {"CP437 as before", "BBS BBS Caf\x82 Z\x81rich\nSysop J\x81rgen\nCalls top\n", "BBS Caf\x82 Z\x81rich",
       "J\x81rgen"},
      {"no CP437 form", "BBS 5 \xE2\x82\xAC\nCalls top\n", "5 ?", ""},
      // 35 two-byte characters are 35 characters: the name fits.
      {"Sysop of 35 accented letters", "BBS b\nSysop " + accents + "\nCalls top\n", "b",
       std::string(35, '\x82')},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ConfigRun run = parseText(c.text);
    EXPECT_EQ(ExitCode::kDone, run.result);
    // The conversion reports nothing, not even for a character that was replaced.
    EXPECT_BYTES("", run.console);
    // Compared as bytes, since the stored names are CP437 and not text the test's host could be
    // expected to print.
    EXPECT_BYTES(c.bbsName, run.settings.bbsName.view());
    EXPECT_BYTES(c.sysop, run.settings.sysopName.view());
  }
}

}  // namespace
}  // namespace kelno
