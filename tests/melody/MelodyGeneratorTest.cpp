/*
 * Checks melody generation from single rules with scripted draws up to whole songs that pass
 * through files in a temporary folder. Time is counted in sixteenths, 32 to a block, and a section
 * takes chords until its blocks are filled, so its last chord may run past its end. A keep file
 * holds a block count and then note and length pairs. GenerateMelody replays it when the section's
 * blocks are a multiple of that count, and otherwise generates notes and stores them. The keep
 * files travel inside MelodyOutput, so stored bytes must be in place before Generate is called.
 */
#include "melody/MelodyGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ScratchUnits.h"
#include "harmony/ChordLayout.h"
#include "harmony/ChordProgression.h"
#include "harmony/ChordVoicing.h"
#include "midi/MidiFile.h"
#include "support/CaseName.h"
#include "support/ChordPrinting.h"
#include "support/Hex.h"
#include "support/KeptFolder.h"
#include "support/TempFolder.h"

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
    // A file that is not made of whole units fails here, and the loop bound then skips the
    // incomplete unit, so bytes 26 and 27 are never read past the end.
    EXPECT_EQ(bytes.size() % 55, 0u);
    for (std::size_t i = 0; i + 55 <= bytes.size(); i += 55)
        lengths.push_back(DeltaSixteenths(bytes[i + 26], bytes[i + 27]));
    return lengths;
}

/// The records of a melody keep file behind its block count.
Notes KeptNotes(const Bytes& bytes) {
    Notes notes;
    // Byte 0 is the block count, so the pairs start at bytes 1 and 2. The bound drops a lone
    // trailing byte and gives no notes for an empty file.
    for (std::size_t i = 1; i + 1 < bytes.size(); i += 2) notes.push_back(MelodyRecord{bytes[i], bytes[i + 1]});
    return notes;
}

int Total(const Notes& notes) {
    return std::accumulate(notes.begin(), notes.end(), 0,
                           [](int sum, const MelodyRecord& n) { return sum + n.lengthSixteenths; });
}

// Each section goes in at the current count, so its index is its place in the list, and a section
// of 0 blocks uses up an index as well. The list must not be longer than the table's array.
SectionTable Sections(std::initializer_list<Section> list) {
    SectionTable table;
    for (const Section& section : list) table.sections[static_cast<std::size_t>(table.sectionCount++)] = section;
    return table;
}

// Pairs are a zero-based scale degree and a length in sixteenths: in C major {4, 16} is G B D for
// half a block.
ChordTimeline Timeline(std::initializer_list<std::pair<int, int>> list) {
    ChordTimeline timeline;
    for (const auto& [degree, length] : list) timeline.entries.push_back(ChordEntry{degree, length});
    return timeline;
}

// The defaulted comparison lets EXPECT_EQ compare whole vectors of these, so order and count are
// checked along with the values.
struct ReportedChord {
    int degree;
    int length;
    std::string section;
    bool operator==(const ReportedChord&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print values in failure
// messages. It must stay in the namespace of the type to be found, as must the overloads for the
// case structs below.
void PrintTo(const ReportedChord& chord, std::ostream* out) {
    *out << "{degree " << chord.degree << ", " << chord.length << ", " << chord.section << "}";
}

/// The chords the chord layout lists, each under the report name of the
/// section SectionOfEachChord gives it.
std::vector<ReportedChord> Reported(const SectionTable& sections, const ChordTimeline& chords) {
    std::vector<ReportedChord> reported;
    const std::vector<int> owners = SectionOfEachChord(sections, chords);
    for (std::size_t c = 0; c < owners.size(); ++c) {
        // A negative owner marks a chord that no section plays, such as those left over once the
        // last section is full. It must be skipped before it is used as an index.
        if (owners[c] < 0) continue;
        const SectionKind kind = sections.sections[static_cast<std::size_t>(owners[c])].kind;
        reported.push_back(ReportedChord{chords.entries[c].degree, chords.entries[c].lengthSixteenths,
                                         std::string(SectionReportName(kind))});
    }
    return reported;
}

std::vector<int> SectionsOf(const std::vector<MelodyNote>& notes) {
    std::vector<int> sections;
    for (const MelodyNote& note : notes) sections.push_back(note.section);
    return sections;
}

/// Every note lies in chords of its own section, as SectionOfEachChord gives
/// the chords under its first and its last sixteenth, one note follows the
/// other, and together they cover the chords some section plays.
void ExpectNotesInTheirChordsSections(const SectionTable& sections, const ChordTimeline& chords,
                                      const std::vector<MelodyNote>& notes) {
    // A failed ASSERT returns from this function only, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    const std::vector<int> owners = SectionOfEachChord(sections, chords);
    const std::vector<int> starts = chords.StartsSixteenths();
    // Gives the index of the chord sounding at a time, or -1 before the first or after the last.
    // With chords of 24 and 16, time 23 gives chord 0, 24 gives chord 1 and 40 gives -1.
    const auto chordAt = [&](int time) {
        const auto after = std::upper_bound(starts.begin(), starts.end(), time);
        // For a time before the first start the subtraction wraps round to a huge value. The
        // begin() check in the return comes first and keeps that value from being used as an
        // index.
        const auto c = static_cast<std::size_t>(after - starts.begin()) - 1;
        return after != starts.begin() && time < starts[c] + chords.entries[c].lengthSixteenths ? static_cast<int>(c)
                                                                                                : -1;
    };
    int end = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const MelodyNote& note = notes[i];
        // Each note has to start exactly where the one before it ended, so gaps and overlaps both
        // fail. This also means the check does not suit a melody with rests.
        ASSERT_EQ(note.startSixteenths, end) << "note " << i;
        end += note.lengthSixteenths;
        const int first = chordAt(note.startSixteenths);
        // The end is exclusive: a note from 0 to 24 last sounds at 23. Asking for time 24 would
        // find the next chord, which may belong to another section.
        const int last = chordAt(end - 1);
        ASSERT_GE(first, 0) << "note " << i << " starts after the chords";
        ASSERT_GE(last, 0) << "note " << i << " ends after the chords";
        ASSERT_EQ(note.section, owners[static_cast<std::size_t>(first)]) << "note " << i << " in chord " << first;
        ASSERT_EQ(note.section, owners[static_cast<std::size_t>(last)]) << "note " << i << " in chord " << last;
    }
    // Chords without an owner are left out of the sum, so the melody has to stop where the last
    // section's chords stop and not at the end of the timeline.
    int played = 0;
    for (std::size_t c = 0; c < owners.size(); ++c)
        if (owners[c] >= 0) played += chords.entries[c].lengthSixteenths;
    ASSERT_EQ(end, played);
}

/// C major, Tenor: positions 1 .. 12 hold 48 50 52 53 55 57 59 60 62 64 65 67.
class MelodyFixture : public ::testing::Test {
protected:
    MelodyFixture() { BuildScaleTable(3, ScaleMode::Major, 2, m_scale, m_range); }

