#include "config/config_file.h"

#include <memory>
#include <optional>
#include <string>

#include "config/colours.h"
#include "config/config_keywords.h"
#include "config/config_warnings.h"
#include "platform/ascii.h"
#include "platform/text_file.h"
#include "rank/list_kind.h"

namespace kelno {

namespace {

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

class ConfigParser {
 public:
  ConfigParser(Console& console, bool lastCallPathFits, Settings& settings, ConfigWarnings* warnings)
      : console_(console), lastCallPathFits_(lastCallPathFits), settings_(settings), warnings_(warnings) {}

  // Applies every line. False when one has a keyword that is none: that is
  // reported, and the lines after it are not read.
  bool readLines(TextReader& reader) {
    std::string line;
    int lineNumber = 0;
    bool continued = false;  // the piece before was the first part of a longer line
    // A read error ends the file like its end does.
    while (reader.readLine(line, kMaxLineChars)) {
      const bool restOfLongLine = continued;
      if (!restOfLongLine) ++lineNumber;
      continued = line.back() != '\n' && line.size() == kMaxLineChars;
      ConfigLine parsed;
      if (!splitLine(line, parsed)) continue;
      if (restOfLongLine && warnings_) warnAboutLongLine(lineNumber, *warnings_);
      if (!applyLine(parsed, lineNumber, restOfLongLine)) return false;
    }
    return true;
  }

  // The checks at the end of the file, after a complete read or an
  // unrecognised keyword.
  void checkComplete() {
    if (!bbsGiven_) abortRun(console_, ExitCode::kConfigFault, "%s", kNoBbsMessage);
    bool anyList = false;
    for (const bool enabled : settings_.listEnabled) anyList = anyList || enabled;
    if (!anyList) abortRun(console_, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - no output file specified\n");
  }

 private:
  // False for a keyword that is none. A required value that is missing ends
  // the run at once, without the end checks. The rest of a long line has its
  // own warning, which says why its text is read as a line.
  bool applyLine(const ConfigLine& line, int lineNumber, bool restOfLongLine) {
    const std::optional<ConfigKeyword> keyword = findKeyword(line.keyword);
    if (!keyword) {
      console_.printFault("\n\aKELNO abort - bad cfg option = %.*s", static_cast<int>(line.keyword.size()),
                          line.keyword.data());
      if (warnings_ && !restOfLongLine) warnAboutUnknownKeyword(line.keyword, lineNumber, *warnings_);
      return false;
    }
    if (keyword->list) {
      applyOutput(*keyword->list, line);
    } else {
      applyOption(*keyword->option, line);
    }
    if (warnings_) warnAboutLine(*keyword, line.hasValue, line.value, settings_, lineNumber, *warnings_);
    return true;
  }

  void applyOption(const ConfigOption& option, const ConfigLine& line) {
    const std::string_view value = line.value;
    switch (option.kind) {
      case OptionKind::kForeground:
        if (line.hasValue) lookupForeground(value, settings_.*option.colour);
        break;
      case OptionKind::kBackground:
        if (line.hasValue) lookupBackground(value, settings_.*option.colour);
        break;
      case OptionKind::kFlag:
        settings_.*option.flag = true;
        break;
      case OptionKind::kPause:
        settings_.pauseEnabled = true;
        if (line.hasValue) parsePauseColours(value, settings_.pausePromptColour, settings_.pauseKeyColour);
        break;
      case OptionKind::kFrameStyle: {
        const int16_t style = static_cast<int16_t>(static_cast<uint16_t>(number(line)));
        settings_.boxStyle = (style >= 0 && style < kBoxStyleCount) ? style : int16_t{kBoxDouble};
        break;
      }
      case OptionKind::kDayCount:
        settings_.days = number(line);
        break;
      case OptionKind::kMinutes: {
        const int32_t minutes = number(line);
        settings_.collapseMinutes = minutes >= 0 && minutes <= kMaxCollapseMinutes ? minutes : 0;
        break;
      }
      case OptionKind::kAreaNumber:
        settings_.lastArea = static_cast<uint16_t>(number(line));
        break;
      case OptionKind::kSysopName:
        applySysop(line);
        break;
      case OptionKind::kExcludedName:
        applyExclude(line.value);
        break;
      case OptionKind::kBbsName:
        if (!line.hasValue) abortRun(console_, ExitCode::kConfigFault, "%s", kNoBbsMessage);
        settings_.bbsName.assign(value.substr(0, settings_.bbsName.kCapacity));
        bbsGiven_ = true;
        break;
    }
  }

  void applySysop(const ConfigLine& line) {
    if (!line.hasValue) abortRun(console_, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - no Sysop name specified\n");
    if (line.value.size() > settings_.sysopName.kCapacity) {
      abortRun(console_, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - Sysop name longer than %zu characters\n",
               settings_.sysopName.kCapacity);
    }
    settings_.sysopGiven = true;
    settings_.sysopName.assign(line.value);
  }

  void applyExclude(std::string_view name) {
    if (name.empty()) return;
    ExcludedName& excluded = settings_.excludedNames.emplace_back();
    excluded.tooLong = !excluded.name.assign(name);
  }

  void applyOutput(const ListInfo& list, const ConfigLine& line) {
    if (!line.hasValue) {
      abortRun(console_, ExitCode::kConfigFault, "\n\a\xFE %.*s\n", static_cast<int>(list.missingValue.size()),
               list.missingValue.data());
    }
    const std::string_view name = line.value;
    auto& outputName = settings_.outputName[listIndex(list.kind)];
    if (name.size() > outputName.kCapacity) {
      abortRun(console_, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - %.*s file name longer than %zu characters\n",
               static_cast<int>(list.keyword.size()), list.keyword.data(), outputName.kCapacity);
    }
    if (list.kind == ListKind::kLastTen && !lastCallPathFits_) {
      abortRun(console_, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - LastTen path longer than 127 characters\n");
    }
    outputName.assign(name);
    // The first output line names the drive whose free space the run checks.
    if (settings_.outputDrive == 0) settings_.outputDrive = outputDriveOf(name, settings_.currentDrive);
    settings_.listEnabled[listIndex(list.kind)] = true;
  }

  // An absent value converts like an empty one, to 0.
  static int32_t number(const ConfigLine& line) { return parseDecimal(line.value); }

  Console& console_;
  bool lastCallPathFits_;
  Settings& settings_;
  ConfigWarnings* warnings_;
  bool bbsGiven_ = false;
};

}  // namespace

void parseConfigFile(Platform& platform, Console& console, std::string_view path, bool lastCallPathFits,
                     Settings& settings, ConfigWarnings* warnings) {
  std::unique_ptr<ReadFile> file = platform.openRead(path, nullptr);
  if (!file) {
    // The message names no file; a log line gives its name and why.
    console.writeFault("\n\n\a\a\xFE KELNO abort - no cfg file", path);
    throw RunAbort{ExitCode::kConfigFault};
  }
  TextDecoding decoding;
  std::unique_ptr<TextReader> reader = openCp437Text(std::move(file), &decoding);
  if (warnings) warnAboutDecoding(decoding, *warnings);
  ConfigParser parser(console, lastCallPathFits, settings, warnings);
  const bool allKnown = parser.readLines(*reader);
  reader.reset();
  parser.checkComplete();
  // The unknown keyword was reported where it stood; the end checks found nothing more.
  if (!allKnown) throw RunAbort{ExitCode::kConfigFault};
}

char outputDriveOf(std::string_view outputName, char currentDrive) {
  return outputName.size() >= 2 && outputName[1] == ':' ? outputName[0] : currentDrive;
}

}  // namespace kelno
