#include "view/view_command.h"

#include "common/host_files.h"
#include "view/html_page.h"
#include "view/terminal_render.h"

namespace kelno::tools {

namespace {

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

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
         "       kelno-view --html OUT FILE...\n"
         "\n"
         "Shows .ans and .asc bulletins as a caller's 80-column ANSI terminal shows\n"
         "them, on a UTF-8 terminal: CP437 characters as their Unicode glyphs, the\n"
         "bulletins' colours (SGR 0, 1, 30-37, 40-47) as SGR sequences, the colours\n"
         "reset after every line. A clear screen (ESC[2J, or the byte 0x0C of .asc\n"
         "files) shows as a labelled rule instead of clearing the terminal, the\n"
         "pause byte 0x01 as a rule marking where the BBS waits for a key. Bytes and\n"
         "escape sequences that bulletins do not use are shown in reverse video, as\n"
         "<XX> (hex) or <ESC> and the sequence's bytes.\n"
         "\n"
         "Options:\n"
         "  --html OUT  write one self-contained HTML page with every FILE, each in\n"
         "              an 80-column grid in the 16-colour DOS palette, to OUT\n"
         "              (nothing is shown on the terminal)\n"
         "  --help      show this text\n";
}

int runViewCommand(const std::vector<std::string>& args, std::string* out, std::string* err) {
  std::string html;
  std::vector<std::string> files;
  bool optionsDone = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsDone && (a == "--help" || a == "-h")) {
      *out = viewHelpText();
      return 0;
    } else if (!optionsDone && a == "--html") {
      if (i + 1 >= args.size()) return usage(err, "missing file name after ", a);
      html = args[++i];
    } else if (!optionsDone && a.rfind("--html=", 0) == 0) {
      html = a.substr(7);
    } else if (!optionsDone && a == "--") {
      optionsDone = true;
    } else if (!optionsDone && a.size() > 1 && a[0] == '-') {
      return usage(err, "unknown option ", a);
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) return usage(err, "no bulletin given", "");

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
      continue;
    }
    const std::string text(bytes->begin(), bytes->end());
    if (html.empty()) {
      *out += renderFileForTerminal(f, text);
    } else {
      page.push_back(HtmlBulletin{baseName(f), text});
    }
  }
  if (!html.empty()) {
    std::string error;
    if (!writeWholeFile(html, renderHtmlPage(page), &error)) {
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
