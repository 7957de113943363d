/*
 * Words the warning about a record file that ended early, logs it and can collect it for the
 * caller.
 */
#include "bbsdata/short_file.h"

#include <utility>

namespace kelno {

std::string shortFileText(const ShortFile& file) {
  std::string text = file.path;
  text.append(file.shrank ? " shrank while it was read: " : " ends in a part of a record: ");
  text.append(std::to_string(file.records)).append(file.records == 1 ? " record read" : " records read");
  return text;
}

void tellShortFile(Console& console, ShortFile file, std::vector<ShortFile>* found) {
  // The text is made before the move below, which may empty the path.
  console.writeLogWarning(shortFileText(file));
  if (found) found->push_back(std::move(file));
}

}  // namespace kelno
