// Fixed-size records of the BBS's files, read in large blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace kelno {

// The bytes asked for per read unless a reader is told otherwise: the
// header file of an area of a thousand files in one read.
inline constexpr std::size_t kRecordBlockBytes = 256 * 1024;

// Reads fixed-size records in large blocks: one system call for many records.
class RecordReader {
 public:
  enum class Result { kRecord, kEnd, kError };

  // `blockRecords` records are asked for per read; 0 takes as many as fit
  // in kRecordBlockBytes.
  RecordReader(ReadFile& file, std::size_t recordSize, std::size_t blockRecords = 0);
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;
  // Gives the next whole record. A trailing part shorter than a record ends
  // the file (kEnd) and is never given.
  Result next(const uint8_t** record) {
    if (offset_ + recordSize_ > have_) return refill(record);
    *record = buffer_ + offset_;
    offset_ += recordSize_;
    return Result::kRecord;
  }
  // The whole records of the buffer, or of the next block read when the
  // buffer is used up: `*count` records back to back from `*records`, valid
  // until the next call. kRecord when there is at least one.
  Result nextBlock(const uint8_t** records, std::size_t* count);
  // Limits the reads to `records` more records at most.
  void limitRecords(uint64_t records) { limit_ = records; }
  // Once the end is met: the bytes of the part shorter than a record after
  // the last whole one (0: the file ended on a record's end).
  std::size_t trailingBytes() const { return trailing_; }

 private:
  // next() once the buffer is used up: reads the next block.
  Result refill(const uint8_t** record);
  // Reads the next block into the buffer; kRecord when it holds a record.
  Result readBlock();

  ReadFile& file_;
  std::size_t recordSize_;
  std::size_t blockRecords_;
  std::size_t bufferSize_;
  uint8_t* buffer_;         // page-aligned, see record_reader.cpp
  std::size_t have_ = 0;    // bytes in the buffer
  std::size_t offset_ = 0;  // next record in the buffer
  uint64_t limit_ = UINT64_MAX;
  bool finished_ = false;
  std::size_t trailing_ = 0;
};

}  // namespace kelno
