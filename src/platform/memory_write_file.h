// A write file held in memory, for the platforms that write nothing to disk
// (a check's, the tests' and the fuzz targets'): its bytes are appended to a
// string, or go nowhere.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kelno {

// Writes succeed until the close; after it they fail, as on a closed file.
class MemoryWriteFile : public WriteFile {
 public:
  // The bytes go nowhere.
  MemoryWriteFile() = default;
  // The bytes are appended to `*bytes`, which outlives the file.
  explicit MemoryWriteFile(std::string* bytes) : bytes_(bytes) {}
  // The bytes are appended to `*bytes`, which the file shares.
  explicit MemoryWriteFile(std::shared_ptr<std::string> bytes) : shared_(std::move(bytes)), bytes_(shared_.get()) {}

  bool write(std::string_view bytes) override;
  bool sync() override { return !closed_; }
  bool close() override;

 private:
  std::shared_ptr<std::string> shared_;
  std::string* bytes_ = nullptr;
  bool closed_ = false;
};

}  // namespace kelno
