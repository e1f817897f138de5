#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "base/RandomSource.h"
#include "compose/SongwriterHarmony.h"
#include "compose/SongwriterMelody.h"
#include "melody/MelodyGenerator.h"
#include "melody/ScaleTable.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

using K = SectionKind;

// What a melody plays, relative to where a stretch starts: onset, pitch and length.
using Played = std::vector<std::tuple<int, int, int>>;

Played Stretch(const std::vector<MelodyNote>& notes, int from, int length) {
    Played played;
    for (const MelodyNote& note : notes)
        if (note.startSixteenths >= from && note.startSixteenths < from + length)
            played.emplace_back(note.startSixteenths - from, note.note, note.lengthSixteenths);
    return played;
}

// Onsets and pitches only: a final note may be held longer than the same note earlier.
std::vector<std::pair<int, int>> OnsetsAndPitches(const Played& played) {
    std::vector<std::pair<int, int>> pairs;
    for (const auto& [onset, pitch, length] : played) pairs.emplace_back(onset, pitch);
    return pairs;
}

struct Composed {
    SectionTable sections;
    BlockPlan plan;
    ChordTimeline chords;
    ScaleTable scale;
    RangeTable range;
    MelodyOutput melody;
    std::vector<int> starts;  // where each section starts, in sixteenths
};

Composed Compose(const std::vector<ArrangementRow>& rows, ScaleMode mode, int key, int vocalRange, std::uint32_t seed) {
    SongRequest request;
    request.key = key;
    request.minor = mode != ScaleMode::Major;
    request.harmonic = mode == ScaleMode::HarmonicMinor;
    request.vocalRange = vocalRange;
    request.rows = {};
    for (std::size_t i = 0; i < rows.size(); ++i) request.rows[i] = rows[i];
    Composed c;
    ExpandArrangement(request.rows, c.sections, c.plan);
    MersenneSource random(seed);
    for (std::size_t b = 0; b < c.plan.kinds.size(); ++b) {
        const int pick = random.Draw(151);
        c.plan.picks.push_back(BlockPicks{pick, pick, pick, pick, pick, pick, pick});
    }
    KeptFiles chordKeep;
    c.chords = ComposeChords(request, c.sections, c.plan, random, chordKeep);
    BuildScaleTable(key, mode, vocalRange, c.scale, c.range);
    ComposeMelody(request, c.sections, c.plan, c.chords, c.scale, c.range, random, c.melody);
    int start = 0;
    for (int k = 0; k < c.sections.sectionCount; ++k) {
        c.starts.push_back(start);
        start += c.sections.sections[static_cast<std::size_t>(k)].blocks * kSixteenthsPerBlock;
    }
    return c;
}

// The chord degree sounding at a sixteenth.
int DegreeAt(const ChordTimeline& chords, int at) {
    int start = 0;
    for (const ChordEntry& chord : chords.entries) {
        if (at < start + chord.lengthSixteenths) return chord.degree % 7;
        start += chord.lengthSixteenths;
    }
    return 0;
}

bool IsChordTone(const ScaleTable& scale, int note, int degree) {
    for (const int third : {0, 2, 4})
        if (scale.notes[static_cast<std::size_t>(degree + third)] % 12 == note % 12) return true;
    return false;
}

struct SongCase {
    std::string name;
    ScaleMode mode;
    int key;
    int vocalRange;
    std::uint32_t seed;
};

class SongwriterMelodyTest : public ::testing::TestWithParam<SongCase> {};

