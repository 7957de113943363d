// A small pseudo-random generator whose output is fixed by its seed on every
// host and library: the sample BBS of a given seed is the same everywhere.
#pragma once

#include <cstdint>

namespace kelno::tools {

class SplitMix64 {
 public:
  explicit SplitMix64(uint64_t seed) : state_(seed) {}

  // The next 64 pseudo-random bits.
  uint64_t next();
  // A number in 0 .. n-1 (0 when n is 0).
  uint32_t below(uint32_t n);
  // A number in lo .. hi, both included (lo when hi < lo).
  uint32_t between(uint32_t lo, uint32_t hi);
  // True with a probability of perMille / 1000.
  bool chance(uint32_t perMille);
  // A skewed fraction in 0 .. 2^20: x^power of a uniform x, so that most
  // results are small and a few are near the top (a power-law spread).
  uint32_t skewed(int power);

 private:
  uint64_t state_;
};

// A seed for a separate stream, so that one part of the sample (the users,
// say) does not shift when another part is made larger.
uint64_t deriveSeed(uint64_t seed, uint64_t stream);

}  // namespace kelno::tools
