/*
 * Makes and recognises names whose three middle characters are a number in base 36, and scrambles
 * a seed into the number a series starts from.
 */
#include "platform/temporary_names.h"

#include <algorithm>

namespace kelno {

namespace {

constexpr std::string_view kNameChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

std::string temporaryName(uint64_t n) {
  std::string name = "KELNO";
  // The lowest digit comes first: 37 leaves 1, 1, 0 and gives KELNO110.$$$. Higher digits are
  // dropped, so 46656 gives the same name as 0.
  for (int i = 0; i < 3; ++i) {
    name.push_back(kNameChars[n % kNameChars.size()]);
    n /= kNameChars.size();
  }
  name.append(".$$$");
  return name;
}

bool isTemporaryName(std::string_view name) {
  if (name.size() != 12 || !name.starts_with("KELNO") || !name.ends_with(".$$$")) return false;
  const std::string_view middle = name.substr(5, 3);
  return std::all_of(middle.begin(), middle.end(), [](char c) { return kNameChars.find(c) != std::string_view::npos; });
}

uint64_t temporaryNameStart(uint64_t seed) {
  uint64_t z = seed + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace kelno
