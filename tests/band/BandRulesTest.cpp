// The band's rules where a fault would hide in a whole song: one-bar songs
// whose chords are scripted, the band file's event order, the pitch helper,
// the instruments of a mood and the chords' key against out.mid.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "band/BandFile.h"
#include "band/MakeBand.h"
#include "band/Style.h"
#include "band/internal/BandContext.h"
#include "base/RandomSource.h"
#include "midi/DrumNotes.h"
#include "midi/MidiFile.h"
#include "midi/MidiReader.h"
#include "song/CreateSong.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using band::BandContext;
using band::ChordSpan;
using testing::TempFolder;

/// A style of the source tree's styles/.
const Style& ShippedStyle(std::string_view name) {
    // Loaded once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for as long as a test needs it.
    static const std::vector<Style> styles = LoadStyles(ShippedStyleFolders({}), {});
    const Style* style = FindStyle(styles, name);
    // Throwing makes a misspelt or missing style fail the test with its name, where a null pointer
    // would be dereferenced below.
    if (!style) throw std::runtime_error("no shipped style " + std::string(name));
    return *style;
}

// Each call starts from a new SongState and a newly seeded source, so songs made earlier in the
// same test do not influence this one. CreateSong fills the song through its last argument.
Song MakeSong(const TempFolder& folder, const SongRequest& request, std::uint32_t seed) {
    SongState state;
    MersenneSource random(seed);
    Song song;
    SongFolders folders{folder.Path(), {VORELLA_SOURCE_PATTERNS_DIR}};
    CreateSong(request, state, random, folders, song);
    return song;
}

SongRequest OneSection(SectionKind kind, const char* blocks) {
    SongRequest request;
    // Clears the rows a default request comes with, so that the section set next is the only one.
    request.rows = {};
    request.rows[0] = {blocks, kind};
    return request;
}

/// A chord of the scripted timeline: root pitch class and the semitones of
/// its third and fifth above the root.
ChordSpan Chord(int startTick, int endTick, int root, int third, int fifth) {
    ChordSpan span;
    span.startTick = startTick;
    span.endTick = endTick;
    span.root = root;
    // Tones are pitch classes, so they wrap at 12: root 9 with a third of 4 and a fifth of 7 gives
    // 9, 1 and 4.
    span.tones = {root, (root + third) % 12, (root + fifth) % 12};
    span.section = 0;
    return span;
}

// ---------------------------------------------------------------------------
// The band file: a repeated pitch is switched off before it is struck again

struct RepeatCase {
    const char* name;
    BandRole role;
    int firstLength;  ///< the first note ends where the second starts
};

class BandFileOrderTest : public ::testing::TestWithParam<RepeatCase> {};

// The first note's end and the second's start fall on the same tick. The file has to put the
// note-off first there; in the other order it would end the note that has just begun. In the bass
// case the notes run from 0 to 240 and from 240 to 1200.
TEST_P(BandFileOrderTest, ARepeatedPitchSoundsItsWholeLength) {
    BandSong band;
    band.lengthTicks = kTicksPerBlock;
    // Parts are indexed by role, and each one must also carry its role, including those that stay
    // empty.
    for (const BandRole role : kBandRoles) band.parts[static_cast<std::size_t>(role)].role = role;
    BandPart& part = band.parts[static_cast<std::size_t>(GetParam().role)];
    part.notes = {{60, 0, GetParam().firstLength, 90}, {60, GetParam().firstLength, 960, 90}};
    const std::vector<std::vector<MidiNote>> tracks = ReadMidiNotes(BandFileBytes(band));
    // Track 0 belongs to no part, so a role's notes are found one track further on.
    const std::vector<MidiNote>& notes = tracks[1 + static_cast<std::size_t>(GetParam().role)];
    // An assertion, because the checks below index both notes.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].lengthTicks, static_cast<std::uint64_t>(GetParam().firstLength));
    EXPECT_EQ(notes[1].startTick, static_cast<std::uint64_t>(GetParam().firstLength));
    EXPECT_EQ(notes[1].lengthTicks, 960u) << "the second stroke was cut short by the first one's note-off";
}

