// Warnings on a configuration file: lines that the program reads otherwise
// than their writer most likely meant (a colour that names nothing, "Hidden
// no", a remark after an output name, a bulletin name DOS cannot open) and
// characters that the file's text lost on the way to CP437. The check
// reports them and a quiet run logs them; each says what the program does
// instead. Collecting them changes nothing the parse does.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config_keywords.h"
#include "config/settings.h"
#include "platform/text_file.h"

namespace kelno {

// One warning: the line it stands on and what the program makes of it.
struct ConfigWarning {
  int line = 0;  // 1-based line of the file
  std::string text;
};

struct ConfigWarnings {
  bool readAsUtf8 = false;  // the file was UTF-8 and converted to CP437
  std::vector<ConfigWarning> warnings;

  // Adds a warning on line `line`.
  void add(int line, std::string text) { warnings.push_back(ConfigWarning{line, std::move(text)}); }
  // Each warning as it is shown, "FILE line N: TEXT", in the order of the
  // lines (warnings of one line in the order they were added).
  std::vector<std::string> lines(std::string_view configFileName) const;
};

// Warns about line `line` once it has been applied: `keyword` with its value
// as the parser took it (`hasValue` false when nothing follows the keyword),
// `settings` as the line left them.
void warnAboutLine(const ConfigKeyword& keyword, bool hasValue, std::string_view value, const Settings& settings,
                   int line, ConfigWarnings& warnings);

// Warns that line `line` starts with `word`, which is no keyword, and names
// the nearest keyword when one is near.
void warnAboutUnknownKeyword(std::string_view word, int line, ConfigWarnings& warnings);

// Warns that line `line` goes on past the characters the parse reads as one.
void warnAboutLongLine(int line, ConfigWarnings& warnings);

// Notes how the file's text was decoded, and warns about each character that
// has no CP437 form or is no UTF-8.
void warnAboutDecoding(const TextDecoding& decoding, ConfigWarnings& warnings);

// Why DOS cannot open the bulletins of output name `name` (the program adds
// ".ans" and ".asc"), or empty when it can.
std::string dosBulletinNameFault(std::string_view name);

}  // namespace kelno
