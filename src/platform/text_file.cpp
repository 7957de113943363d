#include "platform/text_file.h"

#include <cstring>

namespace kelno {

namespace {

constexpr std::size_t kTextBlock = 64 * 1024;

// Stores each line feed as CR LF; everything else goes through unchanged.
class TextWriteFile : public WriteFile {
 public:
  explicit TextWriteFile(std::unique_ptr<WriteFile> file) : file_(std::move(file)) {}
  ~TextWriteFile() override { close(); }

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

std::unique_ptr<WriteFile> createTextFile(Platform& platform, std::string_view path) {
  return textFileOver(platform.createFile(path));
}

std::unique_ptr<WriteFile> textFileOver(std::unique_ptr<WriteFile> file) {
  if (!file) return nullptr;
  return std::make_unique<TextWriteFile>(std::move(file));
}

TextReader::TextReader(std::unique_ptr<ReadFile> file)
    : file_(std::move(file)), buffer_(new char[kTextBlock]) {}

bool TextReader::fill() {
  if (finished_) return false;
  const long long n = file_->read(buffer_.get(), kTextBlock);
  if (n <= 0) {
    finished_ = true;
    return false;
  }
  begin_ = 0;
  end_ = static_cast<std::size_t>(n);
  return true;
}

bool TextReader::readLine(std::string& line, std::size_t maxChars) {
  line.clear();
  while (line.size() < maxChars) {
    if (begin_ == end_ && !fill()) break;
    const char c = buffer_[begin_++];
    if (c == '\r') continue;
    if (c == 0x1A) {  // Ctrl-Z: the end of a DOS text file
      finished_ = true;
      begin_ = end_;
      break;
    }
    line.push_back(c);
    if (c == '\n') break;
  }
  return !line.empty();
}

}  // namespace kelno
