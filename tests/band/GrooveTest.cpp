// A style's groove: the groove fields read and inherited, a user style's
// own drummer, the shipped styles' drums told apart on one song, one idiom
// of each style in the bars that show it, and the lead's instrument.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "band/MakeBand.h"
#include "band/Style.h"
#include "base/RandomSource.h"
#include "base/VorellaError.h"
#include "midi/DrumNotes.h"
#include "midi/MidiFile.h"
#include "song/CreateSong.h"
#include "support/CaseName.h"
#include "support/MadeSong.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using testing::TempFolder;

const Style& Shipped(std::string_view name) {
    static const std::vector<Style> styles = LoadStyles(ShippedStyleFolders({}), {});
    const Style* style = FindStyle(styles, name);
    if (!style) throw std::runtime_error("no shipped style " + std::string(name));
    return *style;
}

Song MakeSong(const TempFolder& folder, const SongRequest& request, std::uint32_t seed) {
    return testing::MadeSong(folder.Path(), request, seed);
}

/// The default song of a seed, made once per seed.
const Song& DefaultSong(std::uint32_t seed) {
    static std::map<std::uint32_t, Song> songs;
    static TempFolder folder;
    const auto found = songs.find(seed);
    if (found != songs.end()) return found->second;
    return songs.emplace(seed, MakeSong(folder, SongRequest{}, seed)).first->second;
}

/// The sixteenth of the song a tick is nearest to.
int Sixteenth(int tick) { return (tick + kTicksPerSixteenth / 2) / kTicksPerSixteenth; }

/// The verse and chorus bars of a band, its last bar (the final strike) left
/// out, and with inner each section's last bar (where a fill plays).
std::vector<int> VerseAndChorusBars(const BandSong& band, bool inner = false) {
    std::vector<int> bars;
    for (std::size_t i = 0; i < band.sections.size(); ++i) {
        const BandSection& section = band.sections[i];
        if (section.name != "Verse" && section.name != "Chorus") continue;
        const int end = i + 1 < band.sections.size() ? band.sections[i + 1].startTick : band.lengthTicks;
        for (int bar = section.startTick / kTicksPerBar; bar < end / kTicksPerBar - (inner ? 1 : 0); ++bar)
            if ((bar + 1) * kTicksPerBar < band.lengthTicks) bars.push_back(bar);
    }
    return bars;
}

/// The notes of a part whose nearest sixteenth is the given one of the bar.
std::vector<BandNote> At(const BandPart& part, int bar, int step) {
    std::vector<BandNote> found;
    for (const BandNote& note : part.notes)
        if (Sixteenth(note.startTick) == bar * 16 + step) found.push_back(note);
    return found;
}

bool HasNote(const std::vector<BandNote>& notes, std::initializer_list<int> pitches) {
    return std::any_of(notes.begin(), notes.end(), [&](const BandNote& note) {
        return std::find(pitches.begin(), pitches.end(), note.pitch) != pitches.end();
    });
}

// ---------------------------------------------------------------------------
// The groove fields

