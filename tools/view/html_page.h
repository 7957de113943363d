// One self-contained HTML page (inline CSS, nothing fetched) that shows
// bulletins as a caller's terminal does: each an 80-column character grid in
// the 16-colour DOS palette (a <pre class="screen"> of <span class="row">
// rows padded with grey-on-black blanks), one span per run of one colour.
#pragma once

#include <string>
#include <vector>

#include "view/bulletin_screen.h"

namespace kelno::tools {

struct HtmlBulletin {
  std::string name;   // the file's name, shown above the grid with the codes
  std::string bytes;  // the bulletin's bytes as stored
};

// The page, titled with the first bulletin heading found ("Bulletins" if none).
// With `showCodes` each grid is headed by its file's name and clear-screen and
// pause codes show as marked rows; without, neither shows.
std::string renderHtmlPage(const std::vector<HtmlBulletin>& bulletins, bool showCodes);

}  // namespace kelno::tools
