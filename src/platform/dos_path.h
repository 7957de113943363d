// DOS paths as the BBS's files and the configuration give them: an optional
// drive letter and colon, then components separated by backslashes (forward
// slashes are taken too). "." and ".." are resolved in the path itself, as
// DOS does: DOS has no links, so "C:\LINK\..\X" is "C:\X" whatever LINK is,
// and ".." at a drive's root stays there ("C:\..\X" is "C:\X").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelno {

struct DosPath {
  char drive = 0;                       // upper-case letter, or 0 when none was given
  bool rooted = false;                  // starts at the drive's root ("\x" or "L:x")
  std::size_t climb = 0;                // a relative path's leading "..": levels above the current directory
  std::vector<std::string> components;  // no empty, "." or ".." components
};

// Splits a DOS path. None when DOS could not form it: a colon anywhere but
// right after a leading drive letter, or an empty path.
std::optional<DosPath> parseDosPath(std::string_view path);

// The directory part of `path` as written: up to and including its last
// separator, else its drive prefix ("D:"), else empty (the current
// directory). Another name joined to it lands in the same directory.
std::string_view dosDirectoryPart(std::string_view path);

// Why a file is never made, opened or replaced under a device's name.
inline constexpr const char* kDosDeviceName = "a DOS device name: DOS would open the device, not a file";
// Whether a name is one of the devices DOS (and Windows) opens in any
// directory, whatever follows a dot: CON, NUL, AUX, PRN, COM1-9, LPT1-9. A
// BBS under a DOS emulator would open the device, not the file, on any host.
bool isDosDeviceName(std::string_view name);
// A path (DOS or host, either separator) whose last component names one.
bool namesDosDevice(std::string_view path);

}  // namespace kelno
