/*
 * Turns the arguments of kelno-samplebbs into a SampleCommand and carries it out.
 * runSampleCommand() parses first, then prints the help, appends a call or writes a board, and
 * after writing a board adds the shell lines that start KELNO on it. Texts are handed back through
 * strings and nothing is printed here, so the caller decides where they go. The parsing helpers
 * fill one shared error string, to which runSampleCommand() adds the program's name.
 */
#include "samplebbs/sample_bbs_command.h"

#include "common/host_files.h"
#include "samplebbs/civil_date.h"
#include "samplebbs/sample_bbs_writer.h"

namespace kelno::tools {

namespace {

// Accepts decimal digits alone, with no sign or blanks, and leaves *out untouched on failure. The
// length limit of 20 is the number of digits in UINT64_MAX, so a longer text is refused even if it
// starts with zeros.
bool parseNumber(const std::string& text, uint64_t max, uint64_t* out) {
  if (text.empty() || text.size() > 20) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Both tests come before the arithmetic they protect, so v never passes max and cannot wrap.
    // With max 65535, "70000" stops here at its last digit because 7000 is above 6553, while
    // "65536" gets by with 6553 and fails below, since 6 is more than 65535 - 65530.
    if (v > max / 10) return false;
    v *= 10;
    if (digit > max - v) return false;
    v += digit;
  }
  *out = v;
  return true;
}

// Expects a non-null `error`, as does parseSampleCommand(), which passes its own on.
void badValue(const std::string& option, const std::string& value, const char* expected, std::string* error) {
  *error = "bad value for ";
  *error += option;
  *error += ": \"";
  *error += value;
  *error += "\" (expected ";
  *error += expected;
  *error += ")";
}

#if !defined(_WIN32)
// A word the shell takes as it is: quoted unless every character is plain.
std::string shellWord(const std::string& text) {
  // An empty text is not plain: it has to come out as '' or the shell would drop the word.
  const bool plain = !text.empty() && text.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_-./+,:@%") == std::string::npos;
  if (plain) return text;
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote in the text closes them, adds an
  // escaped quote and opens them again: it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
#endif

}  // namespace

std::string kelnoCommandLines(const std::string& dir, const std::string& configDir) {
#if defined(_WIN32)
  // As cmd.exe takes it: quoted settings, no quote inside a path.
  const std::string run =
      "cd /d \"" + configDir + "\" && set \"KELNO_DRIVE_C=" + dir + "\" && set \"RA=C:\\RA\" && kelno";
#else
  // The two assignments hold for this one kelno run and do not stay in the user's shell. RA is
  // quoted so that the shell keeps its backslash.
  const std::string run = "cd " + shellWord(configDir) + " && KELNO_DRIVE_C=" + shellWord(dir) + " RA='C:\\RA' kelno";
#endif
  // Both lines start with the cd, so each can be pasted by itself. As the paths start at the root,
  // the second still works after the first has changed the directory.
  return "Run KELNO on it:\n  " + run + "\nCheck it:\n  " + run + " --check\n";
}

// The limits and defaults are written out as plain text. Whoever changes a limit in
// parseSampleCommand() or a default in SampleOptions has to change it here too.
const char* sampleHelpText() {
  return "Usage: kelno-samplebbs [options] DIR\n"
         "       kelno-samplebbs --append-call [--seed S] [--now T] DIR\n"
         "\n"
         "Writes a made-up BBS into DIR, laid out as the DOS drive C: of an emulated\n"
         "BBS: DIR/RA holds CONFIG.RA, users.bbs, LASTCALL.BBS, FILES.RA, SYSINFO.BBS,\n"
         "TIMELOG.BBS, the message base (MSGINFO.BBS, MSGHDR.BBS) and KELNO.CFG,\n"
         "DIR/RA/TXT is the (empty) bulletin directory and DIR/RA/FILES/hdr holds the\n"
         "file areas' header files (fdbN.hdr, N the area's number). CONFIG.RA names\n"
         "them as C:\\RA\\..., so KELNO runs on it with KELNO_DRIVE_C=DIR RA='C:\\RA'\n"
         "from the directory of KELNO.CFG. The same options and seed give the same\n"
         "files.\n"
         "\n"
         "Options:\n"
         "  --users N           users in USERS.BBS (default 250; user 1 is the sysop)\n"
         "  --areas N           file areas in FILES.RA (default 12; some left unused)\n"
         "  --century           write the user records of version 2.6x: the century of\n"
         "                      each last call (\"19\" or \"20\") beside its two-digit\n"
         "                      year (default: the records of 2.50, which leave it out)\n"
         "  --renumber          number the areas with gaps and put their records in\n"
         "                      FILES.RA out of order, as on a board whose areas were\n"
         "                      moved (default: each area's number is its position)\n"
         "  --files-per-area N  files in each area in use (default 30)\n"
         "  --callers N         calls in LASTCALL.BBS (default 20)\n"
         "  --messages N        headers in the Hudson message base, MSGHDR.BBS beside\n"
         "                      USERS.BBS (default 400, at most 65535)\n"
         "  --no-message-base   write no MSGINFO.BBS and MSGHDR.BBS\n"
         "  --timelog-2.6x      write TIMELOG.BBS in the size of version 2.6x, whose\n"
         "                      layout KELNO does not read (default: 2.50's 71 bytes)\n"
         "  --seed S            seed of the made-up content (default 1)\n"
         "  --now YYYY-MM-DDTHH:MM\n"
         "                      the moment the board is made at (default: now); it\n"
         "                      dates the last calls and LASTCALL.BBS's modification\n"
         "  --cfg-dir D         write KELNO.CFG into D instead of DIR/RA\n"
         "  --days N            the Days line of KELNO.CFG (default 60; 0: every user)\n"
         "  --box N             the frame style of KELNO.CFG, 0-4 (default 0)\n"
         "  --append-call       add one call at --now to the LASTCALL.BBS of a board\n"
         "                      made before, from a user who is not the last caller,\n"
         "                      and count it in that user's record\n"
         "  --help              show this text\n";
}

bool parseSampleCommand(const std::vector<std::string>& args, const LocalDateTime& now, SampleCommand* command,
                        std::string* error) {
  *command = SampleCommand{};
  // Set before the loop so that a --now among the arguments replaces it.
  command->options.now = now;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool hasValue = false;
    if (arg.rfind("--", 0) == 0) {
      // Splits at the first '=', so "--cfg-dir=a=b" gives the value "a=b". Arguments without the
      // two dashes are not split, which leaves a directory named "x=y" whole.
      const std::size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg.resize(eq);
        hasValue = true;
      }
    }
    // Takes the part after '=' if there was one, else the next argument, which it consumes by
    // moving i on. hasValue is kept apart from the text so that "--cfg-dir=" means an empty value
    // and does not swallow the argument behind it. The next argument is taken even if it begins
    // with a dash.
    auto takeValue = [&]() {
      if (hasValue) return true;
      if (i + 1 >= args.size()) {
        *error = "missing value after ";
        *error += arg;
        return false;
      }
      value = args[++i];
      return true;
    };
    // Reads a number of at most `max` into a 32-bit field. Each max passed below fits in 32 bits,
    // so the cast loses nothing.
    auto count = [&](uint64_t max, uint32_t* out) {
      uint64_t v = 0;
      if (!takeValue()) return false;
      if (!parseNumber(value, max, &v)) {
        badValue(arg, value, "a whole number not above the limit in --help", error);
        return false;
      }
      *out = static_cast<uint32_t>(v);
      return true;
    };
    SampleOptions& o = command->options;
    if (arg == "--help" || arg == "-h") {
      command->help = true;
    } else if (arg == "--append-call") {
      command->appendCall = true;
    } else if (arg == "--renumber") {
      o.renumber = true;
    } else if (arg == "--century") {
      o.century = true;
    } else if (arg == "--no-message-base") {
      o.messageBase = false;
    } else if (arg == "--timelog-2.6x") {
      o.laterTimeLog = true;
    } else if (arg == "--messages") {
      if (!count(65535, &o.messages)) return false;
    } else if (arg == "--users") {
      if (!count(2000000, &o.users)) return false;
    } else if (arg == "--areas") {
      if (!count(65535, &o.areas)) return false;
    } else if (arg == "--files-per-area") {
      if (!count(65535, &o.filesPerArea)) return false;
    } else if (arg == "--callers") {
      if (!count(100000, &o.callers)) return false;
    } else if (arg == "--seed") {
      if (!takeValue()) return false;
      // The seed may use the full 64 bits, so it does not go through count().
      if (!parseNumber(value, UINT64_MAX, &o.seed)) {
        badValue(arg, value, "a whole number", error);
        return false;
      }
    } else if (arg == "--now") {
      if (!takeValue()) return false;
      const auto t = parseDateTime(value);
      if (!t) {
        badValue(arg, value, "YYYY-MM-DDTHH:MM", error);
        return false;
      }
      o.now = *t;
    } else if (arg == "--cfg-dir") {
      if (!takeValue()) return false;
      command->cfgDir = value;
    } else if (arg == "--days") {
      // count() writes a uint32_t while the option is signed, hence the detour; the limit of 36500
      // fits either type.
      uint32_t days = 0;
      if (!count(36500, &days)) return false;
      o.days = static_cast<int32_t>(days);
    } else if (arg == "--box") {
      uint32_t box = 0;
      if (!count(4, &box)) return false;
      o.box = static_cast<int>(box);
    } else if (arg.size() > 1 && arg[0] == '-') {
      *error = "unknown option ";
      *error += arg;
      return false;
    } else if (command->dir.empty()) {
      // A lone "-" also ends up here as a directory name, because the option test above asks for
      // more than one character.
      command->dir = arg;
    } else {
      *error = "more than one directory given";
      return false;
    }
  }
  // Help needs no directory, but a bad option elsewhere on the line is still an error.
  if (!command->help && command->dir.empty()) {
    *error = "no directory given";
    return false;
  }
  return true;
}

