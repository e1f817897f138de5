#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "base/RandomSource.h"
#include "base/VorellaError.h"
#include "harmony/ChordLayout.h"
#include "midi/MidiFile.h"
#include "midi/MidiReader.h"
#include "song/CreateSong.h"
#include "song/EditSong.h"
#include "song/Song.h"
#include "song/SongEdit.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using testing::TempFolder;
using Tracks = std::vector<std::vector<MidiNote>>;

/// A case name gtest takes: letters, digits and underscores.
std::string Identifier(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

constexpr std::uint64_t kTicksPerBlock = kSixteenthsPerBlock * kTicksPerSixteenth;

DrumPatternLibrary Patterns() { return DrumPatternLibrary({VORELLA_SOURCE_PATTERNS_DIR}); }

/// A request with verses and choruses of several lengths, so sections of one
/// kind share a chord run and a chord may cross from one section into the next.
SongRequest Request(Composer composer, int key = 3) {
    SongRequest request;
    request.emotions = {10, 60, 90, 140};
    request.key = key;
    request.composer = composer;
    request.rows = {};
    const std::vector<ArrangementRow> rows = {{"1", SectionKind::Intro},  {"2", SectionKind::Verse},
                                              {"1", SectionKind::Verse},  {"2", SectionKind::Chorus},
                                              {"0", SectionKind::Bridge}, {"3", SectionKind::Verse},
                                              {"2", SectionKind::Chorus}, {"1", SectionKind::Outro}};
    std::copy(rows.begin(), rows.end(), request.rows.begin());
    return request;
}

/// The song of a request made in memory, no keep file ticked.
Song Made(const SongRequest& request, std::uint32_t seed) {
    DrumPatternLibrary patterns = Patterns();
    SongState state;
    MersenneSource random(seed);
    Song song;
    MakeSong(request, state, random, patterns, song, [](Song& started) {
        for (KeptFile& file : started.chordKeepFiles.files) file.written = true;
        for (KeptFile& file : started.melodyKeepFiles.files) file.written = true;
    });
    return song;
}

Song Edited(const Song& song, const SongEdit& edit) {
    DrumPatternLibrary patterns = Patterns();
    return EditSong(song, edit, patterns);
}

Tracks NotesOf(const Song& song) { return ReadMidiNotes(song.songFile); }

/// Every byte a song leaves behind, to compare two songs whole.
std::vector<Bytes> FilesOf(const Song& song) {
    std::vector<Bytes> files = {song.songFile, song.drumScratch, song.chordScratch, song.melodyScratch,
                                Bytes(song.report.begin(), song.report.end())};
    for (const KeptFiles* family : {&song.chordKeepFiles, &song.melodyKeepFiles})
        for (const KeptFile& file : family->files) files.push_back(file.written ? file.bytes : Bytes{0xFF});
    return files;
}

struct Window {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    bool Holds(std::uint64_t tick) const { return tick >= start && tick < end; }
};

/// The blocks of the sections an edit names, in ticks.
std::vector<Window> BlockWindows(const Song& song, const SongEdit& edit) {
    std::vector<Window> windows;
    const SectionKind kind = song.sections.sections[static_cast<std::size_t>(edit.section)].kind;
    std::uint64_t at = 0;
    for (int s = 0; s < song.sections.sectionCount; ++s) {
        const Section& section = song.sections.sections[static_cast<std::size_t>(s)];
        const std::uint64_t end = at + static_cast<std::uint64_t>(section.blocks) * kTicksPerBlock;
        if (edit.everyOfKind ? section.kind == kind : s == edit.section) windows.push_back({at, end});
        at = end;
    }
    return windows;
}

/// Where the chords of those sections lie, in ticks (a section's last chord
/// may pass its end).
std::vector<Window> ChordWindows(const Song& song, const SongEdit& edit) {
    std::vector<Window> windows;
    const SectionKind kind = song.sections.sections[static_cast<std::size_t>(edit.section)].kind;
    const std::vector<int> starts = song.chords.StartsSixteenths();
    for (int s = 0; s < song.sections.sectionCount; ++s) {
        if (edit.everyOfKind ? song.sections.sections[static_cast<std::size_t>(s)].kind != kind : s != edit.section)
            continue;
        Window window{UINT64_MAX, 0};
        for (std::size_t c = 0; c < starts.size(); ++c) {
            if (song.chordSections[c] != s) continue;
            window.start = std::min<std::uint64_t>(window.start, starts[c] * kTicksPerSixteenth);
            window.end = (starts[c] + song.chords.entries[c].lengthSixteenths) * kTicksPerSixteenth;
        }
        if (window.end > 0) windows.push_back(window);
    }
    return windows;
}

/// The notes of a track that start outside every window.
std::vector<MidiNote> Outside(const std::vector<MidiNote>& notes, const std::vector<Window>& windows) {
    std::vector<MidiNote> outside;
    for (const MidiNote& note : notes)
        if (std::none_of(windows.begin(), windows.end(), [&](const Window& w) { return w.Holds(note.startTick); }))
            outside.push_back(note);
    return outside;
}

// --- Transpose ---------------------------------------------------------------

struct TransposeCase {
    int semitones;
    int key;
    Composer composer;
};

class TransposeTest : public ::testing::TestWithParam<TransposeCase> {};

TEST_P(TransposeTest, EveryPitchedNoteMovesByTheIntervalAndNothingElse) {
    const TransposeCase& c = GetParam();
    const Song song = Made(Request(c.composer, c.key), 21);
    const Song moved = Edited(song, TransposeEdit(c.semitones));

    const Tracks before = NotesOf(song);
    const Tracks after = NotesOf(moved);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[kDrumTrackIndex], before[kDrumTrackIndex]);
    for (const std::size_t track : {kChordTrackIndex, kMelodyTrackIndex}) {
        ASSERT_EQ(after[track].size(), before[track].size()) << "track " << track;
        for (std::size_t i = 0; i < before[track].size(); ++i) {
            MidiNote expected = before[track][i];
            expected.key += c.semitones;
            EXPECT_EQ(after[track][i], expected) << "track " << track << " note " << i;
        }
    }
    EXPECT_EQ(moved.request.key, ((c.key + c.semitones) % 12 + 12) % 12);
    EXPECT_EQ(moved.madeFrom.key, c.key);
    EXPECT_EQ(TransposedSemitones(Edited(moved, TransposeEdit(-2))), c.semitones - 2);
    EXPECT_EQ(moved.edits, std::vector<SongEdit>{TransposeEdit(c.semitones)});
    EXPECT_EQ(moved.drumScratch, song.drumScratch);
    EXPECT_EQ(moved.chordKeepFiles.files[1].bytes, song.chordKeepFiles.files[1].bytes);
    // The report's chord layout names the moved roots, as a song made in the
    // new key numbers them; its block lines stay.
    const std::size_t layout = song.report.find("Chord Layout");
    ASSERT_NE(layout, std::string::npos);
    EXPECT_EQ(moved.report.substr(0, layout), song.report.substr(0, layout));
    std::size_t a = song.report.find("->", layout);
    std::size_t b = moved.report.find("->", layout);
    int lines = 0;
    for (; a != std::string::npos && b != std::string::npos;
         a = song.report.find("->", a + 2), b = moved.report.find("->", b + 2), ++lines) {
        const int root = std::stoi(song.report.substr(a + 2));
        const int movedRoot = std::stoi(moved.report.substr(b + 2));
        EXPECT_GE(movedRoot, 0);
        EXPECT_EQ(((movedRoot - root - c.semitones) % 12 + 12) % 12, 0) << root << " to " << movedRoot;
        // "->12(CMaj)": the name is the root's, the quality stays.
        const auto nameAt = [](const std::string& report, std::size_t at) {
            const std::size_t open = report.find('(', at);
            return report.substr(open + 1, report.find(')', open) - open - 1);
        };
        const std::string name = nameAt(song.report, a);
        const std::string quality = name.substr(name.size() > 1 && name[1] == '#' ? 2 : 1);
        EXPECT_EQ(nameAt(moved.report, b), ChordName(movedRoot, quality));
    }
    EXPECT_GT(lines, 10);
    EXPECT_EQ(a, b);
}

