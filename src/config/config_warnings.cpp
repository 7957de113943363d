/*
 * Explains configuration lines whose effect may surprise their writer, and formats the
 * explanations for display. The parser calls warnAboutLine after it has applied a line, so the
 * settings passed in already show the outcome, and the texts quote the colour, name or number
 * really in force. From there the work goes to one function per kind of value, which repeats the
 * parser's reading of the text and adds to the shared ConfigWarnings. Nothing here changes a
 * setting, so a change to how the parser reads a value needs the matching change in these checks
 * and their wording.
 */
#include "config/config_warnings.h"

#include <algorithm>

#include <cstdio>
#include <optional>
#include <string>

#include "config/colours.h"
#include "platform/ascii.h"
#include "platform/shown_text.h"

namespace kelno {

namespace {

// Besides the bytes below 0x20, no DOS name holds these: the blank, the
// separators of paths, drives and command lines, the wildcards and the
// redirections. Bytes from 0x80 up (CP437 letters) are allowed.
constexpr std::string_view kDosForbidden = " \"*+,/:;<=>?[\\]|";

// `Keyword "value"`, the start of most warnings.
std::string keywordAndValue(std::string_view keyword, std::string_view value) {
  std::string out(keyword);
  out.append(" ").append(quoted(value));
  return out;
}

// The parser has already skipped leading white space, so a remark directly after the keyword shows
// up as a first ';'. A ';' inside a word, as in "a;b", does not count.
bool isRemark(std::string_view value) { return value.starts_with(';') || value.find(" ;") != std::string_view::npos; }

// Whether parseDecimal finds digits in `value` (and does not take it as 0 for want of them).
bool holdsNumber(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && isDosSpace(static_cast<unsigned char>(value[i]))) ++i;
  // One sign at most, with the digits directly after it: "-5" and "12abc" hold a number, "- 5" and
  // "abc" do not.
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
  return i < value.size() && value[i] >= '0' && value[i] <= '9';
}

// Why DOS cannot open a file or directory named `part`, or empty. The last
// part of an output name gets ".ans" added, so it may have no dot itself.
std::string dosPartFault(std::string_view part, bool last) {
  // Characters are checked before the shape of the name, so the first forbidden one decides the
  // message. The blank is also in kDosForbidden but is caught earlier, because '%c' would show it
  // as an empty-looking quote.
  for (const char c : part) {
    const auto b = static_cast<unsigned char>(c);
    if (c == ' ') return "a blank is not allowed in a DOS name";
    // The longer of the two messages takes 38 characters and its NUL, so it fits; snprintf would
    // cut a longer wording.
    char text[48];
    if (b < 0x20) {
      std::snprintf(text, sizeof(text), "byte 0x%02X is not allowed in a DOS name", b);
      return text;
    }
    if (kDosForbidden.find(c) != std::string_view::npos) {
      std::snprintf(text, sizeof(text), "'%c' is not allowed in a DOS name", c);
      return text;
    }
  }
  // As directories these two are valid and must pass before the dot rules, which would reject them
  // for having nothing before the dot.
  if (!last && (part == "." || part == "..")) return {};
  const std::size_t dot = part.find('.');
  if (last && dot != std::string_view::npos) return "the program adds .ans, so the name has two extensions";
  const std::string_view base = part.substr(0, dot);
  // Everything after the first dot, so a second dot is still in here for the test below: "a.b.c"
  // leaves "b.c".
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : part.substr(dot + 1);
  if (base.empty()) return "a DOS name needs a character before the dot";
  if (base.size() > 8) return "a DOS name has at most 8 characters before the dot";
  if (extension.find('.') != std::string_view::npos) return "a DOS name has at most one dot";
  if (extension.size() > 3) return "a DOS name has at most 3 characters after the dot";
  return {};
}

// What a colour warning needs to know about where the name stood. The texts are views, so a string
// built for `what` must outlive the call that uses it.
struct ColourUse {
  std::string_view what;   // what the warning starts with: the keyword, or the part of its value
  std::string_view stays;  // "the frame stays"
  bool background = false;
};

// The warning on a colour name that sets nothing, or sets black for want of a name.
void warnAboutColour(const ColourUse& use, std::string_view name, const TextColour& kept, int line,
                     ConfigWarnings& warnings) {
  // `kept` is read after the line was applied. Since an unknown name sets nothing, it is still the
  // colour from before the line and can be named as the one that stays.
  const std::string start = keywordAndValue(use.what, name);
  // An empty name is a prefix of the table's first entry, so it does set a colour. It arises when
  // only blanks follow the keyword, or when one side of the Pause comma is empty.
  if (name.empty()) {
    warnings.add(line, start + ": an empty colour name is taken as black");
    return;
  }
  const bool found = use.background ? findBackground(name).has_value() : findForeground(name).has_value();
  if (found) return;
  const std::string_view keptName = use.background ? backgroundName(kept) : foregroundName(kept);
  std::string text = start;
  // Reached only when no background matched, so "lred" gets this more exact text. A prefix such as
  // "y" (yellow) counts too.
  if (use.background && findForeground(name) && findForeground(name)->intensity == 1) {
    text.append(" is a bright colour, which a background cannot be");
  } else {
    text.append(" names no colour");
    if (isDosSpace(static_cast<unsigned char>(name.back())) || isDosSpace(static_cast<unsigned char>(name[0]))) {
      text.append(" (a blank is part of the name)");
    }
  }
  text.append(": ").append(use.stays).append(" ").append(keptName);
  // A name misspelt, as a keyword may be: the nearest of the names it could take.
  const std::string_view nearest = nearestName(withoutTrailingSpace(name), colourNames(use.background));
  // A bright name is spelt correctly, so it gets no suggestion. The trailing blank is trimmed only
  // for the search: "red " names no colour, yet is answered with "red".
  if (!nearest.empty() && !(use.background && findForeground(name))) {
    text.append("; did you mean ").append(nearest).append("?");
  }
  warnings.add(line, std::move(text));
}

void warnAboutPause(std::string_view keyword, std::string_view value, const Settings& settings, int line,
                    ConfigWarnings& warnings) {
  // Splits at the first comma as parsePauseColours does, so each half is judged against the colour
  // it was meant to set. Without a comma the whole value is the prompt's colour and the key is not
  // looked at.
  const std::size_t comma = value.find(',');
  const std::string prompt = std::string(keyword) + " prompt colour";
  warnAboutColour({prompt, "the prompt stays"}, value.substr(0, comma), settings.pausePromptColour, line, warnings);
  if (comma == std::string_view::npos) return;
  const std::string_view key = value.substr(comma + 1);
  // No colour name starts with a blank, so "yellow, red" leaves the key unchanged. This gets its
  // own text because the cure is the blank, not the spelling.
  if (!key.empty() && key[0] == ' ' && !findForeground(key)) {
    warnings.add(line, keywordAndValue(keyword, value) + ": the key colour " + quoted(key) +
                           " starts with a blank, which is part of the name, and names no colour: the key stays " +
                           std::string(foregroundName(settings.pauseKeyColour)) + " (write the two without a blank)");
    return;
  }
  const std::string keyColour = std::string(keyword) + " key colour";
  warnAboutColour({keyColour, "the key stays"}, key, settings.pauseKeyColour, line, warnings);
}

void warnAboutFlag(const ConfigOption& option, std::string_view value, int line, ConfigWarnings& warnings) {
  // Whatever the value says, the switch is on: "Hidden no" still includes hidden users, which is
  // what `effect` spells out.
  if (value.empty()) return;
  warnings.add(line, keywordAndValue(option.keyword, value) +
                         ": the keyword takes no value and is on whatever follows it: " + std::string(option.effect));
}

// Gives at most one warning, the most specific first. The order matters: a remark usually holds a
// blank, an added ".ans" holds a dot and a drive holds a colon, and the general DOS check at the
// end would report each of them with a less helpful reason.
void warnAboutOutputName(const ListInfo& list, std::string_view name, int line, ConfigWarnings& warnings) {
  const std::string start = keywordAndValue(list.keyword, name);
  if (isRemark(name)) {
    warnings.add(line, start + ": a ';' after a keyword is part of the value, not a remark: the bulletins are " +
                           quoted(std::string(name) + ".ans") + " and " + quoted(std::string(name) + ".asc"));
    return;
  }
  if (endsWithIgnoreCase(name, ".ans") || endsWithIgnoreCase(name, ".asc")) {
    warnings.add(line, start + ": the program adds .ans and .asc itself: the bulletins are " + std::string(name) +
                           ".ans and " + std::string(name) + ".asc");
    return;
  }
  // The same test as outputDriveOf, which takes the first character as the drive for the free
  // space check.
  if (name.size() >= 2 && name[1] == ':') {
    warnings.add(line, start +
                           ": the name goes after the bulletin directory, where a drive letter makes a path "
                           "DOS cannot open: the bulletins cannot be written (the drive only chooses where the "
                           "free space is checked)");
    return;
  }
  const std::string fault = dosBulletinNameFault(name);
  if (!fault.empty()) {
    warnings.add(line, start + ": the BBS cannot open " + std::string(name) + ".ans under DOS (" + fault + ")");
  }
}

void warnAboutRemark(std::string_view keyword, std::string_view value, int line, ConfigWarnings& warnings) {
  if (isRemark(value)) {
    warnings.add(line, keywordAndValue(keyword, value) + ": a ';' after a keyword is part of the value, not a remark");
  }
}

// A user's name, as the Sysop's and Exclude's values are.
void warnAboutUserName(std::string_view keyword, std::string_view value, int line, ConfigWarnings& warnings) {
  // The two checks are independent, so a value with both a ';' remark and a blank at its end gets
  // two warnings.
  warnAboutRemark(keyword, value, line, warnings);
  const std::string_view trimmed = withoutTrailingSpace(value);
  if (trimmed.size() == value.size()) return;
  warnings.add(line, keywordAndValue(keyword, value) + ": the blank at the end is part of the name, so a user named " +
                         quoted(trimmed) + " is not left out of the lists");
}

void warnAboutExclude(std::string_view keyword, std::string_view value, int line, ConfigWarnings& warnings) {
  if (value.empty()) {
    warnings.add(line, keywordAndValue(keyword, value) + ": an empty name: the line leaves nobody out");
    return;
  }
  char text[96];
  // Beyond this capacity the name does not fit the ExcludedName entry. The trailing blank no
  // longer matters then, so the other checks are skipped.
  if (value.size() > decltype(ExcludedName::name)::kCapacity) {
    std::snprintf(text, sizeof(text), ": longer than %zu characters, so it matches no user's name: nobody is left out",
                  decltype(ExcludedName::name)::kCapacity);
    warnings.add(line, keywordAndValue(keyword, value) + text);
    return;
  }
  warnAboutUserName(keyword, value, line, warnings);
}

void warnAboutBbs(std::string_view keyword, std::string_view value, const Settings& settings, int line,
                  ConfigWarnings& warnings) {
  warnAboutRemark(keyword, value, line, warnings);
  // The parser has already cut the name to its field, so settings.bbsName is exactly what will be
  // shown. The 40 in the text is written out and has to follow the field's capacity.
  if (value.size() > settings.bbsName.kCapacity) {
    warnings.add(line, keywordAndValue(keyword, value) + ": longer than 40 characters: the bulletins show " +
                           quoted(settings.bbsName.view()));
  }
}

void warnAboutFrameStyle(std::string_view keyword, std::string_view value, int line, ConfigWarnings& warnings) {
  const int32_t n = parseDecimal(value);
  // Tested before the range, because parseDecimal turns text without digits into 0, which is a
  // valid style and would pass unnoticed.
  if (!holdsNumber(value)) {
    warnings.add(line, keywordAndValue(keyword, value) + ": not a number: it is taken as 0, the double frame");
  } else if (n < 0 || n >= kBoxStyleCount) {
    warnings.add(line, keywordAndValue(keyword, value) + ": no frame style (0-4): the double frame (0) is used");
  }
}

void warnAboutDayCount(std::string_view keyword, std::string_view value, int line, ConfigWarnings& warnings) {
  if (!holdsNumber(value)) {
    warnings.add(line, keywordAndValue(keyword, value) + ": not a number: it is taken as 0, and every user counts");
  } else if (parseDecimal(value) < 0) {
    // A count of 0 or more gets no warning; the text without digits was dealt with above.
    warnings.add(line, keywordAndValue(keyword, value) + ": below 0: no user counts");
  }
}

void warnAboutMinutes(std::string_view keyword, std::string_view value, int line, ConfigWarnings& warnings) {
  if (!holdsNumber(value)) {
    warnings.add(line, keywordAndValue(keyword, value) + ": not a number: it is taken as 0, and no call is collapsed");
    return;
  }
  const int32_t n = parseDecimal(value);
  // The same bounds as the parser's, both ends included: 1440 is kept, 1441 becomes 0.
  if (n < 0 || n > kMaxCollapseMinutes) {
    warnings.add(line,
                 keywordAndValue(keyword, value) + ": outside 0-1440 minutes: 0 is kept, and no call is collapsed");
  }
}

void warnAboutAreaNumber(std::string_view keyword, std::string_view value, const Settings& settings, int line,
                         ConfigWarnings& warnings) {
  const int32_t n = parseDecimal(value);
  if (!holdsNumber(value)) {
    warnings.add(line, keywordAndValue(keyword, value) + ": not a number: it is taken as 0, and every area is read");
  } else if (n < 0 || n > 0xFFFF) {
    char text[96];
    std::snprintf(text, sizeof(text), ": outside 0-65535: only its low 16 bits count, %u", settings.lastArea);
    warnings.add(line, keywordAndValue(keyword, value) + text);
  }
}

void warnAboutOption(const ConfigOption& option, bool hasValue, std::string_view value, const Settings& settings,
                     int line, ConfigWarnings& warnings) {
  // Only the colours and Pause ask for hasValue, since a missing value leaves their colours alone.
  // The numeric kinds are checked even without one, because the parser then takes 0. A missing
  // Sysop or BBS value has ended the run before this point.
  switch (option.kind) {
    case OptionKind::kForeground:
    case OptionKind::kBackground:
      if (hasValue) {
        const ColourUse use{option.keyword, option.effect, option.kind == OptionKind::kBackground};
        warnAboutColour(use, value, settings.*option.colour, line, warnings);
      }
      break;
    case OptionKind::kPause:
      if (hasValue) warnAboutPause(option.keyword, value, settings, line, warnings);
      break;
    case OptionKind::kFlag:
      warnAboutFlag(option, value, line, warnings);
      break;
    case OptionKind::kSysopName:
      warnAboutUserName(option.keyword, value, line, warnings);
      break;
    case OptionKind::kExcludedName:
      warnAboutExclude(option.keyword, value, line, warnings);
      break;
    case OptionKind::kBbsName:
      warnAboutBbs(option.keyword, value, settings, line, warnings);
      break;
    case OptionKind::kFrameStyle:
      warnAboutFrameStyle(option.keyword, value, line, warnings);
      break;
    case OptionKind::kDayCount:
      warnAboutDayCount(option.keyword, value, line, warnings);
      break;
    case OptionKind::kMinutes:
      warnAboutMinutes(option.keyword, value, line, warnings);
      break;
    case OptionKind::kAreaNumber:
      warnAboutAreaNumber(option.keyword, value, settings, line, warnings);
      break;
  }
}

}  // namespace

