// The bulletin writer under arbitrary settings and table entries, checked
// byte for byte against the layout built here. Input: the box style (two
// bytes), eight colours (code and intensity, two bytes each: box, title,
// name, value, background, pause prompt, pause key, then one unused), a byte
// of flags (bit 0 Cls, bit 1 Pause), the list kind, TZ as a length byte and
// characters, the BBS name as a length byte and up to 40 characters, then
// ten entries of 36 name bytes and a four-byte value. Names keep the
// guarantee of RankEntry: a NUL within their 36 bytes.
#include <cstdio>
#include <cstring>
#include <string>

#include "bbsdata/bytes.h"
#include "bulletin/bulletin_writer.h"
#include "bulletin/frames.h"
#include "fuzz_input.h"
#include "memory_platform.h"
#include "platform/replacement_file.h"
#include "rank/list_kind.h"

namespace {

using namespace kelno;

TextColour colourFrom(fuzz::FuzzInput& input) {
  TextColour c;
  c.code = static_cast<int16_t>(input.u16());
  c.intensity = static_cast<int16_t>(input.u16());
  return c;
}

std::string format(const char* f, int a, int b) {
  char text[64];
  std::snprintf(text, sizeof(text), f, a, b);
  return text;
}

std::string seq(const Settings& s, const TextColour& x) {
  char text[64];
  std::snprintf(text, sizeof(text), "\033[%d;%d;%d;%dm", s.background.intensity, x.intensity, x.code,
                s.background.code);
  return text;
}

std::string pseq(const TextColour& x) { return format("\033[%d;%dm", x.intensity, x.code); }

std::string valueText(const TimeZoneRule& zone, int32_t value, ListKind kind) {
  char text[64];
  const auto u = static_cast<unsigned long>(static_cast<uint32_t>(value));
  const ValueFormat format = listInfo(kind).format;
  if (format == ValueFormat::kKilobytes) {
    std::snprintf(text, sizeof(text), "%10luK", u);
  } else if (format == ValueFormat::kCallTime) {
    if (value == 0) return "Never      ";
    const LocalDateTime t = secondsToLocal(zone, static_cast<uint32_t>(value));
    std::snprintf(text, sizeof(text), "%02d-%02d %02d:%02d", t.month, t.day, t.hour, t.minute);
  } else if (format == ValueFormat::kDate) {
    if (value == 0) return std::string(11, ' ');
    std::snprintf(text, sizeof(text), "   %02lu-%02lu-%02lu", u / 100 % 100, u % 100, u / 10000 % 100);
  } else {
    std::snprintf(text, sizeof(text), " %10lu", u);
  }
  return text;
}

std::string crlf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 64);
  std::size_t start = 0;
  for (std::size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', start)) {
    out.append(text, start, lf - start).append("\r\n");
    start = lf + 1;
  }
  return out.append(text, start, std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  Settings s;
  s.boxStyle = static_cast<int16_t>(input.u16());
  s.boxColour = colourFrom(input);
  s.titleColour = colourFrom(input);
  s.nameColour = colourFrom(input);
  s.valueColour = colourFrom(input);
  s.background = colourFrom(input);
  s.pausePromptColour = colourFrom(input);
  s.pauseKeyColour = colourFrom(input);
  colourFrom(input);
  const uint8_t flags = input.byte();
  s.clearScreen = flags & 1;
  s.pauseEnabled = flags & 2;
  const auto kind = static_cast<ListKind>(1 + input.byte() % kListKindCount);
  const TimeZoneRule zone = fuzz::timeZone(input);
  s.bbsName.assign(input.text(40));
  RankTable table{};
  for (int i = 0; i < kShownRanks; ++i) {
    const std::string_view name = input.take(kRankNameSize);
    std::memcpy(table[i].name, name.data(), name.size());
    table[i].name[kRankNameSize - 1] = '\0';
    table[i].value = static_cast<int32_t>(input.u32());
  }

  fuzz::MemoryPlatform platform;
  {
    ReplacementFile ansiFile(platform, "C:\\TOP.ANS", ReplacementFile::Kind::kText);
    ReplacementFile plainFile(platform, "C:\\TOP.ASC", ReplacementFile::Kind::kText);
    FUZZ_CHECK(ansiFile.created() && plainFile.created());
    WriteFile* ansi = &ansiFile.file();
    WriteFile* plain = &plainFile.file();
    BulletinPair pair{*ansi, *plain};
    writeBulletinHeader(pair, s, listInfo(kind).title);
    for (int rank = 1; rank <= kShownRanks; ++rank)
      writeBulletinRow(pair, s, zone, table[rank - 1], listInfo(kind).format, rank);
    writeBulletinFooter(pair, s);
    FUZZ_CHECK(ansiFile.closeContents(false) && plainFile.closeContents(false) && ansiFile.install() &&
               plainFile.install());
  }

  // The layout, built from its pieces.
  const FrameChars f = frameChars(s.boxStyle);
  const std::string indent(12, ' ');
  const std::string h55(55, f.horizontal);
  const std::string rst = "\033[40m";
  std::string asc, ans;
  if (s.clearScreen) {
    asc += '\x0C';
    ans += "\033[2J";
  }
  ans += rst;
  asc += indent + f.topLeft + h55 + f.topRight + "\n";
  ans += indent + seq(s, s.boxColour) + f.topLeft + h55 + f.topRight + "\n" + rst;
  for (const std::string_view text : {s.bbsName.view(), listInfo(kind).title}) {
    const int n = static_cast<int>(text.size());
    const int a = (54 - n) / 2 + 1;
    const std::string inner = std::string(a, ' ') + std::string(text) + std::string(55 - n - a, ' ');
    asc += indent + f.vertical + inner + f.vertical + "\n";
    ans += indent + seq(s, s.boxColour) + f.vertical + seq(s, s.titleColour) + inner + seq(s, s.boxColour) +
           f.vertical + "\n" + rst;
  }
  asc += indent + f.leftTee + h55 + f.rightTee + "\n";
  ans += indent + seq(s, s.boxColour) + f.leftTee + h55 + f.rightTee + "\n" + rst;
  const bool lineFeedInText = s.bbsName.view().find('\n') != std::string_view::npos;
  for (int rank = 1; rank <= kShownRanks; ++rank) {
    const RankEntry& e = table[rank - 1];
    const std::string value = valueText(zone, e.value, kind);
    FUZZ_CHECK(value.size() == 11);
    std::string name(e.value == 0 && kind != ListKind::kLastTen ? std::string_view("Nobody") : e.nameView());
    // A caller's control bytes and 0x7F are shown as '?'.
    for (char& c : name) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    name.resize(35, ' ');
    const std::string number = format("%2d. ", rank, 0);
    asc += indent + f.vertical + "  " + number + name + " " + value + "  " + f.vertical + "\n";
    ans += indent + seq(s, s.boxColour) + f.vertical + seq(s, s.nameColour) + "  " + number + name + " " +
           seq(s, s.valueColour) + value + "  " + seq(s, s.boxColour) + f.vertical + "\n" + rst;
  }
  asc += indent + f.bottomLeft + h55 + f.bottomRight + "\n\n";
  ans += indent + seq(s, s.boxColour) + f.bottomLeft + h55 + f.bottomRight + "\n\n" + rst;
  if (s.pauseEnabled) {
    asc += "Press [ENTER] to continue...\x01";
    ans += pseq(s.pausePromptColour) + "Press [" + pseq(s.pauseKeyColour) + "ENTER" + pseq(s.pausePromptColour) +
           "] to continue...\x01";
  }

  const std::string* writtenAsc = platform.file("C:\\TOP.ASC");
  const std::string* writtenAns = platform.file("C:\\TOP.ANS");
  FUZZ_CHECK(writtenAsc && writtenAns);
  FUZZ_CHECK(*writtenAsc == crlf(asc));
  FUZZ_CHECK(*writtenAns == crlf(ans));

  // Every frame and row line: 69 visible characters and CR LF. Only the
  // sysop's BBS name can hold a line feed of its own.
  if (!lineFeedInText) {
    std::size_t start = s.clearScreen ? 1 : 0;
    for (int line = 0; line < 15; ++line) {
      const std::size_t end = writtenAsc->find("\r\n", start);
      FUZZ_CHECK(end != std::string::npos && end - start == 69);
      start = end + 2;
    }
  }
  return 0;
}
