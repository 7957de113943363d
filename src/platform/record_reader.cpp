#include "platform/record_reader.h"

namespace kelno {

namespace {

constexpr std::size_t kRecordBlockBytes = 128 * 1024;

std::size_t recordsPerBlock(std::size_t recordSize, std::size_t blockRecords) {
  if (blockRecords) return blockRecords;
  const std::size_t fit = kRecordBlockBytes / (recordSize ? recordSize : 1);
  return fit ? fit : 1;
}

}  // namespace

RecordReader::RecordReader(ReadFile& file, std::size_t recordSize, std::size_t blockRecords)
    : file_(file),
      recordSize_(recordSize),
      blockRecords_(recordsPerBlock(recordSize, blockRecords)),
      buffer_(new uint8_t[recordSize * blockRecords_]) {}

RecordReader::Result RecordReader::refill(const uint8_t** record) {
  const Result result = readBlock();
  if (result != Result::kRecord) return result;
  *record = buffer_.get() + offset_;
  offset_ += recordSize_;
  return Result::kRecord;
}

RecordReader::Result RecordReader::nextBlock(const uint8_t** records, std::size_t* count) {
  if (offset_ + recordSize_ > have_) {
    const Result result = readBlock();
    if (result != Result::kRecord) return result;
  }
  *records = buffer_.get() + offset_;
  *count = (have_ - offset_) / recordSize_;
  offset_ = have_;
  return Result::kRecord;
}

RecordReader::Result RecordReader::readBlock() {
  if (finished_ || limit_ == 0) return Result::kEnd;
  uint64_t want = blockRecords_;
  if (want > limit_) want = limit_;
  const long long n = file_.read(buffer_.get(), static_cast<std::size_t>(want) * recordSize_);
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
    have_ = whole * recordSize_;
  }
  return have_ == 0 ? Result::kEnd : Result::kRecord;
}

}  // namespace kelno
