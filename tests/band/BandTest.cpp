// The band made from songs in memory: its file read back with the project's
// reader, the roles' registers and rules, the drummer's sections, the
// feel of the genres, and where out-band.mid goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "band/BandFile.h"
#include "band/MakeBand.h"
#include "band/Style.h"
#include "base/RandomSource.h"
#include "base/VorellaError.h"
#include "midi/DrumNotes.h"
#include "midi/MidiReader.h"
#include "song/CreateSong.h"
#include "support/CaseName.h"
#include "support/MidiBytes.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using testing::TempFolder;

/// A style of the source tree's styles/.
const Style& ShippedStyle(std::string_view name) {
    // Loaded from disk once, on the first call, and kept for the whole run: the returned reference
    // points into this vector, so it stays valid for every later test.
    static const std::vector<Style> styles = LoadStyles(ShippedStyleFolders({}), {});
    const Style* style = FindStyle(styles, name);
    // A missing style stops the test with its name instead of dereferencing null.
    if (!style) throw std::runtime_error("no shipped style " + std::string(name));
    return *style;
}

// Eight quarter-note beats of 960 ticks, which is two bars of four beats.
constexpr int kBlockTicks = 7680;
constexpr int kBarTicks = 3840;

/// The default request with these arrangement rows.
SongRequest WithRows(std::initializer_list<ArrangementRow> rows) {
    // The rows are emptied first so that no default row survives behind the copied ones. The copy
    // does not check its bounds: the list must not hold more rows than the request does.
    SongRequest request;
    request.rows = {};
    std::copy(rows.begin(), rows.end(), request.rows.begin());
    return request;
}

/// A song made in folder from the shipped patterns (or only from the folder's
/// own patterns when shipped is false).
Song MakeSong(const TempFolder& folder, const SongRequest& request, std::uint32_t seed, bool shipped = true) {
    // State and random source are new on every call, so the outcome does not depend on songs made
    // earlier in the run. The result of CreateSong is not checked here; a caller for whom it
    // matters looks at the song's complete flag.
    SongState state;
    MersenneSource random(seed);
    Song song;
    SongFolders folders{folder.Path(), {}};
    if (shipped) folders.patterns.push_back(VORELLA_SOURCE_PATTERNS_DIR);
    CreateSong(request, state, random, folders, song);
    return song;
}

/// Notes of a part that start in [from, to).
std::vector<BandNote> Between(const BandPart& part, int from, int to) {
    // Only the start decides: a note that began before the range and still rings inside it is left
    // out. The order of the part is kept.
    std::vector<BandNote> found;
    for (const BandNote& note : part.notes)
        if (note.startTick >= from && note.startTick < to) found.push_back(note);
    return found;
}

// Song and band are made afresh for every test from the default request, the Rock style and seed
// 7, so a test may rely on these values but not on what another test did.
class BandOfDefaultSongTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_song = MakeSong(m_folder, SongRequest{}, 7);
        m_band = MakeBand(m_song, ShippedStyle("Rock"), 7);
    }
    TempFolder m_folder;
    Song m_song;
    BandSong m_band;
};

// Reads the bytes back instead of trusting the note lists, so the writer and the reader have to
// agree on header, track count and end ticks.
TEST_F(BandOfDefaultSongTest, TheFileHasATempoTrackAndOneTrackPerRoleEndingTogether) {
    const MidiFileSummary summary = ReadMidiFile(m_band.file);
    EXPECT_EQ(summary.format, 1);
    EXPECT_EQ(summary.division, 960);
    ASSERT_EQ(summary.tracks.size(), 1 + kBandRoleCount);
    for (const MidiTrackSummary& track : summary.tracks) {
        EXPECT_TRUE(track.endOfTrack);
        EXPECT_EQ(track.endTick, summary.tracks.front().endTick);
    }
    // The tracks may end later than the song's length, but lengthTicks itself is exact: 38 blocks
    // of 7680 ticks make 291840.
    EXPECT_GE(summary.tracks.front().endTick, static_cast<std::uint64_t>(38 * kBlockTicks));
    EXPECT_EQ(m_band.lengthTicks, 38 * kBlockTicks);
    // Encoding the band again must give the stored bytes, so the file cannot drift from the parts
    // it was written from.
    EXPECT_EQ(BandFileBytes(m_band), m_band.file);
}

