#pragma once

#include <filesystem>
#include <span>

#include "plan/SongRequest.h"

namespace vorella {

/// Tempo and mode that suit a selection of emotions.
struct MoodSettings {
    int averageEmotion = 0;     ///< the selection's average index, 0 .. 150, rounded down
    int valence = 0;            ///< the selection's mean valence, -100 .. 100, rounded toward zero
    int arousal = 0;            ///< the selection's mean arousal, -100 .. 100, rounded toward zero
    int tempo = kDefaultTempo;  ///< beats per minute, 40 .. 320
    bool minor = false;         ///< unpleasant moods (valence below 0) are minor
    bool harmonic = false;      ///< the tense ones among them (arousal 50 or more) take harmonic minor
};

/// The mean arousal (inclusive) from which a minor mood takes harmonic minor:
/// fear, terror, hatred, rage; sadness and grief stay in natural minor.
inline constexpr int kHarmonicFromArousal = 50;

/// The tempo the mood reading gives a mean arousal: 108 + arousal / 4 beats
/// per minute (rounded toward zero), so 83 .. 133; calm and sad moods near
/// 90 .. 100, rage and terror near 130.
/// @param arousal -100 .. 100
int ArousalTempo(int arousal);

/// Matches tempo, minor and harmonic to the selected emotions through their
/// valence and arousal (EmotionMoodOf, docs/moods.md; mood reading edition
/// kMoodReadingEdition): the mean valence sets the mode (below 0 minor,
/// harmonic when the mean arousal is kHarmonicFromArousal or more), the mean
/// arousal the tempo (ArousalTempo). The verse pattern the drum pattern search
/// finds for the average emotion in patternFolders moves the tempo by as much
/// as its tempo hint lies from the shipped library's rule (60 + emotion / 2
/// beats per minute): the shipped patterns leave it as it is, a pattern of
/// the user's own with a faster hint makes it faster. Deterministic.
/// Throws VorellaError when no emotion is selected, or when a pattern file
/// exists but cannot be read.
/// @param emotions indices 0 .. 150; others are ignored
MoodSettings MatchMood(std::span<const int> emotions, std::span<const std::filesystem::path> patternFolders);

/// Sets the request's tempo, minor and harmonic to the settings, and names
/// the mood reading's edition in it (SongRequest::moodReading).
void ApplyMood(const MoodSettings& settings, SongRequest& request);

}  // namespace vorella