std::vector<std::string> ConfigWarnings::lines(std::string_view configFileName) const {
  std::vector<ConfigWarning> sorted = warnings;
  // Warnings do not arrive in line order: those on the decoding of the whole file are added before
  // the first line is parsed. A stable sort keeps the order of arrival within a line, and sorting
  // a copy leaves the collector unchanged.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ConfigWarning& a, const ConfigWarning& b) { return a.line < b.line; });
  std::vector<std::string> shown;
  for (const ConfigWarning& warning : sorted) {
    std::string text(configFileName);
    text.append(" line ").append(std::to_string(warning.line)).append(": ").append(warning.text);
    shown.push_back(std::move(text));
  }
  return shown;
}

// Checks the name part by part, directories first: "ANSI\TOPTEN" tests "ANSI" as a directory and
// "TOPTEN" as the file, and the first fault found is returned. Both slashes separate. Empty parts
// from a leading or doubled separator are skipped, but an empty last part is a fault, which covers
// an empty name too.
std::string dosBulletinNameFault(std::string_view name) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = name.find_first_of("\\/", start);
    const bool last = end == std::string_view::npos;
    const std::string_view part = name.substr(start, last ? std::string_view::npos : end - start);
    if (last && part.empty()) return "the name ends in a separator, so the bulletins are named .ans and .asc";
    if (!part.empty()) {
      std::string fault = dosPartFault(part, last);
      if (!fault.empty()) return fault;
    }
    if (last) return {};
    start = end + 1;
  }
}