TEST_F(BandOfDefaultSongTest, EveryRoleSoundsOnItsOwnChannelNamedAsTheReportNamesIt) {
    std::set<int> channels;
    // The order has to follow kBandRoles, since one index walks the parts, the roles and these
    // names together.
    const std::vector<std::string> names = {"Drums",          "Chords",      "Melody", "Harmony",
                                            "Counter Melody", "Guitar Riff", "Bass"};
    for (std::size_t i = 0; i < kBandRoleCount; ++i) {
        const BandPart& part = m_band.parts[i];
        EXPECT_EQ(part.role, kBandRoles[i]);
        EXPECT_EQ(BandRoleName(part.role), names[i]);
        EXPECT_FALSE(part.notes.empty()) << names[i] << " is silent";
        // The insert reports false for a channel that an earlier part already took.
        EXPECT_TRUE(channels.insert(part.channel).second) << names[i] << " shares a channel";
        EXPECT_GE(part.program, 0);
        EXPECT_LE(part.program, 127);
        // The track's name and the notes of its channel are in the file.
        const std::string name = names[i];
        EXPECT_NE(std::search(m_band.file.begin(), m_band.file.end(), name.begin(), name.end()), m_band.file.end());
    }
    // Channels count from 0, so 9 is the General MIDI percussion channel, usually called channel
    // 10.
    EXPECT_EQ(m_band.Part(BandRole::Drums).channel, 9);
    EXPECT_GT(m_band.Part(BandRole::Melody).volume, m_band.Part(BandRole::Chords).volume) << "the lead sits on top";
}

TEST_F(BandOfDefaultSongTest, EveryTrackSetsItsPartsSoundAndMixBeforeTheFirstNote) {
    for (const BandPart& part : m_band.parts) {
        const auto channel = static_cast<std::uint8_t>(part.channel);
        const auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
        // The sound and the mix as one unbroken run of 19 bytes: a program change, then control
        // changes 7 (volume), 10 (pan), 91 (reverb) and 93 (chorus), each after delta 0. For the
        // drums on channel 9 the status bytes are C9 and B9. Another order, or running status
        // between the control changes, would make the search fail.
        const Bytes setUp = {0x00,
                             byte(0xC0 | channel),
                             byte(part.program),
                             0x00,
                             byte(0xB0 | channel),
                             7,
                             byte(part.volume),
                             0x00,
                             byte(0xB0 | channel),
                             10,
                             byte(part.pan),
                             0x00,
                             byte(0xB0 | channel),
                             91,
                             byte(part.reverb),
                             0x00,
                             byte(0xB0 | channel),
                             93,
                             byte(part.chorus)};
        EXPECT_NE(std::search(m_band.file.begin(), m_band.file.end(), setUp.begin(), setUp.end()), m_band.file.end())
            << BandRoleName(part.role);
    }
    // The lead in the middle, the harmony right of it and the counter melody left.
    EXPECT_EQ(m_band.Part(BandRole::Melody).pan, 64);
    // Pan 64 is the centre; larger values lie to the right and smaller ones to the left.
    EXPECT_GT(m_band.Part(BandRole::Harmony).pan, 64);
    EXPECT_LT(m_band.Part(BandRole::CounterMelody).pan, 64);
}

