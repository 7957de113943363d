// A text field of fixed capacity, as the program's records and settings hold
// them: N bytes including the terminating NUL, so at most N - 1 characters.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace kelno {

template <std::size_t N>
class FixedText {
 public:
  static constexpr std::size_t kCapacity = N - 1;

  // Stores `text`, cut at the capacity. Returns false when it had to be cut.
  bool assign(std::string_view text) {
    length_ = 0;
    bytes_[0] = '\0';
    return append(text);
  }

  // Appends `text`, cut at the capacity. Returns false when it had to be cut.
  bool append(std::string_view text) {
    const std::size_t room = kCapacity - length_;
    const std::size_t n = text.size() < room ? text.size() : room;
    if (n > 0) std::memcpy(bytes_ + length_, text.data(), n);
    length_ += n;
    bytes_[length_] = '\0';
    return n == text.size();
  }

  void clear() { assign({}); }
  std::string_view view() const { return std::string_view(bytes_, length_); }
  const char* c_str() const { return bytes_; }
  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  char back() const { return length_ ? bytes_[length_ - 1] : '\0'; }

 private:
  char bytes_[N] = {};
  std::size_t length_ = 0;
};

}  // namespace kelno
