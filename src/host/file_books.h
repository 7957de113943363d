// The two books a host platform keeps of the files it makes, places and
// removes: the table of live temporary files (what a stop removes before the
// process ends) and the resolver's kept listings (so a name is found without
// its directory being read again). Each file operation tells both in one
// call per event, the same on every host, so neither can be forgotten.
#pragma once

#include <string>

#include "host/host_paths.h"

namespace kelno {

// A host's table of live temporary files, by host path (posix_stops,
// windows_stops). Told only while the host holds its stops back.
class LiveTemporaries {
 public:
  virtual ~LiveTemporaries() = default;
  virtual void add(const std::string& path) = 0;
  virtual void drop(const std::string& path) = 0;
  // A file was placed: the host may hold its stops from now on (the watch).
  virtual void placed() = 0;
};

// Each call is made with the host's stops held back, right after the host
// call it books succeeded.
class FileBooks {
 public:
  FileBooks(HostPathResolver& listings, LiveTemporaries& live) : listings_(listings), live_(live) {}

  // A new temporary file at `path`: live until it is placed or removed.
  void temporaryCreated(const std::string& path);
  // The temporary at `from` renamed over its target `to` (or into its free
  // name): placed, no longer live.
  void placed(const std::string& from, const std::string& to);
  // The temporary at `from` swapped with the old file at its target, and the
  // old one, now at `from`, removed.
  void placedByExchange(const std::string& from);
  // The file at `path` removed (a temporary, a leftover, the old file).
  void removed(const std::string& path);

 private:
  HostPathResolver& listings_;
  LiveTemporaries& live_;
};

}  // namespace kelno