TEST_F(BandOfDefaultSongTest, NotesAreSortedPlayableAndNeverStruckTwiceAtOnce) {
    for (const BandPart& part : m_band.parts) {
        // Kept per part, so two parts may sound the same pitch together; within one part a pitch
        // has to end before it is struck again.
        std::map<int, int> endOf;  // pitch -> end of its last note
        for (std::size_t i = 0; i < part.notes.size(); ++i) {
            const BandNote& note = part.notes[i];
            if (i > 0) {
                EXPECT_LE(part.notes[i - 1].startTick, note.startTick);
            }
            EXPECT_GE(note.pitch, 0);
            EXPECT_LE(note.pitch, 127);
            EXPECT_GE(note.velocity, 1);
            EXPECT_LE(note.velocity, 127);
            EXPECT_GE(note.lengthTicks, 1);
            EXPECT_GE(note.startTick, 0);
            EXPECT_LE(note.startTick, m_band.lengthTicks);
            // A pitch not seen before reads as end 0, which any start from 0 on satisfies.
            // Touching notes pass: one that ends at 960 may be followed by the same pitch at 960,
            // but not at 959.
            EXPECT_LE(endOf[note.pitch], note.startTick) << BandRoleName(part.role) << " pitch " << note.pitch;
            endOf[note.pitch] = note.startTick + note.lengthTicks;
        }
    }
}

TEST_F(BandOfDefaultSongTest, BassGuitarAndChordsStayInTheirRegisters) {
    for (const BandNote& note : m_band.Part(BandRole::Bass).notes) {
        EXPECT_GE(note.pitch, 28);
        EXPECT_LE(note.pitch, 55);
    }
    for (const BandNote& note : m_band.Part(BandRole::GuitarRiff).notes) {
        EXPECT_GE(note.pitch, 40);
        EXPECT_LE(note.pitch, 62);
    }
    // The chords from C3 up (from A#3 unless the lead sits at C4 or a little
    // above): below the lead to 76, as a pad above a low lead to 88.
    for (const BandNote& note : m_band.Part(BandRole::Chords).notes) {
        EXPECT_GE(note.pitch, 48);
        EXPECT_LE(note.pitch, 88);
    }
}

TEST_F(BandOfDefaultSongTest, ChordsSoundFiveNotesAtMostAndNeverCrossTheLead) {
    // Every note becomes a step up at its start and a step down at its end; the running sum over
    // the sorted steps is the number of notes sounding.
    std::vector<std::pair<int, int>> edges;
    for (const BandNote& note : m_band.Part(BandRole::Chords).notes) {
        edges.push_back({note.startTick, 1});
        edges.push_back({note.startTick + note.lengthTicks, -1});
    }
    // Pairs sort by tick and then by step, so at the same tick the ends come before the starts.
    // Five notes that end where five others begin count 5, 0, 5 and not 10.
    std::sort(edges.begin(), edges.end());
    int sounding = 0;
    for (const auto& [tick, step] : edges) {
        sounding += step;
        EXPECT_LE(sounding, 5) << "at tick " << tick;
    }
    // Where a lead note starts, the chords sounding then lie wholly below it
    // or, where the lead sits low, wholly above it as a pad.
    int crossing = 0, checked = 0;
    for (const BandNote& lead : m_band.Part(BandRole::Melody).notes) {
        // Looking 20 ticks after the lead's start lets a chord that enters slightly late still
        // count as sounding with it.
        const int tick = lead.startTick + 20;
        int below = 0, above = 0;
        for (const BandNote& chord : m_band.Part(BandRole::Chords).notes) {
            if (chord.startTick > tick || chord.startTick + chord.lengthTicks <= tick) continue;
            // A chord note at the lead's own pitch counts on neither side.
            below += chord.pitch < lead.pitch;
            above += chord.pitch > lead.pitch;
        }
        // Where no chord sounds above or below, there is nothing to cross, and the lead note stays
        // out of the share measured below.
        if (below + above == 0) continue;
        ++checked;
        crossing += below > 0 && above > 0;
    }
    // Without a minimum of compared notes, a band with hardly any chords under the lead would pass
    // unnoticed.
    EXPECT_GT(checked, 50);
    // At most one in twenty may cross: with 200 notes checked, 10 are accepted and 11 are not.
    EXPECT_LE(crossing * 20, checked) << crossing << " of " << checked << " lead notes with chords on both sides";
}

