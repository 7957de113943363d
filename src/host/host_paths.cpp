#include "host/host_paths.h"

#include <algorithm>

#include "platform/dos_path.h"

namespace kelno {

namespace {

// File systems stamp changes coarsely (FAT in steps of 2 s): a directory
// changed this recently may change again without its stamp moving.
constexpr long long kCoarseStampSeconds = 3;
// The current drive when no mapped drive holds the current directory.
constexpr int kDefaultDrive = 'C' - 'A';

bool isPrefixDirectory(const std::string& root, const std::string& dir) {
  if (root == "/") return true;
  return dir == root || (dir.size() > root.size() && dir.compare(0, root.size(), root) == 0 && dir[root.size()] == '/');
}

std::string joinHost(const std::string& base, std::string_view name) {
  std::string joined(base);
  if (joined.empty() || joined.back() != '/') joined.push_back('/');
  joined.append(name);
  return joined;
}

// The directories of host path `dir` below its directory `root`.
std::vector<std::string> namesBelow(const std::string& root, const std::string& dir) {
  std::vector<std::string> names;
  std::size_t at = root == "/" ? 1 : root.size() + 1;
  while (at < dir.size()) {
    const std::size_t slash = std::min(dir.find('/', at), dir.size());
    if (slash > at) names.push_back(dir.substr(at, slash - at));
    at = slash + 1;
  }
  return names;
}

// The last component of host path `path`.
std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Where the directory part of a DOS path ends (the offset of its last
// separator) when a plain name follows it, one its directory can be kept
// for; none for a path without a directory or without such a name.
std::optional<std::size_t> plainNameCut(std::string_view dosPath) {
  std::size_t cut = dosPath.size();
  bool plain = cut > 0;
  while (cut > 0 && dosPath[cut - 1] != '\\' && dosPath[cut - 1] != '/') {
    --cut;
    if (dosPath[cut] == ':' || dosPath[cut] == '\0') plain = false;
  }
  const std::string_view name = dosPath.substr(cut);
  if (!plain || cut == 0 || name.empty() || name == "." || name == "..") return std::nullopt;
  return cut - 1;
}

}  // namespace

std::string hostDirectoryPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

TemporaryTarget temporaryTargetOf(HostPathResolver& paths, std::string_view target) {
  TemporaryTarget place;
  place.hostPath = paths.hostPath(target);
  place.dosDirectory = dosDirectoryPart(target);
  if (!place.hostPath) {
    place.refused = kNoHostPath;
  } else if (place.dosDirectory.size() == target.size()) {
    place.refused = "names no file";
  } else if (namesDosDevice(target)) {
    place.refused = kDosDeviceName;  // on every host: the BBS under DOS would open the device
  } else {
    place.hostDirectory = hostDirectoryPart(*place.hostPath);
  }
  return place;
}

HostPathResolver::HostPathResolver(HostSystem& host, std::string workingDirectory)
    : host_(host), workingDirectory_(std::move(workingDirectory)) {}

void HostPathResolver::setWorkingDirectory(std::string directory) {
  workingDirectory_ = std::move(directory);
  driveAnswer_.reset();
  lastDirectory_.reset();
}

void HostPathResolver::forgetDirectories() {
  lastDirectory_.reset();
  listings_.clear();
  driveAnswer_.reset();
}

std::optional<std::string> HostPathResolver::driveRoot(char letter) {
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  char name[] = "KELNO_DRIVE_?";
  name[sizeof(name) - 2] = letter;
  std::optional<std::string> root = host_.environment(name);
  if (root && root->empty()) root.reset();
  return host_.driveRootOf(letter, std::move(root));
}

int HostPathResolver::currentDrive() {
  // The answer depends on the drive map and on where the directories lie,
  // which do not move while the program runs: it is worked out again only
  // for another drive map.
  std::array<std::optional<std::string>, 26> roots;
  for (char letter = 'A'; letter <= 'Z'; ++letter) roots[letter - 'A'] = driveRoot(letter);
  if (driveAnswer_ && driveAnswer_->roots == roots) return driveAnswer_->drive;

  const std::string here = host_.realDirectory(workingDirectory_);
  int best = kDefaultDrive;
  std::optional<std::string> bestRoot;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::optional<std::string>& root = roots[letter - 'A'];
    if (!root) continue;
    std::string real = host_.realDirectory(*root);
    if (!isPrefixDirectory(real, here)) continue;
    if (!bestRoot || real.size() > bestRoot->size()) {
      best = letter - 'A';
      bestRoot = std::move(real);
    }
  }
  driveAnswer_ =
      DriveAnswer{std::move(roots), best, bestRoot ? namesBelow(*bestRoot, here) : std::vector<std::string>{}};
  return best;
}

std::optional<std::string> HostPathResolver::startOf(char drive, bool rooted, std::size_t climb) {
  if (drive) return driveRoot(drive);
  if (rooted) return driveRoot(static_cast<char>('A' + currentDrive()));
  if (climb == 0) return workingDirectory_;
  return aboveWorkingDirectory(climb);
}

std::string HostPathResolver::aboveWorkingDirectory(std::size_t levels) {
  const int drive = currentDrive();  // brings driveAnswer_ up to date
  const std::vector<std::string>& below = driveAnswer_->belowRoot;
  // At the drive's root, or in no drive: there is nothing above.
  if (below.empty()) return workingDirectory_;
  std::string path = *driveAnswer_->roots[drive];
  const std::size_t kept = below.size() - std::min(levels, below.size());
  for (std::size_t i = 0; i < kept; ++i) path = joinHost(path, below[i]);
  return path;
}

std::optional<std::string> HostPathResolver::dosPathOfDirectory(const std::string& directory) {
  const std::string real = host_.realDirectory(directory);
  int best = -1;
  std::string bestRoot;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::optional<std::string> root = driveRoot(letter);
    if (!root) continue;
    std::string rootReal = host_.realDirectory(*root);
    if (!isPrefixDirectory(rootReal, real)) continue;
    if (best < 0 || rootReal.size() > bestRoot.size()) {
      best = letter - 'A';
      bestRoot = std::move(rootReal);
    }
  }
  if (best < 0) return std::nullopt;
  std::string dos{static_cast<char>('A' + best), ':', '\\'};
  for (const std::string& name : namesBelow(bestRoot, real)) {
    if (name.find_first_of("\\:") != std::string::npos) return std::nullopt;
    if (dos.back() != '\\') dos.push_back('\\');
    dos.append(name);
  }
  // A name the host spells otherwise than its DOS bytes (or a case twin)
  // would lead elsewhere: only a path that comes back to the directory counts.
  const std::optional<std::string> back = hostPath(dos);
  if (!back || host_.realDirectory(*back) != real) return std::nullopt;
  return dos;
}