// Verse, chorus, verse and a final chorus a block longer: the later chorus
// repeats the first, its extra block brings the hook back, and the song ends
// on the tonic held for its last bar.
TEST_P(SongwriterMelodyTest, HookReturnsAndTheSongEndsOnTheTonic) {
    const SongCase& c = GetParam();
    const Composed song = Compose({{"2", K::Verse}, {"2", K::Chorus}, {"2", K::Verse}, {"3", K::Chorus}}, c.mode, c.key,
                                  c.vocalRange, c.seed);
    const std::vector<MelodyNote>& notes = song.melody.notes;
    ASSERT_FALSE(notes.empty());
    const int block = kSixteenthsPerBlock;

    const Played firstChorus = Stretch(notes, song.starts[1], 2 * block);
    ASSERT_FALSE(firstChorus.empty());
    EXPECT_EQ(OnsetsAndPitches(Stretch(notes, song.starts[3], 2 * block)), OnsetsAndPitches(firstChorus));
    // The tag's first bar is the hook's rhythm and contour, its strong beats
    // fitted to the cadence's chords: a chord tone at most a third away.
    const Played tag = Stretch(notes, song.starts[3] + 2 * block, 16);
    const Played hook = Stretch(notes, song.starts[1], 16);
    ASSERT_EQ(tag.size(), hook.size());
    for (std::size_t i = 0; i < tag.size(); ++i) {
        EXPECT_EQ(std::get<0>(tag[i]), std::get<0>(hook[i]));
        EXPECT_EQ(std::get<2>(tag[i]), std::get<2>(hook[i]));
        EXPECT_LE(std::abs(std::get<1>(tag[i]) - std::get<1>(hook[i])), 4);
    }

    const MelodyNote& last = notes.back();
    EXPECT_EQ(last.note % 12, song.scale.notes[0] % 12);
    EXPECT_GE(last.lengthSixteenths, 16);
    EXPECT_EQ(last.startSixteenths + last.lengthSixteenths, 9 * block);

    const int lowest = VocalRangeLowest(c.vocalRange);
    const int highest = VocalRangeHighest(c.vocalRange);
    for (const MelodyNote& note : notes) {
        EXPECT_GE(note.note, lowest);
        EXPECT_LE(note.note, highest);
    }
    // Every section but the last lands on a chord tone before its last beat,
    // which is silent but for a pickup eighth into the next section.
    for (int k = 0; k + 1 < song.sections.sectionCount; ++k) {
        const int end = song.starts[static_cast<std::size_t>(k) + 1];
        const auto landing = std::find_if(notes.rbegin(), notes.rend(),
                                          [&](const MelodyNote& n) { return n.startSixteenths < end - 4; });
        ASSERT_NE(landing, notes.rend());
        EXPECT_LE(landing->startSixteenths + landing->lengthSixteenths, end - 4) << "section " << k;
        EXPECT_TRUE(IsChordTone(song.scale, landing->note, DegreeAt(song.chords, landing->startSixteenths)))
            << "section " << k << " lands on " << landing->note;
        for (const MelodyNote& n : notes)
            if (n.startSixteenths >= end - 4 && n.startSixteenths < end) {
                EXPECT_EQ(n.startSixteenths, end - 2);
            }
    }
    // Strong beats land on chord tones, or lean on the step above one and
    // resolve down to it by step on the same chord.
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const MelodyNote& note = notes[i];
        const int degree = DegreeAt(song.chords, note.startSixteenths);
        if (note.startSixteenths % 8 != 0 || IsChordTone(song.scale, note.note, degree)) continue;
        ASSERT_LT(i + 1, notes.size()) << "the song ends on a note outside its chord";
        const MelodyNote& next = notes[i + 1];
        EXPECT_TRUE(note.note - next.note == 1 || note.note - next.note == 2)
            << note.note << " at " << note.startSixteenths << " resolves to " << next.note;
        EXPECT_TRUE(IsChordTone(song.scale, next.note, DegreeAt(song.chords, next.startSixteenths)));
        EXPECT_EQ(DegreeAt(song.chords, next.startSixteenths), degree);
    }
    // The chorus holds the song's highest note.
    const auto top = std::max_element(notes.begin(), notes.end(),
                                      [](const MelodyNote& a, const MelodyNote& b) { return a.note < b.note; });
    EXPECT_EQ(song.sections.sections[static_cast<std::size_t>(top->section)].kind, K::Chorus);
}

INSTANTIATE_TEST_SUITE_P(Keys, SongwriterMelodyTest,
                         ::testing::Values(SongCase{"CMajorTenor", ScaleMode::Major, 3, 2, 1},
                                           SongCase{"GMajorSoprano", ScaleMode::Major, 10, 0, 2},
                                           SongCase{"ANaturalMinorAlto", ScaleMode::NaturalMinor, 0, 1, 3},
                                           SongCase{"EHarmonicMinorBass", ScaleMode::HarmonicMinor, 7, 3, 4}),
                         vorella::testing::CaseName{});