TEST_F(BandOfDefaultSongTest, TheLeadRestsABeatBeforeEveryFourBarPhrase) {
    const std::vector<BandNote>& lead = m_band.Part(BandRole::Melody).notes;
    for (const BandSection& section : m_band.sections) {
        // The section ends where the next later one starts, or at the song's end for the last.
        // Comparing start ticks passes over sections that share a start, and taking the first
        // match relies on the sections being in order of time.
        const auto next = std::find_if(m_band.sections.begin(), m_band.sections.end(),
                                       [&](const BandSection& s) { return s.startTick > section.startTick; });
        const int end = next == m_band.sections.end() ? m_band.lengthTicks : next->startTick;
        // Phrases are counted anew from each section's start, every 15360 ticks, so a section of
        // odd length does not shift the phrases of the next one.
        for (int phrase = section.startTick; phrase < end; phrase += 4 * kBarTicks) {
            // No beat comes before the song's start. Elsewhere 20 of the beat's 960 ticks are left
            // as tolerance: before a phrase at 15360 a note may ring to 14420 but no further.
            if (phrase == 0) continue;
            // Nothing of the lead sounds in the beat before the phrase (its timing may be a few ticks off).
            for (const BandNote& note : lead)
                EXPECT_FALSE(note.startTick < phrase && note.startTick + note.lengthTicks > phrase - 940)
                    << "a note runs into the phrase at " << phrase;
        }
    }
}

TEST_F(BandOfDefaultSongTest, EverySectionAfterTheFirstStartsWithACrashAndOnlyThere) {
    const BandPart& drums = m_band.Part(BandRole::Drums);
    std::set<int> sectionStarts;
    for (const BandSection& section : m_band.sections) sectionStarts.insert(section.startTick);
    for (const int start : sectionStarts) {
        if (start == 0) continue;
        const std::vector<BandNote> near = Between(drums, start - 30, start + 31);
        EXPECT_TRUE(std::any_of(near.begin(), near.end(), [](const BandNote& n) { return n.pitch == 49; }))
            << "no crash at " << start;
    }
    for (int block = 1; block < m_band.lengthTicks / kBlockTicks; ++block) {
        const int start = block * kBlockTicks;
        if (sectionStarts.contains(start)) continue;
        for (const BandNote& note : Between(drums, start - 30, start + 31))
            EXPECT_NE(note.pitch, gm::kCrashCymbal) << "a crash inside a section at " << start;
    }
}

TEST_F(BandOfDefaultSongTest, TheSameSeedGivesTheSameBandAndAnotherSeedAnother) {
    // The first comparison repeats everything and would fail if MakeBand carried anything over
    // from the earlier call; the other two change only the seed and only the style.
    EXPECT_EQ(MakeBand(m_song, ShippedStyle("Rock"), 7).file, m_band.file);
    EXPECT_NE(MakeBand(m_song, ShippedStyle("Rock"), 8).file, m_band.file);
    EXPECT_NE(MakeBand(m_song, ShippedStyle("Blues"), 7).file, m_band.file);
}

// ---------------------------------------------------------------------------
// The lead in every voice

struct VoiceCase {
    const char* name;
    // Handed to the song request as it is; the two pitches after it are the inclusive limits the
    // lead must then keep to.
    int vocalRange;
    int lowest;
    int highest;
};

