// parseConfigFile over arbitrary text. Input: one byte choosing the system
// directory (it goes into the LASTCALL.BBS path), one byte of flags (bit 0:
// reads fail from the offset in the next two bytes), then KELNO.CFG itself.
// Each input is parsed once more with the check's warnings collected, which
// must change nothing the parse does.
#include <string>

#include "config/config_file.h"
#include "fuzz_input.h"
#include "memory_platform.h"

namespace {

using namespace kelno;

bool validForeground(const TextColour& c) {
  return c.code >= 30 && c.code <= 37 && (c.intensity == 0 || c.intensity == 1);
}

// The writer and the file names rely on these: no line feed, no NUL.
bool plainText(std::string_view text) {
  return text.find('\n') == std::string_view::npos && text.find('\0') == std::string_view::npos;
}

std::string systemDirFor(uint8_t choice) {
  switch (choice % 6) {
    case 0:
      return "";
    case 1:
      return "C:\\BBS\\";
    case 2:
      return "\\";
    case 3:
      return std::string(100, 'D') + "\\";  // 101 + 12: the path still fits
    case 4:
      return std::string(114, 'D') + "\\";  // 115 + 12 = 127: exactly full
    default:
      return std::string(126, 'D') + "\\";  // no room for LASTCALL.BBS
  }
}

// How the parse ends: kDone when it returns, else the code of the run it ends.
ExitCode parse(Platform& platform, Console& console, bool lastCallPathFits, Settings& settings,
               ConfigWarnings* warnings = nullptr) {
  try {
    parseConfigFile(platform, console, "KELNO.CFG", lastCallPathFits, settings, warnings);
    return ExitCode::kDone;
  } catch (const RunAbort& abort) {
    fuzz::checkAbort(abort);
    return abort.code;
  }
}

bool sameColour(const TextColour& a, const TextColour& b) { return a.code == b.code && a.intensity == b.intensity; }

// Every field of two parses' settings.
bool sameSettings(const Settings& a, const Settings& b) {
  bool same = a.boxStyle == b.boxStyle && sameColour(a.boxColour, b.boxColour) &&
              sameColour(a.titleColour, b.titleColour) && sameColour(a.nameColour, b.nameColour) &&
              sameColour(a.valueColour, b.valueColour) && sameColour(a.background, b.background) &&
              sameColour(a.pausePromptColour, b.pausePromptColour) && sameColour(a.pauseKeyColour, b.pauseKeyColour) &&
              a.clearScreen == b.clearScreen && a.pauseEnabled == b.pauseEnabled &&
              a.includeHidden == b.includeHidden && a.useAlias == b.useAlias && a.sysopGiven == b.sysopGiven &&
              a.sysopName.view() == b.sysopName.view() && a.bbsName.view() == b.bbsName.view() && a.days == b.days &&
              a.lastArea == b.lastArea && a.listEnabled == b.listEnabled && a.outputDrive == b.outputDrive &&
              a.currentDrive == b.currentDrive;
  for (int i = 0; i < kListKindCount; ++i) same = same && a.outputName[i].view() == b.outputName[i].view();
  same = same && a.excludedNames.size() == b.excludedNames.size();
  for (std::size_t i = 0; same && i < a.excludedNames.size(); ++i) {
    same = a.excludedNames[i].name.view() == b.excludedNames[i].name.view() &&
           a.excludedNames[i].tooLong == b.excludedNames[i].tooLong;
  }
  return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::string systemDir = systemDirFor(input.byte());
  const uint8_t flags = input.byte();
  const uint64_t failFrom = input.failOffset(flags & 1, 2);

  fuzz::MemoryPlatform platform;
  fuzz::placeFile(platform, "KELNO.CFG", input.rest(), failFrom);
  Console console(platform);
  // A system directory this long leaves no room for LASTCALL.BBS.
  const bool lastCallPathFits = systemDir.size() + 12 <= 127;
  Settings settings;
  settings.currentDrive = 'C';
  settings.outputDrive = 0;

  const ExitCode result = parse(platform, console, lastCallPathFits, settings);
  FUZZ_CHECK(result == ExitCode::kDone || result == ExitCode::kConfigFault);

  FUZZ_CHECK(settings.boxStyle >= 0 && settings.boxStyle < kBoxStyleCount);
  for (const TextColour* c : {&settings.boxColour, &settings.titleColour, &settings.nameColour, &settings.valueColour,
                              &settings.pausePromptColour, &settings.pauseKeyColour}) {
    FUZZ_CHECK(validForeground(*c));
  }
  FUZZ_CHECK(settings.background.code >= 40 && settings.background.code <= 47);
  FUZZ_CHECK(settings.background.intensity == 0);

  FUZZ_CHECK(settings.bbsName.size() <= 40 && plainText(settings.bbsName.view()));
  FUZZ_CHECK(settings.sysopName.size() <= 35 && plainText(settings.sysopName.view()));
  FUZZ_CHECK(settings.sysopGiven || settings.sysopName.empty());
  // An excluded name is never empty; one too long is kept at the field's capacity.
  for (const ExcludedName& e : settings.excludedNames) {
    FUZZ_CHECK(!e.name.empty() && e.name.size() <= 35 && plainText(e.name.view()));
    FUZZ_CHECK(!e.tooLong || e.name.size() == 35);
  }

  bool anyList = false;
  for (int i = 0; i < kListKindCount; ++i) {
    const std::string_view name = settings.outputName[i].view();
    FUZZ_CHECK(name.size() <= 63 && plainText(name));
    FUZZ_CHECK(settings.listEnabled[i] || name.empty());
    anyList = anyList || settings.listEnabled[i];
  }
  // The first output keyword both enables its list and fixes the drive.
  FUZZ_CHECK(anyList == (settings.outputDrive != 0));
  if (result == ExitCode::kDone) FUZZ_CHECK(anyList);

  if (!lastCallPathFits) FUZZ_CHECK(!settings.enabled(ListKind::kLastTen));

  // The check's warnings change nothing: the same result, messages and settings.
  fuzz::MemoryPlatform warned;
  fuzz::placeFile(warned, "KELNO.CFG", *platform.file("KELNO.CFG"), failFrom);
  platform.captureConsole();
  warned.captureConsole();
  Console plainConsole(platform);
  Console warnedConsole(warned);
  Settings plain, withWarnings;
  plain.currentDrive = withWarnings.currentDrive = 'C';
  ConfigWarnings warnings;
  const ExitCode plainResult = parse(platform, plainConsole, lastCallPathFits, plain);
  const ExitCode warnedResult = parse(warned, warnedConsole, lastCallPathFits, withWarnings, &warnings);
  FUZZ_CHECK(plainResult == warnedResult);
  FUZZ_CHECK(platform.console() == warned.console());
  FUZZ_CHECK(sameSettings(plain, withWarnings));
  for (const ConfigWarning& w : warnings.warnings) FUZZ_CHECK(w.line >= 1 && !w.text.empty());
  return 0;
}
