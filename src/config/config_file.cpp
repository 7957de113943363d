#include "config/config_file.h"
namespace kelno {
int parseConfigFile(Platform&, Console&, std::string_view, const BbsPaths&, Settings& settings) {
  settings.outputDrive = settings.currentDrive;
  return 0;
}
int findKeyword(std::string_view) { return -1; }
void noteOutputDrive(std::string_view, Settings&) {}
}  // namespace kelno
