#include "platform/record_reader.h"

#include <new>

namespace kelno {

namespace {

std::size_t recordsPerBlock(std::size_t recordSize, std::size_t blockRecords) {
  if (blockRecords) return blockRecords;
  const std::size_t fit = kRecordBlockBytes / (recordSize ? recordSize : 1);
  return fit ? fit : 1;
}

// The buffers start on a page: the kernel copies a read into them much
// faster than to an address a few bytes past one.
constexpr std::align_val_t kBufferAlignment{4096};

// The buffer of a reader gone, kept for the next one: the header files of
// all the areas are read one after another, and malloc gives a page-aligned
// block of this size by mapping and unmapping it every time. One is kept
// (the largest), so no more is held than while two readers are open.
struct SpareBuffer {
  uint8_t* bytes = nullptr;
  std::size_t size = 0;
  ~SpareBuffer() {
    if (bytes) ::operator delete[](bytes, kBufferAlignment);
  }
};
thread_local SpareBuffer spare;

}  // namespace

RecordReader::RecordReader(ReadFile& file, std::size_t recordSize, std::size_t blockRecords)
    : file_(file),
      recordSize_(recordSize),
      blockRecords_(recordsPerBlock(recordSize, blockRecords)),
      bufferSize_(recordSize * blockRecords_),
      buffer_(nullptr) {
  if (spare.bytes && spare.size >= bufferSize_) {
    buffer_ = spare.bytes;
    bufferSize_ = spare.size;
    spare = {};
  } else {
    buffer_ = static_cast<uint8_t*>(::operator new[](bufferSize_, kBufferAlignment));
  }
}

RecordReader::~RecordReader() {
  if (spare.bytes && spare.size >= bufferSize_) {
    ::operator delete[](buffer_, kBufferAlignment);
    return;
  }
  if (spare.bytes) ::operator delete[](spare.bytes, kBufferAlignment);
  spare.bytes = buffer_;
  spare.size = bufferSize_;
}

RecordReader::Result RecordReader::refill(const uint8_t** record) {
  const Result result = readBlock();
  if (result != Result::kRecord) return result;
  *record = buffer_ + offset_;
  offset_ += recordSize_;
  return Result::kRecord;
}

RecordReader::Result RecordReader::nextBlock(const uint8_t** records, std::size_t* count) {
  if (offset_ + recordSize_ > have_) {
    const Result result = readBlock();
    if (result != Result::kRecord) return result;
  }
  *records = buffer_ + offset_;
  *count = (have_ - offset_) / recordSize_;
  offset_ = have_;
  return Result::kRecord;
}

RecordReader::Result RecordReader::readBlock() {
  if (finished_ || limit_ == 0) return Result::kEnd;
  uint64_t want = blockRecords_;
  if (want > limit_) want = limit_;
  const long long n = file_.read(buffer_, static_cast<std::size_t>(want) * recordSize_);
  if (n < 0) {
    finished_ = true;
    return Result::kError;
  }
  have_ = static_cast<std::size_t>(n);
  offset_ = 0;
  const std::size_t whole = have_ / recordSize_;
  limit_ -= whole;
  if (have_ < want * recordSize_) {
    // A short read is the end of the file; its partial record is not used.
    finished_ = true;
    trailing_ = have_ - whole * recordSize_;
    have_ = whole * recordSize_;
  }
  return have_ == 0 ? Result::kEnd : Result::kRecord;
}

}  // namespace kelno