    // Tests that pass no activity depend on kDefaultActivity, and some scripted F draws were
    // picked against its values, such as the 35 used for the Chorus below.
    void Generate(const SectionTable& sections, const ChordTimeline& chords, RandomSource& random,
                  std::array<int, kSectionKindCount> activity = kDefaultActivity) {
        GenerateMelody(sections, chords, m_scale, m_range, activity, random, m_output);
    }

    /// The melody as its melody.dat units read back.
    Notes Melody() const { return MelodyNotes(MelodyScratchBytes(m_output.notes)); }
    // Returned by reference so that a test can put stored bytes in before Generate and look at the
    // same file afterwards.
    KeptFile& Kept(SectionKind kind) { return m_output.keepFiles[kind]; }

    ScaleTable m_scale;
    RangeTable m_range;
    // Both input and output: its keep files are read during generation, and the notes, step
    // intervals and new keep bytes are collected in it.
    MelodyOutput m_output;
};

// Tones and intervals are in semitones with C at 12, so 19 is G and 23 is B. A negative interval
// leads down.
struct IntervalCase {
    const char* name;
    int tone;
    int nextDegree;
    int interval;
};

void PrintTo(const IntervalCase& c, std::ostream* out) {
    *out << c.name << ": tone " << c.tone << " into degree " << c.nextDegree;
}

class ChordIntervalTest : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(ChordIntervalTest, NearestToneOfTheNextChord) {
    ScaleTable scale;
    RangeTable range;
    BuildScaleTable(3, ScaleMode::Major, 2, scale, range);
    // Chord tones are not moved by an octave to come closer. B at 23 meets C E G at 12, 16 and 19,
    // so the answer is -4 down to G, not +1 up to the next C.
    EXPECT_EQ(ChordInterval(scale, GetParam().tone, GetParam().nextDegree), GetParam().interval);
}

INSTANTIATE_TEST_SUITE_P(CMajor, ChordIntervalTest,
                         ::testing::Values(IntervalCase{"GIntoTheTonicIsCommon", 19, 0, 0},  // the fifth of C E G
                                           IntervalCase{"CUpToD", 12, 1, 2}, IntervalCase{"CUpToE", 12, 2, 4},
                                           IntervalCase{"BDownToG", 23, 0, -4},
                                           IntervalCase{"EDownToTheFifthOfTheDominant", 16, 4, -2},  // D of G B D
                                           IntervalCase{"FDownToE", 17, 0, -1},
                                           // The tie at -3 is not smaller: the root's +2 stays.
                                           IntervalCase{"GUpToAOnATie", 19, 5, 2}),
                         testing::CaseName{});

// Here f is the fourth draw of the first chord step, the one compared with the activity, and
// firstSpan is the melody expected over the first 16 sixteenths.
struct CommonToneCase {
    const char* name;
    int activity;
    std::uint32_t f;
    Notes firstSpan;
};

void PrintTo(const CommonToneCase& c, std::ostream* out) {
    *out << c.name << ": activity " << c.activity << ", F " << c.f;
}

class CommonToneTest : public MelodyFixture, public ::testing::WithParamInterface<CommonToneCase> {};

// G (position 5, 55) held over G B D into C E G: interval 0, E < 80.
TEST_P(CommonToneTest, ActivityChoosesTheFigure) {
    const CommonToneCase& c = GetParam();
    const auto sections = Sections({{K::Verse, 1}});
    const auto chords = Timeline({{4, 16}, {0, 12}, {1, 4}});
    // Four draws belong to each chord step: the chord tone (0 is the root), the place (0 is high),
    // E and F. Leaving one out would shift the meaning of those that follow.
    ScriptedSource random({0, 1, 0, c.f,  // G, low place, no random figure
                           0, 1, 0, 0,    // C into D F A: a step, held
                           0, 1, 0, 0});  // D into the tonic after the song: a step, held
    std::array<int, kSectionKindCount> activity = kDefaultActivity;
    // Activity is held per section kind, so only the entry of the kind used in the arrangement has
    // an effect.
    activity[KindIndex(K::Verse)] = c.activity;
    Generate(sections, chords, random, activity);

    Notes expected = c.firstSpan;
    expected.push_back({48, 12});
    expected.push_back({50, 4});
    EXPECT_EQ(Melody(), expected);
    // Nothing left in the script shows that each step took exactly its four draws, so a change in
    // the number of draws is noticed even if the notes come out the same.
    EXPECT_EQ(random.Left(), 0u);
    // The last chord is measured against the tonic, as if the song started again. D lies 2 above C
    // and 2 below E, and the expected -2 shows that on a tie the root is kept.
    EXPECT_EQ(m_output.stepIntervals, (std::vector<int>{0, 2, -2}));
}

// The common-tone figures split the span of 16 into 8, 4 and 4: the note, its upper or lower
// neighbour in the scale, and the note again.
const Notes kUpperFigure = {{55, 8}, {57, 4}, {55, 4}};
const Notes kLowerFigure = {{55, 8}, {53, 4}, {55, 4}};
const Notes kHeld = {{55, 16}};

// F below the activity gives the upper figure, F below twice the activity the lower one, and
// anything else holds the note. With 25 the borders are 25 and 50. With 50 the second border is
// 100, which no draw from 0 to 99 reaches, so the note is never held.
INSTANTIATE_TEST_SUITE_P(Activity, CommonToneTest,
                         ::testing::Values(CommonToneCase{"Active0", 50, 0, kUpperFigure},
                                           CommonToneCase{"Active49", 50, 49, kUpperFigure},
                                           CommonToneCase{"Active50", 50, 50, kLowerFigure},
                                           CommonToneCase{"Active99NeverHeld", 50, 99, kLowerFigure},
                                           CommonToneCase{"Chordal24", 25, 24, kUpperFigure},
                                           CommonToneCase{"Chordal25", 25, 25, kLowerFigure},
                                           CommonToneCase{"Chordal49", 25, 49, kLowerFigure},
                                           CommonToneCase{"Chordal50Held", 25, 50, kHeld},
                                           CommonToneCase{"Chordal99Held", 25, 99, kHeld}),
                         testing::CaseName{});

TEST_F(MelodyFixture, ShortSpansAreOneNoteEvenForARandomFigure) {
    const auto sections = Sections({{K::Chorus, 1}});
    // Spans of 2 and 3 are too short to divide. The 27 fills the block, since 2 + 3 + 27 = 32, and
    // keeps the whole timeline inside the one Chorus.
    const auto chords = Timeline({{0, 2}, {4, 3}, {0, 27}});
    ScriptedSource random({0, 1, 99, 0,    // C for 2, E = 99: still one note, no figure draws
                           0, 1, 80, 0,    // G for 3
                           0, 1, 0, 99});  // C into the tonic, F = 99 >= 2 × 35: held
    Generate(sections, chords, random);
    EXPECT_EQ(Melody(), (Notes{{48, 2}, {55, 3}, {48, 27}}));
    EXPECT_EQ(random.Left(), 0u);
    // Generated notes go into the keep file as well as the melody, behind a count byte equal to
    // the section's blocks.
    EXPECT_EQ(KeptNotes(Kept(K::Chorus).bytes), Melody());
    EXPECT_EQ(Kept(K::Chorus).bytes[0], 0x01);
    EXPECT_TRUE(Kept(K::Chorus).written);
}

TEST_F(MelodyFixture, RulesByIntervalAndE) {
    const auto sections = Sections({{K::Bridge, 2}});
    const auto chords = Timeline({{6, 16}, {0, 16}, {2, 16}, {0, 16}});
    // The fourth step has seven draws instead of four, the extra three being for the random
    // figure. E = 79 in the third step and E = 80 in the fourth stand on either side of the
    // border.
    ScriptedSource random({0, 1, 0, 0,              // B into C E G: -4, passing note down
                           0, 1, 0, 0,              // C into E G B: +4, passing note up
                           85, 1, 79, 0,            // B (fifth of E G B) into C E G: -4
                           0, 0, 80, 0, 0, 0, 0});  // C at its high place, E = 80: a random figure
    Generate(sections, chords, random);
    // An interval of 4 either way is bridged by splitting the span into two halves: 59 then 57 on
    // the way down, 48 then 50 on the way up. The random figure at the end gives 48 and 50, so the
    // high place 60 drawn for its main note does not appear.
    EXPECT_EQ(Melody(), (Notes{{59, 8}, {57, 8}, {48, 8}, {50, 8}, {59, 8}, {57, 8}, {48, 8}, {50, 8}}));
    EXPECT_EQ(m_output.stepIntervals, (std::vector<int>{-4, 4, -4, 0}));
    EXPECT_EQ(random.Left(), 0u);
}

struct PlaceCase {
    const char* name;
    std::uint32_t placeDraw;
    int note;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name << ": draw " << c.placeDraw; }

class MainNotePlaceTest : public MelodyFixture, public ::testing::WithParamInterface<PlaceCase> {};

// C held over the song's only chord: its high place is 60, its low place 48.
TEST_P(MainNotePlaceTest, HighPlaceOnlyForADrawOfZero) {
    const auto sections = Sections({{K::Intro, 1}});
    const auto chords = Timeline({{0, 32}});
    // F = 99 holds the note for the whole span, so the single note in the result shows the effect
    // of the place draw alone.
    ScriptedSource random({0, GetParam().placeDraw, 0, 99});
    Generate(sections, chords, random);
    EXPECT_EQ(Melody(), (Notes{{GetParam().note, 32}}));
    EXPECT_EQ(random.Left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Draws, MainNotePlaceTest,
                         ::testing::Values(PlaceCase{"Zero", 0, 60}, PlaceCase{"One", 1, 48},
                                           PlaceCase{"NinetyNine", 99, 48}),
                         testing::CaseName{});

TEST_F(MelodyFixture, EveryChordIsReportedUnderItsSection) {
    // The empty Verse takes no chords but still holds index 1, which is why the last note is
    // expected to carry section 2. The first two chords fill the Intro, 16 + 16 = 32.
    const auto sections = Sections({{K::Intro, 1}, {K::Verse, 0}, {K::Outro, 1}});
    const auto chords = Timeline({{0, 16}, {3, 16}, {4, 32}});
    MersenneSource random(5);
    Generate(sections, chords, random);
    EXPECT_EQ(Reported(sections, chords),
              (std::vector<ReportedChord>{{0, 16, "INTRO"}, {3, 16, "INTRO"}, {4, 32, "OUTRO"}}));
    EXPECT_EQ(Total(Melody()), 64);
    EXPECT_TRUE(Kept(K::Verse).bytes.empty()) << "a section of 0 blocks writes nothing";
    EXPECT_FALSE(Kept(K::Verse).written) << "a section of 0 blocks writes nothing";
    ASSERT_NO_FATAL_FAILURE(ExpectNotesInTheirChordsSections(sections, chords, m_output.notes));
    EXPECT_EQ(m_output.notes.front().section, 0);
    EXPECT_EQ(m_output.notes.back().section, 2);
}

TEST_F(MelodyFixture, ShorterStoredMelodyRepeatsToFillTheSection) {
    // A 4-block Chorus melody replayed over an 8-block Chorus.
    Kept(K::Chorus).bytes = Hex("04 3C 20 3E 20 40 20 41 20");
    const auto sections = Sections({{K::Chorus, 8}});
    ChordTimeline chords;
    // Sixteen chords of 16 make 256 sixteenths, exactly 8 blocks. The stored 4 notes of 0x20 = 32
    // cover 128, so the melody has to run twice.
    for (int i = 0; i < 16; ++i) chords.entries.push_back(ChordEntry{i % 4, 16});
    ScriptedSource random({0, 1, 0, 0});  // only the first chord step draws
    Generate(sections, chords, random);

    const Notes stored = {{60, 32}, {62, 32}, {64, 32}, {65, 32}};
    Notes twice = stored;
    twice.insert(twice.end(), stored.begin(), stored.end());
    EXPECT_EQ(Melody(), twice);
    EXPECT_EQ(Reported(sections, chords).size(), 16u);
    EXPECT_EQ(Kept(K::Chorus).bytes, Hex("04 3C 20 3E 20 40 20 41 20"));
    EXPECT_FALSE(Kept(K::Chorus).written) << "a replay leaves the keep file alone";
}

TEST_F(MelodyFixture, ReplayCoversTheChordsTheSectionConsumes) {
    // The Verse's second chord runs 8 sixteenths past its end; the Chorus after
    // it has chords for 24 sixteenths only, and the melody ends with them.
    Kept(K::Verse).bytes = Hex("01 43 14");  // one note of 20 for a 1-block Verse
    const auto sections = Sections({{K::Verse, 1}, {K::Chorus, 1}});
    // The Verse takes chords until it has at least 32 sixteenths: 24 is too few, 24 + 16 = 40 is
    // enough. The replay fills those 40 with two notes of 0x14 = 20, and the Chorus starts at 40.
    const auto chords = Timeline({{0, 24}, {3, 16}, {4, 24}});
    ScriptedSource random({0, 1, 0, 0,     // the Verse's first step, then the replay
                           0, 1, 0, 99});  // G for 24 into the tonic after the song: held
    Generate(sections, chords, random);
    EXPECT_EQ(Melody(), (Notes{{67, 20}, {67, 20}, {55, 24}}));
    EXPECT_EQ(random.Left(), 0u);
    EXPECT_EQ(Reported(sections, chords),
              (std::vector<ReportedChord>{{0, 24, "VERSE"}, {3, 16, "VERSE"}, {4, 24, "CHORUS"}}));
    EXPECT_EQ(SectionsOf(m_output.notes), (std::vector<int>{0, 0, 1}));
}

TEST_F(MelodyFixture, ReplayedSectionsCarryTheirSectionIndex) {
    Kept(K::Chorus).bytes = Hex("01 3C 20");  // one note of 32 for a 1-block Chorus
    const auto sections = Sections({{K::Intro, 1}, {K::Chorus, 1}, {K::Outro, 0}, {K::Chorus, 2}});
    // The chords fall as 32 for the Intro, 32 for the first Chorus and 16 + 16 + 32 = 64 for the
    // second, which plays its 1-block melody twice.
    const auto chords = Timeline({{0, 32}, {3, 32}, {4, 16}, {5, 16}, {0, 32}});
    ScriptedSource random({0, 1, 0, 99,   // Intro: C held
                           0, 1, 0, 0,    // the first Chorus's first step, then the replay
                           0, 1, 0, 0});  // the second Chorus's first step, then the replay
    Generate(sections, chords, random);
    EXPECT_EQ(random.Left(), 0u);
    // The fields are note, start, length and section. The second Chorus carries index 3 because
    // the empty Outro holds index 2.
    EXPECT_EQ(m_output.notes,
              (std::vector<MelodyNote>{{48, 0, 32, 0}, {60, 32, 32, 1}, {60, 64, 32, 3}, {60, 96, 32, 3}}));
    EXPECT_EQ(m_output.stepIntervals.size(), 3u) << "one step per section start; replays take no more";
    ASSERT_NO_FATAL_FAILURE(ExpectNotesInTheirChordsSections(sections, chords, m_output.notes));
}

TEST_F(MelodyFixture, ReplayCutsTheLastNoteAtTheEndOfTheSpan) {
    Kept(K::Outro).bytes = Hex("01 3C 14 3E 14");  // 20 + 20 for one block
    const auto sections = Sections({{K::Outro, 1}});
    const auto chords = Timeline({{0, 32}});
    ScriptedSource random({0, 1, 0, 0});
    Generate(sections, chords, random);
    // The second note is cut from 20 to the 12 sixteenths that are left: 32 - 20 = 12.
    EXPECT_EQ(Melody(), (Notes{{60, 20}, {62, 12}}));
}

TEST(ReplayStoredMelodyTest, RepeatsCutsAndStampsTheCurrentSection) {
    MelodyOutput output;
    WriteMelodyNote(output, 60, 8);
    output.section = 2;
    const StoredMelody melody{1, {{62, 20}, {64, 20}}};
    ReplayStoredMelody(output, melody, 50);
    // The replay starts at 8, where the earlier note ended, and its 50 sixteenths are filled by
    // 20, 20 and 10 of the repeated first note. The earlier note keeps section 0, because the
    // section is stamped when a note is written.
    EXPECT_EQ(output.notes, (std::vector<MelodyNote>{{60, 0, 8, 0}, {62, 8, 20, 2}, {64, 28, 20, 2}, {62, 48, 10, 2}}));
    for (const SectionKind kind : kSectionKinds) {
        EXPECT_TRUE(output.keepFiles[kind].bytes.empty()) << KindItemText(kind);
        EXPECT_FALSE(output.keepFiles[kind].written) << KindItemText(kind);
    }
}

TEST(ReplayStoredMelodyTest, ARecordOfNoteZeroIsARest) {
    MelodyOutput output;
    const StoredMelody melody{1, {{62, 6}, {kRestRecordNote, 2}, {64, 6}, {kRestRecordNote, 2}}};
    ReplayStoredMelody(output, melody, 30);
    // A rest moves the time on without adding a note, so 64 starts at 6 + 2 = 8. One pass lasts
    // 16, and the limit of 30 falls at the end of the second 64, before the final rest.
    EXPECT_EQ(output.notes, (std::vector<MelodyNote>{{62, 0, 6, 0}, {64, 8, 6, 0}, {62, 16, 6, 0}, {64, 24, 6, 0}}));
    EXPECT_EQ(output.EndSixteenths(), 30);
}

TEST_F(MelodyFixture, NoChordsWritesNothing) {
    const auto sections = Sections({{K::Verse, 4}});
    // The script is empty because no chord means no chord step, and so no draw at all.
    ScriptedSource random({});
    Generate(sections, ChordTimeline{}, random);
    EXPECT_TRUE(m_output.notes.empty());
    EXPECT_TRUE(m_output.stepIntervals.empty());
    EXPECT_TRUE(Reported(sections, ChordTimeline{}).empty());
    for (const SectionKind kind : kSectionKinds) EXPECT_FALSE(Kept(kind).written) << KindItemText(kind);
}

// The bytes are hex text for a keep file that cannot be replayed. In the cases below they lack a
// complete record, have a count or a length of 0, or hold a note byte of 0x80 or more, which is
// negative as a signed byte: 0xBC is -68.
struct UnusableCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const UnusableCase& c, std::ostream* out) { *out << c.name << ": \"" << c.bytes << '"'; }

class UnusableKeepFileTest : public MelodyFixture, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableKeepFileTest, GeneratesAndStartsTheFileAfresh) {
    Kept(K::Verse).bytes = Hex(GetParam().bytes);
    const auto sections = Sections({{K::Verse, 4}});
    const auto chords = Timeline({{0, 32}, {0, 32}, {0, 32}, {0, 32}});
    ScriptedSource random({0, 1, 0, 99, 0, 1, 0, 99, 0, 1, 0, 99, 0, 1, 0, 99});
    Generate(sections, chords, random);
    EXPECT_EQ(Melody(), (Notes{{48, 32}, {48, 32}, {48, 32}, {48, 32}}));
    // The old bytes are dropped, not added to. The new file has the section's 4 blocks as its
    // count and four records of note 0x30 = 48 with length 0x20 = 32.
    EXPECT_EQ(Kept(K::Verse).bytes, Hex("04 30 20 30 20 30 20 30 20"));
    EXPECT_TRUE(Kept(K::Verse).written);
}

