/*
 * Translates between DOS text and plain bytes in both directions. Writing passes through a wrapper
 * that splits the bytes at line feeds; reading fills one buffer block by block and hands out lines
 * from it. openCp437Text() reads ahead to choose a decoding, then gives a TextReader the bytes it
 * has, together with the file if more may follow.
 */
#include "platform/text_file.h"

#include <cstring>
#include <optional>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace kelno {

namespace {

constexpr std::size_t kTextBlock = 64 * 1024;

// Stores each line feed as CR LF; everything else goes through unchanged.
class TextWriteFile : public WriteFile {
 public:
  explicit TextWriteFile(std::unique_ptr<WriteFile> file) : file_(std::move(file)) {}
  ~TextWriteFile() override { close(); }

  // Passes on the runs between line feeds as they are: "a\nb" becomes three writes, "a", CR LF and
  // "b". After a failed write the rest is still tried, but the result stays false.
  bool write(std::string_view bytes) override {
    std::size_t start = 0;
    bool ok = true;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != '\n') continue;
      ok = file_->write(bytes.substr(start, i - start)) && ok;
      ok = file_->write("\r\n") && ok;
      start = i + 1;
    }
    if (start < bytes.size()) ok = file_->write(bytes.substr(start)) && ok;
    return ok;
  }
  bool sync() override { return file_->sync(); }
  bool close() override { return file_->close(); }

 private:
  std::unique_ptr<WriteFile> file_;
};

}  // namespace

std::unique_ptr<WriteFile> textFileOver(std::unique_ptr<WriteFile> file) {
  if (!file) return nullptr;
  return std::make_unique<TextWriteFile>(std::move(file));
}

TextReader::TextReader(std::unique_ptr<ReadFile> file) : file_(std::move(file)) {}

TextReader::TextReader(std::string bytes, std::unique_ptr<ReadFile> file)
    : file_(std::move(file)), buffer_(std::move(bytes)), end_(buffer_.size()) {}

// Overwrites the buffer from its start, so it may be called only when begin_ has reached end_. On
// failure the two stay equal, which brings later calls back here to return false again.
bool TextReader::fill() {
  if (finished_ || !file_) {
    finished_ = true;
    return false;
  }
  buffer_.resize(kTextBlock);
  const long long n = file_->read(buffer_.data(), kTextBlock);
  if (n <= 0) {
    finished_ = true;
    return false;
  }
  begin_ = 0;
  end_ = static_cast<std::size_t>(n);
  return true;
}

// A longer line comes out in pieces: with maxChars 4, "abcdef\n" gives "abcd", then "ef\n".
// Dropped CR bytes do not count towards the limit.
bool TextReader::readLine(std::string& line, std::size_t maxChars) {
  line.clear();
  while (line.size() < maxChars) {
    if (begin_ == end_ && !fill()) break;
    const char c = buffer_[begin_++];
    if (c == '\r') continue;
    if (c == 0x1A) {  // Ctrl-Z: the end of a DOS text file
      finished_ = true;
      // Discards the rest of the buffer, or the next call would read on past the Ctrl-Z.
      // Characters already in the line are still returned.
      begin_ = end_;
      break;
    }
    line.push_back(c);
    if (c == '\n') break;
  }
  return !line.empty();
}

namespace {

// Whether the text is taken as UTF-8 (see openCp437Text).
bool readAsUtf8(std::string_view text) {
  if (text.starts_with(kUtf8ByteOrderMark)) return true;
  bool multiByte = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::optional<Utf8Character> c = decodeUtf8(text.substr(i));
    // One malformed sequence rules out UTF-8 for the whole text.
    if (!c) return false;
    multiByte = multiByte || c->length > 1;
    i += c->length;
  }
  return multiByte;
}

std::string utf8ToCp437(std::string_view text, std::vector<UnmappedCharacter>& unmapped) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  std::string out;
  out.reserve(text.size());
  int line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::optional<Utf8Character> c = decodeUtf8(text.substr(i));
    if (!c) {
      // Only a file with a byte-order mark gets here with a byte that is not UTF-8.
      unmapped.push_back(UnmappedCharacter{line, static_cast<unsigned char>(text[i]), true});
      out.push_back('?');
      // Skips a single byte, so decoding can pick up again at the very next one.
      ++i;
      continue;
    }
    if (const std::optional<unsigned char> byte = unicodeToCp437(c->codePoint)) {
      out.push_back(static_cast<char>(*byte));
    } else {
      unmapped.push_back(UnmappedCharacter{line, c->codePoint, false});
      out.push_back('?');
    }
    if (c->codePoint == '\n') ++line;
    i += c->length;
  }
  return out;
}

}  // namespace

std::unique_ptr<TextReader> openCp437Text(std::unique_ptr<ReadFile> file, TextDecoding* decoding) {
  TextDecoding ignored;
  if (!decoding) decoding = &ignored;
  *decoding = TextDecoding{};
  // Read ahead as TextReader would, block by block: an error ends the file.
  std::string head;
  bool whole = false;
  // The limit itself is included: a file of exactly 1 MiB fills 16 blocks, and one more pass finds
  // its end and sets whole. One byte more takes head past the limit and leaves whole false.
  while (head.size() <= kMaxUtf8TextBytes) {
    const std::size_t had = head.size();
    head.resize(had + kTextBlock);
    const long long n = file->read(head.data() + had, kTextBlock);
    head.resize(had + (n > 0 ? static_cast<std::size_t>(n) : 0));
    if (n <= 0) {
      whole = true;
      break;
    }
  }
  // The reader gets the bytes already read and then the open file, so nothing read ahead is lost.
  if (!whole) return std::make_unique<TextReader>(std::move(head), std::move(file));
  file.reset();
  // Without a Ctrl-Z, find() gives npos and the view covers all of head.
  const std::string_view text = std::string_view(head).substr(0, head.find('\x1A'));
  if (!readAsUtf8(text)) return std::make_unique<TextReader>(std::move(head), nullptr);
  decoding->utf8 = true;
  return std::make_unique<TextReader>(utf8ToCp437(text, decoding->unmapped), nullptr);
}

}  // namespace kelno