TEST_P(TransposeTest, TransposingBackGivesTheSameBytes) {
    const TransposeCase& c = GetParam();
    const Song song = Made(Request(c.composer, c.key), 8);
    const Song there = Edited(song, TransposeEdit(c.semitones));
    const Song back = Edited(there, TransposeEdit(-c.semitones));
    EXPECT_EQ(FilesOf(back), FilesOf(song));
    EXPECT_EQ(back.request.key, song.request.key);
}

std::string TransposeName(const ::testing::TestParamInfo<TransposeCase>& info) {
    const TransposeCase& c = info.param;
    return Identifier((c.semitones < 0 ? "down" : "up") + std::to_string(std::abs(c.semitones)) + "_key" +
                      std::to_string(c.key) + "_" + std::string(ComposerWord(c.composer)));
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, TransposeTest,
    ::testing::Values(TransposeCase{2, 3, Composer::Classic}, TransposeCase{-1, 3, Composer::Classic},
                      // The key wraps from G#/Ab to A: the register stays.
                      TransposeCase{1, 11, Composer::Classic}, TransposeCase{-3, 0, Composer::Classic},
                      // Below the lowest root the scale of key A numbers.
                      TransposeCase{-11, 0, Composer::Classic}, TransposeCase{12, 5, Composer::Classic},
                      TransposeCase{-12, 5, Composer::Classic}, TransposeCase{5, 9, Composer::Songwriter},
                      TransposeCase{-7, 2, Composer::Songwriter}),
    TransposeName);