INSTANTIATE_TEST_SUITE_P(Roles, BandFileOrderTest,
                         ::testing::Values(RepeatCase{"LeadEighths", BandRole::Melody, 480},
                                           RepeatCase{"BassSixteenths", BandRole::Bass, 240},
                                           RepeatCase{"DrumsAtTheStart", BandRole::Drums, 1}),
                         testing::CaseName{});

// ---------------------------------------------------------------------------
// NearestPitch

struct NearestCase {
    int pitchClass;
    int target;
    int expected;
};

void PrintTo(const NearestCase& c, std::ostream* out) { *out << c.pitchClass << " near " << c.target; }

class NearestPitchTest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestPitchTest, TakesTheNearestPitchOfTheClassAndTheLowerOnATie) {
    EXPECT_EQ(band::NearestPitch(GetParam().pitchClass, GetParam().target), GetParam().expected);
}

// Class 0 near 65 is 60, five below, rather than 72, seven above; near 67 it is the other way
// round. At 66 both are six away and the lower wins. The last case shows that the result is not
// held inside the MIDI range: class 9 near 0 is -3.
INSTANTIATE_TEST_SUITE_P(Pitches, NearestPitchTest,
                         ::testing::Values(NearestCase{0, 60, 60}, NearestCase{0, 61, 60}, NearestCase{0, 65, 60},
                                           NearestCase{0, 66, 60},  // a tritone either way: the lower
                                           NearestCase{6, 60, 54},  // a tritone either way: the lower
                                           NearestCase{0, 67, 72}, NearestCase{11, 60, 59}, NearestCase{4, 57, 52},
                                           NearestCase{4, 59, 64}, NearestCase{9, 0, -3}));

// ---------------------------------------------------------------------------
// Scripted one-bar cases: a song of one block whose chords and picks the test sets

class ScriptedBandTest : public ::testing::Test {
protected:
    // The members are built in the order they are declared: the folder first, then the song made
    // in it, then the context made from the song. Changing the declarations' order would use a
    // member before it exists.
    ScriptedBandTest()
        : m_song(MakeSong(m_folder, OneSection(SectionKind::Verse, "1"), 3)),
          m_context(std::in_place, m_song, ShippedStyle("Rock")) {}

    /// Plays the song in another style from here on.
    void UseStyle(std::string_view name) { m_context.emplace(m_song, ShippedStyle(name)); }

    void SetPicks(int pick) {
        // Every entry of every block gets the same pick, so a test's result does not hang on the
        // picks drawn for the song.
        for (band::BlockInfo& block : m_context->blocks) block.picks = {pick, pick, pick, pick, pick, pick, pick};
    }

    TempFolder m_folder;
    Song m_song;
    // An optional, so that UseStyle can replace the context as a whole. That discards picks,
    // chords and voice ranges set before, so a test must choose its style first.
    std::optional<BandContext> m_context;
};

struct ApproachCase {
    const char* name;
    int firstRoot;
    int secondRoot;
};

class BassApproachTest : public ScriptedBandTest, public ::testing::WithParamInterface<ApproachCase> {};

// The last eighth before the bar line leads into the new root by a semitone, continuing the
// direction of the line. Going from 36 to 38 it must be 37; coming down from 43 to 38 it must be
// 39.
TEST_P(BassApproachTest, TheStepIntoTheNextRootComesFromTheSideTheLineComesFrom) {
    SetPicks(120);
    m_context->chords = {Chord(0, kTicksPerBar, GetParam().firstRoot, 4, 7),
                         Chord(kTicksPerBar, kTicksPerBlock, GetParam().secondRoot, 4, 7)};
    band::KickTicks kicks(1);
    // -1 lies before the song's first tick, so no entry names a place in the bar for the bass to
    // follow.
    kicks[0].fill(-1);
    band::Draws draws(1, BandRole::Bass);
    const std::vector<BandNote> bass = band::PlayBass(*m_context, kicks, draws);
    // Finds the note by time, since its index depends on the line played. Starts may be up to 6
    // ticks off the grid.
    const auto approach = std::find_if(bass.begin(), bass.end(), [](const BandNote& note) {
        return std::abs(note.startTick - (kTicksPerBar - kTicksPerEighth)) <= 6;
    });
    ASSERT_NE(approach, bass.end());
    // The note before the approach is read below, so the approach must not be the first one.
    ASSERT_NE(approach, bass.begin());
    const auto target = approach + 1;
    ASSERT_NE(target, bass.end());
    ASSERT_LE(std::abs(target->startTick - kTicksPerBar), 6);
    const int from = (approach - 1)->pitch;
    // With the line already on the target pitch there is no side to come from, and the rule says
    // nothing.
    if (from == target->pitch) GTEST_SKIP() << "the line stands on the next root";
    EXPECT_EQ(approach->pitch, from < target->pitch ? target->pitch - 1 : target->pitch + 1)
        << "from " << from << " into " << target->pitch;
}

