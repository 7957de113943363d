// Names for the sample BBS, built from syllables and plain words so that no
// real person, board or product turns up in it.
#pragma once

#include <cstdint>
#include <string>

#include "samplebbs/split_mix.h"

namespace kelno::tools {

class NameMaker {
 public:
  explicit NameMaker(SplitMix64& random) : random_(random) {}

  // "First Last", at most 35 characters.
  std::string personName();
  // A caller's alias: one or two words, sometimes with digits; at most 35 characters.
  std::string handle();
  // A town, at most 25 characters.
  std::string town();
  // The board's name, at most 40 characters.
  std::string boardName();
  // A DOS 8.3 file name in upper case ("VORKAL12.ZIP").
  std::string fileName();
  // The name of file area `number` (1 and up), at most 40 characters.
  std::string areaName(uint32_t number);

 private:
  // A capitalised word of `syllables` syllables.
  std::string word(int syllables);

  SplitMix64& random_;
};

}  // namespace kelno::tools
