#include "config/config_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_file.h"
#include "support/test_support.h"

namespace kelno {
namespace {

using test::FakePlatform;
using test::TempDir;

// The warnings of a file that parses, each as "line: text".
std::vector<std::string> warningsOf(const std::string& text, bool* readAsUtf8 = nullptr) {
  TempDir dir;
  dir.write("KELNO.CFG", text);
  FakePlatform platform(dir.path());
  Console console(platform);
  Settings settings;
  settings.currentDrive = 'C';
  ConfigWarnings warnings;
  parseConfigFile(platform, console, "KELNO.CFG", true, settings, &warnings);
  EXPECT_EQ("", platform.console());
  if (readAsUtf8) *readAsUtf8 = warnings.readAsUtf8;
  std::vector<std::string> out;
  for (const ConfigWarning& w : warnings.warnings) out.push_back(std::to_string(w.line) + ": " + w.text);
  return out;
}

// The lines are the file's: blank and comment lines count, and the rest of a
// long line stands on the line it continues.
TEST(ConfigWarnings, StandOnTheLinesOfTheFile) {
  const std::string text = "Calls top\n\n; remark\nDays 5" + std::string(120, ' ') + "Cls on\nBBS x\nHidden yes\n";
  const std::vector<std::string> expected = {
      "4: the line is longer than 126 characters: from character 127 on it is read as a line of its own",
      "4: Cls \"on\": the keyword takes no value and is on whatever follows it: every bulletin starts by clearing "
      "the screen",
      "6: Hidden \"yes\": the keyword takes no value and is on whatever follows it: hidden users are counted",
  };
  bool utf8 = true;
  EXPECT_EQ(expected, warningsOf(text, &utf8));
  EXPECT_FALSE(utf8);
}

TEST(ConfigWarnings, CharactersLostToCp437) {
  bool utf8 = false;
  const std::vector<std::string> expected = {"2: U+20AC has no CP437 form: it is read as '?'"};
  EXPECT_EQ(expected, warningsOf("Calls top\nBBS Caf\xC3\xA9 5 \xE2\x82\xAC\n", &utf8));
  EXPECT_TRUE(utf8);
}

// A keyword that is none is warned about even on a line that has a warning
// of its own already, and the warnings come out as the check shows them.
TEST(ConfigWarnings, AnUnknownKeywordOnALineWithALostCharacter) {
  TempDir dir;
  dir.write("KELNO.CFG", "BBS b\nCalls top\nTitle_Colr \xE2\x82\xAC\n");
  FakePlatform platform(dir.path());
  Console console(platform);
  Settings settings;
  settings.currentDrive = 'C';
  ConfigWarnings warnings;
  EXPECT_THROW(parseConfigFile(platform, console, "KELNO.CFG", true, settings, &warnings), RunAbort);
  const std::vector<std::string> expected = {
      "KELNO.CFG line 3: U+20AC has no CP437 form: it is read as '?'",
      "KELNO.CFG line 3: Title_Colr is no keyword: the lines from here on are not read; did you mean Title_Color?",
  };
  EXPECT_EQ(expected, warnings.lines("KELNO.CFG"));
}

// An Exclude line that leaves nobody out, or not the user its writer meant.
TEST(ConfigWarnings, ExcludeLines) {
  const std::string n35(35, 'x');
  const std::string notLeftOut = ": the blank at the end is part of the name, so a user named ";
  struct Case {
    std::string line;
    std::vector<std::string> warnings;
  } cases[] = {
      {"Exclude Mail Robot", {}},
      {"Exclude " + n35, {}},
      {"Exclude", {"2: Exclude \"\": an empty name: the line leaves nobody out"}},
      {"Exclude   ", {"2: Exclude \"\": an empty name: the line leaves nobody out"}},
      {"Exclude " + n35 + "y",
       {"2: Exclude \"" + n35 + "y\": longer than 35 characters, so it matches no user's name: nobody is left out"}},
      {"Exclude Mail Robot ",
       {"2: Exclude \"Mail Robot \"" + notLeftOut + "\"Mail Robot\" is not left out of the lists"}},
      {"Exclude Bot ;robot", {"2: Exclude \"Bot ;robot\": a ';' after a keyword is part of the value, not a remark"}},
      // The same words as for the Sysop: the code is one.
      {"Sysop Sam ", {"2: Sysop \"Sam \"" + notLeftOut + "\"Sam\" is not left out of the lists"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.warnings, warningsOf("BBS x\n" + c.line + "\nCalls top\n"));
  }
}

// Collapse is read as Days is; only 0 to 1440 minutes is taken.
TEST(ConfigWarnings, CollapseLines) {
  const std::string outside = ": outside 0-1440 minutes: 0 is kept, and no call is collapsed";
  struct Case {
    std::string line;
    int32_t minutes;
    std::vector<std::string> warnings;
  } cases[] = {
      {"Collapse 10", 10, {}},
      {"Collapse 0", 0, {}},
      {"Collapse 1440", 1440, {}},
      {"Collapse 15min", 15, {}},
      {"Collapse 1441", 0, {"2: Collapse \"1441\"" + outside}},
      {"Collapse -5", 0, {"2: Collapse \"-5\"" + outside}},
      {"Collapse 4294967306", 10, {}},  // 10 in 32 bits, as Days reads it
      {"Collapse", 0, {"2: Collapse \"\": not a number: it is taken as 0, and no call is collapsed"}},
      {"Collapse ten", 0, {"2: Collapse \"ten\": not a number: it is taken as 0, and no call is collapsed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string text = "BBS x\n" + c.line + "\nCalls top\n";
    EXPECT_EQ(c.warnings, warningsOf(text));
    TempDir dir;
    dir.write("KELNO.CFG", text);
    FakePlatform platform(dir.path());
    Console console(platform);
    Settings settings;
    settings.currentDrive = 'C';
    parseConfigFile(platform, console, "KELNO.CFG", true, settings);
    EXPECT_EQ(c.minutes, settings.collapseMinutes);
  }
}

TEST(ConfigWarnings, DosBulletinNames) {
  struct Case {
    const char* name;
    const char* fault;
  } cases[] = {
      {"TOPCALL", ""},
      {"..\\TXT\\TOP", ""},
      {".\\TOP", ""},
      {"TXT.DIR/TOP", ""},
      {"A\\\\TOP", ""},  // an empty part between two separators
      {"CAF\x82", ""},   // CP437 letters are allowed
      {"TOP\x01", "byte 0x01 is not allowed in a DOS name"},
      {"TOP*", "'*' is not allowed in a DOS name"},
      {"..", "the program adds .ans, so the name has two extensions"},
      {".TOP\\X", "a DOS name needs a character before the dot"},
      {"A.B.C\\X", "a DOS name has at most one dot"},
      {"TOP/", "the name ends in a separator, so the bulletins are named .ans and .asc"},
      {"", "the name ends in a separator, so the bulletins are named .ans and .asc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.fault, dosBulletinNameFault(c.name));
  }
}

}  // namespace
}  // namespace kelno
