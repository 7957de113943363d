// A small BBS in a temporary directory, for tests that run the whole program:
// the directory is drive C:, the BBS lives in C:\BBS, bulletins go to
// C:\BBS\TXT and the file base is C:\BBS\FILES. The program runs in C:\.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "run/run.h"
#include "support/test_support.h"

namespace kelno::test {

struct UserSpec {
  std::string name;
  std::string handle;
  std::string lastCall = "12-20-26";
  std::string century;    // the 2.6x century text at 985 ("19", "20"); empty: zeros, as in 2.50
  std::string firstCall;  // FirstDate "MM-DD-YY"; empty: zeros
  uint32_t kbDownloaded = 0, kbUploaded = 0, calls = 0, filesDownloaded = 0, filesUploaded = 0;
  uint16_t messagesPosted = 0;
  uint8_t flagsA = 0, flagsB = 0;
};

struct CallerSpec {
  std::string name;
  std::string handle;
  std::string time;  // HH:MM
  uint8_t flags = 0;
};

struct FileSpec {
  std::string name;
  uint16_t downloads = 0;
  uint8_t flags = 0;
};

// One header of MSGHDR.BBS; the attributes default to a local message.
struct MessageSpec {
  std::string from;
  std::string date;  // MM-DD-YY
  uint8_t attributes = 0x40;
  std::string to = "All";
};

class BbsFixture {
 public:
  BbsFixture();

  // CONFIG.RA with the three directory texts (defaults: C:\BBS\TXT\, C:\BBS\, C:\BBS\FILES\).
  void writeSetup(const std::string& bulletinDir = "C:\\BBS\\TXT\\", const std::string& userDir = "C:\\BBS\\",
                  const std::string& fileBaseDir = "C:\\BBS\\FILES\\");
  // Puts `version` in the version word of the CONFIG.RA written before (0 unless set).
  void writeSetupVersion(uint16_t version);
  void writeConfig(const std::string& text, const std::string& name = "KELNO.CFG");
  void writeUsers(const std::vector<UserSpec>& users);
  void writeCallers(const std::vector<CallerSpec>& callers);
  void writeAreas(const std::vector<std::string>& names);
  void writeHeader(unsigned area, const std::vector<FileSpec>& files);
  // SYSINFO.BBS and TIMELOG.BBS in C:\BBS, the system directory; MSGINFO.BBS
  // and MSGHDR.BBS beside USERS.BBS.
  void writeSysInfo(uint32_t totalCalls);
  void writeTimeLog(const std::string& startDate, const std::array<uint16_t, 24>& minutes);
  void writeMessageInfo(uint16_t totalMessages);
  void writeMessages(const std::vector<MessageSpec>& messages);

  // The records of each file, and whole files of them back to back. Every
  // test that needs a BBS record builds it here.
  static std::string setupRecord(std::string_view bulletinDir, std::string_view userDir, std::string_view fileBaseDir);
  static std::string userRecord(const UserSpec& user);
  static std::string callerRecord(const CallerSpec& caller);
  // `number` is the area's number field (0: the area is numbered by its place).
  static std::string areaRecord(const std::string& name, uint16_t number = 0);
  static std::string fileRecord(const FileSpec& file);
  static std::string sysInfoRecord(uint32_t totalCalls);
  static std::string timeLogRecord(const std::string& startDate, const std::array<uint16_t, 24>& minutes);
  static std::string messageInfoRecord(uint16_t totalMessages);
  static std::string messageRecord(const MessageSpec& message);
  static std::string messagesFile(const std::vector<MessageSpec>& messages);
  // One 40-byte kelno.dat entry: up to 36 name bytes as given, NUL-padded.
  static std::string historyRecord(std::string_view nameBytes, int32_t value);
  static std::string usersFile(const std::vector<UserSpec>& users);
  static std::string callersFile(const std::vector<CallerSpec>& callers);
  // kelno.dat's entries back to back, as many as given.
  static std::string historyFile(const std::vector<std::pair<std::string, int32_t>>& entries);
  static std::string areasFile(const std::vector<std::string>& names);
  static std::string headerFile(const std::vector<FileSpec>& files);

  // A board with something in every list: CONFIG.RA, KELNO.CFG
  // (kEveryListConfig), two users, two callers, areas 1 and 3 with a file each.
  void writeSmallBoard();
  static constexpr const char* kEveryListConfig =
      "BBS Small Board\nSysop Sam Sysop\nDownloadsK TOPDLK\nDownloadsF TOPDLF\nUploadsK TOPULK\n"
      "UploadsF TOPULF\nCalls TOPCALL\nPosters TOPPOST\nLastTen LASTTEN\nFiles TOPFILES\n";

  int run(const std::vector<std::string>& args = {});
  // Gives `other` this board's drive C:, RA and TZ, as the fixture's own
  // platform has them: a run on a platform of its own, as a process has.
  void configure(FakePlatform& other) const;
  std::string bulletin(const std::string& name) const;  // from C:\BBS\TXT, empty if missing

  TempDir dir;
  FakePlatform platform;
};

}  // namespace kelno::test
