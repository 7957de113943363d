// A file replaced as a whole: its new contents are written under a name of
// their own beside it and renamed over it only once they are complete, so
// that a reader finds the old file or the new one, never a part of either.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kelno {

class ReplacementFile {
 public:
  enum class Kind { kBinary, kText };  // kText stores each line feed as CR LF

  // Creates the temporary file in the directory of `target` (a DOS path).
  ReplacementFile(Platform& platform, std::string_view target, Kind kind);
  // Removes the temporary file unless it was put in place.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // False when the temporary file could not be created.
  bool created() const { return file_ != nullptr; }
  // Where the new contents go; requires created().
  WriteFile& file() { return *file_; }
  // Closes the new contents, pushed to the disk first with `sync`. False when
  // the file was not created or a write, the sync or the close failed.
  bool closeContents(bool sync);
  // Renames the closed file over the target; a link there is replaced,
  // its target never written. False, with the temporary file removed, when
  // closeContents() did not succeed or the rename fails.
  bool install();
  // Closes and removes the temporary file, if it is still there.
  void discard();
  // Installs `first` and `second` as a pair (Platform::replaceFilePair):
  // both are put in place or, with both temporary files removed, neither.
  friend bool installPair(ReplacementFile& first, ReplacementFile& second);

 private:
  Platform& platform_;
  std::string target_;
  std::string temporary_;
  std::unique_ptr<WriteFile> file_;
  bool contentsClosed_ = false;
  bool installed_ = false;
};

}  // namespace kelno