INSTANTIATE_TEST_SUITE_P(Files, UnusableKeepFileTest,
                         ::testing::Values(UnusableCase{"Empty", ""}, UnusableCase{"NoRecords", "04"},
                                           UnusableCase{"OddBytes", "04 3C 20 3E"},
                                           UnusableCase{"LengthZero", "04 3C 00"},
                                           UnusableCase{"BlockCountZero", "00 3C 20"},
                                           UnusableCase{"NegativeNote", "04 BC 20"}),
                         testing::CaseName{});

TEST_F(MelodyFixture, MissingKeepFileIsCreated) {
    const auto sections = Sections({{K::Bridge, 1}});
    const auto chords = Timeline({{0, 32}});
    ScriptedSource random({0, 1, 0, 99});
    Generate(sections, chords, random);
    EXPECT_EQ(Kept(K::Bridge).bytes, Hex("01 30 20"));
    EXPECT_TRUE(Kept(K::Bridge).written);
}

TEST_F(MelodyFixture, StoredMelodyIsAppendedToWhenTheBlocksDoNotFit) {
    // A 2-block Chorus melody cannot replay over 3 blocks: the notes are
    // generated and added behind the stored ones, whose count stays.
    Kept(K::Chorus).bytes = Hex("02 3C 40");
    // 3 is not a multiple of 2, so a whole number of repeats cannot fill the section. Its three
    // notes add 96 sixteenths to the stored 64, and from then on the records cover more time than
    // the count says.
    const auto sections = Sections({{K::Chorus, 3}});
    const auto chords = Timeline({{0, 32}, {0, 32}, {0, 32}});
    ScriptedSource random({0, 1, 0, 99, 0, 1, 0, 99, 0, 1, 0, 99});
    Generate(sections, chords, random);
    EXPECT_EQ(Melody(), (Notes{{48, 32}, {48, 32}, {48, 32}}));
    EXPECT_EQ(Kept(K::Chorus).bytes, Hex("02 3C 40 30 20 30 20 30 20"));
    EXPECT_TRUE(Kept(K::Chorus).written);
}

