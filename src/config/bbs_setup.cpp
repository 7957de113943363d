#include "config/bbs_setup.h"
namespace kelno {
void readBbsSetup(Platform&, Console&, BbsPaths&) {}
}  // namespace kelno
