/*
 * Keeps a small DOS-like file system in memory, so that code written against the platform
 * interface runs on prepared files and prepared failures. Paths pass through canonical first, and
 * its result is the key into files_ and directories_; a path it rejects counts as missing or makes
 * the call fail. An entry shares its byte string with the readers and writers opened on it, so
 * these outlive a rename or removal. Failing offsets and dates must be set before a file is
 * opened, because a reader copies both.
 */
#include "memory_platform.h"

#include <algorithm>
#include <cstring>

#include "platform/memory_write_file.h"

namespace kelno::fuzz {

namespace {

class MemoryReadFile : public ReadFile {
 public:
  MemoryReadFile(std::shared_ptr<std::string> bytes, uint64_t failFrom, LocalDateTime modified)
      : bytes_(std::move(bytes)), failFrom_(failFrom), modified_(modified) {}

  long long read(void* buffer, std::size_t n) override {
    if (n == 0) return 0;
    // Tested before the end of the file: with 10 bytes and a failing offset of 10, the first read
    // of 16 gives 10 bytes and the next gives -1, not 0.
    if (position_ >= failFrom_) return -1;
    const uint64_t size = bytes_->size();
    if (position_ >= size) return 0;
    // The count is cut to the bytes left before it is held against failFrom_, so asking for more
    // than the file has does not itself cause a failure.
    std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(n, size - position_));
    // A read that would cross the failing offset fails as a whole.
    if (position_ + count > failFrom_) return -1;
    std::memcpy(buffer, bytes_->data() + position_, count);
    position_ += count;
    return static_cast<long long>(count);
  }

  bool status(FileStatus* out) override {
    out->size = bytes_->size();
    out->regular = true;
    out->modified = modified_;
    return true;
  }

  bool seek(uint64_t offset) override {
    // An offset past the end is accepted; the next read then gives 0, or -1 from failFrom_ on.
    position_ = offset;
    return true;
  }

 private:
  std::shared_ptr<std::string> bytes_;
  uint64_t failFrom_;
  LocalDateTime modified_;
  uint64_t position_ = 0;
};

}  // namespace

// The root's key has no backslash. Without this entry createTemporaryFile would refuse a target
// such as C:\TOP.ANS, whose directory is "C:".
MemoryPlatform::MemoryPlatform() { directories_.insert("C:"); }

void MemoryPlatform::writeConsole(std::string_view bytes) {
  if (capture_) console_.append(bytes);
}

std::optional<std::string> MemoryPlatform::environment(const char* name) {
  const auto it = env_.find(name);
  if (it == env_.end()) return std::nullopt;
  return it->second;
}

std::optional<uint64_t> MemoryPlatform::freeKilobytes(int drive) {
  if (drive != 3) return std::nullopt;
  return 1024 * 1024;
}

// Upper-cases ASCII letters, takes either slash and folds runs of them: "c:/bbs//config.ra"
// becomes "C:\BBS\CONFIG.RA". Another drive or a second colon gives nullopt; "." and ".." stay
// ordinary names.
std::optional<std::string> MemoryPlatform::canonical(std::string_view dosPath) {
  char drive = 'C';
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    drive = dosPath[0];
    if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 0x20);
    dosPath.remove_prefix(2);
  }
  if (drive != 'C' || dosPath.find(':') != std::string_view::npos) return std::nullopt;
  std::string out = "C:";
  bool separator = true;  // a relative path starts at the root, the current directory
  for (const char raw : dosPath) {
    if (raw == '\\' || raw == '/') {
      separator = true;
      continue;
    }
    // Written only once a character follows, so a trailing separator leaves no trace and "C:\BBS\"
    // and "C:\BBS" share one key.
    if (separator) out.push_back('\\');
    separator = false;
    out.push_back((raw >= 'a' && raw <= 'z') ? static_cast<char>(raw - 0x20) : raw);
  }
  return out;
}

FileError MemoryPlatform::fileStatus(std::string_view path, FileStatus* out) {
  const std::optional<std::string> key = canonical(path);
  if (!key) return FileError::kMissing;
  if (const auto it = files_.find(*key); it != files_.end()) {
    out->size = it->second.bytes->size();
    out->regular = true;
    out->modified = it->second.modified;
    return FileError::kNone;
  }
  if (directories_.count(*key)) {
    out->size = 0;
    out->regular = false;
    out->modified = LocalDateTime{1993, 6, 15, 12, 0, 0};
    return FileError::kNone;
  }
  return FileError::kMissing;
}