struct ArrangementCase {
    const char* name;
    SectionTable sections;
    std::vector<int> chordLengths;
};

class NoteSectionTest : public MelodyFixture, public ::testing::WithParamInterface<ArrangementCase> {};

TEST_P(NoteSectionTest, EveryNoteCarriesTheSectionOfItsChords) {
    const ArrangementCase& c = GetParam();
    ChordTimeline chords;
    // Degrees run from 0 to 7 and start again, so the cases need only give lengths.
    for (std::size_t i = 0; i < c.chordLengths.size(); ++i)
        chords.entries.push_back(ChordEntry{static_cast<int>(i % 8), c.chordLengths[i]});
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Without a new output the keep files of the previous seed would still be there and could
        // be replayed, and this seed would then test little of the generator.
        m_output = MelodyOutput{};
        MersenneSource random(seed);
        Generate(c.sections, chords, random);
        ASSERT_FALSE(m_output.notes.empty());
        ASSERT_NO_FATAL_FAILURE(ExpectNotesInTheirChordsSections(c.sections, chords, m_output.notes));
    }
}

// Chords are dealt out by filling sections in order. In ChordsRunPastSectionEnds the Verse takes
// 24 + 16 = 40, the Chorus 24 + 40 = 64, and the Outro gets the remaining 12 + 4 = 16 of its 32.
// In SectionsOfZeroBlocks the Intro takes 32 and the Outro 16 + 16 + 32 = 64, so the chords of 2,
// 1 and 1 are played by no section.
INSTANTIATE_TEST_SUITE_P(
    Arrangements, NoteSectionTest,
    ::testing::Values(
        ArrangementCase{"ChordsFitTheSections",
                        Sections({{K::Intro, 1}, {K::Verse, 2}, {K::Chorus, 1}}),
                        {16, 16, 32, 8, 24, 12, 20}},
        ArrangementCase{"ChordsRunPastSectionEnds",
                        Sections({{K::Verse, 1}, {K::Chorus, 1}, {K::Outro, 1}}),
                        {24, 16, 24, 40, 12, 4}},
        ArrangementCase{"SectionsOfZeroBlocks",
                        Sections({{K::Intro, 1}, {K::Verse, 0}, {K::Bridge, 0}, {K::Outro, 2}}),
                        {32, 16, 16, 32, 2, 1, 1}},
        ArrangementCase{"ChordsLeftOver", Sections({{K::Verse, 1}}), {32, 32, 32}},
        ArrangementCase{"ChordsRunOutBeforeTheSections", Sections({{K::Verse, 2}, {K::Chorus, 2}}), {32, 32, 16}},
        // The second Verse and the Chorus of two blocks replay what the first ones kept.
        ArrangementCase{"ReplayedSections",
                        Sections({{K::Verse, 1}, {K::Chorus, 1}, {K::Verse, 1}, {K::Chorus, 2}}),
                        {16, 16, 32, 8, 8, 16, 32, 32}}),
    testing::CaseName{});

