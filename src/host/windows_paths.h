// The paths and text of a Windows host. A Windows path takes three forms:
//
//  - the resolver's form, the one HostPathResolver and the platform keep:
//    UTF-8, forward slashes, a drive's root without its slash, no final
//    slash ("C:", "C:/BBS/USERS.BBS", "//server/share/BBS");
//  - the shown form, what the sysop reads in a message: backslashes, a
//    drive's root with its own ("C:\", "C:\BBS\USERS.BBS");
//  - the wide form, what each Win32 call takes: UTF-16, an absolute path as
//    \\?\ (no length limit, every name as it stands: a file named "CON" is
//    a file there), "\\?\C:\BBS\USERS.BBS", "\\?\UNC\server\share\BBS".
//
// Names come in from DOS as CP437 bytes and go out to the host as UTF-16;
// inside they are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kelno {

// ---- Text ----

// UTF-8 as UTF-16, and back.
std::wstring utf16Of(std::string_view utf8);
std::string utf8Of(std::wstring_view utf16);
// CP437 bytes as UTF-8: ASCII as it is, the upper half as its characters.
std::string utf8OfCp437(std::string_view bytes);
// CP437 bytes as the characters a console shows: ASCII (and its control
// bytes) as it is, the upper half as its characters. Every CP437 character
// is one UTF-16 unit.
std::wstring utf16OfCp437(std::string_view bytes);

// The host's reason for Win32 error `error`, as a failure gives it: in
// English where the system has it, without its final period and line end;
// "Windows error <n>" where the system has no text.
std::string win32Reason(unsigned long error);

// ---- The three forms ----

// A Windows path in any form (UTF-8, either separator, maybe \\?\) in the
// resolver's form.
std::string resolverForm(std::string path);
// A path of the resolver's form in the shown form.
std::string shownForm(std::string path);
// A path of the resolver's form in the wide form; a relative one stays
// relative (and is not of the \\?\ kind).
std::wstring wideForm(const std::string& path);

// A path as Windows takes it (relative to the process's directory, "." and
// ".." in it) as a full path in the resolver's form: the wide form takes
// neither.
std::string fullPathOf(const std::string& path);
// The process's working directory, in the resolver's form ("." when it
// cannot be had).
std::string processDirectory();

// Whether `path` starts at a drive ("C:", "c:\x") or is absolute (that, or
// a share: "\\server" or "//server").
bool isDriveRooted(std::string_view path);
bool isAbsoluteHost(std::string_view path);

}  // namespace kelno
