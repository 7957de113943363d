// Bulletins as one self-contained HTML page (inline CSS, no script, nothing
// fetched), each as a caller's terminal shows it: an 80-column character
// grid in the 16-colour DOS palette (a <pre class="screen"> of
// <span class="row"> rows padded with grey-on-black blanks), one span per
// run of one colour, in a box that scrolls sideways on a narrow screen.
// The clear-screen code and the pause prompt's line (with its 0x01) are
// the BBS's business, not the reader's: they are left out unless the codes
// are asked for.
#pragma once

#include <string>
#include <vector>

namespace kelno {

struct HtmlBulletin {
  std::string name;   // the file's name, shown above the grid with the codes
  std::string bytes;  // the bulletin's bytes as stored
};

// kelno-view's page, titled with the first bulletin heading found
// ("Bulletins" if none). With `showCodes` each grid is headed by its file's
// name and the clear-screen and pause codes show as marked rows, the
// prompt's line kept; without, none of these shows.
std::string renderHtmlPage(const std::vector<HtmlBulletin>& bulletins, bool showCodes);

// One list on the board's page: its title (CP437, as the bulletin's title
// line has it) and its .ans bytes.
struct BoardPanel {
  std::string title;
  std::string bytes;
};

// The board's page, which a run writes: the BBS's name (CP437) as its title
// and heading, "Updated" and `updated` under it, then each panel as a
// section headed by its list's title.
struct BoardPage {
  std::string bbsName;
  std::string updated;  // ASCII: the local date and time of the run
  std::vector<BoardPanel> panels;
};

std::string renderBoardPage(const BoardPage& page);

}  // namespace kelno