class BandVoiceTest : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(BandVoiceTest, TheLeadUsesTheVoiceAndStepsMoreThanItLeaps) {
    TempFolder folder;
    SongRequest request;
    request.vocalRange = GetParam().vocalRange;
    const BandSong band = MakeBand(MakeSong(folder, request, 11), ShippedStyle("Rock"), 11);
    const std::vector<BandNote>& lead = band.Part(BandRole::Melody).notes;
    ASSERT_FALSE(lead.empty());
    // The limits start at the wrong ends, so the first note replaces both of them.
    int lowest = 127, highest = 0, steps = 0, leaps = 0;
    for (std::size_t i = 0; i < lead.size(); ++i) {
        EXPECT_GE(lead[i].pitch, GetParam().lowest);
        EXPECT_LE(lead[i].pitch, GetParam().highest);
        lowest = std::min(lowest, lead[i].pitch);
        highest = std::max(highest, lead[i].pitch);
        if (i == 0) continue;
        const int interval = std::abs(lead[i].pitch - lead[i - 1].pitch);
        // Repeated notes count as steps, as do one and two semitones. A leap is a fifth or more;
        // intervals of 3 to 6 semitones count as neither but still weigh in the total.
        steps += interval <= 2;
        leaps += interval >= 7;
    }
    // One interval fewer than notes. In whole numbers, 200 intervals need at least 110 steps and
    // allow at most 20 leaps.
    const int intervals = static_cast<int>(lead.size()) - 1;
    EXPECT_GE(steps * 100, 55 * intervals);
    EXPECT_LE(leaps * 100, 10 * intervals);
    // The lead has to span at least an octave; otherwise a line circling a few notes would pass
    // the limits above.
    EXPECT_GE(highest - lowest, 12) << "the lead keeps to a corner of the voice";
}

// The voices overlap: the highest reaches from C4 to A5 (60 to 81), the lowest from E2 to C4 (40
// to 60).
INSTANTIATE_TEST_SUITE_P(Voices, BandVoiceTest,
                         ::testing::Values(VoiceCase{"Soprano", 0, 60, 81}, VoiceCase{"Alto", 1, 55, 74},
                                           VoiceCase{"Tenor", 2, 48, 67}, VoiceCase{"Bass", 3, 40, 60}),
                         testing::CaseName{});

// ---------------------------------------------------------------------------
// Mood and genre

/// The sound every role takes at an average pick: the style's dark sound below
/// 50, its bright one above 100, the middle one from 50 to 100 inclusive.
struct AveragePickCase {
    int pick;
    int tier;  ///< 0 dark, 1 middle, 2 bright
};

class BandAveragePickTest : public ::testing::TestWithParam<AveragePickCase> {};

TEST_P(BandAveragePickTest, ChoosesTheStylesSound) {
    TempFolder folder;
    Song song = MakeSong(folder, SongRequest{}, 7);
    ASSERT_FALSE(song.plan.picks.empty());
    const int pick = GetParam().pick;
    for (BlockPicks& picks : song.plan.picks) picks = {pick, pick, pick, pick, pick, pick, pick};
    Style style = ShippedStyle("Rock");
    for (std::size_t role = 0; role < kBandRoleCount; ++role)
        style.programs[role] = {static_cast<int>(10 + role), static_cast<int>(40 + role), static_cast<int>(70 + role)};
    // Leads of no listed range, so that the vocal range leaves the mood's choice alone.
    style.programs[static_cast<std::size_t>(BandRole::Melody)] = {112, 113, 114};
    const BandSong band = MakeBand(song, style, 7);
    for (const BandRole role : kBandRoles) {
        const std::size_t index = static_cast<std::size_t>(role);
        EXPECT_EQ(band.Part(role).program, style.programs[index][static_cast<std::size_t>(GetParam().tier)])
            << "role " << index;
    }
}

// The picks on both sides of each limit: 49 and 50 divide dark from middle, 100 and 101 middle
// from bright.
INSTANTIATE_TEST_SUITE_P(Picks, BandAveragePickTest,
                         ::testing::Values(AveragePickCase{49, 0}, AveragePickCase{50, 1}, AveragePickCase{100, 1},
                                           AveragePickCase{101, 2}),
                         [](const auto& info) { return "Pick" + std::to_string(info.param.pick); });

// The bars are counted in whole numbers, so the song should last at least one bar; 38 blocks give
// 76.
double BassNotesPerBar(const BandSong& band) {
    return static_cast<double>(band.Part(BandRole::Bass).notes.size()) / (band.lengthTicks / kBarTicks);
}

