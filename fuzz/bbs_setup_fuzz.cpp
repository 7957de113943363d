// readBbsSetup over arbitrary CONFIG.RA bytes under varied RA values. Input:
// one byte choosing RA (the last choices take RA's text from the input), one
// byte of flags (bit 0: CONFIG.RA is a directory, bit 1: reads fail from the
// offset in the next two bytes, bit 2: no CONFIG.RA at all), then the file.
#include <string>

#include "bbsdata/bbs_setup.h"
#include "fuzz_input.h"
#include "memory_platform.h"
#include "platform/exit_code.h"

namespace {

using namespace kelno;

// RA: none, or its text.
std::optional<std::string> raFor(uint8_t choice, fuzz::FuzzInput& input) {
  switch (choice % 12) {
    case 0:
      return std::nullopt;
    case 1:
      return "C:\\BBS";
    case 2:
      return "C:\\BBS\\";
    case 3:
      return "";
    case 4:
      return "c:/bbs/";
    case 5:
      return "\\";
    case 6:
      return std::string(117, 'R');  // + "\" + "CONFIG.RA" = 127
    case 7:
      return std::string(126, 'R');  // systemDir fits, the setup path does not
    case 8:
      return std::string(127, 'R');  // no room for the backslash
    case 9:
      return std::string(300, 'R');
    default:
      return std::string(input.text(255));
  }
}

// The directory text at `offset` as the BBS stores it: length byte, then the
// characters, cut at the field's capacity and at a NUL.
std::string storedText(std::string_view record, std::size_t offset, std::size_t field) {
  std::string bytes(record.substr(0, 6331));
  bytes.resize(6331, '\0');
  std::size_t n = static_cast<unsigned char>(bytes[offset]);
  if (n > field - 1) n = field - 1;
  std::string text = bytes.substr(offset + 1, n);
  return text.substr(0, text.find('\0'));
}

// A text ending in either separator gets none more.
std::string withBackslash(std::string text) {
  if (text.empty() || (text.back() != '\\' && text.back() != '/')) text.push_back('\\');
  return text;
}

// Whether the file's first 6331 bytes hold the field at `offset` whole: its
// length byte and the text it counts, cut at the field's capacity.
bool fieldHeld(std::string_view record, std::size_t offset, std::size_t field) {
  const std::size_t held = record.size() < 6331 ? record.size() : 6331;
  if (held <= offset) return false;
  std::size_t n = static_cast<unsigned char>(record[offset]);
  if (n > field - 1) n = field - 1;
  return held >= offset + 1 + n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::optional<std::string> ra = raFor(input.byte(), input);
  const uint8_t flags = input.byte();
  const uint64_t failFrom = input.failOffset(flags & 2, 2);
  const std::string_view bytes = input.rest();

  fuzz::MemoryPlatform platform;
  const std::string systemDir = ra ? withBackslash(*ra) : std::string();
  const std::string setupPath = systemDir + "CONFIG.RA";
  if (ra) platform.setEnv("RA", *ra);
  if (flags & 1) {
    platform.setDirectory(setupPath);
  } else if (!(flags & 4)) {
    fuzz::placeFile(platform, setupPath, bytes, failFrom);
  }

  Console console(platform);
  BbsPaths paths;
  try {
    readBbsSetup(platform, console, paths);
  } catch (const RunAbort& abort) {
    FUZZ_CHECK(abort.code == ExitCode::kBbsFileFault);
    return 0;
  }
  // Reaching here means the file was there and readable.
  FUZZ_CHECK(!(flags & 5));
  FUZZ_CHECK(paths.systemDir.view() == systemDir);
  FUZZ_CHECK(setupPath.size() <= 129);

  const std::string userDir = withBackslash(storedText(bytes, 995, 64));
  const std::string bulletinDir = withBackslash(storedText(bytes, 812, 128));
  const std::string headerDir = withBackslash(storedText(bytes, 3089, 128)) + "HDR\\";
  FUZZ_CHECK(paths.userDir.view() == userDir);
  FUZZ_CHECK(paths.bulletinDir.view() == bulletinDir);
  FUZZ_CHECK(paths.headerDir.view() == headerDir);
  // USERS.BBS is appended to the user directory in its 63 characters.
  FUZZ_CHECK(paths.userDir.size() + 9 <= 63);

  // With every list on, a file that ends before the end of any of the three
  // fields is the setup's read error.
  Settings settings;
  for (bool& on : settings.listEnabled) on = true;
  const bool held = fieldHeld(bytes, 995, 64) && fieldHeld(bytes, 812, 128) && fieldHeld(bytes, 3089, 128);
  bool refused = false;
  try {
    checkSetupFields(console, paths, settings);
  } catch (const RunAbort& abort) {
    FUZZ_CHECK(abort.code == ExitCode::kBbsFileFault);
    refused = true;
  }
  FUZZ_CHECK(refused == !held);
  return 0;
}
