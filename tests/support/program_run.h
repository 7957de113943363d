// The real program as a child process over a BBS directory, with its output
// captured, a hang limit, and its standard output closed or given when a
// test needs that.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelno::test {

inline constexpr const char* kProgramBinary = KELNO_BINARY_DIR "/kelno";
// A library that, preloaded, makes the reads of the file whose host path
// ends in $KELNO_FAIL_READS fail with EIO (tests/preload/read_fault.cpp).
inline constexpr const char* kReadFaultLibrary = KELNO_BINARY_DIR "/libkelno_read_fault.so";

// When $KELNO_TEST_WINDOWS_PROGRAM names a Windows build of the program
// (kelno.exe), that one is run instead, under Wine: drive C: is then the
// root's Windows path (Z:\ is the Linux root). None otherwise.
std::optional<std::string> windowsProgram();

// `text` with each host path under `root` as the program names it: under
// Wine the Windows path (Z: and backslashes up to the next ':' or blank);
// as it is otherwise.
std::string onProgramHost(std::string text, const std::string& root);

struct ProgramOutcome {
  bool hung = false;  // still running at the limit, then killed
  int status = 0;     // as waitpid gives it
  std::string out;
  std::string err;
};

// The program's arguments and, when set (the tests run as root), the user
// and group it runs as.
struct ProgramInvocation {
  std::vector<std::string> args;
  int user = -1;
};

class ProgramRun {
 public:
  struct Options {
    bool closeStdout = false;  // the program starts with descriptor 1 closed
    int stdoutFd = -1;         // else, when set, its standard output
  };

  // Starts the program in host directory `root`, where it sees only that
  // BBS: drive C: is `root`, RA is C:\BBS and TZ is GMT0; `environment`
  // holds more NAME=value variables for it.
  explicit ProgramRun(const std::string& root, Options options, const std::vector<std::string>& environment = {},
                      const ProgramInvocation& invocation = {});
  explicit ProgramRun(const std::string& root) : ProgramRun(root, Options{}) {}
  pid_t pid() const { return pid_; }
  // Kills the program if it is still running.
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Reads the output until `text` has appeared in its standard output
  // `times` times; false when the program ended or `limit` passed first.
  bool waitForOutput(std::string_view text, std::chrono::milliseconds limit, std::size_t times = 1);
  // The same for its standard error (a quiet run's log lines).
  bool waitForErrors(std::string_view text, std::chrono::milliseconds limit, std::size_t times = 1);
  // What it printed so far.
  const ProgramOutcome& sofar() const { return outcome_; }
  // Reads the rest of the output and waits for the end, killing the program
  // once `limit` has passed.
  ProgramOutcome finish(std::chrono::milliseconds limit);

 private:
  // Moves output into the outcome until `text` shows `times` times (if not
  // empty), both pipes close or `deadline` passes. True when it showed.
  using Stream = std::string ProgramOutcome::*;
  bool pump(std::chrono::steady_clock::time_point deadline, std::string_view text, std::size_t times = 1,
            Stream stream = &ProgramOutcome::out);
  bool shown(std::string_view text, std::size_t times, Stream stream) const;

  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  bool finished_ = false;
  ProgramOutcome outcome_;
};

// Starts the program and finishes it within `limit`.
ProgramOutcome runProgram(const std::string& root, ProgramRun::Options options, std::chrono::milliseconds limit,
                          const std::vector<std::string>& environment = {}, const ProgramInvocation& invocation = {});

}  // namespace kelno::test
