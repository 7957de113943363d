#include "platform/directory_names.h"

#include <algorithm>

#include "platform/ascii.h"

namespace kelno {

void DirectoryNames::add(std::string_view name) {
  // A host name has at most 255 bytes; a longer one could never be asked for.
  if (name.size() > 255) return;
  entries_.push_back(static_cast<uint32_t>(block_.size()));
  block_.push_back(static_cast<char>(name.size()));
  for (const char c : name) block_.push_back(static_cast<char>(foldAscii(static_cast<unsigned char>(c))));
  block_.append(name);
}

void DirectoryNames::sort() {
  std::sort(entries_.begin(), entries_.end(), [this](uint32_t a, uint32_t b) {
    const int byFolded = foldedAt(a).compare(foldedAt(b));
    return byFolded != 0 ? byFolded < 0 : nameAt(a) < nameAt(b);
  });
  block_.shrink_to_fit();
  entries_.shrink_to_fit();
}

void DirectoryNames::clear() {
  block_.clear();
  entries_.clear();
}

std::string_view DirectoryNames::match(std::string_view name) const {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(foldAscii(static_cast<unsigned char>(c)));
  auto it = std::lower_bound(entries_.begin(), entries_.end(), folded,
                             [this](uint32_t at, const std::string& key) { return foldedAt(at) < key; });
  if (it == entries_.end() || foldedAt(*it) != folded) return {};
  const std::string_view smallest = nameAt(*it);
  for (; it != entries_.end() && foldedAt(*it) == folded; ++it) {
    if (nameAt(*it) == name) return nameAt(*it);
  }
  return smallest;
}

std::string_view DirectoryNames::foldedAt(uint32_t at) const {
  return std::string_view(block_.data() + at + 1, static_cast<unsigned char>(block_[at]));
}

std::string_view DirectoryNames::nameAt(uint32_t at) const {
  const std::size_t size = static_cast<unsigned char>(block_[at]);
  return std::string_view(block_.data() + at + 1 + size, size);
}

}  // namespace kelno
