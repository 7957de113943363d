/*
 * Reports each file event to the live table first, then to the listings.
 */
#include "host/file_books.h"

namespace kelno {

void FileBooks::temporaryCreated(const std::string& path) {
  live_.add(path);
  listings_.created(path);
}

void FileBooks::placed(const std::string& from, const std::string& to) {
  live_.drop(from);
  listings_.renamed(from, to);
  live_.placed();
}

void FileBooks::placedByExchange(const std::string& from) {
  live_.drop(from);
  // The target's name stood before the swap, so only `from` leaves the listings.
  listings_.removed(from);
  live_.placed();
}

void FileBooks::removed(const std::string& path) {
  live_.drop(path);
  listings_.removed(path);
}

}  // namespace kelno
