/*
 * Sends a run's reads to the board and its written files, by bare name, to the preview directory.
 * A temporary file is recorded as placed or dropped when it is made, and replacing or removing it
 * later goes by that record. Each open, and each create or replace passed on to the preview
 * directory, first notes its platform in failed_, so lastFailure must be asked before the next
 * such call.
 */
#include "run/preview_platform.h"

#include <algorithm>

#include "bbsdata/history.h"
#include "platform/ascii.h"
#include "platform/dos_path.h"
#include "platform/memory_write_file.h"

namespace kelno {

std::optional<std::string> previewName(std::string_view target) {
  const std::string_view name = target.substr(dosDirectoryPart(target).size());
  // The history file's name is matched without regard to case and in whatever directory the target
  // names.
  if (name.empty() || equalIgnoreCase(name, kHistoryFileName)) return std::nullopt;
  return std::string(name);
}

std::unique_ptr<ReadFile> PreviewPlatform::openRead(std::string_view path, FileError* error) {
  failed_ = &board_;
  return board_.openRead(path, error);
}

std::unique_ptr<ReadFile> PreviewPlatform::openReadNoLink(std::string_view path, FileError* error) {
  failed_ = &board_;
  return board_.openReadNoLink(path, error);
}

std::unique_ptr<WriteFile> PreviewPlatform::createTemporaryFile(std::string_view target, std::string* path) {
  const std::optional<std::string> name = previewName(target);
  if (!name) {
    // A name no file of the board has: the run's DOS paths never end in '|'.
    path->assign("preview|").append(std::to_string(dropSequence_++));
    dropped_.push_back(*path);
    return std::make_unique<MemoryWriteFile>();
  }
  failed_ = &place_;
  standsFor_.assign({{*name, std::string(target)}});
  std::unique_ptr<WriteFile> file = place_.createTemporaryFile(*name, path);
  if (file) placed_.push_back(*path);
  return file;
}

bool PreviewPlatform::replaceFile(std::string_view from, std::string_view to) {
  // Looked up before forget, after which the answer would be kNone and even a dropped file would
  // fail.
  const Temporary temporary = temporaryAt(from);
  forget(from);
  // The run is told its left-out file was replaced, though its bytes went nowhere.
  if (temporary == Temporary::kDropped) return true;
  const std::optional<std::string> name = previewName(to);
  if (temporary == Temporary::kNone || !name) return false;
  failed_ = &place_;
  standsFor_.assign({{*name, std::string(to)}});
  return place_.replaceFile(from, *name);
}

bool PreviewPlatform::replaceFilePair(std::string_view from, std::string_view to, std::string_view secondFrom,
                                      std::string_view secondTo) {
  const std::optional<std::string> name = previewName(to);
  const std::optional<std::string> secondName = previewName(secondTo);
  // One dropped or unknown file refuses the whole pair before the preview directory is touched.
  if (temporaryAt(from) != Temporary::kPlaced || temporaryAt(secondFrom) != Temporary::kPlaced || !name ||
      !secondName) {
    return false;
  }
  failed_ = &place_;
  standsFor_.assign({{*name, std::string(to)}, {*secondName, std::string(secondTo)}});
  if (!place_.replaceFilePair(from, *name, secondFrom, *secondName)) return false;
  // Forgotten only after success: when the pair fails, removeFile can still remove both
  // temporaries.
  forget(from);
  forget(secondFrom);
  return true;
}

FileFailure PreviewPlatform::lastFailure() {
  FileFailure failure = failed_->lastFailure();
  if (failed_ != &place_) return failure;
  // A failure on bare name X is reported under the full target X stood for; a path that matches no
  // name stays as it is.
  for (const auto& [name, target] : standsFor_) {
    if (failure.path == name) failure.path = target;
  }
  return failure;
}

bool PreviewPlatform::removeFile(std::string_view path) {
  const Temporary temporary = temporaryAt(path);
  forget(path);
  if (temporary == Temporary::kPlaced) return place_.removeFile(path);
  return temporary == Temporary::kDropped;
}

bool PreviewPlatform::syncDirectoryOf(std::string_view path) {
  const std::optional<std::string> name = previewName(path);
  // A left-out file has nothing on disk to sync, so that counts as success.
  return !name || place_.syncDirectoryOf(*name);
}

PreviewPlatform::Temporary PreviewPlatform::temporaryAt(std::string_view path) const {
  if (std::find(placed_.begin(), placed_.end(), path) != placed_.end()) return Temporary::kPlaced;
  if (std::find(dropped_.begin(), dropped_.end(), path) != dropped_.end()) return Temporary::kDropped;
  return Temporary::kNone;
}

void PreviewPlatform::forget(std::string_view path) {
  std::erase(placed_, path);
  std::erase(dropped_, path);
}

}  // namespace kelno
