// The watch's quiet-time loop over a scripted host: a fake clock and the
// events each wait of the host sees, never a real wait.
#include "host/quiet_wait.h"

#include <gtest/gtest.h>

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

  std::vector<int> asked;

 private:
  std::vector<Step> script_;
  std::size_t next_ = 0;
  uint64_t now_ = 1000;
};

constexpr HostWake kChange = HostWake::kChange;
constexpr HostWake kStop = HostWake::kStop;
constexpr HostWake kTimeout = HostWake::kTimeout;
constexpr HostWake kUnavailable = HostWake::kUnavailable;

TEST(QuietWait, EachFurtherChangeStartsTheQuietTimeAgain) {
  // clang-format off
  const struct {
    const char* label;
    std::vector<Step> script;
    WatchEvent event;
    std::vector<int> asked;  // the limit of each wait the host was asked for
  } cases[] = {
      {"one change, then quiet", {{5000, kChange}}, WatchEvent::kChanged, {-1, 3000}},
      {"a second change restarts the time", {{0, kChange}, {2999, kChange}}, WatchEvent::kChanged,
       {-1, 3000, 3000}},
      {"wakes for nothing keep the end", {{0, kChange}, {1000, kTimeout}, {500, kTimeout}}, WatchEvent::kChanged,
       {-1, 3000, 2000, 1500}},
      {"wakes for nothing before the change", {{10, kTimeout}, {20, kTimeout}, {0, kChange}}, WatchEvent::kChanged,
       {-1, -1, -1, 3000}},
      {"a stop before any change", {{100, kStop}}, WatchEvent::kStopped, {-1}},
      {"a stop in the quiet time", {{0, kChange}, {2999, kStop}}, WatchEvent::kStopped, {-1, 3000}},
      {"the watch fails in the quiet time", {{0, kChange}, {1, kUnavailable}}, WatchEvent::kUnavailable,
       {-1, 3000}},
      {"the watch fails first", {{0, kUnavailable}}, WatchEvent::kUnavailable, {-1}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScriptedWait host(c.script);
    EXPECT_EQ(c.event, waitForQuietChange(host, 3000));
    EXPECT_EQ(c.asked, host.asked);
  }
}

// The time that passes: the run comes `quiet` after the last change, never sooner.
TEST(QuietWait, TheChangeIsTheLastOnePlusTheQuietTime) {
  ScriptedWait host({{40, kChange}, {1200, kChange}, {2500, kChange}});
  EXPECT_EQ(WatchEvent::kChanged, waitForQuietChange(host, 3000));
  EXPECT_EQ(1000u + 40 + 1200 + 2500 + 3000, host.milliseconds());
}

}  // namespace
}  // namespace kelno
