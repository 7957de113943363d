/*
 * Starts the program in a child process and collects its two output streams through pipes. The
 * constructor prepares arguments and environment, forks and keeps the read ends; the wait
 * functions and finish then share pump, which moves bytes from both pipes into outcome_. Output is
 * read only during those calls, so a child that prints a lot can block on a full pipe between
 * them. Once finish has reaped the child, finished_ is set: waits return false and finish returns
 * the stored outcome again.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace kelno::test {

namespace {

// Drops the caller's own RA, TZ and drive variables so that the tester's shell cannot change a
// result, and passes the rest on.
std::vector<std::string> childEnvironment(const std::string& root, const std::vector<std::string>& more) {
  std::vector<std::string> env;
  std::string asan = "ASAN_OPTIONS=";
  std::string ubsan = "UBSAN_OPTIONS=";
  for (char** e = environ; *e; ++e) {
    const std::string_view v(*e);
    if (v.starts_with("RA=") || v.starts_with("TZ=") || v.starts_with("KELNO_DRIVE_")) continue;
    if (v.starts_with("ASAN_OPTIONS=")) {
      // Inherited options go in front because the sanitizers let a later setting override an
      // earlier one, so the values appended below win.
      asan.append(v.substr(13)).append(":");
      continue;
    }
    if (v.starts_with("UBSAN_OPTIONS=")) {
      ubsan.append(v.substr(14)).append(":");
      continue;
    }
    env.emplace_back(v);
  }
  // A sanitizer report must not pass for one of the program's own codes. A
  // library a test preloads comes before the sanitizer's own.
  env.push_back(asan + "exitcode=86:detect_leaks=1:verify_asan_link_order=0");
  env.push_back(ubsan + "exitcode=87:halt_on_error=1:print_stacktrace=1");
  env.push_back("KELNO_DRIVE_C=" + onProgramHost(root, root));
  // Wine's own diagnostics would otherwise land in the captured standard error.
  if (windowsProgram()) env.push_back("WINEDEBUG=-all");
  env.push_back("RA=C:\\BBS");
  env.push_back("TZ=GMT0");
  env.insert(env.end(), more.begin(), more.end());
  return env;
}

// The pointers refer into `texts`, which must neither change nor go away before exec; the closing
// null marks the end of the array for exec.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  for (std::string& t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

std::optional<std::string> windowsProgram() {
  const char* program = std::getenv("KELNO_TEST_WINDOWS_PROGRAM");
  if (!program || !*program) return std::nullopt;
  return std::string(program);
}

std::string onProgramHost(std::string text, const std::string& root) {
  if (!windowsProgram()) return text;
  // With root /tmp/b, "/tmp/b/K.CFG: bad" becomes "Z:\tmp\b\K.CFG: bad": the path ends at the
  // colon, and the search resumes behind the replacement.
  for (std::size_t at = text.find(root); at != std::string::npos; at = text.find(root, at)) {
    std::size_t end = text.find_first_of(": \n", at + root.size());
    if (end == std::string::npos) end = text.size();
    std::string path = "Z:" + text.substr(at, end - at);
    for (char& c : path) c = c == '/' ? '\\' : c;
    text.replace(at, end - at, path);
    at += path.size();
  }
  return text;
}

ProgramRun::ProgramRun(const std::string& root, Options options, const std::vector<std::string>& environment,
                       const ProgramInvocation& invocation) {
  const std::optional<std::string> windows = windowsProgram();
  std::vector<std::string> argTexts = {kProgramBinary};
  if (windows) argTexts = {"wine", *windows};
  argTexts.insert(argTexts.end(), invocation.args.begin(), invocation.args.end());
  std::vector<std::string> envTexts = childEnvironment(root, environment);
  std::vector<char*> argv = pointers(argTexts);
  std::vector<char*> envp = pointers(envTexts);
  int outPipe[2], errPipe[2];
  // Close-on-exec leaves the program only the descriptors made by dup2. A stray copy of a write
  // end, here or in another child, would keep pump from seeing the end of output.
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    finished_ = true;
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    // The program starts with no signal held, as a service does: a platform
    // of this test process may be holding its stops.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, 0);
    if (options.closeStdout) {
      close(1);
    } else {
      dup2(options.stdoutFd >= 0 ? options.stdoutFd : outPipe[1], 1);
    }
    dup2(errPipe[1], 2);
    if (invocation.user >= 0) {
      const auto id = static_cast<uid_t>(invocation.user);
      // Groups go first, since after setuid the process may no longer change them. The exit codes
      // tell the failed step: 125 for the user, 126 for the directory, 127 for exec. _exit keeps
      // the test process's exit handlers and buffered output from running twice.
      if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) _exit(125);
    }
    if (chdir(root.c_str()) != 0) _exit(126);
    if (windows) {
      execvpe("wine", argv.data(), envp.data());
    } else {
      execve(kProgramBinary, argv.data(), envp.data());
    }
    _exit(127);
  }
  // While the parent held a write end, read would never report the end of output.
  close(outPipe[1]);
  close(errPipe[1]);
  outFd_ = outPipe[0];
  errFd_ = errPipe[0];
  if (pid_ < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    finished_ = true;
  }
}

ProgramRun::~ProgramRun() {
  // After finish the pid has been reaped and may belong to another process, so it must not be
  // signalled.
  if (!finished_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
}

bool ProgramRun::shown(std::string_view text, std::size_t times, Stream stream) const {
  // Empty text never counts as shown, which lets finish make pump read until both pipes close.
  if (text.empty()) return false;
  const std::string& shownIn = outcome_.*stream;
  std::size_t at = 0;
  // Matches do not overlap: "aa" is found once in "aaa".
  for (std::size_t seen = 0; seen < times; ++seen, at += text.size()) {
    at = shownIn.find(text, at);
    if (at == std::string::npos) return false;
  }
  return true;
}

bool ProgramRun::pump(std::chrono::steady_clock::time_point deadline, std::string_view text, std::size_t times,
                      Stream stream) {
  while (outFd_ >= 0 || errFd_ >= 0) {
    // Checked before reading, and over all output since the start: text that already appeared
    // succeeds at once, so waiting for a second occurrence needs `times` 2.
    if (shown(text, times, stream)) return true;
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // poll ignores a negative descriptor, so a closed pipe can keep its slot.
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    int* owners[2] = {&outFd_, &errFd_};
    std::string* sinks[2] = {&outcome_.out, &outcome_.err};
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        *owners[i] = -1;
      }
    }
  }
  // The last read may have brought the text just before both pipes closed.
  return shown(text, times, stream);
}

bool ProgramRun::waitForOutput(std::string_view text, std::chrono::milliseconds limit, std::size_t times) {
  return !finished_ && pump(std::chrono::steady_clock::now() + limit, text, times);
}

bool ProgramRun::waitForErrors(std::string_view text, std::chrono::milliseconds limit, std::size_t times) {
  return !finished_ && pump(std::chrono::steady_clock::now() + limit, text, times, &ProgramOutcome::err);
}

ProgramOutcome ProgramRun::finish(std::chrono::milliseconds limit) {
  if (finished_) return outcome_;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pump(deadline, {});
  // A pipe still open after pump counts as a hang, even if a descendant of the program is what
  // holds it.
  outcome_.hung = outFd_ >= 0 || errFd_ >= 0;
  // Closed pipes do not yet mean an ended process, so the exit is polled every millisecond under
  // the same deadline: with a limit of 5000 ms, 4990 spent reading leave 10 here.
  while (!outcome_.hung && waitpid(pid_, &outcome_.status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      outcome_.hung = true;
      break;
    }
    usleep(1000);
  }
  if (outcome_.hung) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &outcome_.status, 0);
  }
  finished_ = true;
  return outcome_;
}

ProgramOutcome runProgram(const std::string& root, ProgramRun::Options options, std::chrono::milliseconds limit,
                          const std::vector<std::string>& environment, const ProgramInvocation& invocation) {
  ProgramRun run(root, options, environment, invocation);
  return run.finish(limit);
}

}  // namespace kelno::test
