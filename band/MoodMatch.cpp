/*
 * Turns selected emotions into a tempo and a scale mode for a song request. MatchMood averages the
 * valid emotions and uses that one number throughout: to find a verse drum pattern with a tempo
 * hint, to work out a tempo when there is none, and to choose minor and harmonic. ApplyMood then
 * copies the outcome into a request.
 */
#include "band/MoodMatch.h"

#include <algorithm>
#include <set>

#include "base/VorellaError.h"
#include "plan/Emotions.h"
#include "plan/SectionKind.h"
#include "song/DrumPatternSearch.h"

namespace vorella {
namespace {

/// The rule the shipped library's tempo hints follow.
int LibraryTempo(int emotion) { return 60 + emotion / 2; }

}  // namespace

MoodSettings MatchMood(std::span<const int> emotions, std::span<const std::filesystem::path> patternFolders) {
    // A set counts a repeated emotion once: 10, 10 and 40 average 25, not 20.
    std::set<int> selected;
    for (const int emotion : emotions)
        if (emotion >= 0 && emotion < kEmotionCount) selected.insert(emotion);
    if (selected.empty())
        throw VorellaError("Cannot match the mood: no emotion is selected. Select one or more emotions first.");
    long sum = 0;
    for (const int emotion : selected) sum += emotion;

    MoodSettings settings;
    settings.averageEmotion = static_cast<int>(sum / static_cast<long>(selected.size()));
    const DrumPatternSearch search =
        FindDrumPattern(KindIndex(SectionKind::Verse), settings.averageEmotion, patternFolders);
    // Without a pattern or a hint in it the tempo follows the average: 100 gives 110.
    const int hint = search.pattern && search.pattern->hints.tempoBpm ? *search.pattern->hints.tempoBpm
                                                                      : LibraryTempo(settings.averageEmotion);
    settings.tempo = std::clamp(hint, kMinTempo, kMaxTempo);
    settings.minor = settings.averageEmotion < kMinorBelowEmotion;
    // Harmonic is set only together with minor, for averages within both limits inclusive.
    settings.harmonic = settings.minor && settings.averageEmotion >= kHarmonicFromEmotion &&
                        settings.averageEmotion <= kHarmonicToEmotion;
    return settings;
}

void ApplyMood(const MoodSettings& settings, SongRequest& request) {
    request.tempo = settings.tempo;
    request.minor = settings.minor;
    request.harmonic = settings.harmonic;
}

}  // namespace vorella
