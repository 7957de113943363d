// scanFileAreas over arbitrary FILES.RA and header bytes. Input: LastArea in
// two bytes, a byte of flags (bit 0: areas without a header of their own
// have none, else an empty one; bit 1: FILES.RA reads fail from the offset in
// the next two bytes; bit 2: no FILES.RA), FILES.RA as a two-byte length and
// its bytes, then header files, each an area byte, a two-byte length and
// its bytes.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bbsdata/bytes.h"
#include "bbsdata/file_scan.h"
#include "bbsdata/record_layouts.h"
#include "fuzz_input.h"
#include "memory_platform.h"

namespace {

using namespace kelno;

std::string headerPath(unsigned area) { return "C:\\FILES\\HDR\\fdb" + std::to_string(area) + ".hdr"; }

// A length-prefixed text in `field` bytes, cut at its capacity and a NUL.
std::string_view fieldChars(const uint8_t* p, std::size_t field) {
  std::size_t n = p[0];
  if (n > field - 1) n = field - 1;
  const std::string_view text(reinterpret_cast<const char*>(p + 1), n);
  return text.substr(0, text.find('\0'));
}

struct Eligible {
  std::string_view name;
  int32_t value;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  Settings settings;
  settings.lastArea = input.u16();
  const uint8_t flags = input.byte();
  const uint64_t failFrom = input.failOffset(flags & 2, 2);
  const std::string areas(input.take(input.u16() % 8192));
  std::map<unsigned, std::string> headers;
  while (input.remaining() > 0) {
    const unsigned area = input.byte();
    headers[area] = std::string(input.take(input.u16() % 4096));
  }

  fuzz::MemoryPlatform platform;
  BbsPaths paths;
  paths.systemDir.assign("C:\\BBS\\");
  paths.headerDir.assign("C:\\FILES\\HDR\\");
  if (!(flags & 4)) fuzz::placeFile(platform, "C:\\BBS\\FILES.RA", areas, failFrom);
  // An area's number: the first two bytes of its record, or its position
  // when they are 0.
  const unsigned areaCount = static_cast<unsigned>(areas.size() / area_record::kSize);
  const auto* a = reinterpret_cast<const uint8_t*>(areas.data());
  std::vector<unsigned> numbers;
  for (unsigned position = 1; position <= areaCount; ++position) {
    const unsigned stored = decodeFixed16(a + (position - 1) * area_record::kSize + area_record::kNumber);
    numbers.push_back(stored != 0 ? stored : position);
  }
  for (const unsigned n : numbers) {
    if (!headers.count(n) && !(flags & 1)) headers[n] = std::string();
  }
  for (const auto& [area, bytes] : headers) platform.setFile(headerPath(area), bytes);

  Console console(platform);
  RankTable files{};
  try {
    scanFileAreas(platform, console, settings, paths, files);
  } catch (const RunAbort& abort) {
    FUZZ_CHECK(abort.code == ExitCode::kBbsFileFault);
    FUZZ_CHECK((flags & 4) || (flags & 1) || (flags & 2));
    return 0;
  }
  FUZZ_CHECK(!(flags & 4));
  // A read that fails ends the run: a scan that ends read every byte.
  FUZZ_CHECK(failFrom >= areas.size());
  fuzz::checkNamesEnd(files);

  // What the scan should have offered, in order. LastArea skips records
  // and ends nothing: numbers need not ascend.
  std::vector<Eligible> offered;
  for (unsigned position = 1; position <= areaCount; ++position) {
    const unsigned n = numbers[position - 1];
    if (settings.lastArea != 0 && n > settings.lastArea) continue;
    const uint8_t* record = a + (position - 1) * area_record::kSize;
    if (fieldChars(record + area_record::kName, area_record::kSize - area_record::kName).empty()) continue;
    const std::string& header = headers.at(n);
    const auto* h = reinterpret_cast<const uint8_t*>(header.data());
    for (std::size_t off = 0; off + file_header_record::kSize <= header.size(); off += file_header_record::kSize) {
      const uint8_t* f = h + off;
      const std::string_view name = fieldChars(f + file_header_record::kFileName, file_header_record::kNameField);
      const uint16_t downloads = decodeFixed16(f + file_header_record::kDownloadCount);
      if ((f[file_header_record::kFlags] & file_header_record::kExcludeMask) || downloads == 0 || name.empty()) {
        continue;
      }
      offered.push_back({name, downloads});
    }
  }

  // Slots 0-9 are what offering every such file leaves; once the table is
  // full, slot 10 is the scan's scratch.
  RankTable model{};
  RankFill fill;
  for (const Eligible& e : offered) offerRankEntry(model, fill, e.name, e.value);
  for (int i = 0; i < kShownRanks; ++i) {
    FUZZ_CHECK(files[i].nameView() == model[i].nameView() && files[i].value == model[i].value);
  }
  if (offered.size() <= 10) {
    for (std::size_t i = 0; i < kRankSlots; ++i) {
      if (i < offered.size()) {
        FUZZ_CHECK(files[i].nameView() == offered[i].name && files[i].value == offered[i].value);
      } else {
        FUZZ_CHECK(files[i].nameView().empty() && files[i].value == 0);
      }
    }
  } else {
    FUZZ_CHECK(fuzz::isRanked(files));
    int32_t greatest = 0;
    for (const Eligible& e : offered) greatest = std::max(greatest, e.value);
    FUZZ_CHECK(files[0].value == greatest);
  }
  return 0;
}
