// A count redrawn in place on one console line, as "reading record #N\r".
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/platform.h"

namespace kelno {

// Writes prefix, the count in decimal and suffix (which returns the cursor)
// for each count shown. Off a terminal every count is written, the bytes the
// line has always had; on a terminal the line is redrawn at most once per
// kRedrawMilliseconds, and writePending() draws the last count if it was skipped,
// so the screen ends as if every count had been drawn.
class ProgressLine {
 public:
  static constexpr uint64_t kRedrawMilliseconds = 50;
  // Room for the prefix and the suffix together.
  static constexpr std::size_t kTextCapacity = 40;

  // `prefix` and `suffix` are cut to kTextCapacity bytes together. A silent
  // line (a quiet run's) shows nothing.
  ProgressLine(Platform& platform, std::string_view prefix, std::string_view suffix, bool silent = false);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  // Shows `count`; the counts shown must not shrink (a shorter number would
  // leave digits of the longer one on the screen).
  void show(unsigned long long count) {
    if (silent_) return;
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
    // The whole line buffer in one copy of a fixed size; the bytes past the
    // line are written over by the next one.
    std::memcpy(batch_ + batchSize_, line_, sizeof(line_));
    batchSize_ += lineSize_;
    if (batchSize_ >= kBatchBytes) writeBatch();
  }
  // Writes out what the console has not had yet: the lines kept back off a
  // terminal, the last count on one. Call it before anything else is written
  // after the line.
  void writePending();

 private:
  // Off a terminal the lines go to the console some at a time, not one by one.
  static constexpr std::size_t kBatchBytes = 4096;
  static constexpr std::size_t kDigits = 20;  // 18446744073709551615

  void showPaced(unsigned long long count);
  // Makes line_ the line of `count`.
  void format(unsigned long long count);
  void writeBatch();

  Platform& platform_;
  const bool silent_;
  const bool paced_;
  char prefix_[kTextCapacity];
  std::size_t prefixSize_ = 0;
  char suffix_[kTextCapacity];
  std::size_t suffixSize_ = 0;
  char line_[kTextCapacity + kDigits] = {};  // prefix, digits, suffix of the last count formatted
  std::size_t lineSize_ = 0;
  std::size_t digitsEnd_ = 0;
  bool hasLine_ = false;
  unsigned long long lineCount_ = 0;
  char batch_[kBatchBytes + sizeof(line_)];  // off a terminal: lines not written yet
  std::size_t batchSize_ = 0;
  unsigned long long pending_ = 0;  // on a terminal: shown but not drawn yet
  bool hasPending_ = false;
  bool drawn_ = false;
  uint64_t lastDraw_ = 0;
};

}  // namespace kelno
