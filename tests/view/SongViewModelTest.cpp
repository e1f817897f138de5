// The song view's model, without painting: the sketch of the default song
// (its blocks, sections, voice and notes), the same sketch read back from its
// kept song file, the rows, and the time axis that places the playhead and
// turns a click into a tick.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "base/RandomSource.h"
#include "base/VorellaError.h"
#include "song/CreateSong.h"
#include "support/CaseName.h"
#include "support/MadeSong.h"
#include "support/TempFolder.h"
#include "view/SongSketch.h"
#include "view/SongViewModel.h"

namespace vorella {
namespace {

using testing::TempFolder;

Song MakeSong(const SongRequest& request, std::uint32_t seed) {
    TempFolder folder;
    return testing::MadeSong(folder.Path(), request, seed);
}

TEST(SongSketch, TheDefaultSongHas38BlocksAnd14SectionsInOrder) {
    const Song song = MakeSong(SongRequest{}, 1);
    const SongSketch sketch = SketchOfSong(song);
    EXPECT_EQ(sketch.blocks, 38);
    EXPECT_EQ(sketch.lengthTicks, 38 * kTicksPerBlock);
    EXPECT_EQ(sketch.tempo, 120);

    std::vector<SectionKind> expected;
    for (const ArrangementRow& row : DefaultArrangement())
        if (row.kind != SectionKind::None) expected.push_back(row.kind);
    ASSERT_EQ(expected.size(), 14u);
    ASSERT_EQ(sketch.sections.size(), 14u);
    long start = 0;
    for (std::size_t i = 0; i < sketch.sections.size(); ++i) {
        EXPECT_EQ(sketch.sections[i].kind, expected[i]) << "section " << i;
        EXPECT_EQ(sketch.sections[i].startTick, start) << "section " << i;
        EXPECT_GT(sketch.sections[i].endTick, start) << "section " << i;
        start = sketch.sections[i].endTick;
    }
    EXPECT_EQ(start, sketch.lengthTicks);
    EXPECT_EQ(sketch.sections.front().Name(), "Intro");
    EXPECT_EQ(sketch.sections.back().Name(), "Outro");
}

TEST(SongSketch, TheMelodyStaysInsideTheVoiceAndTheChordsFillTheSong) {
    const Song song = MakeSong(SongRequest{}, 2);
    const SongSketch sketch = SketchOfSong(song);
    EXPECT_EQ(sketch.voiceLowest, 48);  // Tenor
    EXPECT_EQ(sketch.voiceHighest, 67);
    ASSERT_EQ(sketch.melody.notes.size(), song.melody.size());
    ASSERT_FALSE(sketch.melody.notes.empty());
    for (const SketchNote& note : sketch.melody.notes) {
        EXPECT_GE(note.pitch, sketch.voiceLowest);
        EXPECT_LE(note.pitch, sketch.voiceHighest);
        EXPECT_GT(note.lengthTicks, 0);
    }
    ASSERT_EQ(sketch.chords.size(), song.chords.entries.size());
    EXPECT_EQ(sketch.chordNotes.notes.size(), 9 * song.chords.entries.size());
    for (std::size_t i = 1; i < sketch.chords.size(); ++i)
        EXPECT_EQ(sketch.chords[i].startTick, sketch.chords[i - 1].startTick + sketch.chords[i - 1].lengthTicks);
    EXPECT_FALSE(sketch.drums.notes.empty());
    for (const SketchNote& hit : sketch.drums.notes) EXPECT_LT(hit.startTick, sketch.lengthTicks);
    EXPECT_TRUE(std::is_sorted(sketch.drums.notes.begin(), sketch.drums.notes.end(),
                               [](const SketchNote& a, const SketchNote& b) { return a.startTick < b.startTick; }));
}

TEST(SongSketch, ChordNamesAreTheReportsChordsSpelledForTheKey) {
    SongRequest request;
    request.minor = true;
    request.harmonic = true;
    const Song song = MakeSong(request, 3);
    const SongSketch sketch = SketchOfSong(song);
    // The report keeps its sharps ("->80(G#Maj)"); the view writes what a
    // musician reads in C minor.
    const std::map<std::string, std::string> spelled = {{"Cmin", "Cm"},  {"Ddim", "Ddim"}, {"D#aug", "Ebaug"},
                                                        {"Fmin", "Fm"},  {"GMaj", "G"},    {"G#Maj", "Ab"},
                                                        {"Bdim", "Bdim"}};
    std::vector<std::string> reported;
    for (std::size_t at = song.report.find("->"); at != std::string::npos; at = song.report.find("->", at + 2)) {
        const std::size_t open = song.report.find('(', at);
        const std::string name = song.report.substr(open + 1, song.report.find(')', open) - open - 1);
        reported.push_back(spelled.count(name) ? spelled.at(name) : "not in C minor: " + name);
    }
    std::vector<std::string> sketched;
    for (std::size_t c = 0; c < sketch.chords.size(); ++c)
        if (song.chordSections[c] >= 0) sketched.push_back(sketch.chords[c].name);
    EXPECT_EQ(sketched, reported);
    EXPECT_NE(std::find(sketched.begin(), sketched.end(), "Ab"), sketched.end()) << "the song has no bVI";
}

struct FileCase {
    const char* name;
    bool minor;
    bool harmonic;
    int key;
    int vocalRange;
};

class SketchOfFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(SketchOfFileTest, AKeptSongFileGivesTheSketchOfTheSongInMemory) {
    SongRequest request;
    request.minor = GetParam().minor;
    request.harmonic = GetParam().harmonic;
    request.key = GetParam().key;
    request.vocalRange = GetParam().vocalRange;
    request.emotions = {20, 130};
    const Song song = MakeSong(request, 44);
    const SongSketch fromMemory = SketchOfSong(song);
    const SongSketch fromFile = SketchOfSongFile(request, song.songFile);
    EXPECT_EQ(fromFile.sections, fromMemory.sections);
    EXPECT_EQ(fromFile.chords, fromMemory.chords);
    EXPECT_EQ(fromFile.melody, fromMemory.melody);
    EXPECT_EQ(fromFile.chordNotes, fromMemory.chordNotes);
    EXPECT_EQ(fromFile.drums, fromMemory.drums);
    EXPECT_TRUE(fromFile == fromMemory);
}

INSTANTIATE_TEST_SUITE_P(Modes, SketchOfFileTest,
                         ::testing::Values(FileCase{"CMajorTenor", false, false, 3, 2},
                                           FileCase{"ANaturalMinorSoprano", true, false, 0, 0},
                                           FileCase{"GSharpHarmonicMinorBass", true, true, 11, 3},
                                           FileCase{"FMajorAlto", false, false, 8, 1}),
                         testing::CaseName{});

TEST(SongSketch, AnAugmentedChordOfAKeptSongIsNamedAsInMemory) {
    SongRequest request;
    request.minor = true;
    request.harmonic = true;
    request.emotions = {20, 130};
    for (std::uint32_t seed = 1; seed < 200; ++seed) {
        const Song song = MakeSong(request, seed);
        const auto augmented = std::find_if(song.chords.entries.begin(), song.chords.entries.end(),
                                            [](const ChordEntry& chord) { return chord.degree == 2; });
        if (augmented == song.chords.entries.end()) continue;
        const SongSketch fromFile = SketchOfSongFile(request, song.songFile);
        const auto index = static_cast<std::size_t>(augmented - song.chords.entries.begin());
        ASSERT_LT(index, fromFile.chords.size());
        EXPECT_EQ(fromFile.chords[index].name, "Ebaug") << "seed " << seed;
        EXPECT_EQ(fromFile.chords, SketchOfSong(song).chords) << "seed " << seed;
        return;
    }
    FAIL() << "no song in harmonic minor with a chord on the third degree";
}

TEST(SongSketch, ASectionWithoutBlocksIsNotDrawn) {
    SongRequest request;
    request.rows = {};
    request.rows[0] = {"2", SectionKind::Intro};
    request.rows[1] = {"0", SectionKind::Verse};
    request.rows[2] = {"1", SectionKind::Outro};
    const Song song = MakeSong(request, 5);
    for (const SongSketch& sketch : {SketchOfSong(song), SketchOfSongFile(request, song.songFile)}) {
        ASSERT_EQ(sketch.sections.size(), 2u);
        EXPECT_EQ(sketch.sections[0].kind, SectionKind::Intro);
        EXPECT_EQ(sketch.sections[1].kind, SectionKind::Outro);
        EXPECT_EQ(sketch.sections[1].startTick, sketch.sections[0].endTick);
    }
}

TEST(SongSketch, AFileThatIsNoSongIsRefused) {
    EXPECT_THROW(SketchOfSongFile(SongRequest{}, Bytes{'n', 'o'}), VorellaError);
}

TEST(SongSketch, BandLanesAreKeptInOrderAndSorted) {
    SongSketch sketch;
    sketch.lengthTicks = 100;
    sketch.AddBandLane("Bass", {{40, 500, 100, 90}, {43, 0, 240, 90}});
    sketch.AddBandLane("Guitar Riff", {{64, 0, 60, 80}});
    ASSERT_EQ(sketch.bandLanes.size(), 2u);
    EXPECT_EQ(sketch.bandLanes[0].role, "Bass");
    EXPECT_EQ(sketch.bandLanes[0].notes.front().startTick, 0);
    EXPECT_EQ(sketch.lengthTicks, 600);
    const std::vector<ViewRow> rows = LayoutRows(sketch, 400);
    std::vector<std::string> bands;
    for (const ViewRow& row : rows)
        if (row.kind == RowKind::Band) bands.push_back(row.label);
    EXPECT_EQ(bands, (std::vector<std::string>{"Bass", "Guitar Riff"}));
}

TEST(SongSketch, SectionAtTick) {
    const SongSketch sketch = SketchOfSong(MakeSong(SongRequest{}, 5));
    EXPECT_EQ(sketch.SectionAt(-1), -1);
    EXPECT_EQ(sketch.SectionAt(0), 0);
    EXPECT_EQ(sketch.SectionAt(2 * kTicksPerBlock - 1), 0);  // the Intro has two blocks
    EXPECT_EQ(sketch.SectionAt(2 * kTicksPerBlock), 1);
    EXPECT_EQ(sketch.SectionAt(sketch.lengthTicks - 1), 13);
    EXPECT_EQ(sketch.SectionAt(sketch.lengthTicks), -1);
}

TEST(SongSketch, TimesAtTheTempo) {
    EXPECT_DOUBLE_EQ(SecondsOfTicks(38 * kTicksPerBlock, 120), 152.0);
    EXPECT_DOUBLE_EQ(SecondsOfTicks(960, 60), 1.0);
    EXPECT_EQ(TimeText(152.0), "2:32");
    EXPECT_EQ(TimeText(0.99), "0:00");
    EXPECT_EQ(TimeText(3700.5), "61:40");
    EXPECT_EQ(TimeText(-3), "0:00");
    EXPECT_EQ(DrumSoundName(36), "Bass Drum");
    EXPECT_EQ(DrumSoundName(42), "Closed Hi-Hat");
    EXPECT_EQ(DrumSoundName(81), "Open Triangle");
    EXPECT_EQ(DrumSoundName(30), "Drum 30");
}

TEST(SongViewRows, ComeInTheirOrderWithOneRowPerDrumSound) {
    const SongSketch sketch = SketchOfSong(MakeSong(SongRequest{}, 6));
    const std::vector<ViewRow> rows = LayoutRows(sketch, 600);
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0].kind, RowKind::Sections);
    EXPECT_EQ(rows[1].kind, RowKind::Bars);
    EXPECT_EQ(rows[2].kind, RowKind::ChordNames);
    EXPECT_EQ(rows[3].kind, RowKind::Melody);
    EXPECT_EQ(rows[4].kind, RowKind::Chords);
    std::set<int> sounds;
    for (const SketchNote& hit : sketch.drums.notes) sounds.insert(hit.pitch);
    std::vector<int> drumRows;
    for (std::size_t i = 5; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].kind, RowKind::Drum);
        EXPECT_EQ(rows[i].label, DrumSoundName(rows[i].drumPitch));
        drumRows.push_back(rows[i].drumPitch);
    }
    EXPECT_EQ(drumRows, std::vector<int>(sounds.begin(), sounds.end()));
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].top, rows[i - 1].top + rows[i - 1].height);
    // The melody lane takes what the others leave and covers the voice with a margin.
    EXPECT_LE(RowsHeight(rows), 600);
    EXPECT_GT(RowsHeight(rows), 600 - (rows[3].highestPitch - rows[3].lowestPitch + 1));
    const ViewRow& melody = rows[3];
    EXPECT_EQ(melody.lowestPitch, sketch.voiceLowest - 2);
    EXPECT_EQ(melody.highestPitch, sketch.voiceHighest + 2);
    EXPECT_EQ(melody.height % (melody.highestPitch - melody.lowestPitch + 1), 0);
    // Higher notes are drawn higher, each strip inside the lane.
    int previousTop = melody.top + melody.height;
    for (int pitch = melody.lowestPitch; pitch <= melody.highestPitch; ++pitch) {
        const auto [top, height] = melody.PitchStrip(pitch);
        EXPECT_LT(top, previousTop);
        EXPECT_GE(top, melody.top);
        EXPECT_LE(top + height, melody.top + melody.height);
        previousTop = top;
    }
}

