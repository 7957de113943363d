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
  RecordReader limited(*file, 3, 4);
  limited.limitRecords(5);
  const uint8_t* record = nullptr;
  int n = 0;
  while (limited.next(&record) == RecordReader::Result::kRecord) ++n;
  EXPECT_EQ(5, n);
}

}  // namespace
}  // namespace kelno
