#pragma once

#include <string_view>
#include <vector>

namespace vorella {

/// The moods a filter typed over the emotion list leaves in view: the
/// indices (0 .. 150, in list order) of every emotion word that holds the
/// typed text, case and blanks at either end aside ("joy" finds "joy" and
/// "enjoyment"; "SAD " finds "sad" and "sadness"). An empty or blank filter
/// leaves every mood.
std::vector<int> MoodsMatching(std::string_view typed);

}  // namespace vorella
