// The BBS directories that CONFIG.RA and the RA variable give. Each ends in
// a backslash (an empty one becomes a single backslash), except systemDir,
// which is empty when RA is not set.
#pragma once

#include "run/fixed_text.h"

namespace kelno {

struct BbsPaths {
  FixedText<128> systemDir;    // CONFIG.RA, LASTCALL.BBS, FILES.RA
  FixedText<64> userDir;       // USERS.BBS; room is left for the file name
  FixedText<128> bulletinDir;  // the bulletins
  FixedText<128> headerDir;    // the file base's HDR\ directory
};

}  // namespace kelno