TEST(BandMoodTest, ABrightMoodPlaysBusierBassAndOtherSoundsThanADarkOne) {
    // A folder for each song keeps the files of one from mixing with those of the other.
    TempFolder darkFolder, brightFolder;
    SongRequest dark, bright;
    dark.emotions = {10};
    bright.emotions = {140};
    const BandSong darkBand = MakeBand(MakeSong(darkFolder, dark, 5), ShippedStyle("Rock"), 5);
    const BandSong brightBand = MakeBand(MakeSong(brightFolder, bright, 5), ShippedStyle("Rock"), 5);
    // Seed and style are the same for both bands, so the gap comes from the emotion alone. Two
    // bass notes a bar in the dark band demand at least three in the bright one.
    EXPECT_GE(BassNotesPerBar(brightBand), 1.5 * BassNotesPerBar(darkBand));
    int changed = 0;
    for (const BandRole role : kBandRoles) changed += darkBand.Part(role).program != brightBand.Part(role).program;
    // Two of the seven roles are enough, as a style need not give every role a different sound for
    // each mood.
    EXPECT_GE(changed, 2);
}

/// The mean position inside the beat (0 .. 959 ticks) of the non-drum notes
/// that start around the off-beat eighth.
double MeanOffBeat(const BandSong& band) {
    long sum = 0, count = 0;
    for (const BandPart& part : band.parts) {
        if (part.role == BandRole::Drums) continue;
        for (const BandNote& note : part.notes) {
            const int into = note.startTick % 960;
            // Wide enough for the straight eighth at 480 and the shuffled one at 640, while the
            // sixteenths at 240 and 720 and the notes on the beat stay out.
            if (into >= 400 && into < 700) {
                sum += into;
                ++count;
            }
        }
    }
    // With no such note the result is 0, which lies far from both expected means, so the test
    // fails instead of dividing by zero.
    return count ? static_cast<double>(sum) / static_cast<double>(count) : 0.0;
}

TEST(BandGenreTest, BluesShufflesTheOffBeatEighthsThatRockPlaysStraight) {
    TempFolder folder;
    // Both styles play the same song with the same seed, so only the style can move the notes.
    const Song song = MakeSong(folder, SongRequest{}, 3);
    const double rock = MeanOffBeat(MakeBand(song, ShippedStyle("Rock"), 3));
    const double blues = MeanOffBeat(MakeBand(song, ShippedStyle("Blues"), 3));
    // A straight off-beat halves the beat of 960 ticks, which gives 480; a triplet shuffle puts it
    // at two thirds, 640.
    EXPECT_NEAR(rock, 480, 20);
    EXPECT_NEAR(blues, 640, 20);
}

struct StyleNameCase {
    const char* word;
    const char* style;  ///< the style found, null for none
};

// GoogleTest calls this to show the case in its output. The quotes make the trailing space of
// "rock " visible.
void PrintTo(const StyleNameCase& c, std::ostream* out) { *out << "'" << c.word << "'"; }

class StyleNameTest : public ::testing::TestWithParam<StyleNameCase> {};

TEST_P(StyleNameTest, FindsTheStyleInAnyCase) {
    // Has to outlive the pointer found below, which points into this list.
    const std::vector<Style> styles = LoadStyles(ShippedStyleFolders({}), {});
    const Style* found = FindStyle(styles, GetParam().word);
    // A null style means that the word must find nothing.
    if (!GetParam().style) {
        EXPECT_EQ(found, nullptr);
        return;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, GetParam().style);
}

// Letter case is ignored but the rest must match in full: "bossa nova" finds its style, while
// "rock " with a trailing space does not.
INSTANTIATE_TEST_SUITE_P(Words, StyleNameTest,
                         ::testing::Values(StyleNameCase{"rock", "Rock"}, StyleNameCase{"Blues", "Blues"},
                                           StyleNameCase{"BLUES", "Blues"}, StyleNameCase{"bossa nova", "Bossa Nova"},
                                           StyleNameCase{"jazz", "Jazz"}, StyleNameCase{"", nullptr},
                                           StyleNameCase{"rock ", nullptr}, StyleNameCase{"polka", nullptr}));