TEST(TransposeEdit, KeptMelodiesMoveWithTheSongAndRestsStay) {
    const Song song = Made(Request(Composer::Classic), 3);
    const Song moved = Edited(song, TransposeEdit(4));
    const Bytes& before = song.melodyKeepFiles[SectionKind::Verse].bytes;
    const Bytes& after = moved.melodyKeepFiles[SectionKind::Verse].bytes;
    ASSERT_EQ(after.size(), before.size());
    ASSERT_GT(before.size(), 2u);
    EXPECT_EQ(after[0], before[0]);  // the block count
    for (std::size_t i = 1; i + 1 < before.size(); i += 2) {
        EXPECT_EQ(after[i], before[i] == 0 ? 0 : before[i] + 4) << "record " << i / 2;
        EXPECT_EQ(after[i + 1], before[i + 1]);
    }
}

TEST(TransposeEdit, NotesPastMidisRangeAreRefusedAndTheSongStays) {
    SongRequest request = Request(Composer::Classic, 11);
    request.vocalRange = 0;  // soprano: the highest melody
    Song song = Made(request, 5);
    int steps = 0;
    EXPECT_THROW(
        while (steps < 20) {
            song = Edited(song, TransposeEdit(12));
            ++steps;
        },
        VorellaError);
    EXPECT_GE(steps, 2);
    const Tracks notes = NotesOf(song);
    for (const MidiNote& note : notes[kMelodyTrackIndex]) EXPECT_LE(note.key, 127);
}

// --- Tempo -------------------------------------------------------------------

