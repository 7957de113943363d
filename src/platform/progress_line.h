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
  void show(unsigned long long count) {
    if (paced_) {
      showPaced(count);
      return;
    }
    if (hasLine_ && count == lineCount_ + 1 && line_[digitsEnd_ - 1] != '9') {
      ++line_[digitsEnd_ - 1];  // the usual step, in place
      lineCount_ = count;
    } else {
      format(count);
    }
    batch_.append(line_);
    if (batch_.size() >= kBatchBytes) writeBatch();
  }
  // Writes out what the console has not had yet: the lines kept back off a
  // terminal, the last count on one. Call it before anything else is written
  // after the line.
  void finish();

 private:
  // Off a terminal the lines go to the console some at a time, not one by one.
  static constexpr std::size_t kBatchBytes = 4096;

  void showPaced(unsigned long long count);
  // Makes line_ the line of `count`.
  void format(unsigned long long count);
  void writeBatch();

  Platform& platform_;
  const bool paced_;
  std::string line_;             // prefix, digits, suffix of the last count formatted
  std::size_t prefixSize_;
  std::size_t digitsEnd_ = 0;
  std::string suffix_;
  bool hasLine_ = false;
  unsigned long long lineCount_ = 0;
  std::string batch_;            // off a terminal: lines not written yet
  unsigned long long pending_ = 0;  // on a terminal: shown but not drawn yet
  bool hasPending_ = false;
  bool drawn_ = false;
  uint64_t lastDraw_ = 0;
};

}  // namespace kelno
