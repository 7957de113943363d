// Splitting one fuzz input into the pieces a target needs, and the check
// that turns a broken invariant into a crash libFuzzer reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/exit_code.h"
#include "rank/rank_table.h"

#define FUZZ_CHECK(condition)                                                                   \
  do {                                                                                          \
    if (!(condition)) {                                                                         \
      std::fprintf(stderr, "FUZZ_CHECK failed: %s at %s:%d\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                             \
    }                                                                                           \
  } while (0)

namespace kelno::fuzz {

// Reads the input front to back; past its end every read gives zeros.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  uint8_t byte() { return offset_ < size_ ? data_[offset_++] : 0; }
  uint16_t u16() {
    const uint16_t low = byte();
    return static_cast<uint16_t>(low | (byte() << 8));
  }
  uint32_t u32() {
    const uint32_t low = u16();
    return low | (static_cast<uint32_t>(u16()) << 16);
  }
  // Up to `n` bytes, fewer at the end of the input.
  std::string_view take(std::size_t n) {
    const std::size_t count = n < size_ - offset_ ? n : size_ - offset_;
    const std::string_view bytes(reinterpret_cast<const char*>(data_ + offset_), count);
    offset_ += count;
    return bytes;
  }
  std::string_view rest() { return take(size_ - offset_); }
  std::size_t remaining() const { return size_ - offset_; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

// A reader may end the run; only the two codes of the BBS readers and the
// configuration are expected.
inline void checkAbort(const RunAbort& abort) {
  FUZZ_CHECK(abort.code == ExitCode::kConfigFault || abort.code == ExitCode::kBbsFileFault);
}

// Every name in the table ends within its field.
inline void checkNamesEnd(const RankTable& table) {
  for (const RankEntry& e : table) FUZZ_CHECK(std::memchr(e.name, '\0', sizeof(e.name)) != nullptr);
}

inline bool isRanked(const RankTable& table, RankOrder order = RankOrder::kSigned) {
  for (int i = 0; i + 1 < kRankSlots; ++i) {
    if (compareRankEntries(table[i], table[i + 1], order) > 0) return false;
  }
  return true;
}

}  // namespace kelno::fuzz