TEST(TempoEdit, OnlyTheTempoBytesChange) {
    for (const Composer composer : {Composer::Classic, Composer::Songwriter}) {
        const Song song = Made(Request(composer), 4);
        const Song faster = Edited(song, TempoEdit(173));
        ASSERT_EQ(faster.songFile.size(), song.songFile.size());
        std::vector<std::size_t> differ;
        for (std::size_t i = 0; i < song.songFile.size(); ++i)
            if (song.songFile[i] != faster.songFile[i]) differ.push_back(i);
        ASSERT_FALSE(differ.empty());
        const Bytes tempoEvent = {0xFF, 0x51, 0x03};
        const auto meta = std::search(song.songFile.begin(), song.songFile.end(), tempoEvent.begin(), tempoEvent.end());
        const auto first = static_cast<std::size_t>(meta - song.songFile.begin()) + 3;
        for (const std::size_t at : differ) EXPECT_TRUE(at >= first && at < first + 3) << "byte " << at;
        const std::uint32_t micros =
            (faster.songFile[first] << 16) | (faster.songFile[first + 1] << 8) | faster.songFile[first + 2];
        EXPECT_EQ(micros, 60000000u / 173);
        EXPECT_EQ(faster.request.tempo, 173);
        EXPECT_EQ(faster.report, song.report);
    }
}

TEST(TempoEdit, TheSameTempoRebuildsTheSongByteForByte) {
    // An edit rebuilds every derived byte from the song's parts; with nothing
    // changed it must come out as the song creation wrote it.
    for (const Composer composer : {Composer::Classic, Composer::Songwriter})
        for (const std::uint32_t seed : {1u, 77u, 4000000000u}) {
            const Song song = Made(Request(composer), seed);
            const Song same = Edited(song, TempoEdit(song.request.tempo));
            EXPECT_EQ(FilesOf(same), FilesOf(song)) << ComposerWord(composer) << " seed " << seed;
        }
}

// --- Again -------------------------------------------------------------------

struct AgainCase {
    EditPart part;
    int section;
    bool every;
    Composer composer;
};

class AgainTest : public ::testing::TestWithParam<AgainCase> {};

TEST_P(AgainTest, OnlyTheChosenSectionsPartChanges) {
    const AgainCase& c = GetParam();
    const Song song = Made(Request(c.composer), 12);
    const SongEdit edit = AgainEdit(c.part, c.section, c.every, 99);
    const Song again = Edited(song, edit);

    const Tracks before = NotesOf(song);
    const Tracks after = NotesOf(again);
    EXPECT_EQ(after[0], before[0]);
    const std::vector<Window> blocks = BlockWindows(song, edit);
    const std::vector<Window> chords = ChordWindows(song, edit);
    const bool drums = c.part == EditPart::Drums || c.part == EditPart::Everything;
    const bool harmony = c.part == EditPart::Chords || c.part == EditPart::Everything;
    const bool melody = c.part != EditPart::Drums;

    EXPECT_EQ(Outside(after[kDrumTrackIndex], blocks), Outside(before[kDrumTrackIndex], blocks));
    if (!drums) {
        EXPECT_EQ(after[kDrumTrackIndex], before[kDrumTrackIndex]);
    }
    EXPECT_EQ(Outside(after[kChordTrackIndex], chords), Outside(before[kChordTrackIndex], chords));
    if (!harmony) {
        EXPECT_EQ(after[kChordTrackIndex], before[kChordTrackIndex]);
    }
    EXPECT_EQ(Outside(after[kMelodyTrackIndex], chords), Outside(before[kMelodyTrackIndex], chords));
    if (!melody) {
        EXPECT_EQ(after[kMelodyTrackIndex], before[kMelodyTrackIndex]);
    }
    EXPECT_NE(again.songFile, song.songFile);

    // The report's lines of the blocks left alone stay as they were.
    const auto lines = [](const std::string& report) {
        std::vector<std::string> found;
        for (std::size_t at = 0; (at = report.find("Measure: ", at)) != std::string::npos; ++at)
            found.push_back(report.substr(at, report.find('\n', at) - at));
        return found;
    };
    const std::vector<std::string> lineBefore = lines(song.report);
    const std::vector<std::string> lineAfter = lines(again.report);
    ASSERT_EQ(lineAfter.size(), lineBefore.size());
    for (std::size_t b = 0; b < lineBefore.size(); ++b) {
        const std::uint64_t tick = b * kTicksPerBlock;
        if (std::none_of(blocks.begin(), blocks.end(), [&](const Window& w) { return w.Holds(tick); })) {
            EXPECT_EQ(lineAfter[b], lineBefore[b]) << "block " << b;
        }
    }
    EXPECT_EQ(again.summary, song.summary);
    EXPECT_EQ(again.edits, std::vector<SongEdit>{edit});
}

