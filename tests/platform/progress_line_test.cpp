/*
 * Checks the exact console bytes of a running counter: which counts are drawn, how their digits
 * are spelled and how long framing text is cut. Each test feeds counts through show, then calls
 * writePending to draw a last count still held back, and compares the whole console output. Each
 * run has its own platform, so no output carries over.
 */
#include "platform/progress_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace kelno {
namespace {

using test::FakePlatform;
using test::TempDir;

std::string lines(const std::vector<int>& counts) {
  std::string out;
  for (const int n : counts) out += "\xFE #" + std::to_string(n) + "\r";
  return out;
}

std::vector<int> upTo(int last) {
  std::vector<int> counts;
  for (int i = 1; i <= last; ++i) counts.push_back(i);
  return counts;
}

TEST(ProgressLine, RedrawsATerminalAtMostEvery50MillisecondsAndEndsWithTheLastCount) {
  struct Case {
    const char* label;
    bool terminal;
    uint64_t millisecondsPerCount;
    int counts;
    // Counts expected on the console, in order. At 10 ms a count, 1 is drawn and 6 comes 50 ms
    // later; 20 comes only 40 ms after 16, so writePending has to draw it.
    std::vector<int> drawn;
  } cases[] = {
      {"not a terminal: every count, however fast", false, 0, 300, upTo(300)},
      {"not a terminal: every count, slow", false, 100, 5, upTo(5)},
      {"terminal, clock standing: the first and the last", true, 0, 1000, {1, 1000}},
      {"terminal, 10 ms a count: every fifth", true, 10, 20, {1, 6, 11, 16, 20}},
      {"terminal, the last count due anyway: drawn once", true, 10, 16, {1, 6, 11, 16}},
      {"terminal, 50 ms a count: every count", true, 50, 4, upTo(4)},
      {"terminal, a single count", true, 0, 1, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    FakePlatform platform(dir.path());
    platform.setTerminal(c.terminal);
    platform.setClockStep(c.millisecondsPerCount);
    ProgressLine progress(platform, "\xFE #", "\r");
    for (int i = 1; i <= c.counts; ++i) progress.show(static_cast<unsigned long long>(i));
    progress.writePending();
    progress.writePending();  // nothing left to draw
    EXPECT_BYTES(lines(c.drawn), platform.console());
  }
}

TEST(ProgressLine, WritesEveryCountGivenWhetherItFollowsTheLastOrNot) {
  TempDir dir;
  FakePlatform platform(dir.path());
  ProgressLine progress(platform, "\xFE #", "\r");
  // Covers zero, carries that add a digit (9 to 10, 999999 to 1000000) and jumps (1 to 9, 1000001
  // to 1000003).
  const std::vector<int> counts = {0, 1, 9, 10, 11, 99, 100, 101, 1000, 999999, 1000000, 1000001, 1000003};
  for (const int n : counts) progress.show(static_cast<unsigned long long>(n));
  progress.writePending();
  EXPECT_BYTES(lines(counts), platform.console());
}

TEST(ProgressLine, ALongPrefixAndSuffixAreCutToTheCapacity) {
  TempDir dir;
  FakePlatform platform(dir.path());
  const std::string prefix(30, 'p'), suffix(30, 's');
  ProgressLine progress(platform, prefix, suffix);
  progress.show(123);
  progress.writePending();
  // Prefix and suffix share the capacity, digits not counted: the prefix stays whole and the
  // suffix loses its end.
  EXPECT_BYTES(prefix + "123" + std::string(ProgressLine::kTextCapacity - 30, 's'), platform.console());
}

}  // namespace
}  // namespace kelno
