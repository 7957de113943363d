/*
 * Steps a 64-bit state by a fixed constant and scrambles a copy of it into the output; the ranged
 * draws scale the top bits of one such output, so the order of calls matters.
 */
#include "samplebbs/split_mix.h"

namespace kelno::tools {

uint64_t SplitMix64::next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

uint32_t SplitMix64::below(uint32_t n) {
  // Multiply-shift instead of a modulo: no bias worth mentioning, no division.
  return static_cast<uint32_t>(((next() >> 32) * n) >> 32);
}

uint32_t SplitMix64::between(uint32_t lo, uint32_t hi) {
  if (hi < lo) return lo;
  // The count of values is 64 bits wide because the full range holds 2^32 of them.
  return lo + static_cast<uint32_t>((((next() >> 32) * (static_cast<uint64_t>(hi - lo) + 1)) >> 32));
}

bool SplitMix64::chance(uint32_t perMille) { return below(1000) < perMille; }

uint32_t SplitMix64::skewed(int power) {
  constexpr uint64_t kOne = 1u << 20;
  const uint64_t x = next() >> 44;  // 20 bits, uniform
  uint64_t v = kOne;
  // Fixed point with 20 fraction bits: x = 524288, a half, gives 262144, a quarter, for power 2.
  for (int i = 0; i < power; ++i) v = (v * x) >> 20;
  return static_cast<uint32_t>(v);
}

uint64_t deriveSeed(uint64_t seed, uint64_t stream) {
  SplitMix64 mix(seed ^ (stream * 0xD1B54A32D192ED03ULL));
  return mix.next();
}

}  // namespace kelno::tools
