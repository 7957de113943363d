// DOS text files over the platform's byte files.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace kelno {

// A text file over an open byte file, as DOS text mode writes it: each line
// feed is stored as CR LF. Null for a null file.
std::unique_ptr<WriteFile> textFileOver(std::unique_ptr<WriteFile> file);

// Reads a text file as DOS text mode does: every CR byte is dropped and the
// first Ctrl-Z (0x1A) ends the file. Reads the file in large blocks.
class TextReader {
 public:
  explicit TextReader(std::unique_ptr<ReadFile> file);
  // Reads `bytes` first, then the rest of `file` (null: nothing more).
  TextReader(std::string bytes, std::unique_ptr<ReadFile> file);
  // Reads at most `maxChars` characters, up to and including the first line
  // feed, into `line`. False at the end of the file or on a read error.
  bool readLine(std::string& line, std::size_t maxChars);

 private:
  bool fill();

  std::unique_ptr<ReadFile> file_;
  std::string buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool finished_ = false;
};

// A character of a UTF-8 text that has no CP437 form, or a byte that is not
// UTF-8; either is read as '?'.
struct UnmappedCharacter {
  int line = 0;            // 1-based line of the file
  char32_t codePoint = 0;  // the byte's value when notUtf8
  bool notUtf8 = false;
};

// How a text file's bytes were taken.
struct TextDecoding {
  bool utf8 = false;
  std::vector<UnmappedCharacter> unmapped;
};

// A text file longer than this is never taken as UTF-8.
inline constexpr std::size_t kMaxUtf8TextBytes = 1024 * 1024;

// A reader of a text file written under DOS or by a Linux editor. The text
// before the first Ctrl-Z is taken as UTF-8 when it starts with a byte-order
// mark, or when it is well-formed UTF-8 throughout and holds at least one
// character of more than one byte; it is then turned into CP437 before any
// line is read (the mark skipped, a character without a CP437 form read as
// '?'), so line lengths count the characters. Any other file, or one longer
// than kMaxUtf8TextBytes, is read byte for byte. `decoding`, when given, says
// which it was.
std::unique_ptr<TextReader> openCp437Text(std::unique_ptr<ReadFile> file, TextDecoding* decoding);

}  // namespace kelno