/// One song through the chord and melody stages, as the song pipeline runs
/// them: the keep files are read from work when it starts, and the scratch
/// and keep files it wrote are written back when it ends.
struct SongRun {
    SectionTable sections;
    ChordTimeline chords;
    std::vector<MelodyNote> notes;
};

SongRun RunSong(const std::array<ArrangementRow, kArrangementRows>& rows, int key, ScaleMode mode, int vocalRange,
                const std::array<int, kSectionKindCount>& activity, std::uint32_t seed,
                const std::filesystem::path& work) {
    SongRun run;
    BlockPlan plan;
    ExpandArrangement(rows, run.sections, plan);
    // Keep files are read once, before either stage runs. Later sections of the same song
    // therefore replay what earlier ones left in memory, and the folder changes only at the end.
    KeptFiles chordKeepFiles = testing::ReadKeptFolder(work, &ChordKeepFileName);
    MelodyOutput melody;
    melody.keepFiles = testing::ReadKeptFolder(work, &MelodyKeepFileName);

    // One source serves both stages, with the chords drawn first. Changing that order, or the
    // number of draws for the chords, changes the melody of every seed.
    MersenneSource random(seed);
    run.chords = GenerateChords(plan.kinds, run.sections.sectionCount, random, chordKeepFiles);
    ScaleTable scale;
    RangeTable range;
    BuildScaleTable(key, mode, vocalRange, scale, range);
    GenerateMelody(run.sections, run.chords, scale, range, activity, random, melody);
    run.notes = melody.notes;

    WriteBytes(work / kChordScratchName, ChordScratchBytes(run.chords, key, mode));
    WriteBytes(work / kMelodyScratchName, MelodyScratchBytes(melody.notes));
    testing::WriteKeptFolder(work, chordKeepFiles, &ChordKeepFileName);
    testing::WriteKeptFolder(work, melody.keepFiles, &MelodyKeepFileName);
    return run;
}

