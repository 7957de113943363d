#include "config/config_file.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "config/colours.h"
#include "config/config_slips.h"
#include "platform/ascii.h"
#include "platform/text_file.h"
#include "rank/list_kind.h"

namespace kelno {

namespace {

constexpr int kConfigOptionCount = static_cast<int>(ConfigOption::kLastArea) + 1;  // kLastArea is the last

// The keywords that are not lists (those are in kLists), by ConfigOption.
constexpr std::string_view kOptionKeywords[kConfigOptionCount] = {
    "Background", "Sysop", "Box", "Box_Color", "Title_Color", "Name_Color", "K_Color",
    "BBS",        "Cls",   "Hidden", "Pause", "Alias",       "Days",        "LastArea",
};

// A line holds at most 126 characters, the rest of a longer line is the next.
constexpr std::size_t kMaxLineChars = 126;

constexpr const char* kNoBbsMessage = "\n\a\xFE KELNO abort - no BBS specified\n";

// One configuration line split into its keyword and its value.
struct ConfigLine {
  std::string_view keyword;
  bool hasValue = false;
  std::string_view value;  // leading white space skipped, trailing kept
};

// False for a blank or comment line.
bool splitLine(std::string_view line, ConfigLine& out) {
  // A NUL ends the line for the C string functions that read it, line feed
  // and all.
  const std::size_t nul = line.find('\0');
  if (nul != std::string_view::npos) line = line.substr(0, nul);

  std::size_t start = 0;
  while (start < line.size() && isDosSpace(static_cast<unsigned char>(line[start]))) ++start;
  if (start == line.size() || line[start] == ';') return false;
  line.remove_prefix(start);

  // Only a blank or a line feed ends the keyword; a tab is part of it.
  const std::size_t end = line.find_first_of(" \n");
  if (end == std::string_view::npos) {
    out.keyword = line;
    out.hasValue = false;
    out.value = {};
    return true;
  }
  out.keyword = line.substr(0, end);
  std::string_view rest = line.substr(end + 1);
  if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
  out.hasValue = !rest.empty();
  std::size_t skip = 0;
  while (skip < rest.size() && isDosSpace(static_cast<unsigned char>(rest[skip]))) ++skip;
  out.value = rest.substr(skip);
  return true;
}

// What applying one line leads to.
enum class Step { kNext, kStop };

class ConfigParser {
 public:
  ConfigParser(Console& console, bool lastCallPathFits, Settings& settings)
      : console_(console), lastCallPathFits_(lastCallPathFits), settings_(settings) {}

  Step apply(const ConfigKeyword& keyword, const ConfigLine& line) {
    if (keyword.list) return applyOutput(*keyword.list, line);
    const std::string_view value = line.value;
    switch (keyword.option) {
      case ConfigOption::kBackground:
        if (line.hasValue) lookupBackground(value, settings_.background);
        break;
      case ConfigOption::kBoxColour:
        if (line.hasValue) lookupForeground(value, settings_.boxColour);
        break;
      case ConfigOption::kTitleColour:
        if (line.hasValue) lookupForeground(value, settings_.titleColour);
        break;
      case ConfigOption::kNameColour:
        if (line.hasValue) lookupForeground(value, settings_.nameColour);
        break;
      case ConfigOption::kValueColour:
        if (line.hasValue) lookupForeground(value, settings_.valueColour);
        break;
      case ConfigOption::kSysop:
        if (!line.hasValue) return fault("\n\a\xFE KELNO abort - no Sysop name specified\n");
        if (value.size() > settings_.sysopName.kCapacity) {
          console_.printFault("\n\a\xFE KELNO abort - Sysop name longer than %zu characters\n",
                              settings_.sysopName.kCapacity);
          return Step::kStop;
        }
        settings_.sysopGiven = true;
        settings_.sysopName.assign(value);
        break;
      case ConfigOption::kBbs:
        if (!line.hasValue) return fault(kNoBbsMessage);
        settings_.bbsName.assign(value.substr(0, settings_.bbsName.kCapacity));
        bbsGiven_ = true;
        break;
      case ConfigOption::kBox: {
        const int16_t style = static_cast<int16_t>(static_cast<uint16_t>(number(line)));
        settings_.boxStyle = (style >= 0 && style < kBoxStyleCount) ? style : int16_t{kBoxDouble};
        break;
      }
      case ConfigOption::kDays:
        settings_.days = number(line);
        break;
      case ConfigOption::kLastArea:
        settings_.lastArea = static_cast<uint16_t>(number(line));
        break;
      case ConfigOption::kCls:
        settings_.clearScreen = true;
        break;
      case ConfigOption::kHidden:
        settings_.includeHidden = true;
        break;
      case ConfigOption::kAlias:
        settings_.useAlias = true;
        break;
      case ConfigOption::kPause:
        settings_.pauseEnabled = true;
        if (line.hasValue) parsePauseColours(value, settings_.pausePromptColour, settings_.pauseKeyColour);
        break;
    }
    return Step::kNext;
  }

