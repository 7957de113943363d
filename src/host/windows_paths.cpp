/*
 * Converts text and paths between the program's UTF-8 and the UTF-16 of Win32 calls. The path
 * functions build on each other: shownForm turns the slashes, wideForm adds the prefix to its
 * result, and fullPathOf and processDirectory pass Windows' answer back through resolverForm.
 * Nothing is stored here, but those last two depend on the process's current directory.
 */
#include "host/windows_paths.h"

// WIN32_LEAN_AND_MEAN and NOMINMAX come from the build.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"

namespace kelno {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::wstring utf16Of(std::string_view utf8) {
  if (utf8.empty()) return {};
  // The first call only counts the units; with an explicit length no terminator is among them. The
  // empty text returned above, since a length of 0 is an error to this call.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string utf8Of(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
  }
  return utf8;
}

std::string utf8OfCp437(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  appendCp437AsUtf8(out, bytes);
  return out;
}

std::wstring utf16OfCp437(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    // Where char is signed, 0x81 would be negative and pass for ASCII below.
    const auto b = static_cast<unsigned char>(c);
    out.push_back(b < 0x80 ? static_cast<wchar_t>(b) : static_cast<wchar_t>(cp437ToUnicode(b)));
  }
  return out;
}

std::string win32Reason(unsigned long error) {
  wchar_t* text = nullptr;
  // The system allocates the text, hence the LocalFree below; inserts are ignored because there
  // are no arguments to fill a %1 with.
  constexpr DWORD kFlags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD n = FormatMessageW(kFlags, nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                           reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n == 0) {
    n = FormatMessageW(kFlags, nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  }
  std::string reason = n > 0 ? utf8Of(std::wstring_view(text, n)) : std::string();
  if (text) LocalFree(text);
  while (!reason.empty() &&
         (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  if (reason.empty()) {
    char code[32];
    std::snprintf(code, sizeof(code), "Windows error %lu", static_cast<unsigned long>(error));
    reason = code;
  }
  return reason;
}

// "C:x" is refused: it is relative to the current directory of drive C.
bool isDriveRooted(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
         (path.size() == 2 || isSeparator(path[2]));
}
bool isAbsoluteHost(std::string_view path) {
  return isDriveRooted(path) || (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]));
}

std::string resolverForm(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  // Tested before the plain prefix, which would leave "UNC/server/share": erasing 6 characters
  // after the two slashes turns "//?/UNC/server/share" into "//server/share".
  if (path.starts_with("//?/UNC/")) {
    path.erase(2, 6);
  } else if (path.starts_with("//?/") || path.starts_with("//./")) {
    path.erase(0, 4);
  }
  while (path.size() > 1 && path.back() == '/' && !(path.size() == 2 && path[0] == '/')) path.pop_back();
  return path;
}

std::string shownForm(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  // A bare "C:" means the drive's current directory to Windows; the backslash makes it the root.
  if (path.size() == 2 && path[1] == ':') path.push_back('\\');
  return path;
}

// "." and ".." are no step in the \\?\ form: the resolver has taken them
// out. No final backslash but a drive root's.
std::wstring wideForm(const std::string& path) {
  std::string shown = shownForm(path);
  while (shown.size() > 3 && shown.back() == '\\') shown.pop_back();
  if (isDriveRooted(shown)) return L"\\\\?\\" + utf16Of(shown);
  if (shown.starts_with("\\\\") && !shown.starts_with("\\\\?\\")) return L"\\\\?\\UNC\\" + utf16Of(shown.substr(2));
  return utf16Of(shown);
}

std::string fullPathOf(const std::string& path) {
  const std::wstring given = utf16Of(shownForm(path));
  const DWORD n = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  std::wstring full(n, L'\0');
  const DWORD got = n > 0 ? GetFullPathNameW(given.c_str(), n, full.data(), nullptr) : 0;
  // A call that succeeds returns the length without the terminator, so below n; n or more means
  // the buffer was too small. The path is then returned unresolved.
  if (got == 0 || got >= n) return resolverForm(path);
  full.resize(got);
  return resolverForm(utf8Of(full));
}

std::string processDirectory() {
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring wide(n, L'\0');
  const DWORD got = n > 0 ? GetCurrentDirectoryW(n, wide.data()) : 0;
  // A failure, or a directory whose path grew between the two calls, leaves the string empty and
  // gives ".".
  wide.resize(got < n ? got : 0);
  return wide.empty() ? std::string(".") : resolverForm(utf8Of(wide));
}

}  // namespace kelno
