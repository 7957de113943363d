#include "platform/dos_path.h"

namespace kelno {

std::optional<DosPath> parseDosPath(std::string_view path) {
  DosPath result;
  std::size_t i = 0;
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 2 && path[1] == ':' && isLetter(path[0])) {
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
      if (!part.empty()) result.components.push_back(std::move(part));
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) result.components.push_back(std::move(part));
  if (result.components.empty() && !result.rooted && result.drive == 0) return std::nullopt;
  return result;
}

std::string_view dosDirectoryPart(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator != std::string_view::npos) return path.substr(0, separator + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return {};
}

}  // namespace kelno
