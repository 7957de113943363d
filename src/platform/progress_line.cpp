#include "platform/progress_line.h"

#include "platform/ascii.h"

namespace kelno {

ProgressLine::ProgressLine(Platform& platform, std::string_view prefix, std::string_view suffix)
    : platform_(platform),
      paced_(platform.consoleIsTerminal()),
      line_(prefix),
      prefixSize_(prefix.size()),
      suffix_(suffix) {
  line_.reserve(prefix.size() + 20 + suffix.size());
  if (!paced_) batch_.reserve(kBatchBytes + line_.capacity());
}

void ProgressLine::showPaced(unsigned long long count) {
  const uint64_t now = platform_.monotonicMilliseconds();
  if (drawn_ && now - lastDraw_ < kRedrawMilliseconds) {
    pending_ = count;
    hasPending_ = true;
    return;
  }
  format(count);
  platform_.writeConsole(line_);
  lastDraw_ = now;
  drawn_ = true;
  hasPending_ = false;
  // A redraw is for the eyes: it goes out now, not when the buffer is full.
  platform_.flushConsole();
}

void ProgressLine::finish() {
  writeBatch();
  if (!hasPending_) return;
  format(pending_);
  platform_.writeConsole(line_);
  hasPending_ = false;
}

void ProgressLine::format(unsigned long long count) {
  if (hasLine_ && count == lineCount_ + 1) {
    // The usual step: one more than the line shows, counted up in place.
    std::size_t i = digitsEnd_;
    while (i > prefixSize_ && line_[i - 1] == '9') line_[--i] = '0';
    if (i > prefixSize_) {
      ++line_[i - 1];
    } else {
      line_.insert(line_.begin() + static_cast<std::ptrdiff_t>(prefixSize_), '1');
      ++digitsEnd_;
    }
  } else {
    line_.resize(prefixSize_);
    appendDecimal(line_, count);
    digitsEnd_ = line_.size();
    line_.append(suffix_);
  }
  hasLine_ = true;
  lineCount_ = count;
}

void ProgressLine::writeBatch() {
  if (batch_.empty()) return;
  platform_.writeConsole(batch_);
  batch_.clear();
}

}  // namespace kelno