int runSampleCommand(const std::vector<std::string>& args, const LocalDateTime& now, std::string* out,
                     std::string* err) {
  SampleCommand command;
  std::string error;
  if (!parseSampleCommand(args, now, &command, &error)) {
    *err = "kelno-samplebbs: ";
    *err += error;
    *err += "\nTry 'kelno-samplebbs --help'.\n";
    return 2;
  }
  // Help wins over the other options: nothing is written, even with --append-call or a directory
  // given.
  if (command.help) {
    *out = sampleHelpText();
    return 0;
  }
  // cfgDir plays no part when a call is appended, since that leaves KELNO.CFG alone.
  const bool done = command.appendCall ? appendSampleCall(command.dir, command.options, out, &error)
                                       : writeSampleBbs(command.dir, command.cfgDir, command.options, out, &error);
  if (!done) {
    *err = "kelno-samplebbs: ";
    *err += error;
    *err += '\n';
    return 1;
  }
  // The writer has already put its summary in *out, so the command lines are added behind it. An
  // appended call gets the summary alone.
  if (!command.appendCall) {
    // Made absolute because the printed lines change directory first, after which a relative DIR
    // would point elsewhere. From /home/u, "board" gives /home/u/board for the drive and
    // /home/u/board/RA for the cd.
    const std::string dir = absolutePath(command.dir);
    *out += kelnoCommandLines(
        dir, command.cfgDir.empty() ? absolutePath(dir + "/" + kSampleSystemDir) : absolutePath(command.cfgDir));
  }
  return 0;
}

}  // namespace kelno::tools
