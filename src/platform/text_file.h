// DOS text files over the platform's byte files.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kelno {

// Text files on top of byte files, as DOS text mode does it: writing stores
// each line feed as CR LF.
std::unique_ptr<WriteFile> createTextFile(Platform& platform, std::string_view path);
// The same over a file already open.
std::unique_ptr<WriteFile> textFileOver(std::unique_ptr<WriteFile> file);

// Reads a text file as DOS text mode does: every CR byte is dropped and the
// first Ctrl-Z (0x1A) ends the file. Reads the file in large blocks.
class TextReader {
 public:
  explicit TextReader(std::unique_ptr<ReadFile> file);
  // Reads at most `maxChars` characters, up to and including the first line
  // feed, into `line`. False at the end of the file or on a read error.
  bool readLine(std::string& line, std::size_t maxChars);

 private:
  bool fill();

  std::unique_ptr<ReadFile> file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool finished_ = false;
};

}  // namespace kelno
