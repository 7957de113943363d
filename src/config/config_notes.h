// What the check learns about a configuration file while it is parsed: the
// lines the program takes in a way their writer most likely did not mean.
// A run passes no collector and notes nothing.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kelno {

// One slip: the line it stands on and what the program makes of it.
struct ConfigNote {
  int line = 0;  // 1-based line of the file
  std::string text;
};

struct ConfigNotes {
  bool readAsUtf8 = false;  // the file was UTF-8 and converted to CP437
  std::vector<ConfigNote> notes;

  // Adds a note on line `line`.
  void add(int line, std::string text) { notes.push_back(ConfigNote{line, std::move(text)}); }
};

}  // namespace kelno