std::optional<std::string> HostPathResolver::hostPath(std::string_view dosPath) {
  std::optional<HostFile> file = hostFile(dosPath, true);
  if (!file) return std::nullopt;
  return std::move(file->path);
}

std::optional<HostPathResolver::HostFile> HostPathResolver::hostFile(std::string_view dosPath, bool withPath) {
  const std::optional<std::size_t> cut = plainNameCut(dosPath);
  if (cut && lastDirectory_) {
    if (std::optional<HostFile> file = inLastDirectory(dosPath, *cut, withPath)) return file;
  }

  const std::optional<DosPath> parsed = parseDosPath(dosPath);
  if (!parsed) return std::nullopt;
  const std::optional<std::string> start = startOf(parsed->drive, parsed->rooted, parsed->climb);
  if (!start) return std::nullopt;
  std::string base = *start;
  bool allFound = true;
  for (std::size_t i = 0; i < parsed->components.size(); ++i) {
    const std::optional<std::string> converted = host_.hostName(parsed->components[i]);
    const std::string& component = converted ? *converted : parsed->components[i];
    if (i + 1 == parsed->components.size() && cut && allFound) {
      lastDirectory_ = ResolvedDirectory{
          std::string(dosPath.substr(0, *cut + 1)), parsed->drive, parsed->rooted, parsed->climb, *start, base};
    }
    const std::string_view entry = findEntry(base, listings_[base], component);
    allFound = allFound && !entry.empty();
    base = joinHost(base, entry.empty() ? std::string_view(component) : entry);
  }
  return HostFile{base, nullptr, base};
}

