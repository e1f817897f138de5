#include "melody/MelodyGenerator.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "base/VorellaError.h"
#include "harmony/ChordProgression.h"
#include "harmony/ChordVoicing.h"
#include "midi/MidiFile.h"
#include "support/Hex.h"
#include "support/TempFolder.h"
#include "ScratchUnits.h"

namespace vorella {
namespace {

using K = SectionKind;
using Notes = std::vector<MelodyRecord>;

using testing::Hex;

using testing::DeltaSixteenths;
using testing::MelodyNotes;

/// The chord lengths of a chords.dat, one 55-byte unit each.
std::vector<int> ChordLengths(const Bytes& bytes) {
    std::vector<int> lengths;
    EXPECT_EQ(bytes.size() % 55, 0u);
    for (std::size_t i = 0; i + 55 <= bytes.size(); i += 55) lengths.push_back(DeltaSixteenths(bytes[i + 26], bytes[i + 27]));
    return lengths;
}

/// The records of a melody keep file behind its block count.
Notes KeptNotes(const Bytes& bytes) {
    Notes notes;
    for (std::size_t i = 1; i + 1 < bytes.size(); i += 2) notes.push_back(MelodyRecord{bytes[i], bytes[i + 1]});
    return notes;
}

int Total(const Notes& notes) {
    return std::accumulate(notes.begin(), notes.end(), 0,
                           [](int sum, const MelodyRecord& n) { return sum + n.lengthSixteenths; });
}

SectionTable Sections(std::initializer_list<Section> list) {
    SectionTable table;
    for (const Section& section : list) table.sections[static_cast<std::size_t>(table.sectionCount++)] = section;
    return table;
}

ChordTimeline Timeline(std::initializer_list<std::pair<int, int>> list) {
    ChordTimeline timeline;
    for (const auto& [degree, length] : list) timeline.entries.push_back(ChordEntry{degree, length});
    return timeline;
}

struct ReportedChord {
    int degree;
    int length;
    std::string section;
    bool operator==(const ReportedChord&) const = default;
};

/// C major, Tenor: positions 1 .. 12 hold 48 50 52 53 55 57 59 60 62 64 65 67.
class MelodyFixture : public ::testing::Test {
protected:
    MelodyFixture() { BuildScaleTable(3, ScaleMode::Major, 2, m_scale, m_range); }

    void Generate(const SectionTable& sections, const ChordTimeline& chords, RandomSource& random,
                  std::array<int, kSectionKindCount> activity = kDefaultActivity) {
        MelodyHooks hooks;
        hooks.reportChord = [this](int degree, int length, std::string_view name) {
            m_reported.push_back(ReportedChord{degree, length, std::string(name)});
        };
        hooks.showInterval = [this](int interval) { m_intervals.push_back(interval); };
        GenerateMelody(sections, chords, m_scale, m_range, activity, random, m_folder.Path(), hooks);
    }

    Notes Melody() const { return MelodyNotes(m_folder.Read("melody.dat")); }

