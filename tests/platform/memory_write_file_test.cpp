/*
 * Checks a file that writes to memory: where its bytes go, and that closing it ends writing and
 * syncing.
 */
#include "platform/memory_write_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kelno {
namespace {

TEST(MemoryWriteFile, KeepsOrDropsTheBytesAndFailsOnceClosed) {
  // Text already there must survive, since writes append: "old:" becomes "old:ab".
  std::string kept = "old:";
  auto shared = std::make_shared<std::string>();
  struct Case {
    const char* label;
    std::unique_ptr<WriteFile> file;
    const std::string* bytes;  // where they go, if anywhere
    const char* expected;
  } cases[] = {
      {"into a string", std::make_unique<MemoryWriteFile>(&kept), &kept, "old:ab"},
      {"into a shared string", std::make_unique<MemoryWriteFile>(shared), shared.get(), "ab"},
      {"nowhere", std::make_unique<MemoryWriteFile>(), nullptr, ""},
  };
  // One sequence for all three targets: a file that drops its bytes must still report success
  // while open and failure once closed.
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_TRUE(c.file->write("a"));
    EXPECT_TRUE(c.file->sync());
    EXPECT_TRUE(c.file->write("b"));
    EXPECT_TRUE(c.file->close());
    EXPECT_FALSE(c.file->write("c"));
    EXPECT_FALSE(c.file->sync());
    EXPECT_TRUE(c.file->close());  // as the first close said
    if (c.bytes) {
      EXPECT_EQ(c.expected, *c.bytes);
    }
  }
}

}  // namespace
}  // namespace kelno