INSTANTIATE_TEST_SUITE_P(Changes, BassApproachTest,
                         ::testing::Values(ApproachCase{"CtoD", 0, 2}, ApproachCase{"CtoA", 0, 9},
                                           ApproachCase{"GtoC", 7, 0}, ApproachCase{"EtoF", 4, 5},
                                           ApproachCase{"BbtoE", 10, 4}),
                         testing::CaseName{});

// ---------------------------------------------------------------------------
// The counter melody's register, voice by voice

struct CounterCase {
    const char* name;
    int voiceLowest;
    int voiceHighest;
    int lowest;  ///< the counter melody lies in lowest .. lowest + 14
};

class CounterRegisterTest : public ScriptedBandTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CounterRegisterTest, TheCounterMelodyLiesAnOctaveFromTheVoicesMiddle) {
    SetPicks(120);
    m_context->voiceLowest = GetParam().voiceLowest;
    m_context->voiceHighest = GetParam().voiceHighest;
    // Chords whose tones cover the register's both ends over a few bars.
    m_context->chords.clear();
    const int roots[] = {0, 5, 7, 2, 9, 4, 11, 3};
    for (int i = 0; i < 8; ++i)
        m_context->chords.push_back(Chord(i * kTicksPerQuarter, (i + 1) * kTicksPerQuarter, roots[i], 4, 7));
    m_context->chords.back().endTick = kTicksPerBlock;
    band::Draws draws(1, BandRole::CounterMelody);
    const std::vector<BandNote> counter = band::PlayCounterMelody(*m_context, {}, draws);
    ASSERT_FALSE(counter.empty());
    for (const BandNote& note : counter) {
        EXPECT_GE(note.pitch, GetParam().lowest);
        EXPECT_LE(note.pitch, GetParam().lowest + 14);
    }
}

INSTANTIATE_TEST_SUITE_P(Voices, CounterRegisterTest,
                         ::testing::Values(CounterCase{"Soprano", 60, 81, 51}, CounterCase{"Alto", 55, 74, 69},
                                           CounterCase{"Tenor", 48, 67, 62}, CounterCase{"Bass", 40, 60, 55},
                                           // middle 67: an octave above is 79, the highest centre still above
                                           CounterCase{"MiddleAt67", 60, 74, 72},
                                           CounterCase{"MiddleAt68", 60, 76, 49}),
                         testing::CaseName{});

TEST_F(ScriptedBandTest, TheCounterMelodyAnswersInTheLeadsRoom) {
    SetPicks(60);
    m_context->chords = {Chord(0, kTicksPerBlock, 0, 4, 7)};
    // Bar 1: the lead sings beats one and two and rests on three and four;
    // bar 2: a whole-bar note.
    const std::vector<BandNote> lead = {{64, 0, kTicksPerQuarter, 90},
                                        {65, kTicksPerQuarter, kTicksPerQuarter, 90},
                                        {67, kTicksPerBar, kTicksPerBar - 60, 90}};
    band::Draws draws(1, BandRole::CounterMelody);
    const std::vector<BandNote> counter = band::PlayCounterMelody(*m_context, lead, draws);
    ASSERT_FALSE(counter.empty());
    for (const BandNote& note : counter) {
        const bool inRest = note.startTick >= 2 * kTicksPerQuarter - 30 && note.startTick < kTicksPerBar;
        const bool inLongNote = note.startTick >= kTicksPerBar && note.startTick < kTicksPerBlock;
        EXPECT_TRUE(inRest || inLongNote) << "a counter note at " << note.startTick;
        // It ends before the lead comes back in.
        if (inRest) {
            EXPECT_LE(note.startTick + note.lengthTicks, kTicksPerBar);
        }
    }
    EXPECT_TRUE(
        std::any_of(counter.begin(), counter.end(), [](const BandNote& n) { return n.startTick < kTicksPerBar; }));
}