std::optional<HostPathResolver::HostFile> HostPathResolver::inLastDirectory(std::string_view dosPath, std::size_t cut,
                                                                            bool withPath) {
  // The files of one directory (the header files of all the areas) find it
  // resolved by the path before: only the last name is looked up.
  if (dosPath.substr(0, cut + 1) != lastDirectory_->dosText ||
      startOf(lastDirectory_->drive, lastDirectory_->rooted, lastDirectory_->climb) != lastDirectory_->start) {
    return std::nullopt;
  }
  const auto kept = listings_.find(lastDirectory_->host);
  if (kept == listings_.end()) return std::nullopt;
  const std::optional<std::string> converted = host_.hostName(dosPath.substr(cut + 1));
  const std::string_view name = converted ? std::string_view(*converted) : dosPath.substr(cut + 1);
  std::string_view entry = findEntry(lastDirectory_->host, kept->second, name);
  if (entry.empty()) entry = name;
  HostFile file;
  file.directory = kept->second.open.get();
  if (withPath || !file.directory) file.path = joinHost(lastDirectory_->host, entry);
  file.name = file.directory ? std::string(entry) : file.path;
  return file;
}

std::string_view HostPathResolver::findEntry(const std::string& directory, DirectoryListing& listing,
                                             std::string_view name) {
  if (!listing.listed) {
    readListing(directory, listing);
    return listing.names.match(name);
  }
  const std::string_view match = listing.names.match(name);
  if (!match.empty() || !mayBeStale(directory, listing)) return match;
  readListing(directory, listing);
  return listing.names.match(name);
}

bool HostPathResolver::mayBeStale(const std::string& directory, const DirectoryListing& listing) {
  // This platform or another program may have made the name since the
  // listing was read. Only a name the listing lacks costs a look at the
  // directory.
  if (listing.recent || listing.filesCreated != filesCreated_) return true;
  const std::optional<DirectoryStamp> stamp = host_.directoryStamp(directory);
  return stamp && *stamp != listing.modified;
}

void HostPathResolver::readListing(const std::string& directory, DirectoryListing& listing) {
  ++listingsRead_;
  listing.filesCreated = filesCreated_;
  listing.names.clear();
  listing.listed = host_.listDirectory(directory, listing.names, &listing.modified, &listing.open);
  if (!listing.listed) {
    listing.names.clear();
    return;
  }
  listing.recent = host_.clockSeconds() - listing.modified.seconds <= kCoarseStampSeconds;
  listing.names.sort();
}

HostPathResolver::DirectoryListing* HostPathResolver::listingOf(const std::string& path) {
  // Listings are kept under the host path of their directory as hostFile()
  // built it: without a final slash, except for the root.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return nullptr;
  const auto kept = listings_.find(path.substr(0, slash == 0 ? 1 : slash));
  return kept != listings_.end() && kept->second.listed ? &kept->second : nullptr;
}

void HostPathResolver::created(const std::string& path) {
  ++filesCreated_;  // a new entry: a listing that lacks a name is read again
  // Its own directory's listing knows it: renaming it costs no new listing.
  if (DirectoryListing* listing = listingOf(path)) {
    listing->names.add(nameOf(path));
    listing->names.sort();
  }
}

void HostPathResolver::renamed(const std::string& from, const std::string& to) {
  // Only files are renamed, over a name found as it stands or into a new
  // one: a listing that lacks a name is read again, as after a create.
  ++filesCreated_;
  if (DirectoryListing* listing = listingOf(from)) listing->names.remove(nameOf(from));
  const std::string toName = nameOf(to);
  if (DirectoryListing* listing = listingOf(to); listing && listing->names.match(toName) != toName) {
    listing->names.add(toName);
    listing->names.sort();
  }
}

void HostPathResolver::removed(const std::string& path) {
  if (DirectoryListing* listing = listingOf(path)) listing->names.remove(nameOf(path));
}

}  // namespace kelno
