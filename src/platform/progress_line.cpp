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
}

void ProgressLine::show(unsigned long long count) {
  if (!paced_) {
    draw(count);
    return;
  }
  const uint64_t now = platform_.monotonicMilliseconds();
  if (drawn_ && now - lastDraw_ < kRedrawMilliseconds) {
    pending_ = count;
    hasPending_ = true;
    return;
  }
  draw(count);
  lastDraw_ = now;
  drawn_ = true;
  hasPending_ = false;
  // A redraw is for the eyes: it goes out now, not when the buffer is full.
  platform_.flushConsole();
}

void ProgressLine::finish() {
  if (!hasPending_) return;
  draw(pending_);
  hasPending_ = false;
}

void ProgressLine::draw(unsigned long long count) {
  line_.resize(prefixSize_);
  appendDecimal(line_, count);
  line_.append(suffix_);
  platform_.writeConsole(line_);
}

}  // namespace kelno
