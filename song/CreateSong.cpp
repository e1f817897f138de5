#include "song/CreateSong.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "base/FolderFiles.h"
#include "base/Printable.h"
#include "base/VorellaError.h"
#include "compose/SongwriterHarmony.h"
#include "compose/SongwriterMelody.h"
#include "harmony/ChordLayout.h"
#include "harmony/ChordProgression.h"
#include "harmony/ChordVoicing.h"
#include "melody/MelodyGenerator.h"
#include "midi/MidiFile.h"
#include "midi/MidiReader.h"
#include "plan/EmotionPicker.h"
#include "plan/Emotions.h"
#include "song/DrumPatternSearch.h"
#include "song/EditSong.h"
#include "song/SongFiles.h"
#include "song/internal/BlockReport.h"

namespace vorella {
namespace {

// A block line is about 200 to 240 characters: the seven picks with their
// words, blanks and tabs.
constexpr std::size_t kBlockLineBytes = 256;
// A chord layout line with its share of the headings.
constexpr std::size_t kChordLineBytes = 32;

void CheckRange(const char* what, int value, int lowest, int highest) {
    if (value < lowest || value > highest)
        throw VorellaError(std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(lowest) +
                           " .. " + std::to_string(highest) + ".");
}

void CheckRequest(const SongRequest& request) {
    if (request.composer == Composer::Songwriter && request.songwriterEdition != kSongwriterEdition)
        throw VorellaError("This song was made by the Songwriter's edition " +
                           std::to_string(request.songwriterEdition) + ", and this Vorella writes edition " +
                           std::to_string(kSongwriterEdition) +
                           ", which would make another song from the same request and seed. Its kept files still "
                           "open and play; to hear the request by edition " +
                           std::to_string(kSongwriterEdition) + ", make a new song from it.");
    CheckRange("The key", request.key, 0, static_cast<int>(kKeyNames.size()) - 1);
    CheckRange("The tempo", request.tempo, kMinTempo, kMaxTempo);
    CheckRange("The vocal range", request.vocalRange, 0, static_cast<int>(kVocalRangeNames.size()) - 1);
    for (const int activity : request.melodicActivity)
        CheckRange("A melodic activity", activity, kMinActivity, kMaxActivity);
}

// The seven picks in the order they draw: drum, chords, melody, harmony,
// guitar riff, bass, counter melody.
BlockPicks PickBlock(const SongRequest& request, const std::vector<int>& selection, int averageEmotion,
                     RandomSource& random) {
    auto pick = [&] {
        return request.averageEmotions ? PickNearAverage(averageEmotion, selection, kEmotionCount, random)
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

void ReportProgress(const SongObserver& observer, int percent) {
    if (observer.progress) observer.progress(percent);
}

/// True when kept chord bytes are no pattern at all, whatever the length of
/// the section: not only kept from a section of another length.
bool DamagedChordKeepFile(const Bytes& bytes) {
    const std::size_t readable = std::min(bytes.size(), kMaxChordKeepBytes);
    const int patternBlocks = bytes.size() < 2 ? 0 : static_cast<std::int8_t>(bytes[1]);
    return patternBlocks < 1 || !ReadKeptPattern(std::span<const std::uint8_t>(bytes.data(), readable), patternBlocks);
}

/// The warnings of a made song: every pattern file skipped as broken (a
/// usable one took its place, or the song would have stopped) and every
/// ticked keep file replaced because it was damaged. A kept pattern for a
/// section of another length is replaced as the keep boxes promise, unsaid.
std::vector<std::string> WarningsOf(const Song& song, const DrumPatternLibrary& patterns) {
    std::vector<std::string> warnings;
    for (const auto& [file, fault] : patterns.Skipped())
        warnings.push_back("The drum pattern '" + Printable(file.string()) + "' was skipped: " + fault +
                           ". Another pattern played in its place; mend or remove the file.");
    for (const SectionKind kind : kSectionKinds) {
        if (const Bytes& chords = song.chordKeepFiles[kind].discarded; !chords.empty() && DamagedChordKeepFile(chords))
            warnings.push_back("The kept chords in '" + std::string(ChordKeepFileName(kind)) + "' (" +
                               std::string(KindItemText(kind)) +
                               ") could not be used: the file is damaged. New chords were drawn and kept in its "
                               "place.");
        // A melody is replaced only when it cannot be read at all.
        if (!song.melodyKeepFiles[kind].discarded.empty())
            warnings.push_back("The kept melody in '" + std::string(MelodyKeepFileName(kind)) + "' (" +
                               std::string(KindItemText(kind)) +
                               ") could not be used: the file is damaged. A new melody was made and kept in its "
                               "place.");
    }
    return warnings;
}

/// The set write of a made song, under the working folder's lock.
/// @param keepFilesAsRead see WriteSongFiles
void WriteLockedSongSet(const SongFolders& folders, Song& song, bool keepFilesAsRead) {
    std::vector<SongFileBytes> more;
    if (folders.alsoWrite) more = folders.alsoWrite(song);
    song.outFile = WriteSongFiles(folders.work, song, more, keepFilesAsRead);
    song.complete = true;
}

}  // namespace

void MakeSong(const SongRequest& request, SongState& state, RandomSource& random, DrumPatternLibrary& patterns,
              Song& song, const std::function<void(Song&)>& start, const SongObserver& observer) {
    song = Song{};
    song.request = request;
    song.madeFrom = request;
    song.startHeading = state.lastSectionHeading;
    song.summary = kSummaryStart;

    const std::set<int> selected(request.emotions.begin(), request.emotions.end());
    std::vector<int> selection;
    long long sum = 0;
    for (int i = 0; i < kEmotionCount; ++i) {
        if (!selected.contains(i)) continue;
        song.summary += std::to_string(i) + ",";
        selection.push_back(i);
        sum += i;
    }
    if (selection.empty()) {
        song.report = kNoEmotionReport;
        song.summary += "NONE!";
        return;
    }
    const int averageEmotion = static_cast<int>(sum / static_cast<long long>(selection.size()));
    song.summary += "\nAverage = " + std::to_string(averageEmotion);
    song.summary += "\nAverage Emotion:  " + EmotionText(averageEmotion);

    CheckRequest(request);
    ExpandArrangement(request.rows, song.sections, song.plan);
    if (start) start(song);
    song.startChordKeepFiles = song.chordKeepFiles;
    song.startMelodyKeepFiles = song.melodyKeepFiles;

    // Every block: its seven picks, its report line and its drum pattern.
    const int blockCount = song.plan.BlockCount();
    song.plan.picks.reserve(static_cast<std::size_t>(blockCount));
    song.drums.reserve(static_cast<std::size_t>(blockCount));
    song.drumScratch.reserve(static_cast<std::size_t>(blockCount) * 512);
    song.report.reserve(static_cast<std::size_t>(blockCount) * (kBlockLineBytes + 4 * kChordLineBytes) + 256);
    for (int k = 0; k < blockCount; ++k) {
        ReportProgress(observer, blockCount > 1 ? 100 * k / (blockCount - 1) : 0);
        const SectionKind kind = song.plan.kinds[static_cast<std::size_t>(k)];
        const BlockPicks picks = PickBlock(request, selection, averageEmotion, random);
        song.plan.picks.push_back(picks);
        AddBlockReportLine(song.report, k, kind, picks);
        song.drums.push_back(AppendDrumPattern(KindIndex(kind), picks.drum, patterns, song.drumScratch));
    }
    song.report += kChordLayoutBanner;

    // The chords, then the melody that walks them.
    const ScaleMode mode = request.Mode();
    const bool songwriter = request.composer == Composer::Songwriter;
    song.chords = songwriter ? ComposeChords(request, song.sections, song.plan, random, song.chordKeepFiles)
                             : GenerateChords(song.plan.kinds, song.sections.sectionCount, random, song.chordKeepFiles);
    song.chordSections = SectionOfEachChord(song.sections, song.chords);
    song.chordScratch = ChordScratchBytes(song.chords, request.key, mode);

    BuildScaleTable(request.key, mode, request.vocalRange, song.scale, song.range);
    MelodyOutput melody;
    melody.keepFiles = std::move(song.melodyKeepFiles);
    if (songwriter)
        ComposeMelody(request, song.sections, song.plan, song.chords, song.scale, song.range, random, melody);
    else
        GenerateMelody(song.sections, song.chords, song.scale, song.range, request.melodicActivity, random, melody);
    // A melody may end in a rest (a kept one, or the songwriter's), which the
    // scratch stream carries so the track still ends with the song.
    const int melodyEnd = melody.EndSixteenths();
    song.melody = std::move(melody.notes);
    song.melodyKeepFiles = std::move(melody.keepFiles);
    if (!melody.stepIntervals.empty()) song.lastInterval = melody.stepIntervals.back();
    song.melodyScratch = MelodyScratchBytes(song.melody, melodyEnd, song.MelodyForm());

    AddChordLayout(song.report, song.chords, song.chordSections, song.sections, song.scale.notes, mode,
                   state.lastSectionHeading);

    song.songFile =
        AssembleSongFile(request.tempo, song.drumScratch, song.chordScratch, song.melodyScratch, song.MelodyForm());
    CheckSongFile(song);
    song.warnings = WarningsOf(song, patterns);
}

void CheckSongFile(const Song& song) {
    const auto broken = [](const std::string& fault) {
        throw VorellaError("The song came out broken (" + fault +
                           "), so nothing was written and the previous song is still in place. "
                           "Please report this with the seed of the song.");
    };
    MidiFileSummary file;
    try {
        file = ReadMidiFile(song.songFile);
    } catch (const MidiFormatError& error) {
        broken(error.what());
    }
    if (file.tracks.size() != 4) broken("it has " + std::to_string(file.tracks.size()) + " tracks instead of 4");
    const auto expected = static_cast<std::uint64_t>(song.LengthSixteenths()) * kTicksPerSixteenth;
    const char* names[] = {"conductor", "drum", "chord", "melody"};
    for (std::size_t t = 0; t < 4; ++t)
        if (!file.tracks[t].endOfTrack) broken(std::string("the ") + names[t] + " track has no end");
    for (std::size_t t = 1; t < 4; ++t)
        if (file.tracks[t].endTick != expected)
            broken(std::string("the ") + names[t] + " track ends at tick " + std::to_string(file.tracks[t].endTick) +
                   " instead of " + std::to_string(expected));
}

void CreateSong(const SongRequest& request, SongState& state, RandomSource& random, const SongFolders& folders,
                Song& song, const SongObserver& observer) {
    CreateSong(request, {}, state, random, folders, song, observer);
}

void CreateSong(const SongRequest& request, std::span<const SongEdit> edits, SongState& state, RandomSource& random,
                const SongFolders& folders, Song& song, const SongObserver& observer) {
    const std::filesystem::path& work = folders.work;
    DrumPatternLibrary patterns = PatternLibraryOf(folders);

    // The folder is locked from reading the keep files to writing the song, so
    // a second Vorella in the same folder waits rather than mixing two songs.
    std::optional<FolderLock> lock;
    MakeSong(
        request, state, random, patterns, song,
        [&](Song& started) {
            lock.emplace(work);
            // A run killed while it wrote its set leaves it whole first.
            RecoverInterruptedCommit(work);
            const std::filesystem::path& keepFrom = folders.keepFrom.empty() ? work : folders.keepFrom;
            started.chordKeepFiles = ReadChordKeepFiles(keepFrom, request.keepChords);
            started.melodyKeepFiles = ReadMelodyKeepFiles(keepFrom, request.keepMelody);
        },
        observer);
    if (!lock) return;  // nothing selected: no file is touched
    if (!edits.empty()) {
        std::vector<std::string> warnings = std::move(song.warnings);
        song = ApplyEdits(song, edits, patterns);
        warnings.insert(warnings.end(), song.warnings.begin(), song.warnings.end());
        song.warnings = std::move(warnings);
    }
    WriteLockedSongSet(folders, song, false);
    ReportProgress(observer, 100);
}

DrumPatternLibrary PatternLibraryOf(const SongFolders& folders) {
    std::vector<std::filesystem::path> patternFolders{folders.work};
    patternFolders.insert(patternFolders.end(), folders.patterns.begin(), folders.patterns.end());
    return DrumPatternLibrary(std::move(patternFolders), folders.work);
}

void WriteSongSet(const SongFolders& folders, Song& song) {
    if (song.songFile.empty())
        throw VorellaError("There is no song to write: make a song first (select at least one emotion).");
    FolderLock lock(folders.work);
    RecoverInterruptedCommit(folders.work);
    // Any song, also one made before the folder's keep files changed: its
    // kept files are put back as it read them.
    WriteLockedSongSet(folders, song, true);
}

}  // namespace vorella
