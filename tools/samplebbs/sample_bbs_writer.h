// Writes a sample BBS into a host directory laid out as the DOS drive C: of
// an emulated BBS, and adds calls to it later.
//
//   DIR/RA/CONFIG.RA, users.bbs, LASTCALL.BBS, FILES.RA, KELNO.CFG
//   DIR/RA/TXT/                 bulletins (empty)
//   DIR/RA/FILES/hdr/FDB1.HDR, fdb2.hdr, ...   (by area number; case as some emulators leave it)
#pragma once

#include <string>

#include "samplebbs/sample_board.h"

namespace kelno::tools {

// Host names below DIR, and the DOS paths that CONFIG.RA holds for them.
inline constexpr const char* kSampleSystemDir = "RA";
inline constexpr const char* kSampleBulletinDos = "C:\\RA\\TXT\\";
inline constexpr const char* kSampleUserDos = "C:\\RA\\";
inline constexpr const char* kSampleFileBaseDos = "C:\\RA\\FILES\\";

// The host name of area `number`'s header file below DIR/RA/FILES/hdr/:
// odd areas in upper case, even ones in lower case.
std::string sampleHeaderFileName(uint32_t number);

// Writes the board for `options` into `dir` (created if needed); KELNO.CFG
// goes to `cfgDir`, or to DIR/RA when it is empty. LASTCALL.BBS gets the
// modification time options.now. `summary` gets a few lines for the user.
bool writeSampleBbs(const std::string& dir, const std::string& cfgDir, const SampleOptions& options,
                    std::string* summary, std::string* error);

// Appends one call at options.now to DIR/RA/LASTCALL.BBS (made by
// writeSampleBbs) from a user who is not the sysop (record 0), not deleted or
// hidden and not the last caller, counts the call in that user's record and
// gives LASTCALL.BBS the modification time options.now.
bool appendSampleCall(const std::string& dir, const SampleOptions& options, std::string* summary, std::string* error);

}  // namespace kelno::tools