    testing::TempFolder m_folder;
    ScaleTable m_scale;
    RangeTable m_range;
    std::vector<ReportedChord> m_reported;
    std::vector<int> m_intervals;
};

struct IntervalCase {
    int tone;
    int nextDegree;
    int interval;
};

class ChordIntervalTest : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(ChordIntervalTest, NearestToneOfTheNextChord) {
    ScaleTable scale;
    RangeTable range;
    BuildScaleTable(3, ScaleMode::Major, 2, scale, range);
    EXPECT_EQ(ChordInterval(scale, GetParam().tone, GetParam().nextDegree), GetParam().interval);
}

INSTANTIATE_TEST_SUITE_P(CMajor, ChordIntervalTest,
                         ::testing::Values(IntervalCase{19, 0, 0},    // G into C E G: the fifth is common
                                           IntervalCase{12, 1, 2},    // C up to D
                                           IntervalCase{12, 2, 4},    // C up to E
                                           IntervalCase{23, 0, -4},   // B down to G
                                           IntervalCase{16, 4, -2},   // E down to D, the fifth of G B D
                                           IntervalCase{17, 0, -1},   // F down to E
                                           IntervalCase{19, 5, 2}));  // G up to A; the tie at -3 is not smaller

struct CommonToneCase {
    const char* name;
    int activity;
    std::uint32_t f;
    Notes firstSpan;
};

class CommonToneTest : public MelodyFixture, public ::testing::WithParamInterface<CommonToneCase> {};

// G (position 5, 55) held over G B D into C E G: interval 0, E < 80.
TEST_P(CommonToneTest, ActivityChoosesTheFigure) {
    const CommonToneCase& c = GetParam();
    const auto sections = Sections({{K::Verse, 1}});
    const auto chords = Timeline({{4, 16}, {0, 12}, {1, 4}});
    ScriptedSource random({0, 1, 0, c.f,     // G, low place, no random figure
                           0, 1, 0, 0,       // C into D F A: a step, held
                           0, 1, 0, 0});     // D into the tonic after the song: a step, held
    std::array<int, kSectionKindCount> activity = kDefaultActivity;
    activity[KindIndex(K::Verse)] = c.activity;
    Generate(sections, chords, random, activity);

    Notes expected = c.firstSpan;
    expected.push_back({48, 12});
    expected.push_back({50, 4});
    EXPECT_EQ(Melody(), expected);
    EXPECT_EQ(random.Left(), 0u);
    EXPECT_EQ(m_intervals, (std::vector<int>{0, 2, -2}));
}

const Notes kUpperFigure = {{55, 8}, {57, 4}, {55, 4}};
const Notes kLowerFigure = {{55, 8}, {53, 4}, {55, 4}};
const Notes kHeld = {{55, 16}};

INSTANTIATE_TEST_SUITE_P(
    Activity, CommonToneTest,
    ::testing::Values(CommonToneCase{"Active0", 50, 0, kUpperFigure},
                      CommonToneCase{"Active49", 50, 49, kUpperFigure},
                      CommonToneCase{"Active50", 50, 50, kLowerFigure},
                      CommonToneCase{"Active99NeverHeld", 50, 99, kLowerFigure},
                      CommonToneCase{"Chordal24", 25, 24, kUpperFigure},
                      CommonToneCase{"Chordal25", 25, 25, kLowerFigure},
                      CommonToneCase{"Chordal49", 25, 49, kLowerFigure},
                      CommonToneCase{"Chordal50Held", 25, 50, kHeld},
                      CommonToneCase{"Chordal99Held", 25, 99, kHeld}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MelodyFixture, ShortSpansAreOneNoteEvenForARandomFigure) {
    const auto sections = Sections({{K::Chorus, 1}});
    const auto chords = Timeline({{0, 2}, {4, 3}, {0, 27}});
    ScriptedSource random({0, 1, 99, 0,    // C for 2, E = 99: still one note, no figure draws
                           0, 1, 80, 0,    // G for 3
                           0, 1, 0, 99});  // C into the tonic, F = 99 >= 2 × 35: held
    Generate(sections, chords, random);
    EXPECT_EQ(Melody(), (Notes{{48, 2}, {55, 3}, {48, 27}}));
    EXPECT_EQ(random.Left(), 0u);
    EXPECT_EQ(KeptNotes(m_folder.Read("m_prev-chorus.dat")), Melody());
    EXPECT_EQ(m_folder.Read("m_prev-chorus.dat")[0], 0x01);
}

TEST_F(MelodyFixture, RulesByIntervalAndE) {
    const auto sections = Sections({{K::Bridge, 2}});
    const auto chords = Timeline({{6, 16}, {0, 16}, {2, 16}, {0, 16}});
    ScriptedSource random({0, 1, 0, 0,            // B into C E G: -4, passing note down
                           0, 1, 0, 0,            // C into E G B: +4, passing note up
                           85, 1, 79, 0,          // B (fifth of E G B) into C E G: -4
                           0, 0, 80, 0, 0, 0, 0}); // C at its high place, E = 80: a random figure
    Generate(sections, chords, random);
    EXPECT_EQ(Melody(), (Notes{{59, 8}, {57, 8}, {48, 8}, {50, 8}, {59, 8}, {57, 8}, {48, 8}, {50, 8}}));
    EXPECT_EQ(m_intervals, (std::vector<int>{-4, 4, -4, 0}));
    EXPECT_EQ(random.Left(), 0u);
}

TEST_F(MelodyFixture, HighPlaceOnlyForADrawOfZero) {
    const auto sections = Sections({{K::Intro, 1}});
    const auto chords = Timeline({{0, 32}});
    ScriptedSource random({0, 0, 0, 99});
    Generate(sections, chords, random);
    EXPECT_EQ(Melody(), (Notes{{60, 32}}));
}

TEST_F(MelodyFixture, EveryChordIsReportedUnderItsSection) {
    const auto sections = Sections({{K::Intro, 1}, {K::Verse, 0}, {K::Outro, 1}});
    const auto chords = Timeline({{0, 16}, {3, 16}, {4, 32}});
    MersenneSource random(5);
    Generate(sections, chords, random);
    EXPECT_EQ(m_reported, (std::vector<ReportedChord>{{0, 16, "INTRO"}, {3, 16, "INTRO"}, {4, 32, "OUTRO"}}));
    EXPECT_EQ(Total(Melody()), 64);
    EXPECT_FALSE(m_folder.Exists("m_prev-verse.dat")) << "a section of 0 blocks writes nothing";
}

TEST_F(MelodyFixture, EmptyHooksAreAllowed) {
    const auto sections = Sections({{K::Intro, 1}});
    const auto chords = Timeline({{0, 32}});
    ScriptedSource random({0, 1, 0, 99});
    GenerateMelody(sections, chords, m_scale, m_range, kDefaultActivity, random, m_folder.Path(), {});
    EXPECT_EQ(Melody(), (Notes{{48, 32}}));
}

TEST_F(MelodyFixture, ShorterStoredMelodyRepeatsToFillTheSection) {
    // A 4-block Chorus melody replayed over an 8-block Chorus.
    m_folder.Write("m_prev-chorus.dat", Hex("04 3C 20 3E 20 40 20 41 20"));
    const auto sections = Sections({{K::Chorus, 8}});
    ChordTimeline chords;
    for (int i = 0; i < 16; ++i) chords.entries.push_back(ChordEntry{i % 4, 16});
    ScriptedSource random({0, 1, 0, 0});  // only the first chord step draws
    Generate(sections, chords, random);

    const Notes stored = {{60, 32}, {62, 32}, {64, 32}, {65, 32}};
    Notes twice = stored;
    twice.insert(twice.end(), stored.begin(), stored.end());
    EXPECT_EQ(Melody(), twice);
    EXPECT_EQ(m_reported.size(), 16u);
    EXPECT_EQ(m_folder.Read("m_prev-chorus.dat"), Hex("04 3C 20 3E 20 40 20 41 20"));
}

TEST_F(MelodyFixture, ReplayCoversTheChordsTheSectionConsumes) {
    // The Verse's second chord runs 8 sixteenths past its end; the Chorus after
    // it has chords for 24 sixteenths only, and the melody ends with them.
    m_folder.Write("m_prev-verse.dat", Hex("01 43 14"));  // one note of 20 for a 1-block Verse
    const auto sections = Sections({{K::Verse, 1}, {K::Chorus, 1}});
    const auto chords = Timeline({{0, 24}, {3, 16}, {4, 24}});
    ScriptedSource random({0, 1, 0, 0,    // the Verse's first step, then the replay
                           0, 1, 0, 99}); // G for 24 into the tonic after the song: held
    Generate(sections, chords, random);
    EXPECT_EQ(Melody(), (Notes{{67, 20}, {67, 20}, {55, 24}}));
    EXPECT_EQ(random.Left(), 0u);
    EXPECT_EQ(m_reported,
              (std::vector<ReportedChord>{{0, 24, "VERSE"}, {3, 16, "VERSE"}, {4, 24, "CHORUS"}}));
}

TEST_F(MelodyFixture, ReplayCutsTheLastNoteAtTheEndOfTheSpan) {
    m_folder.Write("m_prev-outro.dat", Hex("01 3C 14 3E 14"));  // 20 + 20 for one block
    const auto sections = Sections({{K::Outro, 1}});
    const auto chords = Timeline({{0, 32}});
    ScriptedSource random({0, 1, 0, 0});
    Generate(sections, chords, random);
    EXPECT_EQ(Melody(), (Notes{{60, 20}, {62, 12}}));
}

TEST_F(MelodyFixture, NoChordsWritesNothing) {
    const auto sections = Sections({{K::Verse, 4}});
    ScriptedSource random({});
    Generate(sections, ChordTimeline{}, random);
    EXPECT_FALSE(m_folder.Exists("melody.dat"));
    EXPECT_TRUE(m_reported.empty());
}

struct UnusableCase {
    const char* name;
    std::string bytes;
};

class UnusableKeepFileTest : public MelodyFixture, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableKeepFileTest, GeneratesAndStartsTheFileAfresh) {
    m_folder.Write("m_prev-verse.dat", Hex(GetParam().bytes));
    const auto sections = Sections({{K::Verse, 4}});
    const auto chords = Timeline({{0, 32}, {0, 32}, {0, 32}, {0, 32}});
    ScriptedSource random({0, 1, 0, 99, 0, 1, 0, 99, 0, 1, 0, 99, 0, 1, 0, 99});
    Generate(sections, chords, random);
    EXPECT_EQ(Melody(), (Notes{{48, 32}, {48, 32}, {48, 32}, {48, 32}}));
    EXPECT_EQ(m_folder.Read("m_prev-verse.dat"), Hex("04 30 20 30 20 30 20 30 20"));
}

INSTANTIATE_TEST_SUITE_P(Files, UnusableKeepFileTest,
                         ::testing::Values(UnusableCase{"Empty", ""}, UnusableCase{"NoRecords", "04"},
                                           UnusableCase{"OddBytes", "04 3C 20 3E"},
                                           UnusableCase{"LengthZero", "04 3C 00"},
                                           UnusableCase{"BlockCountZero", "00 3C 20"},
                                           UnusableCase{"NegativeNote", "04 BC 20"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MelodyFixture, MissingKeepFileIsCreated) {
    const auto sections = Sections({{K::Bridge, 1}});
    const auto chords = Timeline({{0, 32}});
    ScriptedSource random({0, 1, 0, 99});
    Generate(sections, chords, random);
    EXPECT_EQ(m_folder.Read("m_prev-bridge.dat"), Hex("01 30 20"));
}

TEST_F(MelodyFixture, KeepFileThatCannotBeWrittenEndsTheRun) {
    std::filesystem::create_directory(m_folder / "m_prev-intro.dat");
    const auto sections = Sections({{K::Intro, 1}});
    const auto chords = Timeline({{0, 32}});
    ScriptedSource random({0, 1, 0, 99});
    try {
        Generate(sections, chords, random);
        FAIL() << "expected a VorellaError";
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find("m_prev-intro.dat"), std::string::npos) << error.what();
    }
}

/// One song through the chord and melody stages, as the song pipeline runs them.
struct SongRun {
    SectionTable sections;
    ChordTimeline chords;
    std::vector<ReportedChord> reported;
};

SongRun RunSong(const std::array<ArrangementRow, kArrangementRows>& rows, int key, ScaleMode mode,
                int vocalRange, const std::array<int, kSectionKindCount>& activity, std::uint32_t seed,
                const std::filesystem::path& work) {
    SongRun run;
    BlockPlan plan;
    ExpandArrangement(rows, run.sections, plan);
    EmptyFile(work / "chords.dat");
    EmptyFile(work / kMelodyScratchName);
    MersenneSource random(seed);
    GenerateChords(plan.kinds, run.sections.sectionCount, random, work, [&](int degree, int length) {
        WriteChord(degree, length, key, mode, run.chords, work / "chords.dat");
    });
    ScaleTable scale;
    RangeTable range;
    BuildScaleTable(key, mode, vocalRange, scale, range);
    MelodyHooks hooks;
    hooks.reportChord = [&](int degree, int length, std::string_view name) {
        run.reported.push_back(ReportedChord{degree, length, std::string(name)});
    };
    GenerateMelody(run.sections, run.chords, scale, range, activity, random, work, hooks);
    return run;
}

/// The melody notes cut at the given section lengths (in sixteenths).
std::vector<Notes> SplitAt(const Notes& notes, const std::vector<int>& lengths) {
    std::vector<Notes> parts;
    std::size_t next = 0;
    for (const int length : lengths) {
        Notes part;
        int covered = 0;
        while (covered < length && next < notes.size()) {
            covered += notes[next].lengthSixteenths;
            part.push_back(notes[next++]);
        }
        EXPECT_EQ(covered, length);
        parts.push_back(part);
    }
    EXPECT_EQ(next, notes.size());
    return parts;
}

TEST(DefaultArrangementMelodyTest, LaterSectionsReplayAndTheLongChorusAppends) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        testing::TempFolder folder;
        const SongRun run =
            RunSong(DefaultArrangement(), 3, ScaleMode::Major, 2, kDefaultActivity, seed, folder.Path());
        ASSERT_EQ(run.sections.sectionCount, 14);
        std::vector<int> lengths;
        for (int k = 0; k < 14; ++k) lengths.push_back(run.sections.sections[static_cast<std::size_t>(k)].blocks * 32);
        const auto parts = SplitAt(MelodyNotes(folder.Read("melody.dat")), lengths);
        ASSERT_EQ(parts.size(), 14u);

        // Sections: 0 Intro, 1 3 6 Verse, 2 4 7 9 11 PreChorus, 5 8 12 Chorus, 10 Bridge, 13 Outro.
        EXPECT_EQ(parts[3], parts[1]) << "seed " << seed;
        EXPECT_EQ(parts[6], parts[1]) << "seed " << seed;
        for (const int k : {4, 7, 9, 11}) EXPECT_EQ(parts[static_cast<std::size_t>(k)], parts[2]) << "seed " << seed;
        EXPECT_EQ(parts[8], parts[5]) << "seed " << seed;

        const Bytes chorus = folder.Read("m_prev-chorus.dat");
        ASSERT_FALSE(chorus.empty());
        EXPECT_EQ(chorus[0], 0x04);
        Notes expectedChorus = parts[5];
        expectedChorus.insert(expectedChorus.end(), parts[12].begin(), parts[12].end());
        EXPECT_EQ(KeptNotes(chorus), expectedChorus) << "the 6-block Chorus appends behind the stored notes";
        EXPECT_EQ(Total(KeptNotes(chorus)), 128 + 192);
        EXPECT_EQ(KeptNotes(folder.Read("m_prev-verse.dat")), parts[1]);

        // Every chord reported once, in order, replayed sections too.
        ASSERT_EQ(run.reported.size(), run.chords.entries.size());
        for (std::size_t i = 0; i < run.reported.size(); ++i) {
            EXPECT_EQ(run.reported[i].degree, run.chords.entries[i].degree);
            EXPECT_EQ(run.reported[i].length, run.chords.entries[i].lengthSixteenths);
        }
        EXPECT_EQ(run.reported.front().section, "INTRO");
        EXPECT_EQ(run.reported.back().section, "OUTRO");
    }
}

TEST(KeptMelodyTest, ASecondSongReplaysTheKeptVerse) {
    testing::TempFolder folder;
    RunSong(DefaultArrangement(), 3, ScaleMode::Major, 2, kDefaultActivity, 11, folder.Path());
    const Bytes keptVerse = folder.Read("m_prev-verse.dat");

    // The second song keeps only the Verse melody (and its chords, which the
    // melody needs to line up with); every other keep file is emptied.
    for (const SectionKind kind : kSectionKinds) {
        if (kind == K::Verse) continue;
        EmptyFile(folder / MelodyKeepFileName(kind));
        EmptyFile(folder / ChordKeepFileName(kind));
    }
    std::array<ArrangementRow, kArrangementRows> rows{};
    rows[0] = {"4", K::Verse};
    rows[1] = {"2", K::Chorus};
    rows[2] = {"8", K::Verse};
    RunSong(rows, 3, ScaleMode::Major, 2, kDefaultActivity, 12, folder.Path());

    const Notes stored = KeptNotes(keptVerse);
    Notes expected = stored;                                   // 4-block Verse
    const auto parts = SplitAt(MelodyNotes(folder.Read("melody.dat")), {128, 64, 256});
    EXPECT_EQ(parts[0], expected);
    expected.insert(expected.end(), stored.begin(), stored.end());  // 8-block Verse: twice
    EXPECT_EQ(parts[2], expected);
    EXPECT_EQ(folder.Read("m_prev-verse.dat"), keptVerse);
    EXPECT_EQ(folder.Read("m_prev-chorus.dat")[0], 0x02);
}

TEST(MelodyPropertyTest, NotesInRangeAndInStepWithTheChords) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        testing::TempFolder folder;
        MersenneSource shape(seed * 104729u);
        const int key = shape.Draw(12);
        const ScaleMode mode = std::array{ScaleMode::Major, ScaleMode::NaturalMinor, ScaleMode::HarmonicMinor}
            [static_cast<std::size_t>(shape.Draw(3))];
        const int vocalRange = shape.Draw(4);
        std::array<int, kSectionKindCount> activity{};
        for (int& a : activity) a = 25 + shape.Draw(26);

