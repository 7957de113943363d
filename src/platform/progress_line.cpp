/*
 * Builds a line of prefix, decimal count and suffix in a buffer and writes it to the platform's
 * console. A paced count that comes too soon after the last draw is held back, and writePending()
 * must be called to bring out the last one.
 */
#include "platform/progress_line.h"

namespace kelno {

ProgressLine::ProgressLine(Platform& platform, std::string_view prefix, std::string_view suffix, bool silent)
    : platform_(platform), silent_(silent), paced_(!silent && platform.consoleIsTerminal()) {
  prefixSize_ = prefix.size() < kTextCapacity ? prefix.size() : kTextCapacity;
  std::memcpy(prefix_, prefix.data(), prefixSize_);
  // The prefix is cut first and the suffix gets what remains, so both together never exceed
  // kTextCapacity.
  const std::size_t room = kTextCapacity - prefixSize_;
  suffixSize_ = suffix.size() < room ? suffix.size() : room;
  std::memcpy(suffix_, suffix.data(), suffixSize_);
}

void ProgressLine::showPaced(unsigned long long count) {
  const uint64_t now = platform_.monotonicMilliseconds();
  if (drawn_ && now - lastDraw_ < kRedrawMilliseconds) {
    // A newer count overwrites the one held, so only the latest is written.
    pending_ = count;
    hasPending_ = true;
    return;
  }
  format(count);
  platform_.writeConsole(std::string_view(line_, lineSize_));
  lastDraw_ = now;
  drawn_ = true;
  hasPending_ = false;
  // A redraw is for the eyes: it goes out now, not when the buffer is full.
  platform_.flushConsole();
}

void ProgressLine::writePending() {
  if (silent_) return;
  // Batched text goes out ahead of the held count.
  writeBatch();
  if (!hasPending_) return;
  format(pending_);
  platform_.writeConsole(std::string_view(line_, lineSize_));
  hasPending_ = false;
}

void ProgressLine::format(unsigned long long count) {
  lineCount_ = count;
  char digits[kDigits];
  std::size_t n = 0;
  // Digits fill from the right: 407 stores 7, 0, 4 and leaves n at 3; zero still yields one digit.
  do {
    digits[kDigits - 1 - n++] = static_cast<char>('0' + count % 10);
    count /= 10;
  } while (count != 0);
  std::memcpy(line_, prefix_, prefixSize_);
  std::memcpy(line_ + prefixSize_, digits + kDigits - n, n);
  digitsEnd_ = prefixSize_ + n;
  std::memcpy(line_ + digitsEnd_, suffix_, suffixSize_);
  lineSize_ = digitsEnd_ + suffixSize_;
  hasLine_ = true;
}

void ProgressLine::writeBatch() {
  if (batchSize_ == 0) return;
  platform_.writeConsole(std::string_view(batch_, batchSize_));
  batchSize_ = 0;
}

}  // namespace kelno
