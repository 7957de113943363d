// Fixtures shared by the tests: a temporary directory, a platform double
// over real files, byte builders and a readable byte comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exit_code.h"
#include "rank/rank_table.h"
#include "platform/posix_platform.h"

namespace kelno::test {

// A fresh directory under the system's temp directory, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Host path of `relative` (slashes) inside the directory.
  std::string file(std::string_view relative) const;
  void write(std::string_view relative, std::string_view bytes) const;  // makes parent dirs
  void makeDir(std::string_view relative) const;
  std::optional<std::string> read(std::string_view relative) const;
  bool exists(std::string_view relative) const;
  // Sets the file's modification time to the given host-local time.
  void setModified(std::string_view relative, int year, int month, int day, int hour, int minute) const;

 private:
  std::string path_;
};

// The real platform with the process-wide parts replaced: the environment is
// a map, the console is captured, today and the free space are fixed, and a
// rename or a create can be made to fail. Files stay real.
class FakePlatform : public PosixPlatform {
 public:
  explicit FakePlatform(const std::string& workingDirectory) : PosixPlatform(workingDirectory) {}

  void writeConsole(std::string_view bytes) override { console_.append(bytes); }
  void clearScreen() override { ++clears_; }
  bool flushConsole() override { return true; }
  bool consoleIsTerminal() override { return terminal_; }
  // The fake clock: each reading moves it on by the step (0 by default).
  uint64_t monotonicMilliseconds() override { return clock_ += clockStep_; }
  LocalDate today() override { return today_; }
  std::optional<std::string> environment(const char* name) override;
  std::optional<uint64_t> freeKilobytes(int drive) override;
  bool replaceFile(std::string_view from, std::string_view to) override;
  std::unique_ptr<WriteFile> createFile(std::string_view path) override;

  void setEnv(const std::string& name, const std::string& value) { env_[name] = value; }
  void unsetEnv(const std::string& name) { env_.erase(name); }
  void setToday(int year, int month, int day) { today_ = LocalDate{year, month, day}; }
  // Makes the console count as a terminal (it is not one by default).
  void setTerminal(bool terminal) { terminal_ = terminal; }
  void setClockStep(uint64_t milliseconds) { clockStep_ = milliseconds; }
  void setFreeKilobytes(uint64_t k) { free_ = k; }
  void failRenames() { failRenames_ = true; }
  // Makes createFile fail for paths that end with `suffix` (ignoring case).
  void failCreate(std::string suffix) { failCreateSuffix_ = std::move(suffix); }

  const std::string& console() const { return console_; }
  void clearConsole() { console_.clear(); }
  int clears() const { return clears_; }
  // Drive numbers (1 = A) whose free space was asked for.
  const std::vector<int>& freeSpaceQueries() const { return freeQueries_; }

 private:
  std::map<std::string, std::string> env_;
  std::string console_;
  int clears_ = 0;
  bool terminal_ = false;
  uint64_t clock_ = 0;
  uint64_t clockStep_ = 0;
  LocalDate today_{2026, 12, 22};
  uint64_t free_ = 1024 * 1024;
  std::vector<int> freeQueries_;
  bool failRenames_ = false;
  std::string failCreateSuffix_;
};

// Shows both sides escaped (\xNN for bytes outside printable ASCII) around
// the first difference.
::testing::AssertionResult sameBytes(std::string_view expected, std::string_view actual);
#define EXPECT_BYTES(expected, actual) EXPECT_TRUE(::kelno::test::sameBytes((expected), (actual)))

// printf-style text (up to 255 bytes); also keeps g++ 12's false -Wrestrict
// away from "literal" + std::string.
std::string text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "name=value" per slot (the first `count`), one line each, for readable
// table comparisons.
std::string tableRows(const RankTable& table, int count = kRankSlots);

// The exit code of the run abort that `action` throws, or none.
std::optional<ExitCode> abortCode(const std::function<void()>& action);

// A record of `size` zero bytes with helpers to put fields at offsets.
class RecordBuilder {
 public:
  explicit RecordBuilder(std::size_t size) : bytes_(size, '\0') {}
  RecordBuilder& setByte(std::size_t offset, uint8_t value);
  RecordBuilder& set16(std::size_t offset, uint16_t value);
  RecordBuilder& set32(std::size_t offset, uint32_t value);
  // A length byte, then the characters.
  RecordBuilder& setText(std::size_t offset, std::string_view text);
  const std::string& bytes() const { return bytes_; }
  const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes_.data()); }

 private:
  std::string bytes_;
};

}  // namespace kelno::test