        // Odd seeds use every kind at most once, so nothing replays and every
        // chord span must be filled on its own.
        const bool uniqueKinds = seed % 2 == 1;
        std::array<ArrangementRow, kArrangementRows> rows{};
        const int rowCount = uniqueKinds ? 1 + shape.Draw(6) : 1 + shape.Draw(26);
        std::vector<SectionKind> order(kSectionKinds.begin(), kSectionKinds.end());
        for (int r = 0; r < rowCount; ++r) {
            const SectionKind kind = uniqueKinds ? order[static_cast<std::size_t>(r)]
                                                 : kSectionKinds[static_cast<std::size_t>(shape.Draw(6))];
            rows[static_cast<std::size_t>(r)] = {std::to_string(shape.Draw(7)), kind};
        }

        const SongRun run = RunSong(rows, key, mode, vocalRange, activity, seed, folder.Path());
        const Notes notes = MelodyNotes(folder.Read("melody.dat"));
        const std::vector<int> chordLengths = ChordLengths(folder.Read("chords.dat"));
        ASSERT_EQ(chordLengths.size(), run.chords.entries.size());

        std::set<int> noteEnds;
        int time = 0;
        for (const MelodyRecord& note : notes) {
            ASSERT_GE(note.note, VocalRangeLowest(vocalRange)) << "seed " << seed;
            ASSERT_LE(note.note, VocalRangeHighest(vocalRange)) << "seed " << seed;
            ASSERT_GE(note.lengthSixteenths, 1);
            time += note.lengthSixteenths;
            noteEnds.insert(time);
        }
        const int chordTime = std::accumulate(chordLengths.begin(), chordLengths.end(), 0);
        ASSERT_EQ(time, chordTime) << "seed " << seed;

        int chordEnd = 0;
        for (const int length : chordLengths) {
            chordEnd += length;
            if (uniqueKinds) {
                ASSERT_TRUE(noteEnds.contains(chordEnd)) << "seed " << seed << " at " << chordEnd;
            }
        }
        // Whatever replays, every section ends where its last chord ends.
        std::size_t c = 0;
        int end = 0;
        for (int k = 0; k < run.sections.sectionCount; ++k) {
            const int length = run.sections.sections[static_cast<std::size_t>(k)].blocks * 32;
            for (int s = 0; s < length && c < chordLengths.size(); ++c) {
                s += chordLengths[c];
                end += chordLengths[c];
            }
            if (end > 0) {
                ASSERT_TRUE(noteEnds.contains(end)) << "seed " << seed << " section " << k;
            }
        }
    }
}

}  // namespace
}  // namespace vorella
