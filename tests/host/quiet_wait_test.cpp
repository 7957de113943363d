// The watch's quiet-time loop over a scripted host: a fake clock, the
// events each wait of the host sees and when its directory stands, never a
// real wait.
#include "host/quiet_wait.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kelno {
namespace {

// One wait of the host: it takes `after` milliseconds of the fake clock and
// ends with `wake`.
struct Step {
  int after;
  HostWake wake;
};

// The host's waits as the script says; each wait asked for is kept (its
// limit), and one whose limit is shorter than its step ends at the limit
// with kTimeout, the step's rest going on in the next wait.
class ScriptedWait : public HostWait {
 public:
  explicit ScriptedWait(std::vector<Step> script) : script_(std::move(script)) {}

  uint64_t milliseconds() override { return now_; }

  HostWake waitOnce(int milliseconds) override {
    asked.push_back(milliseconds);
    if (next_ >= script_.size()) {
      // Nothing more happens: only a limit ends the wait.
      EXPECT_GE(milliseconds, 0) << "a wait without end, with nothing to come";
      now_ += static_cast<uint64_t>(milliseconds < 0 ? 0 : milliseconds);
      return HostWake::kTimeout;
    }
    Step& step = script_[next_];
    if (milliseconds >= 0 && step.after > milliseconds) {
      step.after -= milliseconds;
      now_ += static_cast<uint64_t>(milliseconds);
      return HostWake::kTimeout;
    }
    now_ += static_cast<uint64_t>(step.after);
    ++next_;
    return step.wake;
  }

  // The watched directory stands until `goneAt` (fake time), and one stands
  // at its path again from `backAt` on, which watchAgain then watches.
  bool directoryStands() override { return now_ < goneAt; }
  bool watchAgain() override {
    ++watchedAgain;
    if (now_ < backAt) return false;
    goneAt = kNever;
    return true;
  }

  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
  std::vector<int> asked;
  uint64_t goneAt = kNever;
  uint64_t backAt = kNever;
  int watchedAgain = 0;

