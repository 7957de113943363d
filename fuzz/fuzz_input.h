// Splitting one fuzz input into the pieces a target needs, the pieces that
// several targets read alike (a text, TZ, the caller selection, a file whose
// reads fail), and the check that turns a broken invariant into a crash
// libFuzzer reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "memory_platform.h"
#include "platform/exit_code.h"
#include "platform/local_time.h"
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
  // A length byte, taken modulo `longest` + 1, then that many bytes.
  std::string_view text(std::size_t longest) { return take(byte() % (longest + 1)); }
  // Where reads of a file begin to fail: when `fails`, the offset the next
  // `width` bytes (1, 2 or 4) give; else never.
  uint64_t failOffset(bool fails, int width) {
    if (!fails) return kReadsNeverFail;
    return width == 1 ? byte() : width == 2 ? u16() : u32();
  }
  std::size_t remaining() const { return size_ - offset_; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

// TZ as a length byte and up to 15 characters.
inline TimeZoneRule timeZone(FuzzInput& input) { return parseTimeZone(std::string(input.text(15))); }

// Which callers count, from bits 0-2 of a target's flags (Alias, Hidden,
// Sysop); the Sysop name is read where the target's input holds it.
inline void selectCallers(uint8_t flags, Settings& settings) {
  settings.useAlias = flags & 1;
  settings.includeHidden = flags & 2;
  settings.sysopGiven = flags & 4;
}

// The Sysop name as a length byte and up to 35 characters.
inline void readSysopName(FuzzInput& input, Settings& settings) { settings.sysopName.assign(input.text(35)); }

// A fuzzed file, whose reads fail from `failFrom` on (see failOffset).
inline void placeFile(MemoryPlatform& platform, std::string_view path, std::string_view bytes,
                      uint64_t failFrom = kReadsNeverFail) {
  platform.setFile(path, bytes);
  platform.failReadsFrom(path, failFrom);
}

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
