/*
 * Carries a replacement through create, write, close and rename. file_ stays set after closing, so
 * until a rename succeeds it marks a temporary file that discard() has to remove.
 */
#include "platform/replacement_file.h"

#include "platform/text_file.h"

namespace kelno {

ReplacementFile::ReplacementFile(Platform& platform, std::string_view target, Kind kind)
    : platform_(platform), target_(target) {
  file_ = platform_.createTemporaryFile(target_, &temporary_);
  if (file_ && kind == Kind::kText) file_ = textFileOver(std::move(file_));
}

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::closeContents(bool sync) {
  if (!file_) return false;
  bool ok = !sync || file_->sync();
  // close() stands first in the expression, so the file is closed even when the sync failed.
  ok = file_->close() && ok;
  contentsClosed_ = ok;
  return ok;
}

bool ReplacementFile::install() {
  if (contentsClosed_ && !installed_) installed_ = platform_.replaceFile(temporary_, target_);
  if (!installed_) discard();
  return installed_;
}

bool installPair(ReplacementFile& first, ReplacementFile& second) {
  if (first.contentsClosed_ && second.contentsClosed_ && !first.installed_ && !second.installed_ &&
      first.platform_.replaceFilePair(first.temporary_, first.target_, second.temporary_, second.target_)) {
    first.installed_ = true;
    second.installed_ = true;
  }
  // After a successful pair, installed_ makes both calls return at once; otherwise they remove
  // both temporary files.
  first.discard();
  second.discard();
  return first.installed_ && second.installed_;
}

void ReplacementFile::discard() {
  if (!file_ || installed_) return;
  file_->close();
  file_.reset();
  platform_.removeFile(temporary_);
}

}  // namespace kelno