struct CounterEdgeCase {
    const char* name;
    int pitchClass;          ///< the one tone of the scripted chord
    std::set<int> expected;  ///< the pitches the tenor's counter melody (62 .. 76) plays on it
};

class CounterEdgeTest : public ScriptedBandTest, public ::testing::WithParamInterface<CounterEdgeCase> {};

TEST_P(CounterEdgeTest, TheCounterMelodyReachesBothEndsOfItsRegister) {
    SetPicks(120);
    m_context->voiceLowest = 48;  // tenor: the counter melody lies in 62 .. 76
    m_context->voiceHighest = 67;
    ChordSpan chord = Chord(0, kTicksPerBlock, GetParam().pitchClass, 0, 0);
    m_context->chords = {chord};
    band::Draws draws(1, BandRole::CounterMelody);
    std::set<int> played;
    for (const BandNote& note : band::PlayCounterMelody(*m_context, {}, draws)) played.insert(note.pitch);
    EXPECT_EQ(played, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Edges, CounterEdgeTest,
                         ::testing::Values(CounterEdgeCase{"LowestIs62", 2, {62, 74}},
                                           CounterEdgeCase{"HighestIs76", 4, {64, 76}}),
                         testing::CaseName{});

// ---------------------------------------------------------------------------
// One-bar cases where a clash would show

struct RiffCase {
    const char* name;
    const char* style;
    int third;
    int fifth;
    int colour;  ///< semitones above the root of the style's seventh, -1 for none
};

class RiffToneTest : public ScriptedBandTest, public ::testing::WithParamInterface<RiffCase> {};

TEST_P(RiffToneTest, TheRiffTakesItsTonesFromTheChordSounding) {
    UseStyle(GetParam().style);
    for (const int pick : {20, 75, 140}) {
        SetPicks(pick);
        ChordSpan chord = Chord(0, kTicksPerBlock, 2, GetParam().third, GetParam().fifth);
        if (GetParam().colour >= 0) chord.colour = (2 + GetParam().colour) % 12;
        m_context->chords = {chord};
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            band::Draws draws(seed, BandRole::GuitarRiff);
            for (const BandNote& note : band::PlayGuitarRiff(*m_context, {}, {}, draws))
                EXPECT_TRUE(chord.HoldsWithColour(note.pitch))
                    << "pick " << pick << ": pitch " << note.pitch << " at " << note.startTick << " is off the chord";
        }
    }
}

// The altered fifths matter most here: a riff that assumed a perfect fifth of 7 semitones would
// leave the diminished chord, whose fifth is 6, and the augmented one, whose fifth is 8.
INSTANTIATE_TEST_SUITE_P(
    Chords, RiffToneTest,
    ::testing::Values(RiffCase{"RockDiminished", "Rock", 3, 6, -1}, RiffCase{"RockAugmented", "Rock", 4, 8, -1},
                      RiffCase{"BluesDiminished", "Blues", 3, 6, -1}, RiffCase{"BluesAugmented", "Blues", 4, 8, -1},
                      RiffCase{"BluesMinor", "Blues", 3, 7, -1}, RiffCase{"BluesDominant", "Blues", 4, 7, 10}),
    testing::CaseName{});

struct PadCase {
    const char* name;
    int leadPitch;
    bool above;  ///< the chords go above the lead
};

class ChordRegisterTest : public ScriptedBandTest, public ::testing::WithParamInterface<PadCase> {};