std::unique_ptr<ReadFile> MemoryPlatform::openRead(std::string_view path, FileError* error) {
  FileError ignored;
  if (!error) error = &ignored;
  const std::optional<std::string> key = canonical(path);
  const auto it = key ? files_.find(*key) : files_.end();
  if (it == files_.end()) {
    *error = key && directories_.count(*key) ? FileError::kFailed : FileError::kMissing;
    return nullptr;
  }
  *error = FileError::kNone;
  return std::make_unique<MemoryReadFile>(it->second.bytes, it->second.failFrom, it->second.modified);
}

std::unique_ptr<WriteFile> MemoryPlatform::createTemporaryFile(std::string_view target, std::string* path) {
  const std::optional<std::string> key = canonical(target);
  if (!key) return nullptr;
  // For the root itself rfind finds no backslash and substr returns the whole key; the equal sizes
  // below reject that target.
  const std::string directory = key->substr(0, key->rfind('\\'));
  if (directory.size() == key->size() || !directories_.count(directory)) return nullptr;
  std::string name;
  do {
    // The remainder keeps the base name within DOS's eight characters, KELNO999 at the longest.
    name = directory + "\\KELNO" + std::to_string(temporaries_++ % 1000) + ".$$$";
  } while (files_.count(name) || directories_.count(name));
  Entry entry;
  entry.bytes = std::make_shared<std::string>();
  files_[name] = entry;
  *path = name;
  return std::make_unique<MemoryWriteFile>(entry.bytes);
}

bool MemoryPlatform::replaceFile(std::string_view from, std::string_view to) {
  const std::optional<std::string> fromKey = canonical(from);
  const std::optional<std::string> toKey = canonical(to);
  if (!fromKey || !toKey || directories_.count(*toKey)) return false;
  const auto it = files_.find(*fromKey);
  if (it == files_.end()) return false;
  // Copied before the erase, which would leave the iterator dangling. The failing offset and date
  // move with the bytes.
  Entry moved = it->second;
  files_.erase(it);
  files_[*toKey] = moved;
  return true;
}

bool MemoryPlatform::replaceFilePair(std::string_view from, std::string_view to, std::string_view secondFrom,
                                     std::string_view secondTo) {
  const std::optional<std::string> secondKey = canonical(secondTo);
  // The second pair is checked before the first is moved, so a missing second source leaves the
  // first target untouched.
  if (!secondKey || directories_.count(*secondKey) || !files_.count(canonical(secondFrom).value_or(""))) return false;
  return replaceFile(from, to) && replaceFile(secondFrom, secondTo);
}

bool MemoryPlatform::removeFile(std::string_view path) {
  const std::optional<std::string> key = canonical(path);
  return key && files_.erase(*key) > 0;
}

PathDescription MemoryPlatform::describePath(std::string_view path) {
  PathDescription out;
  const std::optional<std::string> key = canonical(path);
  if (!key) return out;
  out.hostPath = *key;
  if (const auto it = files_.find(*key); it != files_.end()) {
    out.state = PathState::kRegular;
    out.size = it->second.bytes->size();
  } else {
    out.state = directories_.count(*key) ? PathState::kDirectory : PathState::kMissing;
  }
  return out;
}

void MemoryPlatform::setFile(std::string_view dosPath, std::string_view bytes) {
  const std::optional<std::string> key = canonical(dosPath);
  if (!key) return;
  Entry entry;
  // A new string and a new entry: open readers keep the old bytes, and an earlier failing offset
  // or date is dropped, so set those after this call.
  entry.bytes = std::make_shared<std::string>(bytes);
  files_[*key] = entry;
}

void MemoryPlatform::setDirectory(std::string_view dosPath) {
  // Parent directories are not added.
  if (const std::optional<std::string> key = canonical(dosPath)) directories_.insert(*key);
}

void MemoryPlatform::failReadsFrom(std::string_view dosPath, uint64_t offset) {
  const std::optional<std::string> key = canonical(dosPath);
  if (!key) return;
  if (const auto it = files_.find(*key); it != files_.end()) it->second.failFrom = offset;
}

void MemoryPlatform::setModified(std::string_view dosPath, const LocalDateTime& when) {
  const std::optional<std::string> key = canonical(dosPath);
  if (!key) return;
  if (const auto it = files_.find(*key); it != files_.end()) it->second.modified = when;
}

const std::string* MemoryPlatform::file(std::string_view dosPath) const {
  const std::optional<std::string> key = canonical(dosPath);
  if (!key) return nullptr;
  const auto it = files_.find(*key);
  return it == files_.end() ? nullptr : it->second.bytes.get();
}

std::vector<std::string> MemoryPlatform::filePaths() const {
  std::vector<std::string> paths;
  // Temporary files not yet renamed or removed are listed too, which lets a target notice
  // leftovers.
  for (const auto& [key, entry] : files_) paths.push_back(key);
  return paths;
}

}  // namespace kelno::fuzz