TEST_P(AgainTest, TheSameEditGivesTheSameBytes) {
    const AgainCase& c = GetParam();
    const Song song = Made(Request(c.composer), 12);
    const SongEdit edit = AgainEdit(c.part, c.section, c.every, 31337);
    EXPECT_EQ(FilesOf(Edited(song, edit)), FilesOf(Edited(song, edit)));
}

std::string AgainName(const ::testing::TestParamInfo<AgainCase>& info) {
    const AgainCase& c = info.param;
    const char* parts[] = {"chords", "melody", "drums", "everything"};
    return Identifier(std::string(parts[static_cast<int>(c.part)]) + "_section" + std::to_string(c.section + 1) +
                      (c.every ? "_every" : "") + "_" + std::string(ComposerWord(c.composer)));
}

INSTANTIATE_TEST_SUITE_P(Parts, AgainTest,
                         ::testing::Values(AgainCase{EditPart::Chords, 3, false, Composer::Classic},
                                           AgainCase{EditPart::Chords, 1, true, Composer::Classic},
                                           // The second of two verses in one chord run.
                                           AgainCase{EditPart::Chords, 2, false, Composer::Classic},
                                           AgainCase{EditPart::Melody, 1, false, Composer::Classic},
                                           AgainCase{EditPart::Melody, 3, true, Composer::Classic},
                                           AgainCase{EditPart::Drums, 0, false, Composer::Classic},
                                           AgainCase{EditPart::Drums, 6, true, Composer::Classic},
                                           AgainCase{EditPart::Everything, 5, false, Composer::Classic},
                                           AgainCase{EditPart::Everything, 7, true, Composer::Classic},
                                           AgainCase{EditPart::Chords, 3, false, Composer::Songwriter},
                                           AgainCase{EditPart::Melody, 5, true, Composer::Songwriter},
                                           AgainCase{EditPart::Everything, 1, false, Composer::Songwriter}),
                         AgainName);

TEST(AgainEdit, AfterATranspositionTheNewPartIsInTheNewKey) {
    const Song song = Made(Request(Composer::Classic, 10), 6);
    const Song moved = Edited(song, TransposeEdit(3));
    // Making it again from the moved song and moving the plain edit's result
    // must agree: the donor follows the song's pitches, not its first key's.
    const SongEdit again = AgainEdit(EditPart::Everything, 3, true, 5);
    const Song movedThenAgain = Edited(moved, again);
    const Song againThenMoved = Edited(Edited(song, again), TransposeEdit(3));
    EXPECT_EQ(NotesOf(movedThenAgain), NotesOf(againThenMoved));
}

// --- Errors ------------------------------------------------------------------

struct RefusedCase {
    const char* name;
    SongEdit edit;
    const char* says;
};

class RefusedEditTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedEditTest, IsRefusedWithAMessageAndLeavesTheSong) {
    const Song song = Made(Request(Composer::Classic), 2);
    const Song copy = song;
    try {
        Edited(song, GetParam().edit);
        FAIL() << "no error";
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().says), std::string::npos) << error.what();
    }
    EXPECT_EQ(FilesOf(song), FilesOf(copy));
}

