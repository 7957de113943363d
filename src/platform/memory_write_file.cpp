/*
 * Accepts writes until close() sets the flag; a null target discards bytes yet reports success.
 */
#include "platform/memory_write_file.h"

namespace kelno {

bool MemoryWriteFile::write(std::string_view bytes) {
  if (closed_) return false;
  if (bytes_) bytes_->append(bytes);
  return true;
}

bool MemoryWriteFile::close() {
  closed_ = true;
  return true;
}

}  // namespace kelno