// The chords stay between 58 and 76 and strictly below the lead. Under a lead at 79 the limit is
// 76; under one at 71 it is 70. A lead at 57 or 45 lies below that range, so the chords go above
// it instead.
TEST_P(ChordRegisterTest, TheChordsSitBelowTheLeadOrAboveALowOne) {
    SetPicks(75);
    m_context->chords = {Chord(0, kTicksPerBar, 0, 4, 7), Chord(kTicksPerBar, kTicksPerBlock, 9, 3, 7)};
    // One lead note held through the whole block, so the register is judged against a single
    // pitch.
    const std::vector<BandNote> lead = {{GetParam().leadPitch, 0, kTicksPerBlock, 90}};
    band::Draws draws(1, BandRole::Chords);
    const std::vector<BandNote> chords = band::PlayChords(*m_context, lead, draws);
    ASSERT_FALSE(chords.empty());
    for (const BandNote& note : chords) {
        EXPECT_GE(note.pitch, 58) << "a chord tone below A#3";
        if (GetParam().above) {
            EXPECT_GT(note.pitch, GetParam().leadPitch);
        } else {
            EXPECT_LT(note.pitch, GetParam().leadPitch);
            EXPECT_LE(note.pitch, 76);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Leads, ChordRegisterTest,
                         ::testing::Values(PadCase{"HighLead", 79, false}, PadCase{"MiddleLead", 71, false},
                                           PadCase{"LowLead", 57, true}, PadCase{"BassVoiceLead", 45, true}),
                         testing::CaseName{});

class ChordRoomTest : public ScriptedBandTest, public ::testing::WithParamInterface<int> {};

TEST_P(ChordRoomTest, NoChordToneRubsASemitoneAgainstTheLead) {
    SetPicks(GetParam());
    m_context->chords = {Chord(0, kTicksPerBlock, 0, 4, 7)};  // C major throughout
    // A lead that passes through F and B over it, tones a semitone from E and C.
    const std::vector<BandNote> lead = {
        {77, 0, 960, 90}, {76, 960, 960, 90}, {71, 1920, 1920, 90}, {72, 3840, 1920, 90}, {77, 5760, 1920, 90}};
    band::Draws draws(2, BandRole::Chords);
    const std::vector<BandNote> chords = band::PlayChords(*m_context, lead, draws);
    ASSERT_FALSE(chords.empty());
    for (const BandNote& chord : chords)
        for (const BandNote& note : lead) {
            // Two notes overlap if each starts before the other ends. The comparison is strict, so
            // a chord that ends on the tick where the lead moves on does not clash with the new
            // note.
            const bool together = chord.startTick < note.startTick + note.lengthTicks &&
                                  note.startTick < chord.startTick + chord.lengthTicks;
            // Counts a semitone and a semitone plus an octave. E at 64 under the lead's F at 77 is
            // 13 apart and fails, while C at 60 under B at 71 is 11 apart and passes.
            const int apart = std::abs(chord.pitch - note.pitch);
            EXPECT_FALSE(together && (apart == 1 || apart == 13))
                << "chord " << chord.pitch << " at " << chord.startTick << " against lead " << note.pitch;
        }
}

INSTANTIATE_TEST_SUITE_P(Picks, ChordRoomTest, ::testing::Values(20, 75, 140));

TEST(BandEndingTest, EveryRoleStrikesTheTonicTogetherOnTheLastBarAndHoldsIt) {
    TempFolder folder;
    for (const bool minor : {false, true}) {
        SongRequest request;
        request.minor = minor;
        request.key = 3;  // C major or minor
        const BandSong band = MakeBand(MakeSong(folder, request, 4), ShippedStyle("Blues"), 4);
        // The final strike falls on the first tick of the last bar. Nothing may start after it or
        // ring across it, though a note may end exactly there.
        const int final = band.lengthTicks - kTicksPerBar;
        // Pitch classes of the C chord: the third is 3 in minor and 4 in major.
        const std::set<int> tonic = {0, minor ? 3 : 4, 7};
        for (const BandPart& part : band.parts) {
            std::vector<BandNote> struck;
            for (const BandNote& note : part.notes) {
                EXPECT_FALSE(note.startTick > final ||
                             (note.startTick < final && note.startTick + note.lengthTicks > final))
                    << BandRoleName(part.role) << " plays across the final strike at " << note.startTick;
                if (note.startTick == final) struck.push_back(note);
            }
            // Also protects the call to front further down, which needs at least one note.
            ASSERT_FALSE(struck.empty()) << BandRoleName(part.role) << " misses the final strike";
            for (const BandNote& note : struck) {
                EXPECT_GE(note.startTick + note.lengthTicks, band.lengthTicks) << BandRoleName(part.role);
                // A drum's pitch selects an instrument, so it has no place in the chord.
                if (part.role == BandRole::Drums) continue;
                EXPECT_TRUE(tonic.contains(note.pitch % 12)) << BandRoleName(part.role) << " pitch " << note.pitch;
            }
            if (part.role == BandRole::Drums) {
                // In General MIDI 49 is a crash cymbal and 36 a bass drum; the ending needs both.
                EXPECT_TRUE(std::any_of(struck.begin(), struck.end(), [](const BandNote& n) { return n.pitch == 49; }));
                EXPECT_TRUE(std::any_of(struck.begin(), struck.end(), [](const BandNote& n) { return n.pitch == 36; }));
            }
            if (part.role == BandRole::Bass) {
                EXPECT_EQ(struck.front().pitch % 12, 0) << "the bass strikes the root";
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Whole songs: the first beat, the mood's instruments, the chords' key

TEST(BandStartTest, TheSongsFirstBeatHasNoCrash) {
    TempFolder folder;
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        const BandSong band = MakeBand(MakeSong(folder, SongRequest{}, seed), ShippedStyle("Rock"), seed);
        for (const BandNote& note : band.Part(BandRole::Drums).notes) {
            if (note.startTick > 40) break;
            EXPECT_TRUE(note.pitch != gm::kCrashCymbal && note.pitch != gm::kCrashCymbal2)
                << "seed " << seed << ": a crash at " << note.startTick;
        }
    }
}

struct SoundCase {
    const char* name;
    int emotion;
    int chords;  ///< the General MIDI program (from 0) Rock's chords and lead take for the mood
    int melody;
};

class BandSoundTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(BandSoundTest, TheMoodChoosesTheInstruments) {
    TempFolder folder;
    SongRequest request;
    request.emotions = {GetParam().emotion};
    request.vocalRange = 0;  // soprano: every one of Rock's leads plays it
    const BandSong band = MakeBand(MakeSong(folder, request, 5), ShippedStyle("Rock"), 5);
    EXPECT_EQ(band.Part(BandRole::Chords).program, GetParam().chords);
    EXPECT_EQ(band.Part(BandRole::Melody).program, GetParam().melody);
}

INSTANTIATE_TEST_SUITE_P(Moods, BandSoundTest,
                         ::testing::Values(SoundCase{"Dark", 5, 48, 71}, SoundCase{"Middle", 75, 4, 73},
                                           SoundCase{"Bright", 148, 0, 80}),
                         testing::CaseName{});

struct KeyCase {
    const char* name;
    int key;
    bool minor;
    bool harmonic;
};

class BandKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BandKeyTest, TheChordsPlayTheTonesOfTheSongsOwnChords) {
    TempFolder folder;
    SongRequest request;
    request.key = GetParam().key;
    request.minor = GetParam().minor;
    request.harmonic = GetParam().harmonic;
    const Song song = MakeSong(folder, request, 9);
    const BandSong band = MakeBand(song, ShippedStyle("Rock"), 9);
    // out.mid's chord track: the tones sounding at every tick a chord starts.
    const std::vector<std::vector<MidiNote>> tracks = ReadMidiNotes(song.songFile);
    ASSERT_GT(tracks.size(), kChordTrackIndex);
    std::map<std::uint64_t, std::pair<std::uint64_t, std::set<int>>> chords;  // start -> (end, classes)
    for (const MidiNote& note : tracks[kChordTrackIndex]) {
        auto& [end, classes] = chords[note.startTick];
        end = std::max(end, note.startTick + note.lengthTicks);
        classes.insert(note.key % 12);
    }
    int checked = 0;
    for (const BandNote& note : band.Part(BandRole::Chords).notes) {
        const auto tick = static_cast<std::uint64_t>(note.startTick + 30);
        auto at = chords.upper_bound(tick);
        if (at == chords.begin()) continue;
        --at;
        if (tick >= at->second.first) continue;
        ++checked;
        EXPECT_TRUE(at->second.second.contains(note.pitch % 12))
            << "pitch " << note.pitch << " at " << note.startTick << " is not a tone of out.mid's chord";
    }
    EXPECT_GT(checked, 100);
}

// Keys count semitones up from A: C is 3, F sharp 9 and G sharp 11.
INSTANTIATE_TEST_SUITE_P(Keys, BandKeyTest,
                         ::testing::Values(KeyCase{"AMajor", 0, false, false}, KeyCase{"CMajor", 3, false, false},
                                           KeyCase{"FSharpMinor", 9, true, false},
                                           KeyCase{"GSharpHarmonicMinor", 11, true, true}),
                         testing::CaseName{});

}  // namespace
}  // namespace vorella