// The first chorus is kept with its rests, and replaying the keep file gives
// the same notes at the same places.
TEST(SongwriterMelodyKeep, KeptChorusReplaysWithItsRests) {
    const Composed song = Compose({{"1", K::Intro}, {"2", K::Chorus}, {"1", K::Outro}}, ScaleMode::Major, 3, 2, 9);
    const std::optional<StoredMelody> stored = ReadMelodyKeepFile(song.melody.keepFiles, K::Chorus);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->blockCount, 2);
    EXPECT_TRUE(std::any_of(stored->records.begin(), stored->records.end(),
                            [](const MelodyRecord& r) { return r.note == kRestRecordNote; }));

    MelodyOutput replayed;
    ReplayStoredMelody(replayed, *stored, 2 * kSixteenthsPerBlock);
    EXPECT_EQ(Stretch(replayed.notes, 0, 2 * kSixteenthsPerBlock),
              Stretch(song.melody.notes, song.starts[1], 2 * kSixteenthsPerBlock));
    EXPECT_EQ(replayed.EndSixteenths(), 2 * kSixteenthsPerBlock);
}

// Notes tied over a beat: an eighth from a beat's middle that sounds on into the next beat.
int TiesIn(const Motif& motif) {
    int ties = 0;
    for (const auto* bar : {&motif.head, &motif.answer, &motif.ending, &motif.contrast})
        for (const MotifNote& note : *bar)
            ties += note.onsetSixteenths % 4 == 2 &&
                    note.onsetSixteenths + note.lengthSixteenths > (note.onsetSixteenths / 4 + 1) * 4;
    return ties;
}

// A song's pace that ties over the beat more often makes lines that do, on
// the same draws, so two songs of one request differ in where their notes start.
TEST(SongwriterPace, SyncopationTiesMoreNotesOverTheBeat) {
    int plain = 0;
    int syncopated = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SongPace pace;
        pace.lateSixteenths = 0;
        MersenneSource first(seed);
        const int none = TiesIn(DrawMotif(SectionKind::Verse, 35, 75, first, pace));
        pace.syncopation = 35;
        MersenneSource second(seed);
        const int more = TiesIn(DrawMotif(SectionKind::Verse, 35, 75, second, pace));
        EXPECT_GE(more, none) << "seed " << seed;
        plain += none;
        syncopated += more;
    }
    EXPECT_GT(syncopated, plain + 20);
}

TEST(SongwriterMelodyKeep, IntroIsSparse) {
    const Composed song = Compose({{"2", K::Intro}, {"2", K::Verse}, {"1", K::Outro}}, ScaleMode::Major, 3, 2, 5);
    int sounding = 0;
    for (const MelodyNote& note : song.melody.notes)
        if (note.section == 0) sounding += note.lengthSixteenths;
    EXPECT_LE(sounding, 2 * kSixteenthsPerBlock * 3 / 4);
}

// Figures pinned on fixed seeds, one a row, over verse, chorus, verse,
// chorus, bridge and a final chorus.
enum class Figure { MinorCadence, DepartingBridge, VariedHookReturn, LeanResolvesByStep };

struct FigureCase {
    std::string name;
    Figure figure;
    ScaleMode mode;
    int key;
    int vocalRange;
    std::uint32_t seed;
};

// The chord degrees of [from, from + length), neighbours with the same degree merged.
std::vector<int> DegreesIn(const ChordTimeline& chords, int from, int length) {
    std::vector<int> degrees;
    int start = 0;
    for (const ChordEntry& chord : chords.entries) {
        if (start >= from && start < from + length && (degrees.empty() || degrees.back() != chord.degree % 7))
            degrees.push_back(chord.degree % 7);
        start += chord.lengthSixteenths;
    }
    return degrees;
}

class PinnedFigureTest : public ::testing::TestWithParam<FigureCase> {};

