// The names of the program's temporary files, the same on every host:
// "KELNO", three of 0-9A-Z and ".$$$", a DOS 8.3 name that the BBS and the
// sysop recognise, and that a later run knows as a stopped run's leftover.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelno {

// Tries at a new name before a create gives up (each taken name is one).
inline constexpr int kTemporaryNameAttempts = 100;
// A temporary file unchanged for longer than this belongs to no live run.
inline constexpr int64_t kLeftoverSeconds = 60 * 60;

// The `n`th name of the series (46,656 names, then round again).
std::string temporaryName(uint64_t n);
// Whether `name` is one of them, exactly (case included).
bool isTemporaryName(std::string_view name);
// Where a run's series starts: `seed` (its process id and the time) mixed
// (SplitMix64), so that runs started together start far apart.
uint64_t temporaryNameStart(uint64_t seed);

}  // namespace kelno
