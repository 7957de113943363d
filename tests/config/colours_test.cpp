/*
 * Checks how a colour name becomes a TextColour of code and intensity, for text, for backgrounds
 * and for the pair of names given to Pause. Each case starts from kUntouched, so an output that a
 * lookup leaves alone can be told from one that it sets to black. The Pause cases rest on the same
 * lookup rules: a name may be cut short, and one that matches nothing changes nothing.
 */
#include "config/colours.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace kelno {
namespace {

// Stands for "unchanged": no table entry has this code.
constexpr TextColour kUntouched{99, 7};

struct LookupCase {
  const char* label;
  const char* name;
  int16_t code;
  int16_t intensity;
};

// Table order decides short names: "gre" still fits green, which comes before grey, so grey has to
// be written in full. The empty name is a prefix of the first entry and gives black. "r\xC5" is
// split from "d" because d is a hex digit and would join the escape.
TEST(ColoursForeground, FirstEntryOfWhichTheNameIsAPrefix) {
  const LookupCase cases[] = {
      {"b is black, the first entry", "b", 30, 0},
      {"bl is still black", "bl", 30, 0},
      {"blu is blue", "blu", 34, 0},
      {"br is brown", "br", 33, 0},
      {"g is green", "g", 32, 0},
      {"gr is green", "gr", 32, 0},
      {"gre is green", "gre", 32, 0},
      {"grey needs the whole name", "grey", 37, 0},
      {"d is dgrey, bright", "d", 30, 1},
      {"l is lblue, bright", "l", 34, 1},
      {"lm is lmagenta", "lm", 35, 1},
      {"lred", "lred", 31, 1},
      {"YELLOW in capitals", "YELLOW", 33, 1},
      {"Yellow capitalised", "Yellow", 33, 1},
      {"white is bright", "white", 37, 1},
      {"magenta", "magenta", 35, 0},
      {"cyan", "cyan", 36, 0},
      {"lcyan", "lcyan", 36, 1},
      {"lgreen", "lgreen", 32, 1},
      {"the empty name is black", "", 30, 0},
      {"longer than the entry", "redd", kUntouched.code, kUntouched.intensity},
      {"longer than grey", "greyish", kUntouched.code, kUntouched.intensity},
      {"misspelt gray", "gray", kUntouched.code, kUntouched.intensity},
      {"misspelt dgray", "dgray", kUntouched.code, kUntouched.intensity},
      {"leading blank", " red", kUntouched.code, kUntouched.intensity},
      {"trailing blank", "red ", kUntouched.code, kUntouched.intensity},
      {"high byte is not a letter",
       "r\xC5"
       "d",
       kUntouched.code, kUntouched.intensity},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.label);
    TextColour colour = kUntouched;
    lookupForeground(c.name, colour);
    EXPECT_EQ(c.code, colour.code);
    EXPECT_EQ(c.intensity, colour.intensity);
  }
}

// The codes run from 40 to 47. Bright names are not in this table, so "l" matches nothing here,
// whereas as a foreground it gives lblue.
TEST(ColoursBackground, EightNamesNoneBright) {
  const LookupCase cases[] = {
      {"b is black", "b", 40, 0},
      {"black", "black", 40, 0},
      {"blue", "blue", 44, 0},
      {"green", "GREEN", 42, 0},
      {"cyan", "cyan", 46, 0},
      {"red", "red", 41, 0},
      {"magenta", "m", 45, 0},
      {"brown", "br", 43, 0},
      {"grey", "grey", 47, 0},
      {"white is no background", "white", kUntouched.code, kUntouched.intensity},
      {"yellow is no background", "yellow", kUntouched.code, kUntouched.intensity},
      {"dgrey is no background", "dgrey", kUntouched.code, kUntouched.intensity},
      {"lblue is no background", "l", kUntouched.code, kUntouched.intensity},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.label);
    TextColour colour = kUntouched;
    lookupBackground(c.name, colour);
    EXPECT_EQ(c.code, colour.code);
    EXPECT_EQ(c.intensity, colour.intensity);
  }
}

// Everything after the first comma is one key name: "red,blue,green" looks up "blue,green", which
// matches nothing. Without a comma the key is left alone, but "red," looks up an empty key name
// and gives black, 30.
TEST(ColoursPause, SplitsAtTheFirstComma) {
  struct Case {
    const char* label;
    const char* value;
    TextColour prompt;
    TextColour key;
  } cases[] = {
      {"two names", "lred,yellow", {31, 1}, {33, 1}},
      {"no comma: key stays", "lred", {31, 1}, kUntouched},
      {"blank after the comma: key stays", "lred, yellow", {31, 1}, kUntouched},
      {"trailing comma: key black", "red,", {31, 0}, {30, 0}},
      {"leading comma: prompt black", ",red", {30, 0}, {31, 0}},
      {"three names: key stays", "red,blue,green", {31, 0}, kUntouched},
      {"unknown first name", "gray,blue", kUntouched, {34, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TextColour prompt = kUntouched;
    TextColour key = kUntouched;
    parsePauseColours(c.value, prompt, key);
    EXPECT_EQ(c.prompt.code, prompt.code);
    EXPECT_EQ(c.prompt.intensity, prompt.intensity);
    EXPECT_EQ(c.key.code, key.code);
    EXPECT_EQ(c.key.intensity, key.intensity);
  }
}

}  // namespace
}  // namespace kelno
