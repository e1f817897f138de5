#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorella {

/// Number of items in the emotion list, darkest (0) to brightest (150).
inline constexpr int kEmotionCount = 151;

/// The item selected when the program starts ("Indifferent").
inline constexpr int kDefaultEmotion = 90;

/// The list text of emotion index 0 .. 150, trailing blanks included
/// (item 0 is "suicidal" followed by 13 blanks).
const std::string& EmotionText(int index);

/// The index of an emotion word, compared without case and trailing blanks;
/// std::nullopt for a word that is not on the list.
std::optional<int> EmotionFromWord(std::string_view word);

}  // namespace vorella
