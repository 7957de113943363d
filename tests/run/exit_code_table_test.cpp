// The exit codes are told in three places a sysop reads: the README's
// table, the man page's EXIT STATUS and kelno --help. Each must give the
// same codes with the same meaning, and every code the program ends with.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/bbs_fixture.h"

namespace kelno {
namespace {

using Table = std::vector<std::pair<int, std::string>>;

std::string sourceFile(const std::string& relative) {
  std::ifstream in(std::string(KELNO_SOURCE_DIR) + "/" + relative, std::ios::binary);
  EXPECT_TRUE(in.good()) << relative;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The text with its markup taken out (the README's code quotes, the man
// page's escapes) and each run of blanks one space.
std::string plain(std::string text) {
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"`", ""}, {"\\-", "-"}, {"\\ ", " "}}) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  std::string out;
  for (const char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// "| 64 | a usage fault ... |" rows after the line that starts "Exit codes".
Table readmeTable(const std::string& readme) {
  Table table;
  bool inside = false;
  for (const std::string& line : linesOf(readme)) {
    if (line.starts_with("Exit codes")) inside = true;
    if (!inside || !line.starts_with("| ")) {
      if (!table.empty()) break;
      continue;
    }
    const std::size_t bar = line.find(" | ", 2);
    const std::string code = line.substr(2, bar - 2);
    if (code == "Code" || bar == std::string::npos) continue;
    table.emplace_back(std::stoi(code), plain(line.substr(bar + 3, line.size() - bar - 5)));
  }
  return table;
}

// ".TP", ".B 64", then the meaning's lines, in the EXIT STATUS section up
// to its first paragraph of prose.
Table manTable(const std::string& man) {
  Table table;
  bool inside = false;
  for (const std::string& line : linesOf(man)) {
    if (line.starts_with(".SH")) {
      if (inside) break;
      inside = line == ".SH EXIT STATUS";
      continue;
    }
    if (!inside || line == ".TP" || line.starts_with(".\\\"")) continue;
    if (line == ".PP") break;
    if (line.starts_with(".B ")) {
      table.emplace_back(std::stoi(line.substr(3)), "");
    } else if (!table.empty()) {
      table.back().second = plain(table.back().second + " " + line);
    }
  }
  return table;
}

// "  64   a usage fault ..." and its indented continuation lines after
// "Exit codes:".
Table helpTable(const std::string& help) {
  Table table;
  bool inside = false;
  for (const std::string& line : linesOf(help)) {
    if (line == "Exit codes:") {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (line.empty()) break;
    const std::size_t text = line.find_first_not_of(' ');
    if (text == 2) {
      const std::size_t blank = line.find(' ', 2);
      table.emplace_back(std::stoi(line.substr(2, blank - 2)), plain(line.substr(blank)));
    } else if (!table.empty()) {
      table.back().second = plain(table.back().second + " " + line);
    }
  }
  return table;
}

std::string shown(const Table& table) {
  std::string out;
  for (const auto& [code, meaning] : table) out += std::to_string(code) + ": " + meaning + "\n";
  return out;
}

TEST(ExitCodeTable, TheSameInTheReadmeTheManPageAndTheHelp) {
#ifdef _WIN32
  GTEST_SKIP() << "the documents are read from the sources on the build host";
#endif
  test::BbsFixture bbs;
  ASSERT_EQ(0, bbs.run({"--help"}));
  const Table help = helpTable(bbs.platform.console());
  const Table readme = readmeTable(sourceFile("README.md"));
  const Table man = manTable(sourceFile("man/kelno.1"));
  std::vector<int> codes;
  for (const auto& row : help) codes.push_back(row.first);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 5, 64, 75, 129, 130, 143}), codes) << shown(help);
  for (const auto& row : help) EXPECT_FALSE(row.second.empty()) << row.first;
  EXPECT_EQ(shown(help), shown(readme)) << "README.md";
  EXPECT_EQ(shown(help), shown(man)) << "man/kelno.1";
}

}  // namespace
}  // namespace kelno
