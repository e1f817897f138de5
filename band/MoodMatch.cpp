#include "band/MoodMatch.h"

#include <algorithm>
#include <set>

#include "base/VorellaError.h"
#include "plan/EmotionMood.h"
#include "plan/Emotions.h"
#include "plan/SectionKind.h"
#include "song/DrumPatternSearch.h"

namespace vorella {
namespace {

/// The rule the shipped library's tempo hints follow.
int LibraryTempo(int emotion) { return 60 + emotion / 2; }

}  // namespace

int ArousalTempo(int arousal) { return 108 + std::clamp(arousal, -100, 100) / 4; }

MoodSettings MatchMood(std::span<const int> emotions, std::span<const std::filesystem::path> patternFolders) {
    std::set<int> selected;
    for (const int emotion : emotions)
        if (emotion >= 0 && emotion < kEmotionCount) selected.insert(emotion);
    if (selected.empty())
        throw VorellaError("Cannot match the mood: no emotion is selected. Select one or more emotions first.");
    long emotionSum = 0;
    long valenceSum = 0;
    long arousalSum = 0;
    for (const int emotion : selected) {
        emotionSum += emotion;
        valenceSum += EmotionMoodOf(emotion).valence;
        arousalSum += EmotionMoodOf(emotion).arousal;
    }
    const long count = static_cast<long>(selected.size());

    MoodSettings settings;
    settings.averageEmotion = static_cast<int>(emotionSum / count);
    settings.valence = static_cast<int>(valenceSum / count);
    settings.arousal = static_cast<int>(arousalSum / count);
    const DrumPatternSearch search =
        FindDrumPattern(KindIndex(SectionKind::Verse), settings.averageEmotion, patternFolders);
    const int libraryTempo = LibraryTempo(settings.averageEmotion);
    const int hint = search.pattern && search.pattern->hints.tempoBpm ? *search.pattern->hints.tempoBpm : libraryTempo;
    settings.tempo = std::clamp(ArousalTempo(settings.arousal) + hint - libraryTempo, kMinTempo, kMaxTempo);
    settings.minor = settings.valence < 0;
    settings.harmonic = settings.minor && settings.arousal >= kHarmonicFromArousal;
    return settings;
}

void ApplyMood(const MoodSettings& settings, SongRequest& request) {
    request.tempo = settings.tempo;
    request.minor = settings.minor;
    request.harmonic = settings.harmonic;
    request.moodReading = kMoodReadingEdition;
}

}  // namespace vorella
