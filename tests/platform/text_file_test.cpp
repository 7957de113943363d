#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace kelno {
namespace {

using test::FakePlatform;
using test::TempDir;

TEST(TextFile, StoresCrLfAndReadsAsDosTextMode) {
  TempDir dir;
  FakePlatform platform(dir.path());
  auto out = createTextFile(platform, "T.TXT");
  ASSERT_TRUE(out);
  out->write("a\nb\n\nc");
  ASSERT_TRUE(out->close());
  EXPECT_EQ("a\r\nb\r\n\r\nc", dir.read("T.TXT").value_or(""));

  dir.write("IN.TXT", "one\r\ntwo\r\r\n" + std::string(10, 'x') + "\nafter\x1Ahidden\n");
  TextReader reader(platform.openRead("IN.TXT", nullptr));
  std::string line;
  std::vector<std::string> lines;
  while (reader.readLine(line, 4)) lines.push_back(line);
  EXPECT_EQ((std::vector<std::string>{"one\n", "two\n", "xxxx", "xxxx", "xx\n", "afte", "r"}), lines);
}

}  // namespace
}  // namespace kelno
