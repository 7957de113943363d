// What the tools need of the host: directories, whole files written and read
// in large blocks, names found whatever their letter case, file times and
// the clock. Paths here are host paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace kelno::tools {

// `path` from the root: a relative one joined to the current directory, with
// "." and ".." taken out and no slash at the end.
std::string absolutePath(const std::string& path);

// Creates `path` and its parents. False with a message in `error` on failure.
bool makeDirectories(const std::string& path, std::string* error);

// A file created (or emptied) and written in blocks the caller builds.
class BlockWriter {
 public:
  BlockWriter() = default;
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  bool open(const std::string& path, std::string* error);
  // Opens an existing file for writing in place (nothing is cut off).
  bool openExisting(const std::string& path, std::string* error);
  // Opens an existing file for writing at its end.
  bool openAppend(const std::string& path, std::string* error);
  bool write(const void* data, std::size_t size, std::string* error);
  // Writes at `offset`, leaving the rest of the file as it is.
  bool writeAt(uint64_t offset, const void* data, std::size_t size, std::string* error);
  // False if the close fails; a second call does nothing.
  bool close(std::string* error);

 private:
  int fd_ = -1;
  std::string path_;
};

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string* error);
// The whole file, or none with a message in `error`.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string* error);

// The host path of `name` in directory `dir`: the name as written if it
// exists, else the smallest entry whose name equals it ignoring ASCII case,
// the one kelno itself takes; none if neither exists.
std::optional<std::string> findIgnoringCase(const std::string& dir, std::string_view name);

// Sets the file's modification (and access) time to a host-local time.
bool setModified(const std::string& path, const LocalDateTime& when, std::string* error);

// Makes standard output and error take bytes as given: on Windows the C
// runtime would otherwise write each LF as CR LF, and a console shows UTF-8
// for the run. Nothing elsewhere.
void writeStandardStreamsAsBytes();

// Whether standard output is a terminal.
bool standardOutputIsTerminal();

// Writes UTF-8 text to standard output and pushes it out: on a Windows
// console as its characters, through the wide console call as kelno.exe
// writes (the console's colour sequences on), so that no character is cut
// between two writes; elsewhere the bytes as they are. False on failure.
bool writeStandardOutput(std::string_view utf8);

// The host's local time now, to the minute (seconds are 0).
LocalDateTime localNow();

}  // namespace kelno::tools
