/*
 * Finds a stored host name from a spelling that may differ in case. Each name lies in block_ as a
 * size byte, its folded bytes and its own bytes, while entries_ holds the offsets that get
 * ordered. match() searches by halves, so sort() must follow the last add().
 */
#include "platform/directory_names.h"

#include <algorithm>

#include "platform/ascii.h"

namespace kelno {

namespace {

// The first eight bytes of a folded name as one number that orders as the
// bytes do: most lookups and sorting steps are decided by it alone.
uint64_t leadOf(std::string_view folded) {
  uint64_t lead = 0;
  // Short names are padded with zeros: folded bytes 41 42 give 0x4142000000000000, ahead of 41 42
  // 43.
  for (std::size_t i = 0; i < 8; ++i) {
    lead = (lead << 8) | (i < folded.size() ? static_cast<unsigned char>(folded[i]) : 0u);
  }
  return lead;
}

}  // namespace

void DirectoryNames::reserve(std::size_t entries, std::size_t nameBytes) {
  block_.reserve(entries + 2 * nameBytes);
  entries_.reserve(entries);
}

void DirectoryNames::add(std::string_view name) {
  // A host name has at most 255 bytes; a longer one could never be asked for.
  if (name.size() > 255) return;
  const uint32_t at = static_cast<uint32_t>(block_.size());
  block_.push_back(static_cast<char>(name.size()));
  for (const char c : name) block_.push_back(static_cast<char>(foldAscii(static_cast<unsigned char>(c))));
  block_.append(name);
  // An offset stays good when block_ grows and moves; a pointer would not.
  entries_.push_back(Entry{leadOf(foldedAt(at)), at});
}

bool DirectoryNames::before(const Entry& a, const Entry& b) const {
  if (a.lead != b.lead) return a.lead < b.lead;
  const int byFolded = foldedAt(a.at).compare(foldedAt(b.at));
  // Names that fold alike are ordered by their own bytes, so match() meets the smallest first.
  return byFolded != 0 ? byFolded < 0 : nameAt(a.at) < nameAt(b.at);
}

void DirectoryNames::sort() {
  std::sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) { return before(a, b); });
}

void DirectoryNames::clear() {
  block_.clear();
  entries_.clear();
}

// Prefers the exact spelling, else the smallest that folds alike, else returns an empty view. The
// view points into block_, so add() or clear() can invalidate it.
std::string_view DirectoryNames::match(std::string_view name) const {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(foldAscii(static_cast<unsigned char>(c)));
  const uint64_t lead = leadOf(folded);
  auto it = std::lower_bound(entries_.begin(), entries_.end(), folded, [&](const Entry& e, const std::string& key) {
    return e.lead != lead ? e.lead < lead : foldedAt(e.at) < key;
  });
  if (it == entries_.end() || it->lead != lead || foldedAt(it->at) != folded) return {};
  const std::string_view smallest = nameAt(it->at);
  for (; it != entries_.end() && it->lead == lead && foldedAt(it->at) == folded; ++it) {
    if (nameAt(it->at) == name) return nameAt(it->at);
  }
  return smallest;
}

std::string_view DirectoryNames::foldedAt(uint32_t at) const {
  return std::string_view(block_.data() + at + 1, static_cast<unsigned char>(block_[at]));
}

std::string_view DirectoryNames::nameAt(uint32_t at) const {
  const std::size_t size = static_cast<unsigned char>(block_[at]);
  // Skips the size byte and the folded copy: for size 3 at offset 10, the name starts at 14.
  return std::string_view(block_.data() + at + 1 + size, size);
}

}  // namespace kelno
