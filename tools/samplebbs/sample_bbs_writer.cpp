/*
 * Writes a made-up board to disk as a set of BBS files, and later adds single calls to it.
 * writeSampleBbs() builds the SampleBoard in memory, creates the directories and then writes file
 * after file from byte blocks made by the record encoders, stopping at the first failure.
 * appendSampleCall() works the other way round: it decodes the users and the last caller from
 * disk, picks the next caller, patches that user's record in place and adds one record to
 * LASTCALL.BBS. Neither undoes earlier writes when a later step fails.
 */
#include "samplebbs/sample_bbs_writer.h"

#include <algorithm>
#include <cstdio>

#include "bbsdata/bytes.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "common/host_files.h"
#include "samplebbs/civil_date.h"
#include "samplebbs/sample_config_text.h"
#include "samplebbs/sample_records.h"

namespace kelno::tools {

namespace {

constexpr std::size_t kUsersPerBlock = 1024;  // about 1 MB per write

// Adds a slash only where one is needed: "a" and "a/" both give "a/name", and an empty directory
// gives the bare name.
std::string join(const std::string& dir, const char* name) {
  std::string p = dir;
  if (!p.empty() && p.back() != '/') p += '/';
  p += name;
  return p;
}

bool writeUsers(const std::string& path, const std::vector<SampleUser>& users, std::string* error) {
  BlockWriter out;
  if (!out.open(path, error)) return false;
  for (std::size_t first = 0; first < users.size(); first += kUsersPerBlock) {
    // The last block holds what is left: 2500 users go out as 1024, 1024 and 452 records. With no
    // users the loop is skipped and the file is created empty.
    const std::size_t count = std::min(kUsersPerBlock, users.size() - first);
    const std::vector<uint8_t> block = userRecordBlock(users, first, count);
    if (!out.write(block.data(), block.size(), error)) return false;
  }
  return out.close(error);
}

}  // namespace

std::string sampleHeaderFileName(uint32_t number) {
  char name[32];
  // Odd numbers get upper case and even ones lower case, as in FDB1.HDR and fdb2.hdr. On a host
  // whose file names are case-sensitive, a reader has to look these files up ignoring case.
  std::snprintf(name, sizeof name, number % 2 ? "FDB%u.HDR" : "fdb%u.hdr", static_cast<unsigned>(number));
  return name;
}

bool writeSampleBbs(const std::string& dir, const std::string& cfgDir, const SampleOptions& options,
                    std::string* summary, std::string* error) {
  const SampleBoard board = makeSampleBoard(options);
  const std::string system = join(dir, kSampleSystemDir);
  const std::string headers = join(join(system, "FILES"), "hdr");
  const std::string configDir = cfgDir.empty() ? system : cfgDir;
  // The directories come before the files because writeWholeFile() does not create parents.
  // Creating `system` also creates `dir` itself.
  if (!makeDirectories(system, error) || !makeDirectories(join(system, "TXT"), error) ||
      !makeDirectories(headers, error) || !makeDirectories(configDir, error)) {
    return false;
  }

  // These are the DOS paths the emulated BBS sees, not host paths. The file base path goes into
  // both CONFIG.RA and FILES.RA, so the two must be given the same constant.
  const SetupTexts texts{kSampleBulletinDos, kSampleUserDos, kSampleFileBaseDos};
  if (!writeWholeFile(join(system, "CONFIG.RA"), setupFileBytes(texts), error)) return false;
  if (!writeUsers(join(system, "users.bbs"), board.users, error)) return false;
  if (!writeWholeFile(join(system, "FILES.RA"), areaFileBytes(board.areas, kSampleFileBaseDos), error)) {
    return false;
  }
  std::size_t areasInUse = 0, files = 0;
  for (const SampleArea& area : board.areas) {
    // An empty name marks an unused area: it gets no header file and is left out of the counts,
    // though it is still in the list passed on for FILES.RA.
    if (area.name.empty()) continue;
    ++areasInUse;
    files += area.files.size();
    // Named by the area's number and not its position in the list; with --renumber the two differ.
    if (!writeWholeFile(join(headers, sampleHeaderFileName(area.number).c_str()), headerFileBytes(area), error)) {
      return false;
    }
  }
  const std::string lastCall = join(system, "LASTCALL.BBS");
  if (!writeWholeFile(lastCall, lastCallFileBytes(board.calls), error)) return false;
  // Has to follow the write, which would otherwise set the modification time to the real clock
  // again.
  if (!setModified(lastCall, options.now, error)) return false;
  if (!writeWholeFile(join(system, "SYSINFO.BBS"), sysInfoFileBytes(board), error)) return false;
  if (!writeWholeFile(join(system, "TIMELOG.BBS"), timeLogFileBytes(board.timeLog, options.laterTimeLog), error)) {
    return false;
  }
  if (options.messageBase &&
      (!writeWholeFile(join(system, "MSGINFO.BBS"), messageInfoFileBytes(board.messages), error) ||
       !writeWholeFile(join(system, "MSGHDR.BBS"), messageHeaderFileBytes(board.messages), error))) {
    return false;
  }
  if (!writeWholeFile(join(configDir, "KELNO.CFG"), sampleConfigText(board, options), error)) return false;

  if (summary) {
    char text[512];
    // snprintf cuts a summary that does not fit, so very long paths shorten the text and do not
    // overrun the buffer.
    std::snprintf(text, sizeof text,
                  "Sample BBS \"%s\" written to %s\n"
                  "  %u users (sysop: %s), %zu of %zu file areas in use with %zu files, %zu last callers\n"
                  "  %zu messages in the message base\n"
                  "  KELNO.CFG in %s\n",
                  board.bbsName.c_str(), dir.c_str(), static_cast<unsigned>(board.users.size()),
                  board.users.empty() ? "none" : board.users[board.sysop].name.c_str(), areasInUse, board.areas.size(),
                  files, board.calls.size(), board.messages.size(), configDir.c_str());
    *summary = text;
  }
  return true;
}

bool appendSampleCall(const std::string& dir, const SampleOptions& options, std::string* summary, std::string* error) {
  // Looked up ignoring case because the names on disk vary: writeSampleBbs() itself creates
  // users.bbs in lower case.
  const auto system = findIgnoringCase(dir, kSampleSystemDir);
  const auto usersPath = system ? findIgnoringCase(*system, "USERS.BBS") : std::nullopt;
  if (!usersPath) {
    if (error) {
      *error = "no RA/USERS.BBS below ";
      *error += dir;
    }
    return false;
  }
  const auto userBytes = readWholeFile(*usersPath, error);
  if (!userBytes) return false;
  // Counts whole records; the division leaves out an incomplete one at the end.
  const std::size_t count = userBytes->size() / user_record::kSize;
  std::vector<SampleUser> users;
  users.reserve(count);
  for (std::size_t i = 0; i < count; ++i) users.push_back(decodeUserRecord(&(*userBytes)[i * user_record::kSize]));

  std::string lastCallPath = join(*system, "LASTCALL.BBS");
  std::string lastCaller;
  std::size_t callsBefore = 0;
  // A board without LASTCALL.BBS is accepted: lastCaller stays empty and the file is created
  // further down.
  const auto found = findIgnoringCase(*system, "LASTCALL.BBS");
  if (found) {
    lastCallPath = *found;
    const auto calls = readWholeFile(lastCallPath, error);
    if (!calls) return false;
    callsBefore = calls->size() / lastcall_record::kSize;
    // The newest call is the last record of the file, and its name is handed to makeNextCall() as
    // the previous caller.
    if (callsBefore > 0) lastCaller = decodeLastCallName(&(*calls)[(callsBefore - 1) * lastcall_record::kSize]);
  }

  SampleCall call;
  uint32_t who = 0;
  if (!makeNextCall(users, 0, lastCaller, options.seed, options.now, &call, &who)) {
    if (error) {
      *error = "no user who could call in ";
      *error += *usersPath;
    }
    return false;
  }
  // The BBS counts the call in the caller's record as well.
  call.calls = users[who].calls + 1;
  // Copies the raw record instead of encoding the decoded user again, so bytes outside the fields
  // patched below go back as they were.
  std::vector<uint8_t> record(userBytes->begin() + static_cast<std::ptrdiff_t>(who * user_record::kSize),
                              userBytes->begin() + static_cast<std::ptrdiff_t>((who + 1) * user_record::kSize));
  encodeFixed32(&record[user_record::kCalls], call.calls);
  packString(&record[user_record::kLastCallDate], user_record::kDateField,
             dosDateText(LocalDate{options.now.year, options.now.month, options.now.day}));
  // A 2.6x record keeps the century beside the date.
  if (!users[who].lastCallCentury.empty()) {
    packString(&record[user_record::kLastCallCentury], user_record::kCenturyField, centuryText(options.now.year));
  }
  BlockWriter userFile;
  // openExisting() does not truncate, and the write covers exactly the record at index `who`, so
  // the other users' records stay untouched.
  if (!userFile.openExisting(*usersPath, error) ||
      !userFile.writeAt(static_cast<uint64_t>(who) * user_record::kSize, record.data(), record.size(), error) ||
      !userFile.close(error)) {
    return false;
  }

  std::vector<uint8_t> bytes(lastcall_record::kSize);
  encodeLastCallRecord(call, bytes.data());
  BlockWriter out;
  // open() would empty an existing file, so it is used only when none was found; otherwise the
  // record goes behind the earlier calls.
  const bool opened = found ? out.openAppend(lastCallPath, error) : out.open(lastCallPath, error);
  if (!opened || !out.write(bytes.data(), bytes.size(), error) || !out.close(error)) return false;
  // Set after the close, so that no later write to this file changes the time again.
  if (!setModified(lastCallPath, options.now, error)) return false;

  if (summary) {
    char text[256];
    std::snprintf(text, sizeof text, "Call of %s at %s appended to %s (%zu calls)\n", call.name.c_str(),
                  call.time.c_str(), lastCallPath.c_str(), callsBefore + 1);
    *summary = text;
  }
  return true;
}

}  // namespace kelno::tools
