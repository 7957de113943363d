// One self-contained HTML page (inline CSS, nothing fetched) that shows
// bulletins as a caller's terminal does: each an 80-column character grid in
// the 16-colour DOS palette, one span per run of cells of one colour.
#pragma once

#include <string>
#include <vector>

#include "view/bulletin_screen.h"

namespace kelno::tools {

struct HtmlBulletin {
  std::string title;  // shown above the grid, such as the file's name
  std::string bytes;  // the bulletin's bytes as stored
};

// Every grid is a <pre class="screen"> of rows (<span class="row">) that
// are each 80 cells wide, padded with grey-on-black blanks.
std::string renderHtmlPage(const std::vector<HtmlBulletin>& bulletins);

}  // namespace kelno::tools
