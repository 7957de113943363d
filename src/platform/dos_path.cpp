/*
 * Takes DOS paths apart by their text alone, without asking the disk. parseDosPath cuts at either
 * separator and hands each piece to addComponent, which resolves dots as they come. The other
 * functions work on the unparsed path.
 */
#include "platform/dos_path.h"

#include <algorithm>

#include "platform/ascii.h"

namespace kelno {

namespace {

// Adds one component to `path`: "." stays where it is, ".." goes up one,
// and up from the root of a drive goes nowhere.
void addComponent(DosPath& path, std::string part) {
  // Doubled and trailing separators give empty parts, dropped here.
  if (part.empty() || part == ".") return;
  if (part != "..") {
    path.components.push_back(std::move(part));
  } else if (!path.components.empty()) {
    path.components.pop_back();
  } else if (!path.rooted) {
    // "A\..\..\X" first pops A, then climbs one level, leaving climb 1 and component X.
    ++path.climb;
  }
}

}  // namespace

std::optional<DosPath> parseDosPath(std::string_view path) {
  if (path.empty()) return std::nullopt;
  DosPath result;
  std::size_t i = 0;
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 2 && path[1] == ':' && isLetter(path[0])) {
    // Clearing bit 0x20 makes a letter upper case ('c' 0x63 becomes 'C' 0x43); it holds only
    // because isLetter passed.
    result.drive = static_cast<char>(path[0] & ~0x20);
    // There is no per-drive current directory: "L:x" starts at L's root.
    result.rooted = true;
    i = 2;
  }
  if (path.substr(i).find(':') != std::string_view::npos) return std::nullopt;
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  if (i < path.size() && (path[i] == '\\' || path[i] == '/')) result.rooted = true;
  std::string part;
  for (; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '\\' || c == '/') {
      addComponent(result, std::move(part));
      // A moved-from string has no specified content, so it is emptied before the next component.
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  // The last component has no separator after it to flush it.
  addComponent(result, std::move(part));
  return result;
}

std::string_view dosDirectoryPart(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator != std::string_view::npos) return path.substr(0, separator + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return {};
}

bool isDosDeviceName(std::string_view name) {
  // Without a dot, find gives npos and min takes the whole name; "nul.txt" is cut to "nul".
  std::string_view base = name.substr(0, std::min(name.find('.'), name.size()));
  while (!base.empty() && (base.back() == ' ' || base.back() == ':')) base.remove_suffix(1);
  for (const char* device : {"CON", "NUL", "AUX", "PRN"}) {
    if (equalIgnoreCase(base, device)) return true;
  }
  // Exactly one digit from 1 to 9 counts: COM1 is a device, COM0 and COM10 are not.
  if (base.size() != 4 || base[3] < '1' || base[3] > '9') return false;
  return equalIgnoreCase(base.substr(0, 3), "COM") || equalIgnoreCase(base.substr(0, 3), "LPT");
}

bool namesDosDevice(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return isDosDeviceName(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace kelno
