/*
 * Reads small files of three-byte records through a RecordReader and checks which records come
 * out, singly by next or in runs by nextBlock. Both calls advance the same position, so they can
 * be mixed on one reader. Each record repeats one letter, so its first byte identifies it.
 */
#include "platform/record_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace kelno {
namespace {

using test::FakePlatform;
using test::TempDir;

TEST(RecordReader, GivesWholeRecordsInBlocks) {
  TempDir dir;
  FakePlatform platform(dir.path());
  std::string bytes;
  for (int i = 0; i < 7; ++i) bytes += std::string(3, static_cast<char>('a' + i));
  bytes += "zz";  // a trailing part shorter than a record
  dir.write("R.DAT", bytes);
  // Block sizes count records: 2 leaves the seventh record alone with the trailing bytes, while
  // 100 holds more than the whole file.
  for (const std::size_t block : {1u, 2u, 3u, 100u}) {
    SCOPED_TRACE(block);
    auto file = platform.openRead("R.DAT", nullptr);
    ASSERT_TRUE(file);
    RecordReader reader(*file, 3, block);
    const uint8_t* record = nullptr;
    std::string seen;
    while (reader.next(&record) == RecordReader::Result::kRecord) seen.push_back(static_cast<char>(record[0]));
    EXPECT_EQ("abcdefg", seen);
    EXPECT_EQ(RecordReader::Result::kEnd, reader.next(&record));  // the trailing part is no record
  }
  auto file = platform.openRead("R.DAT", nullptr);
  // Blocks of 4 put the limit of 5 inside the second block, so reading has to stop between block
  // boundaries.
  RecordReader limited(*file, 3, 4);
  limited.limitRecords(5);
  const uint8_t* record = nullptr;
  int n = 0;
  while (limited.next(&record) == RecordReader::Result::kRecord) ++n;
  EXPECT_EQ(5, n);
}

TEST(RecordReader, GivesTheRestOfTheBufferOrTheNextBlockWhole) {
  TempDir dir;
  FakePlatform platform(dir.path());
  std::string bytes;
  for (int i = 0; i < 7; ++i) bytes += std::string(3, static_cast<char>('a' + i));
  dir.write("R.DAT", bytes + "zz");
  auto file = platform.openRead("R.DAT", nullptr);
  ASSERT_TRUE(file);
  RecordReader reader(*file, 3, 3);
  const uint8_t* record = nullptr;
  std::size_t count = 0;
  ASSERT_EQ(RecordReader::Result::kRecord, reader.next(&record));
  EXPECT_EQ('a', record[0]);
  std::string blocks;
  while (reader.nextBlock(&record, &count) == RecordReader::Result::kRecord) {
    // The count is in records, which lie end to end, so record i starts at byte i * 3.
    for (std::size_t i = 0; i < count; ++i) blocks.push_back(static_cast<char>(record[i * 3]));
    blocks.push_back('|');
  }
  EXPECT_EQ("bc|def|g|", blocks);  // the rest of the first block, then block by block
  EXPECT_EQ(RecordReader::Result::kEnd, reader.next(&record));
}

}  // namespace
}  // namespace kelno