/// The melody notes cut at the given section lengths (in sixteenths).
std::vector<Notes> SplitAt(const Notes& notes, const std::vector<int>& lengths) {
    std::vector<Notes> parts;
    std::size_t next = 0;
    // Whole notes are taken until the section is covered, so a note across a section border makes
    // covered overshoot and fails the check. The checks are EXPECT because ASSERT cannot be used
    // in a function that returns a value. A length of 0 gives an empty part.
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
        // Each seed gets its own folder, so that no song replays a melody kept by the one before.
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
        // The count stays at the 4 blocks of the first Chorus, section 5, although section 12 adds
        // its own 6. As 6 is not a multiple of 4, section 12 is generated and its notes go behind
        // the stored ones: 128 + 192 sixteenths.
        EXPECT_EQ(chorus[0], 0x04);
        Notes expectedChorus = parts[5];
        expectedChorus.insert(expectedChorus.end(), parts[12].begin(), parts[12].end());
        EXPECT_EQ(KeptNotes(chorus), expectedChorus) << "the 6-block Chorus appends behind the stored notes";
        EXPECT_EQ(Total(KeptNotes(chorus)), 128 + 192);
        EXPECT_EQ(KeptNotes(folder.Read("m_prev-verse.dat")), parts[1]);

        // Every chord listed once, in order, replayed sections too.
        const std::vector<ReportedChord> reported = Reported(run.sections, run.chords);
        ASSERT_EQ(reported.size(), run.chords.entries.size());
        for (std::size_t i = 0; i < reported.size(); ++i) {
            EXPECT_EQ(reported[i].degree, run.chords.entries[i].degree);
            EXPECT_EQ(reported[i].length, run.chords.entries[i].lengthSixteenths);
        }
        EXPECT_EQ(reported.front().section, "INTRO");
        EXPECT_EQ(reported.back().section, "OUTRO");
        ASSERT_NO_FATAL_FAILURE(ExpectNotesInTheirChordsSections(run.sections, run.chords, run.notes))
            << "seed " << seed;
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
        WriteBytes(folder / std::string(MelodyKeepFileName(kind)), {});
        WriteBytes(folder / std::string(ChordKeepFileName(kind)), {});
    }
    // Each row gives its block count as text. The rows left at their defaults follow the three
    // sections under test.
    std::array<ArrangementRow, kArrangementRows> rows{};
    rows[0] = {"4", K::Verse};
    rows[1] = {"2", K::Chorus};
    rows[2] = {"8", K::Verse};
    RunSong(rows, 3, ScaleMode::Major, 2, kDefaultActivity, 12, folder.Path());

    const Notes stored = KeptNotes(keptVerse);
    Notes expected = stored;  // 4-block Verse
    // The lengths are 4, 2 and 8 blocks of 32 sixteenths. The Chorus part is not compared, since
    // its notes are newly generated.
    const auto parts = SplitAt(MelodyNotes(folder.Read("melody.dat")), {128, 64, 256});
    EXPECT_EQ(parts[0], expected);
    expected.insert(expected.end(), stored.begin(), stored.end());  // 8-block Verse: twice
    EXPECT_EQ(parts[2], expected);
    // A replay must leave the Verse file byte for byte as it was, while the emptied Chorus file
    // starts again with a count of 2.
    EXPECT_EQ(folder.Read("m_prev-verse.dat"), keptVerse);
    EXPECT_EQ(folder.Read("m_prev-chorus.dat")[0], 0x02);
}