  // The checks at the end of the file, after a complete read or an
  // unrecognised keyword.
  ExitCode finish(ExitCode result) {
    if (!bbsGiven_) {
      console_.writeFault(kNoBbsMessage);
      return ExitCode::kConfigFault;
    }
    bool anyList = false;
    for (const bool enabled : settings_.listEnabled) anyList = anyList || enabled;
    if (!anyList) {
      console_.writeFault("\n\a\xFE KELNO abort - no output file specified\n");
      return ExitCode::kConfigFault;
    }
    return result;
  }

 private:
  Step applyOutput(const ListInfo& list, const ConfigLine& line) {
    if (!line.hasValue) {
      console_.printFault("\n\a\xFE %.*s\n", static_cast<int>(list.missingValue.size()), list.missingValue.data());
      return Step::kStop;
    }
    const std::string_view name = line.value;
    auto& outputName = settings_.outputName[listIndex(list.kind)];
    if (name.size() > outputName.kCapacity) {
      console_.printFault("\n\a\xFE KELNO abort - %.*s file name longer than %zu characters\n",
                     static_cast<int>(list.keyword.size()), list.keyword.data(), outputName.kCapacity);
      return Step::kStop;
    }
    if (list.kind == ListKind::kLastTen && !lastCallPathFits_) {
      return fault("\n\a\xFE KELNO abort - LastTen path longer than 127 characters\n");
    }
    outputName.assign(name);
    if (settings_.outputDrive == 0) noteOutputDrive(name, settings_);
    settings_.listEnabled[listIndex(list.kind)] = true;
    return Step::kNext;
  }

  Step fault(const char* message) {
    console_.writeFault(message);
    return Step::kStop;
  }

  // An absent value converts like an empty one, to 0.
  static int32_t number(const ConfigLine& line) { return parseDecimal(line.value); }

  Console& console_;
  bool lastCallPathFits_;
  Settings& settings_;
  bool bbsGiven_ = false;
};

void noteDecoding(const TextDecoding& decoding, ConfigNotes& notes) {
  notes.readAsUtf8 = decoding.utf8;
  for (const UnmappedCharacter& c : decoding.unmapped) {
    char text[96];
    if (c.notUtf8) {
      std::snprintf(text, sizeof(text), "byte 0x%02X is not UTF-8: it is read as '?'",
                    static_cast<unsigned>(c.codePoint));
    } else {
      std::snprintf(text, sizeof(text), "U+%04X has no CP437 form: it is read as '?'",
                    static_cast<unsigned>(c.codePoint));
    }
    notes.add(c.line, text);
  }
}

}  // namespace

ExitCode parseConfigFile(Platform& platform, Console& console, std::string_view path, bool lastCallPathFits,
                         Settings& settings, ConfigNotes* notes) {
  std::unique_ptr<ReadFile> file = platform.openRead(path, nullptr);
  if (!file) {
    console.writeFault("\n\n\a\a\xFE KELNO abort - no cfg file");
    return ExitCode::kConfigFault;
  }
  TextDecoding decoding;
  std::unique_ptr<TextReader> reader = openCp437Text(std::move(file), &decoding);
  if (notes) noteDecoding(decoding, *notes);
  ConfigParser parser(console, lastCallPathFits, settings);
  ExitCode result = ExitCode::kDone;
  std::string line;
  int lineNumber = 0;
  bool continued = false;  // the piece before was the first part of a longer line
  // A read error ends the file like its end does.
  while (reader->readLine(line, kMaxLineChars)) {
    const bool restOfLongLine = continued;
    if (!restOfLongLine) ++lineNumber;
    continued = line.back() != '\n' && line.size() == kMaxLineChars;
    ConfigLine parsed;
    if (!splitLine(line, parsed)) continue;
    if (restOfLongLine && notes) {
      notes->add(lineNumber, "the line is longer than 126 characters: from character 127 on it is read as a "
                             "line of its own");
    }
    const std::optional<ConfigKeyword> keyword = findKeyword(parsed.keyword);
    if (!keyword) {
      console.printFault("\n\aKELNO abort - bad cfg option = %.*s", static_cast<int>(parsed.keyword.size()),
                         parsed.keyword.data());
      result = ExitCode::kConfigFault;
      break;
    }
    // A required value that is missing ends the parse without the end checks.
    if (parser.apply(*keyword, parsed) == Step::kStop) return ExitCode::kConfigFault;
    if (notes) noteConfigSlips(*keyword, parsed.hasValue, parsed.value, settings, lineNumber, *notes);
  }
  reader.reset();
  return parser.finish(result);
}

std::optional<ConfigKeyword> findKeyword(std::string_view word) {
  for (const ListInfo& list : kLists) {
    if (equalIgnoreCase(list.keyword, word)) return ConfigKeyword{&list, ConfigOption::kBackground};
  }
  for (int i = 0; i < kConfigOptionCount; ++i) {
    if (equalIgnoreCase(kOptionKeywords[i], word)) return ConfigKeyword{nullptr, static_cast<ConfigOption>(i)};
  }
  return std::nullopt;
}

void noteOutputDrive(std::string_view value, Settings& settings) {
  settings.outputDrive = (value.size() >= 2 && value[1] == ':') ? value[0] : settings.currentDrive;
}

}  // namespace kelno
