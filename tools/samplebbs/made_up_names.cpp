/*
 * Makes up names by drawing from fixed word tables with the generator the caller hands in. word()
 * strings syllables together, and the public methods join its results with table words and cut the
 * text where a length limit applies. Each draw advances the shared generator, so a change in the
 * number or order of draws, or in a table, alters what a seed gives from there on.
 */
#include "samplebbs/made_up_names.h"

#include <cstddef>
#include <iterator>

#include "platform/ascii.h"

namespace kelno::tools {

namespace {

constexpr const char* kSyllables[] = {
    "ka",  "ro",  "vel", "tam", "ri",  "dor", "mi",  "na", "bel", "jor", "quin", "tav", "lo",  "sa",  "ten", "mar",
    "zu",  "fen", "ol",  "ix",  "dra", "pel", "nor", "vi", "sel", "gan", "bre",  "tho", "lin", "kas", "ev",  "ur",
    "cal", "mo",  "rin", "hal", "ze",  "tor", "wy",  "fa", "gil", "ost", "pra",  "sun", "vo",  "yel", "dun", "ke",
};
constexpr const char* kHandleWords[] = {
    "Night",  "Iron",   "Silent",  "Copper", "Static", "Velvet", "Rusty",  "Lunar",  "Crimson",
    "Hollow", "Quiet",  "Amber",   "Frost",  "Echo",   "Wander", "Cipher", "Pixel",  "Modem",
    "Raven",  "Falcon", "Drifter", "Spark",  "Nomad",  "Ghost",  "Ranger", "Wizard", "Otter",
};
constexpr const char* kPlaceWords[] = {
    "Outpost",  "Harbour", "Cellar",  "Junction", "Attic",   "Lighthouse", "Crossing", "Tower",
    "Workshop", "Station", "Hideout", "Lantern",  "Archive", "Orchard",    "Bunker",   "Gateway",
};
// The ends with a leading blank make a second word: "Velro" can become "Velro Falls" or
// "Velroford".
constexpr const char* kTownEnds[] = {"ville", "ford", "ton", "burg", "field", " Falls", " Creek", "dale"};
// ZIP stands four times among the nine entries, so pick() favours it.
constexpr const char* kExtensions[] = {"ZIP", "ZIP", "ZIP", "ZIP", "LZH", "TXT", "EXE", "GIF", "DOC"};
constexpr const char* kAreaTopics[] = {
    "General Uploads", "Archive Tools",   "Door Games",      "Text Adventures", "Communications", "Programming",
    "Graphics",        "Sound and Music", "Sysop Utilities", "Text Files",      "Editors",        "Fonts",
    "Education",       "Science",         "Business",        "Disk Tools",      "Image Viewers",  "Modem Tools",
    "Hobbies",         "Network Mail",    "New Arrivals",    "Strategy Games",  "Arcade Games",   "Puzzles",
};

// The table is taken by reference so that N is its real length; the bound given to below() then
// follows when entries are added.
template <typename T, std::size_t N>
const char* pick(SplitMix64& random, T (&table)[N]) {
  return table[random.below(static_cast<uint32_t>(N))];
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(foldAscii(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string NameMaker::word(int syllables) {
  std::string w;
  for (int i = 0; i < syllables; ++i) w += pick(random_, kSyllables);
  // With no syllables there is no first letter to fold.
  if (!w.empty()) w[0] = static_cast<char>(foldAscii(static_cast<unsigned char>(w[0])));
  return w;
}

std::string NameMaker::personName() {
  // The two names are drawn in separate statements because the operands of one + may be evaluated
  // in either order, which would let the same seed give different names.
  std::string first = word(static_cast<int>(random_.between(2, 3)));
  std::string last = word(static_cast<int>(random_.between(2, 4)));
  std::string name = first + " " + last;
  if (name.size() > 35) name.resize(35);
  return name;
}

std::string NameMaker::handle() {
  std::string h;
  switch (random_.below(4)) {
    case 0:
      h = pick(random_, kHandleWords);
      h += ' ';
      h += pick(random_, kHandleWords);
      break;
    case 1:
      h = word(static_cast<int>(random_.between(2, 3)));
      break;
    case 2:
      h = pick(random_, kHandleWords);
      h += std::to_string(random_.between(1, 99));
      break;
    default:
      h = "The ";
      h += pick(random_, kHandleWords);
      break;
  }
  if (h.size() > 35) h.resize(35);
  return h;
}

std::string NameMaker::town() {
  std::string t = word(static_cast<int>(random_.between(1, 2)));
  t += pick(random_, kTownEnds);
  if (t.size() > 25) t.resize(25);
  return t;
}

std::string NameMaker::boardName() {
  std::string b = "The ";
  b += word(static_cast<int>(random_.between(2, 3)));
  b += ' ';
  b += pick(random_, kPlaceWords);
  b += " BBS";
  if (b.size() > 40) b.resize(40);
  return b;
}

std::string NameMaker::fileName() {
  std::string base = upper(word(static_cast<int>(random_.between(1, 3))));
  // A base over 6 characters is cut to leave room for two digits within the 8 of DOS: QUINVELTAM
  // can become QUINVE47. For such a base the || skips chance(), so no draw is spent on it.
  if (base.size() > 6 || random_.chance(400)) {
    if (base.size() > 6) base.resize(6);
    base += std::to_string(random_.between(10, 99));
  }
  if (base.size() > 8) base.resize(8);
  return base + "." + pick(random_, kExtensions);
}

std::string NameMaker::areaName(uint32_t number) {
  constexpr uint32_t kTopics = static_cast<uint32_t>(std::size(kAreaTopics));
  // Areas 1 to 24 take the topics in table order without a draw. Other numbers get a drawn topic
  // with the number behind it, such as "Puzzles 25", which keeps repeated topics apart.
  if (number >= 1 && number <= kTopics) return kAreaTopics[number - 1];
  std::string a = pick(random_, kAreaTopics);
  a += " ";
  a += std::to_string(number);
  return a;
}

}  // namespace kelno::tools
