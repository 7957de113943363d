/*
 * Builds BBS data files byte by byte in a temporary directory and runs the program in-process over
 * them. Functions ending in Record lay out one fixed-size record at set offsets, those ending in
 * File join such records in the order given, and the write functions store the result at its path
 * under BBS. The static builders touch no fixture state, so tests can also use the bytes on their
 * own. A test writes its files first, then calls run, then reads the results through bulletin;
 * files stay in place between runs.
 */
#include "support/bbs_fixture.h"

namespace kelno::test {

// The platform is built from the directory's path, so dir has to stay declared before platform in
// the class: members are initialised in declaration order.
BbsFixture::BbsFixture() : platform(dir.path()) {
  configure(platform);
  dir.makeDir("BBS/TXT");
  dir.makeDir("BBS/FILES/HDR");
}

void BbsFixture::writeSetup(const std::string& bulletinDir, const std::string& userDir,
                            const std::string& fileBaseDir) {
  dir.write("BBS/CONFIG.RA", setupRecord(bulletinDir, userDir, fileBaseDir));
}

std::string BbsFixture::setupRecord(std::string_view bulletinDir, std::string_view userDir,
                                    std::string_view fileBaseDir) {
  // The version word in bytes 0 and 1 is not set here; writeSetupVersion patches it into the
  // finished file afterwards.
  RecordBuilder setup(6331);
  setup.setText(812, bulletinDir).setText(995, userDir).setText(3089, fileBaseDir);
  return setup.bytes();
}

void BbsFixture::writeSetupVersion(uint16_t version) {
  // Changes only the first two bytes and keeps the rest of an earlier writeSetup, so it must come
  // after that call; a later writeSetup replaces the whole file, version included. With no
  // CONFIG.RA yet, the result is a file of just the version word.
  std::string bytes = dir.read("BBS/CONFIG.RA").value_or(std::string(2, '\0'));
  bytes.replace(0, 2, RecordBuilder(2).set16(0, version).bytes());
  dir.write("BBS/CONFIG.RA", bytes);
}

void BbsFixture::writeConfig(const std::string& text, const std::string& name) { dir.write(name, text); }

std::string BbsFixture::userRecord(const UserSpec& u) {
  RecordBuilder r(1016);
  r.setText(0, u.name).setText(266, u.handle).setText(425, u.lastCall);
  // Skipped when empty, so that a default UserSpec gives a record without these later fields.
  if (!u.century.empty()) r.setText(985, u.century);
  if (!u.firstCall.empty()) r.setText(887, u.firstCall);
  r.setByte(434, u.flagsA).setByte(435, u.flagsB).set16(448, u.messagesPosted);
  r.set32(456, u.calls).set32(460, u.filesUploaded).set32(464, u.filesDownloaded);
  r.set32(468, u.kbUploaded).set32(472, u.kbDownloaded);
  return r.bytes();
}

std::string BbsFixture::usersFile(const std::vector<UserSpec>& users) {
  std::string bytes;
  for (const UserSpec& u : users) bytes += userRecord(u);
  return bytes;
}

void BbsFixture::writeUsers(const std::vector<UserSpec>& users) { dir.write("BBS/USERS.BBS", usersFile(users)); }

std::string BbsFixture::callerRecord(const CallerSpec& c) {
  RecordBuilder r(118);
  r.setText(1, c.name).setText(37, c.handle).setText(111, c.time).setByte(117, c.flags);
  return r.bytes();
}

std::string BbsFixture::callersFile(const std::vector<CallerSpec>& callers) {
  std::string bytes;
  for (const CallerSpec& c : callers) bytes += callerRecord(c);
  return bytes;
}

void BbsFixture::writeCallers(const std::vector<CallerSpec>& callers) {
  dir.write("BBS/LASTCALL.BBS", callersFile(callers));
}

std::string BbsFixture::areaRecord(const std::string& name, uint16_t number) {
  return RecordBuilder(168).set16(0, number).setText(4, name).bytes();
}

std::string BbsFixture::fileRecord(const FileSpec& f) {
  return RecordBuilder(194).setText(0, f.name).set16(69, f.downloads).setByte(71, f.flags).bytes();
}

std::string BbsFixture::historyFile(const std::vector<std::pair<std::string, int32_t>>& entries) {
  std::string bytes;
  for (const auto& [name, value] : entries) bytes += historyRecord(name, value);
  return bytes;
}

std::string BbsFixture::historyRecord(std::string_view nameBytes, int32_t value) {
  RecordBuilder r(40);
  // Copied byte by byte, not with setText, so a test can pass raw name bytes. Byte 37 and beyond
  // are dropped, which keeps the value at offset 36 intact: a 40-byte name loses its last four.
  for (std::size_t i = 0; i < nameBytes.size() && i < 36; ++i) r.setByte(i, static_cast<uint8_t>(nameBytes[i]));
  r.set32(36, static_cast<uint32_t>(value));
  return r.bytes();
}

std::string BbsFixture::areasFile(const std::vector<std::string>& names) {
  std::string bytes;
  // The number field stays 0, so an area's number is its position in the list. An empty name still
  // takes up a record and keeps the later numbers in place.
  for (const std::string& n : names) bytes += areaRecord(n);
  return bytes;
}

std::string BbsFixture::headerFile(const std::vector<FileSpec>& files) {
  std::string bytes;
  for (const FileSpec& f : files) bytes += fileRecord(f);
  return bytes;
}

void BbsFixture::writeAreas(const std::vector<std::string>& names) { dir.write("BBS/FILES.RA", areasFile(names)); }

void BbsFixture::writeHeader(unsigned area, const std::vector<FileSpec>& files) {
  std::string name = "BBS/FILES/HDR/fdb";
  name.append(std::to_string(area)).append(".hdr");
  dir.write(name, headerFile(files));
}

std::string BbsFixture::sysInfoRecord(uint32_t totalCalls) { return RecordBuilder(168).set32(0, totalCalls).bytes(); }

std::string BbsFixture::timeLogRecord(const std::string& startDate, const std::array<uint16_t, 24>& minutes) {
  RecordBuilder r(71);
  r.setText(0, startDate);
  // One 16-bit counter per hour follows the nine bytes of the date: hour 0 is at offset 9, hour 23
  // at 9 + 46 = 55.
  for (std::size_t hour = 0; hour < minutes.size(); ++hour) r.set16(9 + 2 * hour, minutes[hour]);
  return r.bytes();
}

std::string BbsFixture::messageInfoRecord(uint16_t totalMessages) {
  return RecordBuilder(406).set16(4, totalMessages).bytes();
}

std::string BbsFixture::messageRecord(const MessageSpec& m) {
  RecordBuilder r(187);
  r.setByte(24, m.attributes).setText(27, "12:00").setText(33, m.date).setText(42, m.to).setText(78, m.from);
  return r.setText(114, "Hello").bytes();
}

std::string BbsFixture::messagesFile(const std::vector<MessageSpec>& messages) {
  std::string bytes;
  for (const MessageSpec& m : messages) bytes += messageRecord(m);
  return bytes;
}

void BbsFixture::writeSysInfo(uint32_t totalCalls) { dir.write("BBS/SYSINFO.BBS", sysInfoRecord(totalCalls)); }

void BbsFixture::writeTimeLog(const std::string& startDate, const std::array<uint16_t, 24>& minutes) {
  dir.write("BBS/TIMELOG.BBS", timeLogRecord(startDate, minutes));
}

void BbsFixture::writeMessageInfo(uint16_t totalMessages) {
  dir.write("BBS/MSGINFO.BBS", messageInfoRecord(totalMessages));
}

void BbsFixture::writeMessages(const std::vector<MessageSpec>& messages) {
  dir.write("BBS/MSGHDR.BBS", messagesFile(messages));
}

void BbsFixture::writeSmallBoard() {
  writeSetup();
  writeConfig(kEveryListConfig);
  UserSpec ann, bob, sam;
  ann.name = "Ann Able";
  ann.calls = 3;
  ann.kbDownloaded = 120;
  ann.messagesPosted = 4;
  bob.name = "Bob Baker";
  bob.calls = 5;
  bob.kbUploaded = 300;
  bob.filesUploaded = 2;
  sam.name = "Sam Sysop";
  sam.calls = 90;
  // Sam carries the name on the Sysop line of kEveryListConfig, and his 90 calls exceed Bob's 5
  // and Ann's 3, so a calls list shows plainly whether he was counted.
  writeUsers({ann, bob, sam});
  writeCallers({{"Ann Able", "", "09:15", 0}, {"Bob Baker", "", "10:45", 0}});
  // The unnamed second area makes Games number 3, which is why its header below goes to fdb3.hdr
  // and there is no fdb2.hdr.
  writeAreas({"Uploads", "", "Games"});
  writeHeader(1, {{"GAME.ZIP", 4, 0}});
  writeHeader(3, {{"DOOM.ZIP", 9, 0}});
}

void BbsFixture::configure(FakePlatform& other) const {
  other.setEnv("KELNO_DRIVE_C", dir.path());
  other.setEnv("RA", "C:\\BBS");
  other.setEnv("TZ", "GMT0");
}

int BbsFixture::run(const std::vector<std::string>& args) {
  // Drops the console state of an earlier run, so that what a test checks afterwards comes from
  // this run alone.
  platform.clearConsole();
  return static_cast<int>(runKelno(platform, args));  // the number the process ends with
}

std::string BbsFixture::bulletin(const std::string& name) const {
  std::string path = "BBS/TXT/";
  path.append(name);
  // A missing bulletin and an empty one look the same here; a test that must tell them apart has
  // to read dir itself.
  return dir.read(path).value_or("");
}

}  // namespace kelno::test
