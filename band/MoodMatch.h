#pragma once

#include <filesystem>
#include <span>

#include "plan/SongRequest.h"

namespace vorella {

/// Tempo and mode that suit a selection of emotions.
struct MoodSettings {
    int averageEmotion = 0;     ///< the selection's average, 0 .. 150, rounded down
    int tempo = kDefaultTempo;  ///< beats per minute, 40 .. 320
    bool minor = false;         ///< dark moods (average below 68) are minor
    bool harmonic = false;      ///< the tense and angry moods (average 23 .. 52) take harmonic minor
};

/// The average emotion below which a mood is set in a minor key.
inline constexpr int kMinorBelowEmotion = 68;
/// The averages (inclusive) whose minor is harmonic: fear, terror, hatred, rage.
inline constexpr int kHarmonicFromEmotion = 23;
inline constexpr int kHarmonicToEmotion = 52;

/// Matches tempo, minor and harmonic to the selected emotions: dark moods
/// slower and minor, bright moods faster and major. The tempo is the hint of
/// the verse pattern the drum pattern search finds for the average emotion in
/// patternFolders (the shipped library suggests 60 + emotion / 2 beats per
/// minute); when no pattern or hint is found, that same rule gives it.
/// Throws VorellaError when no emotion is selected, or when a pattern file
/// exists but cannot be read.
/// @param emotions indices 0 .. 150; others are ignored
MoodSettings MatchMood(std::span<const int> emotions, std::span<const std::filesystem::path> patternFolders);

/// Sets the request's tempo, minor and harmonic to the settings.
void ApplyMood(const MoodSettings& settings, SongRequest& request);

}  // namespace vorella
