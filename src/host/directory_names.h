// The entry names of one host directory, found whatever their letter case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelno {

// The names are kept in one block, sorted by their upper-case form, with a
// hash table over that form: a large directory costs a few bytes per entry,
// and a lookup touches a handful of cache lines, not a binary search's worth.
// (The header files of two thousand areas are looked up one after another,
// each just after the one before has swept the cache.)
class DirectoryNames {
 public:
  // Makes room for `entries` names of `nameBytes` bytes in all, so that the
  // block is not copied as it grows.
  void reserve(std::size_t entries, std::size_t nameBytes);
  // Adds one entry name. Call sort() after the last: match() knows only the
  // names added before it.
  void add(std::string_view name);
  void sort();
  // Takes out the entry `name` exactly as written, if there is one.
  void remove(std::string_view name);
  void clear();
  // The entry that DOS takes for `name`: `name` itself when it is an entry
  // as written, else the smallest entry equal to it ignoring ASCII case,
  // else an empty view. The view lasts until the next add() or clear().
  std::string_view match(std::string_view name) const;

 private:
  struct Entry {
    uint64_t lead;  // the first eight bytes of the folded name
    uint32_t at;    // the entry's offset in block_
  };

  std::string_view foldedAt(uint32_t at) const;
  std::string_view nameAt(uint32_t at) const;
  // The order of the entries: by folded name, then by name.
  bool before(const Entry& a, const Entry& b) const;
  // Builds slots_ over entries_, which are in order.
  void buildSlots();

  std::string block_;           // per entry: length byte, folded name, name
  std::vector<Entry> entries_;  // in the order of before()
  // Open addressing over the folded names, a power of two in size: 1 + the
  // index in entries_ of the first entry of each folded name, 0 for none.
  std::vector<uint32_t> slots_;
};

}  // namespace kelno
