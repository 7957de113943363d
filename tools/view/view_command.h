// The command line of kelno-view: show bulletins on the terminal, or write
// them into one HTML page.
#pragma once

#include <string>
#include <vector>

namespace kelno::tools {

// The --help text.
const char* viewHelpText();

// Runs the command line (the program name left out). Returns the exit code:
// 0 done, 1 a file could not be read or written, 2 a usage error (a page name
// not ending in .html or .htm among them); `out` and `err` get the streams' texts.
// `colour`: whether the terminal view writes colour codes (see wantsColour).
int runViewCommand(const std::vector<std::string>& args, std::string* out, std::string* err, bool colour = true);

}  // namespace kelno::tools