// ---------------------------------------------------------------------------
// The drummer and the pattern's fill marker

/// A pattern file of one block: a closed hat on every eighth and a kick on
/// every beat, and over the last beat toms (41) on every sixteenth; with the
/// marker "fill 6720" in front when marked.
Bytes TomFillPattern(bool marked) {
    struct Event {
        int tick;
        int note;
        int velocity;
    };
    std::vector<Event> events;
    // Sixteen eighths; the last beat starts at 7 * 960 = 6720, and from there the groove strikes
    // nothing.
    for (int tick = 0; tick < kBlockTicks; tick += 480) {
        const bool fill = tick >= 6720;
        if (!fill) events.push_back({tick, 42, 80});
        if (!fill && tick % 960 == 0) events.push_back({tick, 36, 100});
        // Written in the fill as well, where no hat was struck; the releases at 6840 and 7320 are
        // taken out again below.
        events.push_back({tick + 120, 42, 0});
        if (!fill && tick % 960 == 0) events.push_back({tick + 120, 36, 0});
    }
    // The last tom rings to the block's end, so the end of track follows delta 0.
    for (int tick = 6720; tick < kBlockTicks; tick += 240) {
        events.push_back({tick, 41, 90});
        // A tom lasts 120 ticks, except the last: it starts at 7440, and since 7440 + 240 reaches
        // the block's end, it is released at 7680.
        events.push_back({tick + 240 < kBlockTicks ? tick + 120 : kBlockTicks, 41, 0});
    }
    // The deltas written below need rising ticks. A stable sort keeps events of the same tick in
    // the order they were added, so the bytes are fixed.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
    // Events that never sounded are dropped (the hat is not struck in the fill).
    std::map<int, int> open;
    std::vector<Event> kept;
    // Counts the strikes still open for each note and keeps a release only if it closes one.
    for (const Event& event : events) {
        if (event.velocity > 0)
            ++open[event.note];
        else if (open[event.note] == 0)
            continue;
        else
            --open[event.note];
        kept.push_back(event);
    }
    // Delta 0 and a track name event with its four letters.
    Bytes track{0x00, 0xFF, 0x03, 0x04, 'T', 'e', 's', 't'};
    // A marker event; its length byte, 9, has to match the text "fill 6720".
    if (marked) track.insert(track.end(), {0x00, 0xFF, 0x06, 0x09, 'f', 'i', 'l', 'l', ' ', '6', '7', '2', '0'});
    // The tempo 0x07A120 is 500000 microseconds per quarter, or 120 beats per minute. The closing
    // 00 99 is the delta and note-on status for channel 9; the status is written only here, and
    // all notes below use it as running status.
    track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x99});
    for (std::size_t i = 0; i < kept.size(); ++i) {
        track.push_back(static_cast<std::uint8_t>(kept[i].note));
        track.push_back(static_cast<std::uint8_t>(kept[i].velocity));
        // The delta to the next event is written after each event, because the first one's delta
        // already stands before the status byte. After the last event it leads to the block's end
        // and is 0.
        const int next = i + 1 < kept.size() ? kept[i + 1].tick : kBlockTicks;
        const int delta = next - kept[i].tick;
        // A delta from 128 on takes two bytes of seven bits, the first with its top bit set: 360
        // becomes 82 68. Two bytes reach to 16383, more than a whole block.
        if (delta >= 128) track.push_back(static_cast<std::uint8_t>(0x80 | (delta >> 7)));
        track.push_back(static_cast<std::uint8_t>(delta & 0x7F));
    }
    // No delta in front: the loop has already written it behind the last note.
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    return testing::Format0File(track);
}

struct FillCase {
    const char* name;
    bool marked;
    bool tomsOnTheLastBlock;  ///< the pattern's own fill is played where the section ends
};

class BandFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(BandFillTest, ThePatternsFillPlaysOnlyWhereTheSectionEnds) {
    TempFolder folder;
    for (int kind = 0; kind < kSectionKindCount; ++kind)
        folder.Write(DrumPatternFileName(kind, 75), TomFillPattern(GetParam().marked));
    const Song song = MakeSong(folder, WithRows({{"3", SectionKind::Verse}, {"2", SectionKind::Verse}}), 2, false);
    // A style without a groove of its own plays the pattern library's drums.
    Style plain = ShippedStyle("Rock");
    plain.hasGroove = false;
    const BandSong band = MakeBand(song, plain, 2);
    const BandPart& drums = band.Part(BandRole::Drums);
    auto lastBeat = [&](int block) {
        return Between(drums, block * kBlockTicks + 6700, (block + 1) * kBlockTicks - 30);
    };
    auto has = [](const std::vector<BandNote>& notes, int pitch) {
        return std::any_of(notes.begin(), notes.end(), [&](const BandNote& n) { return n.pitch == pitch; });
    };
    // Blocks 0, 1 and 3 lie inside their sections: the hats and kick of the groove, no toms.
    for (const int block : {0, 1, 3}) {
        EXPECT_FALSE(has(lastBeat(block), 41)) << "block " << block;
        EXPECT_TRUE(has(lastBeat(block), 42)) << "block " << block;
    }
    // Block 2 ends the first section: a fill, the pattern's own when it is marked.
    EXPECT_EQ(has(lastBeat(2), 41), GetParam().tomsOnTheLastBlock);
    EXPECT_FALSE(has(lastBeat(2), 42));
    // The song's last bar is the final strike: a crash and the kick on its one, nothing after.
    const std::vector<BandNote> lastBar = Between(drums, 4 * kBlockTicks + kBarTicks - 30, 5 * kBlockTicks);
    ASSERT_EQ(lastBar.size(), 2u);
    EXPECT_TRUE(has(lastBar, 49));
    EXPECT_TRUE(has(lastBar, 36));
}

INSTANTIATE_TEST_SUITE_P(Markers, BandFillTest,
                         ::testing::Values(FillCase{"Marked", true, true}, FillCase{"Unmarked", false, false}),
                         testing::CaseName{});

// ---------------------------------------------------------------------------
// Songs at the edges, and the band file on disk

TEST(BandEdgeTest, ASongThatWasNotMadeHasNoBand) {
    TempFolder folder;
    SongRequest request;
    // Without a selected emotion the song stays incomplete.
    request.emotions = {};
    const Song song = MakeSong(folder, request, 1);
    // Makes sure the error below comes from the incomplete song that this case is about.
    ASSERT_FALSE(song.complete);
    EXPECT_THROW(MakeBand(song, ShippedStyle("Rock"), 1), VorellaError);
}

TEST(BandEdgeTest, AnEmptyArrangementGivesAFileOfSilentTracks) {
    TempFolder folder;
    const Song song = MakeSong(folder, WithRows({{"0", SectionKind::Verse}}), 1);
    // Zero blocks still count as a finished song, unlike the missing emotions above, so MakeBand
    // must accept it.
    ASSERT_TRUE(song.complete);
    const BandSong band = MakeBand(song, ShippedStyle("Blues"), 1);
    for (const BandPart& part : band.parts) EXPECT_TRUE(part.notes.empty());
    const MidiFileSummary summary = ReadMidiFile(band.file);
    // Silent parts keep their tracks: the tempo track and one for each role.
    EXPECT_EQ(summary.tracks.size(), 1 + kBandRoleCount);
}

TEST(BandFileTest, TheBandFileSitsBesideTheSongFile) {
    // The suffix goes between the name and its extension, and the folder stays the same.
    EXPECT_EQ(BandFilePath("/songs/out.mid"), std::filesystem::path("/songs/out-band.mid"));
    // A bare file name works as well and has to give the fixed name of the band's file.
    EXPECT_EQ(BandFilePath("out.mid").filename(), kBandFileName);
}

}  // namespace
}  // namespace vorella