/// A style with the fields every style needs, and the lines given after them.
std::string StyleText(const std::vector<std::string>& lines) {
    std::string text =
        "name: Grooved\nswing: 480\ncolour: triads\nprogram.chords: 0 0 0\nprogram.melody: 0 0 0\n"
        "program.harmony: 0 0 0\nprogram.counter: 0 0 0\nprogram.guitar: 0 0 0\nprogram.bass: 32 32 32\n"
        "riff.dark: 0/4/0\nriff.middle: 0/4/0\nriff.bright: 0/4/0\nbass.dark: 0\nbass.middle: 0\nbass.bright: 0\n"
        "comp.dark: pad\ncomp.middle: pad\ncomp.bright: pad\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

/// The steps of a voice's bar, -1 for a voice without one.
std::vector<int> Steps(const Style& style, GrooveRole role, int tier, DrumVoice voice) {
    const std::optional<GrooveBar>& bar = style.groove.Of(role, tier)[static_cast<std::size_t>(voice)];
    if (!bar) return {-1};
    std::vector<int> steps;
    for (int step = 0; step < 16; ++step)
        if ((*bar)[static_cast<std::size_t>(step)] > 0) steps.push_back(step);
    return steps;
}

TEST(GrooveReadTest, ARoleAndATierInheritWhatTheyLeaveOut) {
    const Style style = ReadStyle(StyleText({
                                      "groove.kick: X... .... X... ....",
                                      "groove.snare: .... x... .... x...",
                                      "groove.dark.snare: .... .... x... ....",
                                      "groove.chorus.kick: X.X. X.X. X.X. X.X.",
                                      "groove.bridge.like: chorus",
                                      "groove.bridge.dark.kick: ....|....|....|...X",
                                      "groove.fill.tom: .... .... .... xxxx",
                                  }),
                                  "grooved.style");
    ASSERT_TRUE(style.hasGroove);
    // The groove's own bars play in every role and tier that has none.
    EXPECT_EQ(Steps(style, GrooveRole::Intro, 1, DrumVoice::Kick), (std::vector<int>{0, 8}));
    EXPECT_EQ(Steps(style, GrooveRole::Verse, 1, DrumVoice::Snare), (std::vector<int>{4, 12}));
    // A tier's bar replaces the groove's for every role that does not name its own.
    EXPECT_EQ(Steps(style, GrooveRole::Verse, 0, DrumVoice::Snare), (std::vector<int>{8}));
    EXPECT_EQ(Steps(style, GrooveRole::Chorus, 0, DrumVoice::Snare), (std::vector<int>{8}));
    // A role's own bar wins over the tier's and the groove's, in every tier.
    EXPECT_EQ(Steps(style, GrooveRole::Chorus, 2, DrumVoice::Kick), (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14}));
    // The bridge is like the chorus, but for its own dark kick.
    EXPECT_EQ(Steps(style, GrooveRole::Bridge, 1, DrumVoice::Kick), (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14}));
    EXPECT_EQ(Steps(style, GrooveRole::Bridge, 0, DrumVoice::Kick), (std::vector<int>{15}));
    // A fill has only its own voices: the others play the section's bar.
    EXPECT_EQ(Steps(style, GrooveRole::Fill, 1, DrumVoice::Tom), (std::vector<int>{12, 13, 14, 15}));
    EXPECT_EQ(Steps(style, GrooveRole::Fill, 1, DrumVoice::Kick), (std::vector<int>{-1}));
    // A voice no field names stays silent.
    EXPECT_EQ(Steps(style, GrooveRole::Verse, 1, DrumVoice::Ride), (std::vector<int>{-1}));
}

TEST(GrooveReadTest, StrokesTakeTheirAccents) {
    const Style style = ReadStyle(StyleText({"groove.hat: XxogXxogXxogXxo-"}), "grooved.style");
    const GrooveBar& bar = *style.groove.Of(GrooveRole::Verse, 1)[static_cast<std::size_t>(DrumVoice::Hat)];
    EXPECT_GT(bar[0], bar[1]);
    EXPECT_GT(bar[1], bar[2]);
    EXPECT_GT(bar[2], bar[3]);
    EXPECT_GT(bar[3], 0);
    EXPECT_EQ(bar[15], 0);
}

TEST(GrooveReadTest, AnOlderStylesTempoLineIsIgnored) {
    const Style style = ReadStyle(StyleText({"tempo: 100 160"}), "old.style");
    EXPECT_FALSE(style.hasGroove);
    EXPECT_NO_THROW(ReadStyle(StyleText({"tempo: whenever"}), "old.style"));
}

struct MalformedGrooveCase {
    const char* name;
    const char* line;
    const char* message;  ///< what the error says after the file and line
};

class GrooveMalformedTest : public ::testing::TestWithParam<MalformedGrooveCase> {};