// Expects a line that has been applied and a keyword with one of its two pointers set; without a
// list, the option is used unchecked.
void warnAboutLine(const ConfigKeyword& keyword, bool hasValue, std::string_view value, const Settings& settings,
                   int line, ConfigWarnings& warnings) {
  if (keyword.list) {
    warnAboutOutputName(*keyword.list, value, line, warnings);
  } else {
    warnAboutOption(*keyword.option, hasValue, value, settings, line, warnings);
  }
}

void warnAboutUnknownKeyword(std::string_view word, int line, ConfigWarnings& warnings) {
  std::string text(word);
  // The parser stops at this line, so this is the last warning that parsing adds.
  text.append(" is no keyword: the lines from here on are not read");
  const std::string_view nearest = nearestKeyword(word);
  if (!nearest.empty()) text.append("; did you mean ").append(nearest).append("?");
  warnings.add(line, std::move(text));
}

void warnAboutLongLine(int line, ConfigWarnings& warnings) {
  // The number is that of the whole line, since the parser does not count its pieces separately. A
  // rest that is blank or starts with ';' is dropped before this call and gives no warning.
  warnings.add(line, "the line is longer than 126 characters: from character 127 on it is read as a line of its own");
}

void warnAboutDecoding(const TextDecoding& decoding, ConfigWarnings& warnings) {
  warnings.readAsUtf8 = decoding.utf8;
  for (const UnmappedCharacter& c : decoding.unmapped) {
    char text[96];
    // codePoint has two meanings: the raw byte when the input was not UTF-8, otherwise the
    // character's Unicode number.
    if (c.notUtf8) {
      std::snprintf(text, sizeof(text), "byte 0x%02X is not UTF-8: it is read as '?'",
                    static_cast<unsigned>(c.codePoint));
    } else {
      std::snprintf(text, sizeof(text), "U+%04X has no CP437 form: it is read as '?'",
                    static_cast<unsigned>(c.codePoint));
    }
    warnings.add(c.line, text);
  }
}

}  // namespace kelno