TEST_P(PinnedFigureTest, TheSongHasIt) {
    const FigureCase& c = GetParam();
    const Composed song = Compose(
        {{"2", K::Verse}, {"2", K::Chorus}, {"2", K::Verse}, {"2", K::Chorus}, {"2", K::Bridge}, {"2", K::Chorus}},
        c.mode, c.key, c.vocalRange, c.seed);
    const int block = kSixteenthsPerBlock;
    const std::vector<MelodyNote>& notes = song.melody.notes;
    switch (c.figure) {
        case Figure::MinorCadence: {
            // Natural minor closes bVII -> i, harmonic minor V -> i.
            const std::vector<int> chorus = DegreesIn(song.chords, song.starts[1], 2 * block);
            ASSERT_GE(chorus.size(), 2u);
            EXPECT_EQ(chorus.back(), 0);
            EXPECT_EQ(chorus[chorus.size() - 2], c.mode == ScaleMode::NaturalMinor ? 6 : 4);
            break;
        }
        case Figure::DepartingBridge: {
            // It starts off the tonic, brings a chord the verse and chorus
            // lack and comes home through the dominant (or bVII in natural minor).
            const std::vector<int> bridge = DegreesIn(song.chords, song.starts[4], 2 * block);
            std::vector<int> home = DegreesIn(song.chords, 0, 2 * block);
            const std::vector<int> chorus = DegreesIn(song.chords, song.starts[1], 2 * block);
            home.insert(home.end(), chorus.begin(), chorus.end());
            ASSERT_FALSE(bridge.empty());
            EXPECT_NE(bridge.front(), 0);
            EXPECT_TRUE(std::any_of(bridge.begin(), bridge.end(), [&](int degree) {
                return std::find(home.begin(), home.end(), degree) == home.end();
            }));
            EXPECT_EQ(bridge.back(), c.mode == ScaleMode::NaturalMinor ? 6 : 4);
            break;
        }
        case Figure::VariedHookReturn: {
            // The chorus's second phrase sings the hook's rhythm again to pitches
            // moved with its chords.
            const Played hook = Stretch(notes, song.starts[1], 16);
            const Played again = Stretch(notes, song.starts[1] + block, 16);
            ASSERT_EQ(hook.size(), again.size());
            bool moved = false;
            for (std::size_t i = 0; i < hook.size(); ++i) {
                EXPECT_EQ(std::get<0>(again[i]), std::get<0>(hook[i]));
                moved |= std::get<1>(again[i]) != std::get<1>(hook[i]);
            }
            EXPECT_TRUE(moved);
            break;
        }
        case Figure::LeanResolvesByStep: {
            // A note outside the chord on beat 1 or 3 steps down into a chord tone.
            int leans = 0;
            for (std::size_t i = 0; i + 1 < notes.size(); ++i) {
                const MelodyNote& n = notes[i];
                if (n.startSixteenths % 8 != 0) continue;
                const int degree = DegreeAt(song.chords, n.startSixteenths);
                if (IsChordTone(song.scale, n.note, degree)) continue;
                ++leans;
                const MelodyNote& next = notes[i + 1];
                EXPECT_GE(n.note - next.note, 1) << "at " << n.startSixteenths;
                EXPECT_LE(n.note - next.note, 2) << "at " << n.startSixteenths;
                EXPECT_TRUE(IsChordTone(song.scale, next.note, DegreeAt(song.chords, next.startSixteenths)));
            }
            EXPECT_GE(leans, 1);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, PinnedFigureTest,
    ::testing::Values(FigureCase{"NaturalMinorCadence", Figure::MinorCadence, ScaleMode::NaturalMinor, 0, 1, 3},
                      FigureCase{"HarmonicMinorCadence", Figure::MinorCadence, ScaleMode::HarmonicMinor, 7, 2, 5},
                      FigureCase{"MajorBridge", Figure::DepartingBridge, ScaleMode::Major, 3, 2, 11},
                      FigureCase{"NaturalMinorBridge", Figure::DepartingBridge, ScaleMode::NaturalMinor, 0, 1, 12},
                      FigureCase{"HookReturnMajor", Figure::VariedHookReturn, ScaleMode::Major, 10, 0, 21},
                      FigureCase{"HookReturnMinor", Figure::VariedHookReturn, ScaleMode::NaturalMinor, 5, 3, 22},
                      FigureCase{"LeanMajor", Figure::LeanResolvesByStep, ScaleMode::Major, 3, 2, 31},
                      FigureCase{"LeanHarmonicMinor", Figure::LeanResolvesByStep, ScaleMode::HarmonicMinor, 7, 2, 33}),
    vorella::testing::CaseName{});

}  // namespace
}  // namespace vorella
