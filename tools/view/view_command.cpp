/*
 * Turns the argument list of kelno-view into either terminal text or one HTML page. A single
 * left-to-right pass sorts the arguments into options and bulletin files, and usage errors end the
 * run before any bulletin is read. Each file is then read in turn and either rendered at once into
 * the output text or collected for the page, which is written after the last read. Messages go
 * into the caller's two strings and the result is the exit code; nothing is printed here.
 */
#include "view/view_command.h"

#include <string_view>

#include "bulletin/html_page.h"
#include "common/host_files.h"
#include "platform/ascii.h"
#include "view/terminal_render.h"

namespace kelno::tools {

namespace {

std::string baseName(const std::string& path) {
#if defined(_WIN32)
  // The colon counts as a separator too, so the drive-relative "C:a.ans" gives "a.ans".
  const std::size_t slash = path.find_last_of("/\\:");
#else
  const std::size_t slash = path.find_last_of('/');
#endif
  // A path that ends in a separator gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An HTML page's name: the host and every web server take it by its extension.
bool isHtmlName(const std::string& path) {
  const std::string name = baseName(path);
  return endsWithIgnoreCase(name, ".html") || endsWithIgnoreCase(name, ".htm");
}

// Replaces whatever `err` held, while the read and write failures below append to it. Returning
// the code lets callers report and leave in one statement.
int usage(std::string* err, const char* problem, const std::string& detail) {
  *err = "kelno-view: ";
  *err += problem;
  *err += detail;
  *err += "\nTry 'kelno-view --help'.\n";
  return 2;
}

}  // namespace

const char* viewHelpText() {
  return "Usage: kelno-view FILE...\n"
         "       kelno-view --html OUT [--show-codes] FILE...\n"
         "\n"
         "Shows .ans and .asc bulletins as a caller's 80-column ANSI terminal shows\n"
         "them, on a UTF-8 terminal: CP437 characters as their Unicode glyphs, the\n"
         "bulletins' colours (SGR 0, 1, 30-37, 40-47) as SGR sequences, the colours\n"
         "reset after every line. A clear screen (ESC[2J, or the byte 0x0C of .asc\n"
         "files) shows as a labelled rule instead of clearing the terminal, the\n"
         "pause byte 0x01 as a rule marking where the BBS waits for a key. Bytes and\n"
         "escape sequences that bulletins do not use are shown in reverse video, as\n"
         "<XX> (hex) or <ESC> and the sequence's bytes. Colour codes go only to a\n"
         "terminal, and not when NO_COLOR is set: into a file or a pipe, the text alone.\n"
         "\n"
         "Options:\n"
         "  --html OUT    write one self-contained HTML page with every FILE, each in\n"
         "                an 80-column grid in the 16-colour DOS palette, to OUT,\n"
         "                whose name must end in .html or .htm (nothing is shown on\n"
         "                the terminal). The page is fit for the board's web site:\n"
         "                its title is the board's heading from the bulletins' frame,\n"
         "                and the bulletins show as callers see them, without their\n"
         "                file names or the clear-screen and pause codes\n"
         "  --show-codes  with --html, head each bulletin with its file name and mark\n"
         "                the clear-screen and pause codes as the terminal view does\n"
         "  --help        show this text\n";
}

int runViewCommand(const std::vector<std::string>& args, std::string* out, std::string* err, bool colour) {
  std::string html;
  bool htmlPage = false;
  bool showCodes = false;
  std::vector<std::string> files;
  bool optionsDone = false;
  // The first --help or faulty option decides the result, as both return from inside the loop.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsDone && (a == "--help" || a == "-h")) {
      *out = viewHelpText();
      return 0;
    } else if (!optionsDone && a == "--html") {
      if (i + 1 >= args.size()) return usage(err, "missing file name after ", a);
      // Takes the next argument whatever it looks like: in "--html --show-codes a.ans" the page
      // name is "--show-codes", which the extension check then rejects.
      html = args[++i];
      htmlPage = true;
    } else if (!optionsDone && a.rfind("--html=", 0) == 0) {
      // "--html=" is 7 characters long, so "--html=out.html" leaves "out.html".
      html = a.substr(7);
      htmlPage = true;
    } else if (!optionsDone && a == "--show-codes") {
      showCodes = true;
    } else if (!optionsDone && a == "--") {
      // Later arguments are all files, even those that begin with a dash.
      optionsDone = true;
    } else if (!optionsDone && a.size() > 1 && a[0] == '-') {
      // A lone "-" is too short to match and is taken as a file name.
      return usage(err, "unknown option ", a);
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) return usage(err, "no bulletin given", "");
  // Checked before anything is read, so that a forgotten OUT never turns
  // the first bulletin into the page.
  if (htmlPage && !isHtmlName(html)) {
    *err = "kelno-view: --html needs a page name ending in .html or .htm, not \"";
    *err += html;
    *err += "\"; nothing written\n";
    return 2;
  }

  int code = 0;
  std::vector<HtmlBulletin> page;
  for (const std::string& f : files) {
    std::string error;
    const auto bytes = readWholeFile(f, &error);
    if (!bytes) {
      *err += "kelno-view: ";
      *err += error;
      *err += '\n';
      code = 1;
      // One unreadable file does not stop the others: they are still shown or put in the page, and
      // the exit code stays 1.
      continue;
    }
    // Built from the byte range, so zero bytes in a bulletin do not cut it short.
    const std::string text(bytes->begin(), bytes->end());
    if (htmlPage) {
      page.push_back(HtmlBulletin{baseName(f), text});
    } else {
      *out += renderFileForTerminal(f, text, colour);
    }
  }
  if (htmlPage) {
    std::string error;
    if (!writeWholeFile(html, renderHtmlPage(page, showCodes), &error)) {
      *err += "kelno-view: ";
      *err += error;
      *err += '\n';
      return 1;
    }
    *out += "kelno-view: wrote ";
    *out += html;
    *out += '\n';
  }
  return code;
}

}  // namespace kelno::tools
