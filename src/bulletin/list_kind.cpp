/*
 * Looks up a list's title or keyword in two tables that share the listIndex() order.
 */
#include "bulletin/list_kind.h"

namespace kelno {

namespace {

// Entries follow the enum's numbers: kDownloadsF is 7, so its title sits at index 6.
constexpr std::string_view kTitles[kListKindCount] = {
    "Top Ten Downloaders (K)", "Top Ten Uploaders (K)",       "Top Ten Callers",
    "Top Ten Posters",         " Last Ten Callers",           "Top Ten Downloads",
    "Top Ten Downloaders (Files)", "Top Ten Uploaders (Files)",
};

constexpr std::string_view kKeywords[kListKindCount] = {
    "DownloadsK", "UploadsK", "Calls", "Posters", "LastTen", "Files", "DownloadsF", "UploadsF",
};

}  // namespace

// The kind must be one of 1-8, as the index is not checked.
std::string_view listTitle(ListKind kind) { return kTitles[listIndex(kind)]; }
std::string_view listKeyword(ListKind kind) { return kKeywords[listIndex(kind)]; }

}  // namespace kelno
