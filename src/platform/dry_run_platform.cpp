#include "platform/dry_run_platform.h"

#include <algorithm>
#include <string>

#include "platform/dos_path.h"
#include "platform/memory_write_file.h"
#include "platform/temporary_names.h"

namespace kelno {

namespace {

// The directory a DOS path's file goes in, as a path of its own: a bare
// name's is the current directory.
std::string directoryOf(std::string_view path) {
  const std::string_view directory = dosDirectoryPart(path);
  // An empty path is no DOS path to parseDosPath, so "NEWS.TXT" must give "."; "C:\BBS\NEWS.TXT"
  // gives "C:\BBS\".
  return directory.empty() ? std::string(".") : std::string(directory);
}

}  // namespace

bool couldCreate(Platform& platform, std::string_view path) {
  if (namesDosDevice(path)) return false;  // no host makes a file DOS would take for a device
  const PathDescription described = platform.describePath(path);
  const PathState there = described.state;
  if (there != PathState::kMissing && there != PathState::kRegular && there != PathState::kUnreadable) return false;
  // The old file would stay: a rename over it fails.
  if (!described.unchangeable.empty()) return false;
  if (platform.describePath(directoryOf(path)).state != PathState::kDirectory) return false;
  return platform.directoryWriteFault(path).empty();
}

std::string directoryFault(Platform& platform, std::string_view path) {
  const PathDescription directory = platform.describePath(directoryOf(path));
  switch (directory.state) {
    case PathState::kDirectory:
    case PathState::kUnreadable:  // it stands, but this user cannot reach it
      return platform.directoryWriteFault(path);
    case PathState::kMissing:
    case PathState::kNoHostPath:
      return {};
    default:
      break;
  }
  std::string shown = directory.hostPath;
  // The size test keeps the root whole: "/srv/bbs/" is shown as "/srv/bbs", but "/" stays "/".
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  return shown + ": Not a directory";
}

std::string replaceFault(Platform& platform, std::string_view path) {
  std::string fault = directoryFault(platform, path);
  if (!fault.empty()) return fault;
  const PathDescription described = platform.describePath(path);
  if (described.unchangeable.empty()) return {};
  return described.hostPath + ": " + described.unchangeable;
}

void DryRunPlatform::record(std::string_view path, Use use) {
  // Paths are compared as text, so two spellings of one file make two touches, and a file both
  // read and written has one of each use.
  const auto same = [&](const Touch& t) { return t.use == use && t.path == path; };
  if (std::none_of(touches_.begin(), touches_.end(), same)) touches_.push_back(Touch{std::string(path), use});
}

FileError DryRunPlatform::fileStatus(std::string_view path, FileStatus* out) {
  record(path, Use::kRead);
  return below().fileStatus(path, out);
}

std::unique_ptr<ReadFile> DryRunPlatform::openRead(std::string_view path, FileError* error) {
  record(path, Use::kRead);
  return below().openRead(path, error);
}

std::unique_ptr<ReadFile> DryRunPlatform::openReadNoLink(std::string_view path, FileError* error) {
  record(path, Use::kRead);
  return below().openReadNoLink(path, error);
}

std::unique_ptr<WriteFile> DryRunPlatform::createTemporaryFile(std::string_view target, std::string* path) {
  // The file the run means to write is the target, whether or not it gets there.
  record(target, Use::kWrite);
  if (!couldCreate(below(), target)) return nullptr;
  std::string name = std::string(dosDirectoryPart(target)) + temporaryName(temporaries_++);
  auto bytes = std::make_shared<std::string>();  // counted for the check of the disk's room
  written_[name] = bytes;
  if (path) *path = std::move(name);
  return std::make_unique<MemoryWriteFile>(std::move(bytes));
}

bool DryRunPlatform::replaceFile(std::string_view from, std::string_view to) {
  std::erase_if(touches_, [&](const Touch& t) { return t.use == Use::kWrite && t.path == from; });
  record(to, Use::kWrite);
  if (const auto file = written_.find(from); file != written_.end()) {
    for (Touch& touch : touches_) {
      if (touch.use == Use::kWrite && touch.path == to) touch.bytes = file->second->size();
    }
    written_.erase(file);
  }
  return true;
}

bool DryRunPlatform::replaceFilePair(std::string_view from, std::string_view to, std::string_view secondFrom,
                                     std::string_view secondTo) {
  // The first call returns true whatever it is given, so the second target is always recorded too.
  return replaceFile(from, to) && replaceFile(secondFrom, secondTo);
}

bool DryRunPlatform::removeFile(std::string_view path) {
  // Only a file the run made itself is removed: a temporary one.
  std::erase_if(touches_, [&](const Touch& t) { return t.use == Use::kWrite && t.path == path; });
  written_.erase(std::string(path));
  return true;
}

void DryRunPlatform::keepFile(std::string_view path) {
  const auto written = [&](const Touch& t) { return t.use == Use::kWrite && t.path == path; };
  // An earlier write of the same path wins and stays unmarked; a mere read does not count, and the
  // kept write is added beside it.
  if (std::none_of(touches_.begin(), touches_.end(), written)) {
    touches_.push_back(Touch{std::string(path), Use::kWrite, true});
  }
}

}  // namespace kelno