INSTANTIATE_TEST_SUITE_P(
    Edits, RefusedEditTest,
    ::testing::Values(RefusedCase{"no_such_section", AgainEdit(EditPart::Chords, 8, false, 1), "no section 9"},
                      RefusedCase{"negative_section", AgainEdit(EditPart::Melody, -1, false, 1), "no section 0"},
                      RefusedCase{"empty_section", AgainEdit(EditPart::Drums, 4, false, 1), "has no blocks"},
                      RefusedCase{"transpose_too_far", TransposeEdit(13), "-12 .. 12"},
                      RefusedCase{"tempo_too_slow", TempoEdit(39), "outside 40 .. 320"},
                      RefusedCase{"tempo_too_fast", TempoEdit(321), "outside 40 .. 320"},
                      RefusedCase{"unknown_role", BandRoleAgainEdit("Flute", 1), "no role 'Flute'"},
                      RefusedCase{"lift_too_far", LastChorusUpEdit(3), "1 or 2"}),
    testing::CaseName{});

TEST(EditSong, ASongThatWasNotMadeCannotBeEdited) {
    SongRequest request = Request(Composer::Classic);
    request.emotions = {};
    const Song none = Made(request, 1);
    EXPECT_THROW(Edited(none, TempoEdit(100)), VorellaError);
}

TEST(EditSong, TheLastChorusNeedsAChorus) {
    SongRequest request = Request(Composer::Classic);
    for (ArrangementRow& row : request.rows)
        if (row.kind == SectionKind::Chorus) row.kind = SectionKind::Bridge;
    EXPECT_THROW(Edited(Made(request, 1), LastChorusUpEdit(1)), VorellaError);
}

TEST(EditSong, BandEditsLeaveTheSongsOwnBytes) {
    const Song song = Made(Request(Composer::Classic), 2);
    const Song band = Edited(Edited(song, BandRoleAgainEdit("Bass", 4)), LastChorusUpEdit(2));
    EXPECT_EQ(FilesOf(band), FilesOf(song));
    EXPECT_EQ(band.edits, (std::vector<SongEdit>{BandRoleAgainEdit("Bass", 4), LastChorusUpEdit(2)}));
}

TEST(ApplyEdits, ChainsTheEditsAndNamesTheOneThatFails) {
    const Song song = Made(Request(Composer::Classic), 9);
    const std::vector<SongEdit> edits = {TransposeEdit(-2), AgainEdit(EditPart::Melody, 1, false, 3), TempoEdit(88)};
    DrumPatternLibrary patterns = Patterns();
    const Song chained = ApplyEdits(song, edits, patterns);
    EXPECT_EQ(FilesOf(chained), FilesOf(Edited(Edited(Edited(song, edits[0]), edits[1]), edits[2])));
    EXPECT_EQ(chained.edits, edits);

    const std::vector<SongEdit> failing = {TempoEdit(90), AgainEdit(EditPart::Drums, 20, false, 1)};
    try {
        ApplyEdits(song, failing, patterns);
        FAIL() << "no error";
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find("Edit 2 (again drums section 21 seed 1)"), std::string::npos)
            << error.what();
    }
}

// --- Edit lines --------------------------------------------------------------

class EditLineTest : public ::testing::TestWithParam<std::tuple<SongEdit, const char*>> {};

TEST_P(EditLineTest, ReadsBackAsTheSameEdit) {
    const auto& [edit, line] = GetParam();
    EXPECT_EQ(EditLine(edit), line);
    EXPECT_EQ(ParseEditLine(line, "test"), edit);
    EXPECT_EQ(ParseEditLine(std::string("edit  ") + line, "test"), edit);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, EditLineTest,
    ::testing::Values(std::make_tuple(AgainEdit(EditPart::Chords, 2, false, 1234), "again chords section 3 seed 1234"),
                      std::make_tuple(AgainEdit(EditPart::Melody, 0, true, 4294967295u),
                                      "again melody section 1 every seed 4294967295"),
                      std::make_tuple(AgainEdit(EditPart::Drums, 25, false, 0), "again drums section 26 seed 0"),
                      std::make_tuple(AgainEdit(EditPart::Everything, 4, true, 7),
                                      "again everything section 5 every seed 7"),
                      std::make_tuple(TransposeEdit(-12), "transpose -12"),
                      std::make_tuple(TransposeEdit(7), "transpose 7"), std::make_tuple(TempoEdit(40), "tempo 40"),
                      std::make_tuple(BandRoleAgainEdit("Counter Melody", 77), "band-again counter-melody seed 77"),
                      std::make_tuple(BandRoleAgainEdit("Guitar Riff", 1), "band-again guitar-riff seed 1"),
                      std::make_tuple(LastChorusUpEdit(2), "last-chorus-up 2")),
    [](const ::testing::TestParamInfo<std::tuple<SongEdit, const char*>>& info) {
        return Identifier(std::get<1>(info.param));
    });

class BadEditLineTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {};

TEST_P(BadEditLineTest, IsRefusedNamingTheLine) {
    const auto& [line, says] = GetParam();
    try {
        ParseEditLine(line, "request line 31");
        FAIL() << "read '" << line << "'";
    } catch (const VorellaError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("request line 31: ", 0), 0u) << message;
        EXPECT_NE(message.find(says), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadEditLineTest,
    ::testing::Values(std::make_tuple("", "ends before"),
                      std::make_tuple("again bass section 1 seed 1", "names no part"),
                      std::make_tuple("again chords section 0 seed 1", "1 .. 26"),
                      std::make_tuple("again chords section 27 seed 1", "1 .. 26"),
                      std::make_tuple("again chords section 2", "ends before the seed"),
                      std::make_tuple("again chords section 2 often seed 1", "of the form"),
                      std::make_tuple("again chords section 2 seed 4294967296", "0 .. 4294967295"),
                      std::make_tuple("again chords section 2 seed 0x10", "0 .. 4294967295"),
                      std::make_tuple("transpose 13", "-12 .. 12"), std::make_tuple("transpose two", "-12 .. 12"),
                      std::make_tuple("tempo 30", "40 .. 320"), std::make_tuple("tempo 120 bpm", "more than"),
                      std::make_tuple("band-again flute seed 1", "counter-melody"),
                      std::make_tuple("last-chorus-up 3", "1 .. 2"), std::make_tuple("swing 50", "is no edit")),
    [](const ::testing::TestParamInfo<std::tuple<const char*, const char*>>& info) {
        return Identifier(std::string("line_") + std::get<0>(info.param));
    });

// --- Writing -----------------------------------------------------------------

TEST(WriteSongSet, WritesTheEditedSongAsOneSet) {
    const TempFolder folder;
    SongFolders folders{folder.Path(), {VORELLA_SOURCE_PATTERNS_DIR}};
    folders.alsoWrite = [](const Song& song) {
        return std::vector<SongFileBytes>{{"beside.bin", Bytes(song.report.begin(), song.report.begin() + 5)}};
    };
    SongState state;
    MersenneSource random(3);
    Song song;
    CreateSong(Request(Composer::Classic), state, random, folders, song);
    Song edited = Edited(song, AgainEdit(EditPart::Melody, 3, true, 8));
    EXPECT_FALSE(edited.complete);
    WriteSongSet(folders, edited);
    EXPECT_TRUE(edited.complete);
    EXPECT_EQ(folder.Read("out.mid"), edited.songFile);
    EXPECT_EQ(folder.Read("melody.dat"), edited.melodyScratch);
    EXPECT_EQ(folder.Read("m_prev-chorus.dat"), edited.melodyKeepFiles[SectionKind::Chorus].bytes);
    EXPECT_EQ(folder.Read("beside.bin"), Bytes(edited.report.begin(), edited.report.begin() + 5));
    EXPECT_EQ(edited.outFile.filename(), "out.mid");

    // Undo is the song before: writing it restores the folder's bytes.
    WriteSongSet(folders, song);
    EXPECT_EQ(folder.Read("out.mid"), song.songFile);
    EXPECT_EQ(folder.Read("m_prev-chorus.dat"), song.melodyKeepFiles[SectionKind::Chorus].bytes);
}

class UndoTest : public ::testing::TestWithParam<std::tuple<const char*, std::vector<SongEdit>>> {};

// The window undoes an edit by writing the song before it again: every file
// of the folder must come back, also the ticked keep files the song replayed
// and left unwritten while the edit replaced them.
TEST_P(UndoTest, WritingTheSongBeforeTheEditsGivesTheFolderBack) {
    const TempFolder folder;
    const SongFolders folders{folder.Path(), {VORELLA_SOURCE_PATTERNS_DIR}};
    SongState state;
    MersenneSource first(1);
    Song earlier;
    CreateSong(Request(Composer::Classic), state, first, folders, earlier);
    SongRequest request = Request(Composer::Classic);
    request.keepChords[KindIndex(SectionKind::Verse)] = true;
    request.keepMelody[KindIndex(SectionKind::Chorus)] = true;
    MersenneSource second(2);
    Song song;
    CreateSong(request, state, second, folders, song);
    ASSERT_FALSE(song.melodyKeepFiles[SectionKind::Chorus].written);
    const std::vector<std::string> names = {"out.mid",          "drum.dat",         "chords.dat",
                                            "melody.dat",       "prev-verse.dat",   "prev-chorus.dat",
                                            "m_prev-verse.dat", "m_prev-chorus.dat"};
    std::vector<Bytes> before;
    for (const std::string& name : names) before.push_back(folder.Read(name));

    DrumPatternLibrary patterns = Patterns();
    Song edited = ApplyEdits(song, std::get<1>(GetParam()), patterns);
    WriteSongSet(folders, edited);
    EXPECT_NE(folder.Read("out.mid"), before[0]);
    WriteSongSet(folders, song);
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(folder.Read(names[i]), before[i]) << names[i];
    // Redo gives the edited files again.
    WriteSongSet(folders, edited);
    EXPECT_EQ(folder.Read("out.mid"), edited.songFile);
    EXPECT_EQ(folder.Read("m_prev-chorus.dat"), edited.melodyKeepFiles[SectionKind::Chorus].bytes);
    EXPECT_EQ(folder.Read("prev-verse.dat"), edited.chordKeepFiles[SectionKind::Verse].bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, UndoTest,
    ::testing::Values(std::make_tuple("Transpose", std::vector<SongEdit>{TransposeEdit(3)}),
                      std::make_tuple("EveryChorusAndVerse",
                                      std::vector<SongEdit>{AgainEdit(EditPart::Everything, 3, true, 4),
                                                            AgainEdit(EditPart::Chords, 1, true, 5)}),
                      std::make_tuple("TempoAndMelody",
                                      std::vector<SongEdit>{TempoEdit(70), AgainEdit(EditPart::Melody, 6, false, 6)})),
    [](const ::testing::TestParamInfo<std::tuple<const char*, std::vector<SongEdit>>>& info) {
        return std::string(std::get<0>(info.param));
    });

TEST(CreateSong, WithEditsWritesOnlyTheEditedSong) {
    const TempFolder folder;
    const SongFolders folders{folder.Path(), {VORELLA_SOURCE_PATTERNS_DIR}};
    const std::vector<SongEdit> edits = {AgainEdit(EditPart::Chords, 1, false, 4), TransposeEdit(5)};
    SongState state;
    MersenneSource random(10);
    Song song;
    CreateSong(Request(Composer::Classic), edits, state, random, folders, song);
    ASSERT_TRUE(song.complete);
    DrumPatternLibrary patterns = Patterns();
    EXPECT_EQ(song.songFile, ApplyEdits(Made(Request(Composer::Classic), 10), edits, patterns).songFile);
    EXPECT_EQ(folder.Read("out.mid"), song.songFile);
    EXPECT_EQ(song.madeFrom.key, 3);
    EXPECT_EQ(song.request.key, 8);
}

}  // namespace
}  // namespace vorella
