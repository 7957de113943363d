#include "host/directory_names.h"

#include <algorithm>

#include "platform/ascii.h"

namespace kelno {

namespace {

// The first eight bytes of a folded name as one number that orders as the
// bytes do: most lookups and sorting steps are decided by it alone.
uint64_t leadOf(std::string_view folded) {
  uint64_t lead = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    lead = (lead << 8) | (i < folded.size() ? static_cast<unsigned char>(folded[i]) : 0u);
  }
  return lead;
}

// FNV-1a over the folded name.
uint64_t hashOf(std::string_view folded) {
  uint64_t h = 0xCBF29CE484222325ULL;
  for (const char c : folded) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ULL;
  }
  return h;
}

constexpr std::size_t kLongestName = 255;

}  // namespace

void DirectoryNames::reserve(std::size_t entries, std::size_t nameBytes) {
  block_.reserve(entries + 2 * nameBytes);
  entries_.reserve(entries);
}

void DirectoryNames::add(std::string_view name) {
  // A host name has at most 255 bytes; a longer one could never be asked for.
  if (name.size() > kLongestName) return;
  const uint32_t at = static_cast<uint32_t>(block_.size());
  block_.push_back(static_cast<char>(name.size()));
  for (const char c : name) block_.push_back(static_cast<char>(foldAscii(static_cast<unsigned char>(c))));
  block_.append(name);
  entries_.push_back(Entry{leadOf(foldedAt(at)), at});
}

bool DirectoryNames::before(const Entry& a, const Entry& b) const {
  if (a.lead != b.lead) return a.lead < b.lead;
  const int byFolded = foldedAt(a.at).compare(foldedAt(b.at));
  return byFolded != 0 ? byFolded < 0 : nameAt(a.at) < nameAt(b.at);
}

void DirectoryNames::sort() {
  std::sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) { return before(a, b); });
  buildSlots();
}

void DirectoryNames::remove(std::string_view name) {
  const std::string_view found = match(name);
  if (found.empty() || found != name) return;
  // The entry's bytes stay in the block; only its place in the order goes.
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (nameAt(it->at).data() == found.data()) {
      entries_.erase(it);
      break;
    }
  }
  buildSlots();
}

void DirectoryNames::buildSlots() {
  std::size_t size = 16;
  while (size < 2 * entries_.size()) size *= 2;
  slots_.assign(size, 0);
  const std::size_t mask = size - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::string_view folded = foldedAt(entries_[i].at);
    if (i > 0 && entries_[i - 1].lead == entries_[i].lead && foldedAt(entries_[i - 1].at) == folded) continue;
    std::size_t slot = hashOf(folded) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<uint32_t>(i + 1);
  }
}

void DirectoryNames::clear() {
  block_.clear();
  entries_.clear();
  slots_.clear();
}

std::string_view DirectoryNames::match(std::string_view name) const {
  if (slots_.empty() || name.size() > kLongestName) return {};
  char foldedBytes[kLongestName];
  for (std::size_t i = 0; i < name.size(); ++i) {
    foldedBytes[i] = static_cast<char>(foldAscii(static_cast<unsigned char>(name[i])));
  }
  const std::string_view folded(foldedBytes, name.size());
  const std::size_t mask = slots_.size() - 1;
  std::size_t first = entries_.size();
  for (std::size_t slot = hashOf(folded) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    const std::size_t i = slots_[slot] - 1;
    if (foldedAt(entries_[i].at) == folded) {
      first = i;
      break;
    }
  }
  if (first == entries_.size()) return {};
  // The entries of one folded name lie together, the smallest first.
  for (std::size_t i = first; i < entries_.size() && foldedAt(entries_[i].at) == folded; ++i) {
    if (nameAt(entries_[i].at) == name) return nameAt(entries_[i].at);
  }
  return nameAt(entries_[first].at);
}

std::string_view DirectoryNames::foldedAt(uint32_t at) const {
  return std::string_view(block_.data() + at + 1, static_cast<unsigned char>(block_[at]));
}

std::string_view DirectoryNames::nameAt(uint32_t at) const {
  const std::size_t size = static_cast<unsigned char>(block_[at]);
  return std::string_view(block_.data() + at + 1 + size, size);
}

}  // namespace kelno
