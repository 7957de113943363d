// A count redrawn in place on one console line, as "reading record #N\r".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kelno {

// Writes prefix, the count in decimal and suffix (which returns the cursor)
// for each count shown. Off a terminal every count is written, the bytes the
// line has always had; on a terminal the line is redrawn at most once per
// kRedrawMilliseconds, and finish() draws the last count if it was skipped,
// so the screen ends as if every count had been drawn.
class ProgressLine {
 public:
  static constexpr uint64_t kRedrawMilliseconds = 50;

  ProgressLine(Platform& platform, std::string_view prefix, std::string_view suffix);
  // Shows `count`; the counts shown must not shrink (a shorter number would
  // leave digits of the longer one on the screen).
  void show(unsigned long long count);
  // Draws the last count shown if the terminal has not had it yet. Call it
  // before anything else is written after the line.
  void finish();

 private:
  void draw(unsigned long long count);

  Platform& platform_;
  const bool paced_;
  std::string line_;
  std::size_t prefixSize_;
  std::string suffix_;
  unsigned long long pending_ = 0;  // shown but not drawn yet
  bool hasPending_ = false;
  bool drawn_ = false;
  uint64_t lastDraw_ = 0;
};

}  // namespace kelno
