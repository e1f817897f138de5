#pragma once

#include <array>

namespace vorella {

/// How an emotion feels, on the two axes of mood research: valence (how
/// pleasant, -100 very negative .. 100 very positive) and arousal (how
/// energetic, -100 very calm .. 100 very excited). docs/moods.md lists the
/// table with its words.
struct EmotionMood {
    int valence = 0;  ///< -100 .. 100
    int arousal = 0;  ///< -100 .. 100
};

/// The valence and arousal of emotion 0 .. 150 (an index outside is clamped).
EmotionMood EmotionMoodOf(int emotion);

/// The edition of the mood reading that Match the mood and the Songwriter's
/// register follow: 1 read the emotion's place in the list alone, 2 reads the
/// valence and arousal table.
inline constexpr int kMoodReadingEdition = 2;

}  // namespace vorella