TEST(MelodyPropertyTest, NotesInRangeAndInStepWithTheChords) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        testing::TempFolder folder;
        // A separate source picks the arrangement and settings, so those draws do not use up any
        // from the song's own source. The order of the draws below is part of what a seed means: a
        // new one in between changes the values after it.
        MersenneSource shape(seed * 104729u);
        const int key = shape.Draw(12);
        const ScaleMode mode = std::array{ScaleMode::Major, ScaleMode::NaturalMinor,
                                          ScaleMode::HarmonicMinor}[static_cast<std::size_t>(shape.Draw(3))];
        const int vocalRange = shape.Draw(4);
        std::array<int, kSectionKindCount> activity{};
        // Activities run from 25 to 50, the span whose two ends CommonToneTest covers.
        for (int& a : activity) a = 25 + shape.Draw(26);

        // Odd seeds use every kind at most once, so nothing replays and every
        // chord span must be filled on its own.
        const bool uniqueKinds = seed % 2 == 1;
        std::array<ArrangementRow, kArrangementRows> rows{};
        // Unique kinds allow at most 6 rows, one per kind, which keeps r within order. Otherwise
        // there are 1 to 26 rows and kinds may repeat.
        const int rowCount = uniqueKinds ? 1 + shape.Draw(6) : 1 + shape.Draw(26);
        std::vector<SectionKind> order(kSectionKinds.begin(), kSectionKinds.end());
        for (int r = 0; r < rowCount; ++r) {
            const SectionKind kind = uniqueKinds ? order[static_cast<std::size_t>(r)]
                                                 : kSectionKinds[static_cast<std::size_t>(shape.Draw(6))];
            // A row may have 0 blocks, so a song can contain empty sections, even at its start.
            rows[static_cast<std::size_t>(r)] = {std::to_string(shape.Draw(7)), kind};
        }

        const SongRun run = RunSong(rows, key, mode, vocalRange, activity, seed, folder.Path());
        const Notes notes = MelodyNotes(folder.Read("melody.dat"));
        const std::vector<int> chordLengths = ChordLengths(folder.Read("chords.dat"));
        ASSERT_EQ(chordLengths.size(), run.chords.entries.size());

        // Collects the running end time of each note, so the checks below can ask whether some
        // note stops at a given chord or section end.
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
        // Chords and melody are both read back from the written files, so this compares the two
        // files' total lengths as stored.
        ASSERT_EQ(time, chordTime) << "seed " << seed;

        int chordEnd = 0;
        for (const int length : chordLengths) {
            chordEnd += length;
            // A replayed melody keeps its own note lengths, which need not match the chords now
            // under it, so this stricter check holds only when nothing replays.
            if (uniqueKinds) {
                ASSERT_TRUE(noteEnds.contains(chordEnd)) << "seed " << seed << " at " << chordEnd;
            }
        }
        ASSERT_NO_FATAL_FAILURE(ExpectNotesInTheirChordsSections(run.sections, run.chords, run.notes))
            << "seed " << seed;
        // Whatever replays, every section ends where its last chord ends.
        std::size_t c = 0;
        int end = 0;
        for (int k = 0; k < run.sections.sectionCount; ++k) {
            const int length = run.sections.sections[static_cast<std::size_t>(k)].blocks * 32;
            // Counts chords as the sections take them, starting from 0 for each section, so an
            // overrun is not charged to the next one. For a 1-block section, chords of 24 and 16
            // put the end at 40, and the next section begins there.
            for (int s = 0; s < length && c < chordLengths.size(); ++c) {
                s += chordLengths[c];
                end += chordLengths[c];
            }
            // Empty sections at the start leave end at 0, where no note can end, so they are
            // passed over.
            if (end > 0) {
                ASSERT_TRUE(noteEnds.contains(end)) << "seed " << seed << " section " << k;
            }
        }
    }
}

}  // namespace
}  // namespace vorella