TEST_P(GrooveMalformedTest, NamesTheFileTheLineAndTheField) {
    try {
        ReadStyle(StyleText({"groove.kick: X... .... X... ....", GetParam().line}), "/styles/grooved.style");
        FAIL() << "no error";
    } catch (const VorellaError& error) {
        const std::string what = error.what();
        // The style's own lines come first: the line under test is the 20th.
        EXPECT_NE(what.find("'/styles/grooved.style', line 20, field '"), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, GrooveMalformedTest,
    ::testing::Values(
        MalformedGrooveCase{"ShortBar", "groove.snare: X...x...", "'groove.snare': holds 8 sixteenths, a bar has 16"},
        MalformedGrooveCase{"LongBar", "groove.snare: X...x...X...x...x", "holds 17 sixteenths"},
        MalformedGrooveCase{"Stroke", "groove.hat: x.x.x.x.x.x.x.x*", "'groove.hat': '*' is no stroke"},
        MalformedGrooveCase{"Voice", "groove.verse.gong: X...............", "'gong' is no drum voice"},
        MalformedGrooveCase{"TierBeforeRole", "groove.dark.verse.kick: X...............",
                            "is not groove[.ROLE][.TIER].VOICE"},
        MalformedGrooveCase{"NoVoice", "groove.chorus: X...............", "'chorus' is no drum voice"},
        MalformedGrooveCase{"LikeNoRole", "groove.chorus.like: solo", "'solo' is not intro, verse"},
        MalformedGrooveCase{"LikeOfATier", "groove.chorus.dark.like: verse", "names no section role"},
        MalformedGrooveCase{"LikeInACircle", "groove.verse.like: chorus", "inherit one another in a circle"},
        MalformedGrooveCase{"Twice", "groove.kick: X...............", "'groove.kick': the field is given twice"},
        MalformedGrooveCase{"Feel", "feel.snare: 90", "'feel.snare': '90' is not an offset in ticks from -40 to 40"},
        MalformedGrooveCase{"FeelOfNoVoice", "feel.cowbell: 4", "'feel.cowbell': no such field"},
        MalformedGrooveCase{"BassOne", "bass.one: sometimes", "'bass.one': 'sometimes' is neither yes nor no"},
        MalformedGrooveCase{"Duck", "duck: a little", "'duck': 'a little' is neither yes nor no"}),
    testing::CaseName{});

// ---------------------------------------------------------------------------
// A user style's own groove

TEST(GrooveUserStyleTest, AUserStylePlaysItsOwnGrooveAndOneWithoutPlaysThePatterns) {
    TempFolder folder;
    const std::string grooved = StyleText({"groove.kick: ...X ...X ...X ...X", "groove.cowbell: x.x. x.x. x.x. x.x."});
    folder.Write("grooved.style", Bytes(grooved.begin(), grooved.end()));
    std::string plain = StyleText({});
    plain.replace(0, plain.find('\n'), "name: Plain");
    folder.Write("plain.style", Bytes(plain.begin(), plain.end()));
    const std::vector<std::filesystem::path> user{folder.Path()};
    const std::vector<Style> styles = LoadStyles(ShippedStyleFolders({}), user);

    const Song& song = DefaultSong(3);
    const BandSong band = MakeBand(song, *FindStyle(styles, "grooved"), 3);
    const BandPart& drums = band.Part(BandRole::Drums);
    for (const int bar : VerseAndChorusBars(band, true)) {
        for (int step = 0; step < 16; ++step) {
            const std::vector<BandNote> hits = At(drums, bar, step);
            EXPECT_EQ(HasNote(hits, {gm::kCowbell}), step % 2 == 0) << "bar " << bar << " step " << step;
            if (step % 4 == 3) {
                EXPECT_TRUE(HasNote(hits, {gm::kBassDrum})) << "bar " << bar << " step " << step;
            }
        }
        EXPECT_FALSE(HasNote(At(drums, bar, 0), {gm::kBassDrum})) << "bar " << bar;
    }

    // Without groove fields the pattern library's drums play: the same as a shipped style's without its groove.
    Style rockWithoutGroove = Shipped("Rock");
    rockWithoutGroove.hasGroove = false;
    rockWithoutGroove.feel = StyleFeel{};
    const BandSong patterns = MakeBand(song, rockWithoutGroove, 3);
    const BandSong plainBand = MakeBand(song, *FindStyle(styles, "plain"), 3);
    EXPECT_EQ(plainBand.Part(BandRole::Drums).notes, patterns.Part(BandRole::Drums).notes);
    EXPECT_NE(band.Part(BandRole::Drums).notes, patterns.Part(BandRole::Drums).notes);
}

// ---------------------------------------------------------------------------
// Two styles, two drummers

/// The (bar, sixteenth, voice) strokes of a band's drums, the voices being
/// kick, backbeat (side stick to electric snare), time-keeping (hats, ride) and other.
std::set<std::tuple<int, int, int>> DrumStrokes(const BandSong& band) {
    std::set<std::tuple<int, int, int>> strokes;
    for (const BandNote& note : band.Part(BandRole::Drums).notes) {
        const int voice = note.pitch == 35 || note.pitch == 36   ? 0
                          : note.pitch >= 37 && note.pitch <= 40 ? 1
                          : note.pitch == 42 || note.pitch == 44 || note.pitch == 46 || note.pitch == 51 ||
                                  note.pitch == 53 || note.pitch == 59
                              ? 2
                              : 3;
        const int sixteenth = Sixteenth(note.startTick);
        strokes.insert({sixteenth / 16, sixteenth % 16, voice});
    }
    return strokes;
}

struct PairCase {
    const char* name;
    const char* first;
    const char* second;
    double most;  ///< the largest share of strokes the two may share (Jaccard)
};

class GroovePairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(GroovePairTest, TwoStylesOnOneSongPlayDifferentDrums) {
    const Song& song = DefaultSong(1);
    const auto first = DrumStrokes(MakeBand(song, Shipped(GetParam().first), 1));
    const auto second = DrumStrokes(MakeBand(song, Shipped(GetParam().second), 1));
    std::size_t shared = 0;
    for (const auto& stroke : first) shared += second.contains(stroke);
    const double jaccard = static_cast<double>(shared) / static_cast<double>(first.size() + second.size() - shared);
    EXPECT_LE(jaccard, GetParam().most);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, GroovePairTest,
    ::testing::Values(PairCase{"RockPop", "Rock", "Pop", 0.75}, PairCase{"RockFunk", "Rock", "Funk", 0.6},
                      PairCase{"RockBallad", "Rock", "Ballad", 0.6}, PairCase{"RockCountry", "Rock", "Country", 0.6},
                      PairCase{"PopBallad", "Pop", "Ballad", 0.6}, PairCase{"PopFunk", "Pop", "Funk", 0.6},
                      PairCase{"JazzBlues", "Jazz", "Blues", 0.6}, PairCase{"BalladReggae", "Ballad", "Reggae", 0.6},
                      PairCase{"BossaNovaCountry", "Bossa Nova", "Country", 0.6},
                      PairCase{"ElectronicPop", "Electronic", "Pop", 0.6}),
    testing::CaseName{});

// ---------------------------------------------------------------------------
// Each style's idiom, bar by bar

/// Checks one band of a style; the share of bars (or notes) it finds the idiom in.
using IdiomCheck = double (*)(const BandSong&);

double OneDrop(const BandSong& band) {
    const BandPart& drums = band.Part(BandRole::Drums);
    const BandPart& bass = band.Part(BandRole::Bass);
    int found = 0;
    const std::vector<int> bars = VerseAndChorusBars(band);
    for (const int bar : bars) {
        const bool nothingOnOne = !HasNote(At(drums, bar, 0), {gm::kBassDrum, gm::kSideStick, gm::kAcousticSnare});
        const bool dropOnThree = HasNote(At(drums, bar, 8), {gm::kBassDrum}) &&
                                 HasNote(At(drums, bar, 8), {gm::kSideStick, gm::kAcousticSnare});
        found += nothingOnOne && dropOnThree && At(bass, bar, 0).empty();
    }
    return static_cast<double>(found) / static_cast<double>(bars.size());
}

double BoomChick(const BandSong& band) {
    const BandPart& bass = band.Part(BandRole::Bass);
    const BandPart& chords = band.Part(BandRole::Chords);
    int bars = 0;
    int found = 0;
    for (const int bar : VerseAndChorusBars(band)) {
        // A bar whose chord holds through beat three.
        if (std::any_of(band.chords.begin(), band.chords.end(), [&](const BandChord& chord) {
                return chord.startTick > bar * kTicksPerBar &&
                       chord.startTick <= bar * kTicksPerBar + 2 * kTicksPerQuarter;
            }))
            continue;
        ++bars;
        const std::vector<BandNote> one = At(bass, bar, 0);
        const std::vector<BandNote> three = At(bass, bar, 8);
        const bool boom = !one.empty() && !three.empty() && (three.front().pitch - one.front().pitch + 12) % 12 == 7;
        const bool chick = !At(chords, bar, 4).empty() && !At(chords, bar, 12).empty() && At(chords, bar, 8).empty();
        found += boom && chick;
    }
    return bars == 0 ? 0.0 : static_cast<double>(found) / bars;
}

/// The share of chord changes the bass reaches by a step (two semitones at
/// most) from the note before it, which sounds on the beat before.
double WalkIntoTheRoot(const BandSong& band) {
    const std::vector<BandNote>& bass = band.Part(BandRole::Bass).notes;
    int changes = 0;
    int stepped = 0;
    for (const BandChord& chord : band.chords) {
        const auto at = std::find_if(bass.begin(), bass.end(), [&](const BandNote& note) {
            return std::abs(note.startTick - chord.startTick) <= 40;
        });
        if (at == bass.begin() || at == bass.end() || chord.startTick >= band.lengthTicks - kTicksPerBar) continue;
        ++changes;
        const BandNote& before = *(at - 1);
        stepped += std::abs(at->pitch - before.pitch) <= 2 &&
                   std::abs(chord.startTick - before.startTick - kTicksPerQuarter) <= 40;
    }
    return changes == 0 ? 0.0 : static_cast<double>(stepped) / changes;
}

/// The share of verse and chorus kicks under which the chords and the bass
/// dip by a third or more at once and are back at full before the next beat.
double DuckUnderTheKick(const BandSong& band) {
    std::set<int> bars;
    for (const int bar : VerseAndChorusBars(band)) bars.insert(bar);
    int kicks = 0;
    int ducked = 0;
    for (const BandNote& kick : band.Part(BandRole::Drums).notes) {
        if (kick.pitch != gm::kBassDrum || !bars.contains(kick.startTick / kTicksPerBar)) continue;
        ++kicks;
        const int nextBeat =
            (kick.startTick + kTicksPerQuarter / 2) / kTicksPerQuarter * kTicksPerQuarter + kTicksPerQuarter;
        bool both = true;
        for (const BandRole role : {BandRole::Chords, BandRole::Bass}) {
            const std::vector<BandControl>& controls = band.Part(role).controls;
            const bool dips = std::any_of(controls.begin(), controls.end(), [&](const BandControl& c) {
                return c.controller == 11 && c.tick == kick.startTick && c.value <= 84;
            });
            const bool back = std::any_of(controls.begin(), controls.end(), [&](const BandControl& c) {
                return c.controller == 11 && c.tick > kick.startTick && c.tick < nextBeat - 30 && c.value == 127;
            });
            both = both && dips && back;
        }
        ducked += both;
    }
    return kicks == 0 ? 0.0 : static_cast<double>(ducked) / kicks;
}

/// The share of bars whose bass strikes the "and" of two.
double AndOfTwo(const BandSong& band) {
    const std::vector<int> bars = VerseAndChorusBars(band);
    int found = 0;
    for (const int bar : bars) found += !At(band.Part(BandRole::Bass), bar, 6).empty();
    return static_cast<double>(found) / static_cast<double>(bars.size());
}

struct IdiomCase {
    const char* name;
    const char* style;
    IdiomCheck check;
    double least;  ///< the share the idiom must reach
};

class GrooveIdiomTest : public ::testing::TestWithParam<IdiomCase> {};

TEST_P(GrooveIdiomTest, TheStylePlaysItsIdiom) {
    for (const std::uint32_t seed : {1u, 2u}) {
        const BandSong band = MakeBand(DefaultSong(seed), Shipped(GetParam().style), seed);
        EXPECT_GE(GetParam().check(band), GetParam().least) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, GrooveIdiomTest,
                         ::testing::Values(IdiomCase{"ReggaeOneDrop", "Reggae", OneDrop, 1.0},
                                           IdiomCase{"CountryBoomChick", "Country", BoomChick, 0.8},
                                           // A change just after a strong beat is reached from a chord tone.
                                           IdiomCase{"JazzWalksIntoEveryRoot", "Jazz", WalkIntoTheRoot, 0.7},
                                           IdiomCase{"ElectronicDucksUnderTheKick", "Electronic", DuckUnderTheKick,
                                                     1.0},
                                           IdiomCase{"BossaNovaBassOnTheAndOfTwo", "Bossa Nova", AndOfTwo, 0.9}),
                         testing::CaseName{});

// ---------------------------------------------------------------------------
// Feel: a laid-back snare, and timing that drifts rather than jitters

TEST(GrooveFeelTest, TheSnareSitsBehindTheHatsAndTheTimingDrifts) {
    const BandSong band = MakeBand(DefaultSong(2), Shipped("Reggae"), 2);
    // Each stroke's distance from its beat, for the strokes near one.
    auto offsets = [&](std::initializer_list<int> pitches) {
        std::vector<int> found;
        for (const BandNote& note : band.Part(BandRole::Drums).notes) {
            const int off =
                note.startTick - (note.startTick + kTicksPerQuarter / 2) / kTicksPerQuarter * kTicksPerQuarter;
            if (std::abs(off) < 60 && std::find(pitches.begin(), pitches.end(), note.pitch) != pitches.end())
                found.push_back(off);
        }
        return found;
    };
    auto mean = [](const std::vector<int>& values) {
        double sum = 0;
        for (const int v : values) sum += v;
        return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
    };
    const std::vector<int> snare = offsets({gm::kSideStick, gm::kAcousticSnare});
    const std::vector<int> hats = offsets({gm::kClosedHiHat, gm::kOpenHiHat, gm::kRideCymbal});
    ASSERT_GT(snare.size(), 20u);
    ASSERT_GT(hats.size(), 20u);
    // The style's file: the snare 14 ticks behind, the hats 3 ahead.
    EXPECT_GE(mean(snare) - mean(hats), 12.0);
    // Neighbouring hat strokes sit alike: the lag-1 autocorrelation of their offsets.
    const double m = mean(hats);
    double together = 0;
    double spread = 0;
    for (std::size_t i = 0; i < hats.size(); ++i) {
        spread += (hats[i] - m) * (hats[i] - m);
        if (i > 0) together += (hats[i] - m) * (hats[i - 1] - m);
    }
    ASSERT_GT(spread, 0.0);
    EXPECT_GE(together / spread, 0.5);
}

// ---------------------------------------------------------------------------
// The arc: an intro led by the counter melody, a building pre-chorus, an outro winding down

/// The mean velocity of a part's notes starting in from .. to.
double MeanVelocity(const BandPart& part, int from, int to) {
    double sum = 0;
    int count = 0;
    for (const BandNote& note : part.notes)
        if (note.startTick >= from && note.startTick < to) {
            sum += note.velocity;
            ++count;
        }
    return count == 0 ? 0.0 : sum / count;
}

TEST(GrooveArcTest, TheIntroIsLedThePreChorusBuildsAndTheOutroWindsDown) {
    TempFolder folder;
    SongRequest request;
    request.rows = {};
    request.rows[0] = {"1", SectionKind::Intro};
    request.rows[1] = {"1", SectionKind::Verse};
    request.rows[2] = {"2", SectionKind::PreChorus};
    request.rows[3] = {"1", SectionKind::Chorus};
    request.rows[4] = {"3", SectionKind::Outro};
    const BandSong band = MakeBand(MakeSong(folder, request, 4), Shipped("Rock"), 4);
    // The counter melody's channel is as loud as the lead's through the intro, its own after.
    const BandPart& counter = band.Part(BandRole::CounterMelody);
    ASSERT_EQ(counter.controls.size(), 2u);
    EXPECT_EQ(counter.controls[0].tick, 0);
    EXPECT_EQ(counter.controls[0].controller, 7);
    EXPECT_GT(counter.controls[0].value, counter.volume);
    EXPECT_EQ(counter.controls[1].tick, kTicksPerBlock);
    EXPECT_EQ(counter.controls[1].value, counter.volume);
    // The pre-chorus (blocks 2 and 3) drums build: its last block louder than its first.
    const BandPart& drums = band.Part(BandRole::Drums);
    EXPECT_GT(MeanVelocity(drums, 3 * kTicksPerBlock, 4 * kTicksPerBlock - kTicksPerBar),
              MeanVelocity(drums, 2 * kTicksPerBlock, 3 * kTicksPerBlock - kTicksPerBar) + 4);
    // The outro (blocks 5 .. 7) winds down to its final strike, which rings out at full strength.
    for (const BandRole role : {BandRole::Drums, BandRole::Bass, BandRole::Chords}) {
        const BandPart& part = band.Part(role);
        EXPECT_GT(MeanVelocity(part, 5 * kTicksPerBlock, 6 * kTicksPerBlock),
                  MeanVelocity(part, 7 * kTicksPerBlock, 8 * kTicksPerBlock - kTicksPerBar) + 8)
            << BandRoleName(role);
    }
    EXPECT_GE(MeanVelocity(drums, 8 * kTicksPerBlock - kTicksPerBar, 8 * kTicksPerBlock), 100);
}

// ---------------------------------------------------------------------------
// The lead's instrument

TEST(GrooveLeadTest, ALowLeadGetsAnInstrumentThatPlaysItAndTheChordsGoAroundIt) {
    TempFolder folder;
    SongRequest request;
    request.vocalRange = 3;  // bass: 40 .. 60, below the ballad's flute, clarinet and oboe
    const Song song = MakeSong(folder, request, 8);
    const BandSong band = MakeBand(song, Shipped("Ballad"), 8);
    const BandPart& lead = band.Part(BandRole::Melody);
    EXPECT_EQ(lead.program, 42);  // the cello, 36 .. 76
    for (const BandNote& note : lead.notes) {
        EXPECT_GE(note.pitch, 36);
        EXPECT_LE(note.pitch, 76);
    }
    // The chords never cross the low lead: wholly above it (a pad) or wholly below.
    for (const BandNote& note : lead.notes)
        for (const BandNote& chord : band.Part(BandRole::Chords).notes) {
            if (chord.startTick >= note.startTick + note.lengthTicks - 30 ||
                chord.startTick + chord.lengthTicks <= note.startTick + 30)
                continue;
            EXPECT_NE(chord.pitch, note.pitch) << "at " << note.startTick;
        }
    // A style's lead that plays the voice stays the mood's choice.
    request.vocalRange = 0;
    const BandSong soprano = MakeBand(MakeSong(folder, request, 8), Shipped("Ballad"), 8);
    const auto& own = Shipped("Ballad").programs[static_cast<std::size_t>(BandRole::Melody)];
    EXPECT_NE(std::find(own.begin(), own.end(), soprano.Part(BandRole::Melody).program), own.end());
}

}  // namespace
}  // namespace vorella
