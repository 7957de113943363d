#include "config/config_file.h"

#include <memory>
#include <string>

#include "bulletin/list_kind.h"
#include "config/colours.h"
#include "run/ascii.h"

namespace kelno {

namespace {

// Table order is the matching order; the index is the keyword's identity.
constexpr std::string_view kKeywords[kConfigKeywordCount] = {
    "Background", "Sysop",     "Box",         "UploadsK",   "DownloadsK", "Calls",   "Posters",  "Files",
    "LastTen",    "Box_Color", "Title_Color", "Name_Color", "K_Color",    "BBS",     "Cls",      "Hidden",
    "Pause",      "Alias",     "Days",        "LastArea",   "UploadsF",   "DownloadsF",
};

enum Keyword {
  kBackground = 0,
  kSysop,
  kBox,
  kUploadsK,
  kDownloadsK,
  kCalls,
  kPosters,
  kFiles,
  kLastTen,
  kBoxColor,
  kTitleColor,
  kNameColor,
  kKColor,
  kBbs,
  kCls,
  kHidden,
  kPause,
  kAlias,
  kDays,
  kLastArea,
  kUploadsF,
  kDownloadsF,
};

// A line holds at most 126 characters, the rest of a longer line is the next.
constexpr std::size_t kMaxLineChars = 126;
constexpr std::size_t kBbsNameChars = 40;
constexpr std::string_view kLastCallFileName = "LASTCALL.BBS";

// Result codes of the parse.
constexpr int kParsed = 0;
constexpr int kFault = 2;
constexpr int kNoFile = -1;

struct OutputKeyword {
  Keyword keyword;
  ListKind kind;
  const char* missingMessage;  // printed when the value is absent
};

constexpr OutputKeyword kOutputKeywords[] = {
    {kUploadsK, ListKind::kUploadsK, "\n\a\xFE KELNO abort - no uploader file specified\n"},
    {kDownloadsK, ListKind::kDownloadsK, "\n\a\xFE KELNO abort - no downloader file specified\n"},
    {kCalls, ListKind::kCalls, "\n\a\xFE KELNO abort - no caller file specified\n"},
    {kPosters, ListKind::kPosters, "\n\a\xFE KELNO abort - no poster file specified\n"},
    {kFiles, ListKind::kFiles, "\n\a\xFE KELNO abort - no files file specified\n"},
    {kLastTen, ListKind::kLastTen, "\n\a\xFE KELNO abort - no last ten file specified\n"},
    {kUploadsF, ListKind::kUploadsF, "\n\a\xFE KELNO abort - no uploader file specified\n"},
    {kDownloadsF, ListKind::kDownloadsF, "\n\a\xFE KELNO abort - no downloader file specified\n"},
};

const OutputKeyword* outputKeyword(int keyword) {
  for (const OutputKeyword& entry : kOutputKeywords) {
    if (entry.keyword == keyword) return &entry;
  }
  return nullptr;
}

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
  ConfigParser(Console& console, const BbsPaths& paths, Settings& settings)
      : console_(console), paths_(paths), settings_(settings) {}

  Step apply(int keyword, const ConfigLine& line) {
    if (const OutputKeyword* output = outputKeyword(keyword)) return applyOutput(*output, line);
    const std::string_view value = line.value;
    switch (keyword) {
      case kBackground:
        if (line.hasValue) lookupBackground(value, settings_.background);
        break;
      case kBoxColor:
        if (line.hasValue) lookupForeground(value, settings_.boxColour);
        break;
      case kTitleColor:
        if (line.hasValue) lookupForeground(value, settings_.titleColour);
        break;
      case kNameColor:
        if (line.hasValue) lookupForeground(value, settings_.nameColour);
        break;
      case kKColor:
        if (line.hasValue) lookupForeground(value, settings_.valueColour);
        break;
      case kSysop:
        if (!line.hasValue) return fault("\n\a\xFE KELNO abort - no Sysop name specified\n");
        if (value.size() > settings_.sysopName.kCapacity) {
          return fault("\n\a\xFE KELNO abort - Sysop name longer than 35 characters\n");
        }
        settings_.sysopGiven = true;
        settings_.sysopName.assign(value);
        break;
      case kBbs:
        if (!line.hasValue) return fault(kNoBbsMessage);
        settings_.bbsName.assign(value.substr(0, kBbsNameChars));
        bbsGiven_ = true;
        break;
      case kBox: {
        const int16_t style = static_cast<int16_t>(static_cast<uint16_t>(number(line)));
        settings_.boxStyle = (style >= 0 && style < kBoxStyleCount) ? style : int16_t{kBoxDouble};
        break;
      }
      case kDays:
        settings_.days = number(line);
        break;
      case kLastArea:
        settings_.lastArea = static_cast<uint16_t>(number(line));
        break;
      case kCls:
        settings_.clearScreen = true;
        break;
      case kHidden:
        settings_.includeHidden = true;
        break;
      case kAlias:
        settings_.useAlias = true;
        break;
      case kPause:
        settings_.pauseEnabled = true;
        if (line.hasValue) parsePauseColours(value, settings_.pausePromptColour, settings_.pauseKeyColour);
        break;
      default:
        break;
    }
    return Step::kNext;
  }