struct StripCase {
    const char* name;
    int height;  ///< of a row at top 100 holding pitches 60 .. 71
    int pitch;
    std::pair<int, int> strip;  ///< its top and height
};

void PrintTo(const StripCase& c, std::ostream* out) { *out << c.name; }

class PitchStripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(PitchStripTest, StripsFillTheRowFromTheTopCentredInWhatIsLeft) {
    const ViewRow row{RowKind::Melody, "Melody", 100, GetParam().height, 60, 71};
    EXPECT_EQ(row.PitchStrip(GetParam().pitch), GetParam().strip);
}

INSTANTIATE_TEST_SUITE_P(Rows, PitchStripTest,
                         ::testing::Values(StripCase{"ExactFitHighest", 48, 71, {100, 4}},
                                           StripCase{"ExactFitLowest", 48, 60, {144, 4}},
                                           StripCase{"TwoPixelsLeftHighest", 50, 71, {101, 4}},
                                           StripCase{"TwoPixelsLeftLowest", 50, 60, {145, 4}},
                                           StripCase{"ElevenPixelsLeftMiddle", 59, 66, {125, 4}}),
                         [](const ::testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

TEST(SongViewRows, ASmallViewGetsTheSmallestMelodyLane) {
    const SongSketch sketch = SketchOfSong(MakeSong(SongRequest{}, 6));
    const std::vector<ViewRow> rows = LayoutRows(sketch, 0);
    EXPECT_EQ(rows[3].height, 3 * (rows[3].highestPitch - rows[3].lowestPitch + 1));
}

struct PlayheadCase {
    const char* name;
    double firstTick;
    double pixelsPerTick;
    long tick;
    double x;
};

class PlayheadTest : public ::testing::TestWithParam<PlayheadCase> {};

constexpr long kSongTicks = 38 * kTicksPerBlock;

TEST_P(PlayheadTest, StandsWhereThePlaybackTickIs) {
    const TimeAxis axis{100, GetParam().firstTick, GetParam().pixelsPerTick};
    EXPECT_DOUBLE_EQ(PlayheadX(axis, GetParam().tick, kSongTicks), GetParam().x);
}

INSTANTIATE_TEST_SUITE_P(Ticks, PlayheadTest,
                         ::testing::Values(PlayheadCase{"StartOfTheSong", 0, 0.01, 0, 100},
                                           PlayheadCase{"OneBlockIn", 0, 0.01, kTicksPerBlock, 176.8},
                                           PlayheadCase{"ScrolledAndZoomed", 7680, 0.1, 7680 + 960, 196},
                                           PlayheadCase{"LeftOfTheView", 7680, 0.1, 0, -668},
                                           PlayheadCase{"PastTheEndStaysAtTheEnd", 0, 0.001, kSongTicks + 5000,
                                                        100 + kSongTicks * 0.001},
                                           PlayheadCase{"BeforeTheStartStaysAtTheStart", 0, 0.01, -40, 100}),
                         testing::CaseName{});

struct ClickCase {
    const char* name;
    double firstTick;
    double pixelsPerTick;
    double x;
    long tick;
};

class ClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickTest, MovesPlaybackToTheSixteenthUnderThePointer) {
    const TimeAxis axis{100, GetParam().firstTick, GetParam().pixelsPerTick};
    EXPECT_EQ(TickOfClick(axis, GetParam().x, kSongTicks), GetParam().tick);
}

INSTANTIATE_TEST_SUITE_P(Clicks, ClickTest,
                         ::testing::Values(ClickCase{"AtTheStart", 0, 0.01, 100, 0},
                                           ClickCase{"InsideASixteenth", 0, 0.1, 100 + 30, 240},  // tick 300
                                           ClickCase{"LateInASixteenth", 0, 0.1, 100 + 46, 240},  // tick 460
                                           ClickCase{"OnASixteenth", 0, 0.1, 100 + 48, 480},
                                           ClickCase{"Scrolled", 3840, 0.1, 100 + 1, 3840},
                                           ClickCase{"InTheGutter", 3840, 0.1, 20, 3840},
                                           ClickCase{"PastTheEnd", 0, 0.01, 5000, kSongTicks}),
                         testing::CaseName{});

TEST(TimeAxis, AClickAtThePlayheadGivesItsTickBack) {
    const TimeAxis axis{104, 1234, 0.0371};
    // Every sixteenth from the first one in view on.
    for (long tick = 1440; tick < kSongTicks; tick += 2400)
        EXPECT_EQ(TickOfClick(axis, PlayheadX(axis, tick, kSongTicks) + 0.01, kSongTicks), tick);
}

TEST(TimeAxis, ZoomKeepsTheTickUnderThePointerAndStaysInTheLimits) {
    const int width = 1000;
    TimeAxis axis{100, 0, FitZoom(kSongTicks, width, 100)};
    EXPECT_DOUBLE_EQ(axis.XOfTick(kSongTicks), width);
    const TimeAxis closer = Zoomed(axis, 4, 550, kSongTicks, width);
    EXPECT_NEAR(closer.TickOfX(550), axis.TickOfX(550), 1e-6);
    EXPECT_DOUBLE_EQ(closer.pixelsPerTick, axis.pixelsPerTick * 4);
    // Never wider than the whole song, never closer than the limit.
    EXPECT_DOUBLE_EQ(Zoomed(axis, 0.1, 550, kSongTicks, width).pixelsPerTick, axis.pixelsPerTick);
    EXPECT_DOUBLE_EQ(Zoomed(axis, 1e6, 550, kSongTicks, width).pixelsPerTick, kMaxPixelsPerTick);
    EXPECT_DOUBLE_EQ(ClampFirstTick(-50, closer, kSongTicks, width), 0);
    EXPECT_DOUBLE_EQ(ClampFirstTick(1e9, closer, kSongTicks, width), kSongTicks - 900 / closer.pixelsPerTick);
}

TEST(TimeAxis, ThePlayheadIsFollowedAPageAtATime) {
    const int width = 1100;
    const TimeAxis axis{100, 0, 0.1};  // 10000 ticks in view
    EXPECT_DOUBLE_EQ(FollowPlayhead(axis, 5000, kSongTicks, width), 0);
    EXPECT_DOUBLE_EQ(FollowPlayhead(axis, 10000, kSongTicks, width), 10000 - 500);
    EXPECT_DOUBLE_EQ(FollowPlayhead(axis, kSongTicks, kSongTicks, width), kSongTicks - 10000);
    const TimeAxis later{100, 20000, 0.1};
    EXPECT_DOUBLE_EQ(FollowPlayhead(later, 100, kSongTicks, width), 0);
}

TEST(VisibleNotes, FindsTheNotesThatSoundInTheSpan) {
    const std::vector<SketchNote> notes = {{60, 0, 100, 1}, {60, 100, 1000, 1}, {60, 2000, 10, 1}, {60, 3000, 10, 1}};
    EXPECT_EQ(VisibleNotes(notes, 500, 2500, LongestNote(notes)), (std::pair<std::size_t, std::size_t>{0, 3}));
    EXPECT_EQ(VisibleNotes(notes, 2990, 5000, 10), (std::pair<std::size_t, std::size_t>{3, 4}));
    EXPECT_EQ(VisibleNotes(notes, 5000, 6000, 10), (std::pair<std::size_t, std::size_t>{4, 4}));
}

TEST(SongSketch, A988BlockSongIsSketchedAndLaidOutQuickly) {
    SongRequest request;
    request.rows = {};
    for (int row = 0; row < 26; ++row)
        request.rows[static_cast<std::size_t>(row)] = {"38", static_cast<SectionKind>(row % 6)};
    const Song song = MakeSong(request, 9);
    ASSERT_EQ(song.BlockCount(), 988);
    const auto started = std::chrono::steady_clock::now();
    const SongSketch sketch = SketchOfSong(song);
    const std::vector<ViewRow> rows = LayoutRows(sketch, 500);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(sketch.blocks, 988);
    EXPECT_EQ(sketch.sections.size(), 26u);
    EXPECT_FALSE(rows.empty());
    // Generous for a sanitizer build; a release build takes a few milliseconds.
    EXPECT_LT(took, std::chrono::seconds(2));
}

}  // namespace
}  // namespace vorella