 private:
  std::vector<Step> script_;
  std::size_t next_ = 0;
  uint64_t now_ = 1000;
};

constexpr HostWake kChange = HostWake::kChange;
constexpr HostWake kStop = HostWake::kStop;
constexpr HostWake kTimeout = HostWake::kTimeout;
constexpr HostWake kUnavailable = HostWake::kUnavailable;
constexpr HostWake kClosed = HostWake::kClosed;
constexpr HostWake kRunAsked = HostWake::kRunAsked;
constexpr HostWake kGone = HostWake::kGone;

// The program's times with the look at the directory left out: the quiet
// time alone.
WatchTimes quietOnly() {
  WatchTimes times = kWatchTimes;
  times.directoryCheck = 0;
  return times;
}

TEST(QuietWait, EachFurtherChangeStartsTheQuietTimeAgain) {
  // clang-format off
  const struct {
    const char* label;
    std::vector<Step> script;
    QuietEnd event;
    std::vector<int> asked;  // the limit of each wait the host was asked for
  } cases[] = {
      {"one change, then quiet", {{5000, kChange}}, QuietEnd::kChanged, {-1, 3000}},
      {"a second change restarts the time", {{0, kChange}, {2999, kChange}}, QuietEnd::kChanged,
       {-1, 3000, 3000}},
      {"wakes for nothing keep the end", {{0, kChange}, {1000, kTimeout}, {500, kTimeout}}, QuietEnd::kChanged,
       {-1, 3000, 2000, 1500}},
      {"wakes for nothing before the change", {{10, kTimeout}, {20, kTimeout}, {0, kChange}}, QuietEnd::kChanged,
       {-1, -1, -1, 3000}},
      {"a stop before any change", {{100, kStop}}, QuietEnd::kStopped, {-1}},
      {"a stop in the quiet time", {{0, kChange}, {2999, kStop}}, QuietEnd::kStopped, {-1, 3000}},
      {"the watch fails in the quiet time", {{0, kChange}, {1, kUnavailable}}, QuietEnd::kUnavailable,
       {-1, 3000}},
      {"the watch fails first", {{0, kUnavailable}}, QuietEnd::kUnavailable, {-1}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScriptedWait host(c.script);
    EXPECT_EQ(c.event, waitForQuietChange(host, quietOnly()));
    EXPECT_EQ(c.asked, host.asked);
  }
}

// The time that passes: the run comes `quiet` after the last change, never sooner.
TEST(QuietWait, TheChangeIsTheLastOnePlusTheQuietTime) {
  ScriptedWait host({{40, kChange}, {1200, kChange}, {2500, kChange}});
  EXPECT_EQ(QuietEnd::kChanged, waitForQuietChange(host, quietOnly()));
  EXPECT_EQ(1000u + 40 + 1200 + 2500 + 3000, host.milliseconds());
}

// A burst that never pauses runs 30 s after its first change; a close after
// a write ends the burst (a short quiet time, in case the writer opens the
// file again); a change after the close is a writer at work again.
TEST(QuietWait, ABurstEndsAtItsLimitOrAtTheCloseOfTheFile) {
  std::vector<Step> everyTwoMilliseconds(30000, Step{2, kChange});  // 60 s of appends
  std::vector<Step> closedNearTheLimit(14950, Step{2, kChange});    // 29.9 s of them, then a close
  closedNearTheLimit.push_back({0, kClosed});
  // clang-format off
  const struct {
    const char* label;
    std::vector<Step> script;
    QuietEnd event;
    uint64_t at;  // the fake clock then, from 1000
  } cases[] = {
      {"changes every 2 ms for 60 s", everyTwoMilliseconds, QuietEnd::kChanged, 1000 + 2 + 30000},
      {"a close after the writes", {{100, kChange}, {50, kClosed}}, QuietEnd::kChanged, 1000 + 150 + 250},
      {"a change after the close", {{0, kChange}, {10, kClosed}, {100, kChange}}, QuietEnd::kChanged,
       1000 + 110 + 3000},
      {"a close alone", {{40, kClosed}}, QuietEnd::kChanged, 1000 + 40 + 250},
      {"the limit holds over a close's quiet time", closedNearTheLimit, QuietEnd::kChanged, 1000 + 2 + 30000},
      {"a run asked for while it waits", {{500, kRunAsked}}, QuietEnd::kRunAsked, 1000 + 500},
      {"a run asked for in the quiet time", {{0, kChange}, {100, kRunAsked}}, QuietEnd::kRunAsked, 1000 + 100},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScriptedWait host(c.script);
    EXPECT_EQ(c.event, waitForQuietChange(host, kWatchTimes));
    EXPECT_EQ(c.at, host.milliseconds());
  }
}

// A watched directory removed, moved or replaced (its own event, or another
// directory at its path, which a look every 2 s finds) is followed to the
// one that stands at its path, looked for every 250 ms, or given up on after
// 60 s; a stop still ends the wait meanwhile.
TEST(QuietWait, AWatchFollowsItsDirectoryOrGivesItUp) {
  constexpr uint64_t kNever = ScriptedWait::kNever;
  // clang-format off
  const struct {
    const char* label;
    std::vector<Step> script;
    uint64_t goneAt;  // when the directory stops standing at its path, unseen by an event
    uint64_t backAt;  // when one stands there again
    QuietEnd event;
    uint64_t at;
  } cases[] = {
      {"removed and made anew at once", {{100, kGone}}, kNever, 0, QuietEnd::kWatchedAgain, 1100},
      {"made anew after 5 s", {{100, kGone}}, kNever, 6100, QuietEnd::kWatchedAgain, 6100},
      {"made anew within the last look", {{100, kGone}}, kNever, 1100 + 60000, QuietEnd::kWatchedAgain, 61100},
      {"never made anew", {{100, kGone}}, kNever, kNever, QuietEnd::kGone, 1100 + 60000},
      {"a stop while it is gone", {{100, kGone}, {1000, kStop}}, kNever, kNever, QuietEnd::kStopped, 2100},
      {"gone in the quiet time", {{0, kChange}, {100, kGone}}, kNever, 0, QuietEnd::kWatchedAgain, 1100},
      {"replaced under it, seen at the next look", {}, 4000, 4500, QuietEnd::kWatchedAgain, 5000},
      {"replaced while it ran: seen at once", {}, 0, 0, QuietEnd::kWatchedAgain, 1000},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScriptedWait host(c.script);
    host.goneAt = c.goneAt;
    host.backAt = c.backAt;
    EXPECT_EQ(c.event, waitForQuietChange(host, kWatchTimes));
    EXPECT_EQ(c.at, host.milliseconds());
    if (c.event == QuietEnd::kGone) {
      EXPECT_EQ(60000 / 250 + 1, host.watchedAgain);
    }
  }
}

TEST(QuietWait, TheReasonOfAGoneDirectoryNamesIt) {
  EXPECT_EQ("/srv/bbs/RA: the directory was removed or moved away, and none stood at its path within 60 s",
            goneReason("/srv/bbs/RA/"));
  EXPECT_EQ("C:\\RA: the directory was removed or moved away, and none stood at its path within 60 s",
            goneReason("C:\\RA\\"));
}

}  // namespace
}  // namespace kelno
