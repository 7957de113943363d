/*
 * Checks text files in both directions: lines written with a bare LF and stored with CR LF, and
 * bytes read back as lines of limited length. The UTF-8 tests share one path: readDecoded writes
 * the bytes to a fresh directory, opens them through openCp437Text and collects the lines with the
 * decoding report. The tests then compare the lines and the flag that tells whether they were
 * converted.
 */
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
  std::string stored;
  auto out = textFileOver(test::stringFile(&stored));
  ASSERT_TRUE(out);
  out->write("a\nb\n\nc");
  ASSERT_TRUE(out->close());
  EXPECT_EQ("a\r\nb\r\n\r\nc", stored);
  EXPECT_FALSE(textFileOver(nullptr));

  dir.write("IN.TXT", "one\r\ntwo\r\r\n" + std::string(10, 'x') + "\nafter\x1Ahidden\n");
  // The read limit of 4 counts the newline: "one\n" just fits, while ten x's come as 4, 4 and 2
  // with the newline. Both CRs before the LF after "two" are dropped, and Ctrl-Z ends the text, so
  // "after" is left without a newline.
  TextReader reader(platform.openRead("IN.TXT", nullptr));
  std::string line;
  std::vector<std::string> lines;
  while (reader.readLine(line, 4)) lines.push_back(line);
  EXPECT_EQ((std::vector<std::string>{"one\n", "two\n", "xxxx", "xxxx", "xx\n", "afte", "r"}), lines);
}

struct DecodedText {
  std::vector<std::string> lines;
  TextDecoding decoding;
};

DecodedText readDecoded(const std::string& bytes, std::size_t maxChars = 126) {
  TempDir dir;
  dir.write("IN.CFG", bytes);
  FakePlatform platform(dir.path());
  DecodedText out;
  std::unique_ptr<TextReader> reader = openCp437Text(platform.openRead("IN.CFG", nullptr), &out.decoding);
  std::string line;
  while (reader->readLine(line, maxChars)) out.lines.push_back(line);
  return out;
}

std::string unmappedText(const TextDecoding& d) {
  std::string out;
  for (const UnmappedCharacter& c : d.unmapped) {
    out += test::text("%d:%s%X ", c.line, c.notUtf8 ? "byte " : "U+", static_cast<unsigned>(c.codePoint));
  }
  return out;
}

TEST(TextFileUtf8, ConvertsUtf8FilesAndReadsOthersByteForByte) {
  const std::string e = "\xC3\xA9";  // é in UTF-8
  std::string sixty3;
  for (int i = 0; i < 63; ++i) sixty3 += e;
  struct Case {
    const char* label;
    std::string bytes;
    // A byte-order mark sets this even for plain ASCII or when a bad byte follows; without one, it
    // takes a non-ASCII character and valid UTF-8 up to Ctrl-Z.
    bool utf8;
    std::vector<std::string> lines;
    std::string unmapped;
  } cases[] = {
      {"byte-order mark and ASCII",
       "\xEF\xBB\xBF"
       "BBS Test\r\nCalls TOP\n",
       true,
       {"BBS Test\n", "Calls TOP\n"},
       ""},
      {"byte-order mark and an accent",
       "\xEF\xBB\xBF"
       "BBS Caf" +
           e + "\n",
       true,
       {"BBS Caf\x82\n"},
       ""},
      {"no mark, valid UTF-8", "BBS BBS Caf" + e + " Z\xC3\xBCrich\n", true, {"BBS BBS Caf\x82 Z\x81rich\n"}, ""},
      {"a lone 0xE9 is no UTF-8", "BBS Caf\xE9\nx " + e + "\n", false, {"BBS Caf\xE9\n", "x " + e + "\n"}, ""},
      // clang-format off
      {"a CP437 file with box characters", "BBS \xC9\xCD\xCD\xBB \x82\n", false, {"BBS \xC9\xCD\xCD\xBB \x82\n"},
       ""},
      {"ASCII only stays as it is", "BBS plain\n", false, {"BBS plain\n"}, ""},
      {"no CP437 form", "BBS ok\nBBS 5 \xE2\x82\xAC \xF0\x9F\x98\x80\n", true, {"BBS ok\n", "BBS 5 ? ?\n"},
       "2:U+20AC 2:U+1F600 "},
      {"mark, then a byte that is not UTF-8", "\xEF\xBB\xBFok\nCaf\xE9\n", true, {"ok\n", "Caf?\n"}, "2:byte E9 "},
      {"the text ends at Ctrl-Z", "Caf" + e + "\n\x1A\xE9\xFF", true, {"Caf\x82\n"}, ""},
      // 126 characters of two bytes each make one whole line of 126.
      {"the line rule counts characters", sixty3 + sixty3 + "\n" + sixty3 + sixty3 + e + "\n", true,
       {std::string(126, '\x82'), "\n", std::string(126, '\x82'), "\x82\n"}, ""},
      {"an empty file", "", false, {}, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const DecodedText got = readDecoded(c.bytes);
    EXPECT_EQ(c.utf8, got.decoding.utf8);
    EXPECT_EQ(c.lines, got.lines);
    EXPECT_EQ(c.unmapped, unmappedText(got.decoding));
  }
}

TEST(TextFileUtf8, OnlyAFileOfAtMostOneMebibyteIsConverted) {
  for (const std::size_t size : {kMaxUtf8TextBytes, kMaxUtf8TextBytes + 1}) {
    SCOPED_TRACE(size);
    // This line takes 10 bytes in the file, so the filler after it makes a second line of size -
    // 10.
    std::string bytes = "BBS Caf\xC3\xA9\n";
    bytes.resize(size, ';');  // one long comment to the size
    // The limit is above both sizes, so the filler is read as one line.
    const DecodedText got = readDecoded(bytes, kMaxUtf8TextBytes + 2);
    const bool converted = size == kMaxUtf8TextBytes;
    EXPECT_EQ(converted, got.decoding.utf8);
    ASSERT_EQ(2u, got.lines.size());
    EXPECT_EQ(converted ? "BBS Caf\x82\n" : "BBS Caf\xC3\xA9\n", got.lines[0]);
    EXPECT_EQ(size - 10, got.lines[1].size());
  }
}

}  // namespace
}  // namespace kelno