  // The checks at the end of the file, after a complete read or an
  // unrecognised keyword.
  int finish(int result) {
    if (!bbsGiven_) {
      console_.write(kNoBbsMessage);
      return kFault;
    }
    bool anyList = false;
    for (const bool enabled : settings_.listEnabled) anyList = anyList || enabled;
    if (!anyList) {
      console_.write("\n\a\xFE KELNO abort - no output file specified\n");
      return kFault;
    }
    return result;
  }

 private:
  Step applyOutput(const OutputKeyword& output, const ConfigLine& line) {
    if (!line.hasValue) return fault(output.missingMessage);
    const std::string_view name = line.value;
    const std::string_view keyword = kKeywords[output.keyword];
    FixedText<64>& outputName = settings_.outputName[listIndex(output.kind)];
    if (name.size() > outputName.kCapacity) {
      console_.print("\n\a\xFE KELNO abort - %.*s file name longer than %zu characters\n",
                     static_cast<int>(keyword.size()), keyword.data(), outputName.kCapacity);
      return Step::kStop;
    }
    if (output.kind == ListKind::kLastTen) {
      const std::size_t pathChars = paths_.systemDir.size() + kLastCallFileName.size();
      if (pathChars > settings_.lastCallPath.kCapacity) {
        console_.print("\n\a\xFE KELNO abort - LastTen path longer than %zu characters\n",
                       settings_.lastCallPath.kCapacity);
        return Step::kStop;
      }
      settings_.lastCallPath.assign(paths_.systemDir.view());
      settings_.lastCallPath.append(kLastCallFileName);
    }
    outputName.assign(name);
    if (settings_.outputDrive == 0) noteOutputDrive(name, settings_);
    settings_.listEnabled[listIndex(output.kind)] = true;
    return Step::kNext;
  }

  Step fault(const char* message) {
    console_.write(message);
    return Step::kStop;
  }

  // An absent value converts like an empty one, to 0.
  static int32_t number(const ConfigLine& line) { return parseDecimal(line.value); }

  Console& console_;
  const BbsPaths& paths_;
  Settings& settings_;
  bool bbsGiven_ = false;
};

}  // namespace

int parseConfigFile(Platform& platform, Console& console, std::string_view path, const BbsPaths& paths,
                    Settings& settings) {
  std::unique_ptr<ReadFile> file = platform.openRead(path, nullptr);
  if (!file) {
    console.write("\n\n\a\a\xFE KELNO abort - no cfg file");
    return kNoFile;
  }
  auto reader = std::make_unique<TextReader>(std::move(file));
  ConfigParser parser(console, paths, settings);
  int result = kParsed;
  std::string line;
  // A read error ends the file like its end does.
  while (reader->readLine(line, kMaxLineChars)) {
    ConfigLine parsed;
    if (!splitLine(line, parsed)) continue;
    const int keyword = findKeyword(parsed.keyword);
    if (keyword < 0) {
      console.print("\n\aKELNO abort - bad cfg option = %.*s", static_cast<int>(parsed.keyword.size()),
                    parsed.keyword.data());
      result = kFault;
      break;
    }
    // A required value that is missing ends the parse without the end checks.
    if (parser.apply(keyword, parsed) == Step::kStop) return kFault;
  }
  reader.reset();
  return parser.finish(result);
}

int findKeyword(std::string_view word) {
  for (int i = 0; i < kConfigKeywordCount; ++i) {
    if (equalIgnoreCase(kKeywords[i], word)) return i;
  }
  return -1;
}

void noteOutputDrive(std::string_view value, Settings& settings) {
  settings.outputDrive = (value.size() >= 2 && value[1] == ':') ? value[0] : settings.currentDrive;
}

}  // namespace kelno
