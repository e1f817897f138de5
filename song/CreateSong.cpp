#include "song/CreateSong.h"

#include <algorithm>
#include <set>
#include <string>

#include "base/ByteFile.h"
#include "base/VorellaError.h"
#include "harmony/ChordProgression.h"
#include "harmony/ChordVoicing.h"
#include "melody/MelodyGenerator.h"
#include "midi/DrumPattern.h"
#include "midi/MidiFile.h"
#include "song/EmotionPicker.h"
#include "song/Emotions.h"

namespace vorella {
namespace {

// out.mid is assembled under this name and renamed when complete, so a run
// that fails half-way leaves the previous song as it was.
constexpr const char* kPartialOutName = "out.mid.part";

constexpr const char* kChordLayoutBanner =
    "\n\n############################## \n         Chord Layout for entire song \n\n Chord: \t\tBeats:\n";

void CheckRange(const char* what, int value, int lowest, int highest) {
    if (value < lowest || value > highest)
        throw VorellaError(std::string(what) + " " + std::to_string(value) + " is outside " +
                           std::to_string(lowest) + " .. " + std::to_string(highest) + ".");
}

void CheckRequest(const SongRequest& request) {
    CheckRange("The key", request.key, 0, static_cast<int>(kKeyNames.size()) - 1);
    CheckRange("The tempo", request.tempo, kMinTempo, kMaxTempo);
    CheckRange("The vocal range", request.vocalRange, 0, static_cast<int>(kVocalRangeNames.size()) - 1);
    for (const int activity : request.melodicActivity)
        CheckRange("A melodic activity", activity, kMinActivity, kMaxActivity);
}

std::string BlockReportLine(int block, SectionKind kind, const BlockPicks& picks) {
    const std::string n = std::to_string(KindIndex(kind));
    std::string line;
    line.reserve(256);
    line += "Measure: " + std::to_string(2 * block + 1) + " & " + std::to_string(2 * block + 2) + "\t";
    line += "Drum " + n + " : " + EmotionText(picks.drum) + "    \t";
    line += "Chords " + n + " : " + EmotionText(picks.chords) + "    \t";
    line += "Melody " + n + " : " + EmotionText(picks.melody) + "   \t";
    line += "Harmony " + n + " : " + EmotionText(picks.harmony) + "    \t";
    line += "Counter Melody " + n + " : " + EmotionText(picks.counterMelody) + "   \t";
    line += "Guitar Riff " + n + " : " + EmotionText(picks.guitarRiff) + "\t";
    line += "Bass " + n + " : " + EmotionText(picks.bass) + "    \n";
    return line;
}

// The seven picks in the order they draw: drum, chords, melody, harmony,
// guitar riff, bass, counter melody.
BlockPicks PickBlock(const SongRequest& request, const std::vector<int>& selection,
                     int averageEmotion, RandomSource& random) {
    auto pick = [&] {
        return request.averageEmotions
                   ? PickNearAverage(averageEmotion, selection, kEmotionCount, random)
                   : PickFromSelection(selection, kEmotionCount, random);
    };
    BlockPicks picks;
    picks.drum = pick();
    picks.chords = pick();
    picks.melody = pick();
    picks.harmony = pick();
    picks.guitarRiff = pick();
    picks.bass = pick();
    picks.counterMelody = pick();
    return picks;
}

void EmptyKeepFiles(const std::filesystem::path& work, const std::array<bool, kSectionKindCount>& keep,
                    std::string (*fileName)(SectionKind)) {
    for (const SectionKind kind : kSectionKinds)
        if (!keep[static_cast<std::size_t>(KindIndex(kind))]) EmptyFile(work / fileName(kind));
}

void Report(const SongObserver& observer, int percent) {
    if (observer.progress) observer.progress(percent);
}

}  // namespace

void CreateSong(const SongRequest& request, SongState& state, RandomSource& random,
                const SongFolders& folders, SongOutput& output, const SongObserver& observer) {
    output = SongOutput{};
    output.summary = kSummaryStart;

    const std::set<int> selected(request.emotions.begin(), request.emotions.end());
    std::vector<int> selection;
    long long sum = 0;
    for (int i = 0; i < kEmotionCount; ++i) {
        if (!selected.contains(i)) continue;
        output.summary += std::to_string(i) + ",";
        selection.push_back(i);
        sum += i;
    }
    if (selection.empty()) {
        output.report = kNoEmotionReport;
        output.summary += "NONE!";
        return;
    }
    const int averageEmotion = static_cast<int>(sum / static_cast<long long>(selection.size()));
    output.summary += "\nAverage = " + std::to_string(averageEmotion);
    output.summary += "\nAverage Emotion:  " + EmotionText(averageEmotion);

    state.chords.Reset();
    CheckRequest(request);
    BlockPlan plan;
    ExpandArrangement(request.rows, state.sections, plan);

    const std::filesystem::path& work = folders.work;
    const std::filesystem::path drumFile = work / kDrumScratchName;
    const std::filesystem::path chordsFile = work / kChordScratchName;
    const std::filesystem::path melodyFile = work / kMelodyScratchName;
    EmptyFile(drumFile);
    EmptyFile(chordsFile);
    EmptyKeepFiles(work, request.keepChords, &ChordKeepFileName);
    EmptyFile(melodyFile);
    EmptyKeepFiles(work, request.keepMelody, &MelodyKeepFileName);

    std::vector<std::filesystem::path> patternFolders{work};
    patternFolders.insert(patternFolders.end(), folders.patterns.begin(), folders.patterns.end());

    const int blockCount = plan.BlockCount();
    plan.picks.reserve(static_cast<std::size_t>(blockCount));
    output.report.reserve(static_cast<std::size_t>(blockCount) * 300 + 256);
    for (int k = 0; k < blockCount; ++k) {
        Report(observer, blockCount > 1 ? 100 * k / (blockCount - 1) : 0);
        const SectionKind kind = plan.kinds[static_cast<std::size_t>(k)];
        const BlockPicks picks = PickBlock(request, selection, averageEmotion, random);
        plan.picks.push_back(picks);
        output.report += BlockReportLine(k, kind, picks);
        AppendDrumPattern(KindIndex(kind), picks.drum, patternFolders, drumFile);
    }
    output.report += kChordLayoutBanner;

    const std::filesystem::path partialOut = work / kPartialOutName;
    try {
        WriteHeaderTrack(partialOut, request.tempo);
        AppendDrumTrack(partialOut, drumFile);
        AppendEndOfTrack(partialOut);

        const ScaleMode mode = request.Mode();
        GenerateChords(plan.kinds, state.sections.sectionCount, random, work,
                       [&](int degree, int lengthSixteenths) {
                           WriteChord(degree, lengthSixteenths, request.key, mode, state.chords,
                                      chordsFile);
                       });
        AppendChordTrack(partialOut, chordsFile);
        AppendEndOfTrack(partialOut);

        BuildScaleTable(request.key, mode, request.vocalRange, state.scale, state.range);
        MelodyHooks hooks;
        hooks.reportChord = [&](int degree, int lengthSixteenths, std::string_view sectionName) {
            AddChordLayoutLineByDegree(output.report, state.scale.notes, degree, lengthSixteenths,
                                       sectionName, request.key, state.lastSectionHeading);
        };
        hooks.showInterval = observer.interval;
        GenerateMelody(state.sections, state.chords, state.scale, state.range,
                       request.melodicActivity, random, work, hooks);
        AppendMelodyTrack(partialOut, melodyFile);
        AppendEndOfTrack(partialOut);

        const std::filesystem::path outFile = work / kOutFileName;
        std::error_code error;
        std::filesystem::rename(partialOut, outFile, error);
        if (error)
            throw VorellaError("Could not write '" + outFile.string() + "': " + error.message() +
                               ". Check that the folder exists and that you may write to it.");
        output.outFile = std::filesystem::absolute(outFile, error);
        if (error) output.outFile = outFile;
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(partialOut, ignored);
        throw;
    }
    output.complete = true;
    Report(observer, 100);
}

}  // namespace vorella
