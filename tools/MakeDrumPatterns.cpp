// vorella-make-patterns OUTDIR
//
// Writes Vorella's drum pattern library: one Standard MIDI File per section
// kind (0 Intro .. 5 Outro) and emotion number 0 .. 150, each one block long
// (two 4/4 measures, 7680 ticks at 960 per quarter). The output is fully
// deterministic, so the files in patterns/ can be checked against a fresh run
// byte for byte.
//
// The music is written as a small step sequencer: per groove family (the mood
// points 0, 15, .., 150) a groove of lanes, one lane per drum with 16 steps
// (sixteenths) of one measure, and per section kind a recipe that lays
// grooves, fills and accents over the two measures. The numbers around a
// family's point vary its groove in small details. In front of its drums a
// file carries its tempo hint (60 + emotion / 2 beats per minute) and, when
// the block ends on a turn or fill, a marker "fill N" with the tick where the
// fill starts; the song file takes only the drum events.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteFile.h"
#include "base/VorellaError.h"
#include "midi/DrumNotes.h"
#include "midi/DrumUnit.h"
#include "midi/MidiFile.h"
#include "plan/BlockPlan.h"
#include "song/DrumPatternSearch.h"

namespace {

using vorella::Bytes;

// ---------------------------------------------------------------------------
// Drums and steps

/// The drums of the patterns, by their General MIDI percussion keys (channel 10).
enum class Drum : std::uint8_t {
    Kick = vorella::gm::kBassDrum,
    SideStick = vorella::gm::kSideStick,
    Snare = vorella::gm::kAcousticSnare,
    Clap = vorella::gm::kHandClap,
    FloorLow = vorella::gm::kLowFloorTom,
    ClosedHat = vorella::gm::kClosedHiHat,
    FloorHigh = vorella::gm::kHighFloorTom,
    PedalHat = vorella::gm::kPedalHiHat,
    LowTom = vorella::gm::kLowTom,
    OpenHat = vorella::gm::kOpenHiHat,
    LowMidTom = vorella::gm::kLowMidTom,
    HighMidTom = vorella::gm::kHighMidTom,
    Crash = vorella::gm::kCrashCymbal,
    HighTom = vorella::gm::kHighTom,
    Ride = vorella::gm::kRideCymbal,
    RideBell = vorella::gm::kRideBell,
    Tambourine = vorella::gm::kTambourine,
    Cowbell = vorella::gm::kCowbell,
};

/// What a drum does in a groove; the section recipes thin out or keep by role.
enum class Role { Kick, Backbeat, Time, Colour };

Role RoleOf(Drum drum) {
    switch (drum) {
        case Drum::Kick: return Role::Kick;
        case Drum::Snare:
        case Drum::SideStick:
        case Drum::Clap: return Role::Backbeat;
        case Drum::ClosedHat:
        case Drum::PedalHat:
        case Drum::OpenHat:
        case Drum::Ride:
        case Drum::RideBell:
        case Drum::Tambourine: return Role::Time;
        default: return Role::Colour;
    }
}

constexpr int kStepsPerMeasure = vorella::kSixteenthsPerBar;
constexpr int kMeasures = 2;
constexpr int kSteps = kStepsPerMeasure * kMeasures;
constexpr int kTicksPerStep = vorella::kTicksPerSixteenth;
constexpr int kBlockTicks = vorella::kTicksPerBlock;
static_assert(kSteps * kTicksPerStep == kBlockTicks, "a pattern's steps fill one block");
constexpr int kRollTicks = kTicksPerStep / 2;  // a thirty-second

/// How long a struck drum is held before its note-off, in ticks. Skins are
/// short; cymbals ring (a new stroke of the same drum always ends the last).
int GateTicks(Drum drum) {
    switch (drum) {
        case Drum::Crash: return 3840;
        case Drum::RideBell: return 960;
        case Drum::Ride: return 480;
        case Drum::OpenHat: return 240;
        default: return kRollTicks;
    }
}

/// One step of a lane, as written in the tables:
///   X accent   x normal   o soft   g ghost   . rest
///   R accented roll, r soft roll (two thirty-seconds in the step)
struct StepLetter {
    int velocity = 0;
    bool roll = false;
};

StepLetter ReadLetter(char letter) {
    switch (letter) {
        case '.': return {};
        case 'X': return {118, false};
        case 'x': return {98, false};
        case 'o': return {74, false};
        case 'g': return {44, false};
        case 'R': return {104, true};
        case 'r': return {70, true};
        default: throw std::logic_error(std::string("unknown step letter '") + letter + "'");
    }
}

/// One drum over a run of steps, one letter per sixteenth.
struct Lane {
    Drum drum;
    std::string_view steps;
};
using Lanes = std::vector<Lane>;

// ---------------------------------------------------------------------------
// The moods: one groove family per emotion point, dark (0) to bright (150).

struct Mood {
    int emotion;
    std::string_view feel;       ///< a word for the track name
    double dynamics;             ///< overall loudness, scales every velocity
    int swingTicks;              ///< how late the off-beat sixteenths fall (0 straight, up to 60)
    Lanes groove;                ///< the main beat, one measure
    Lanes bridge;                ///< the contrasting beat, one measure
    Lanes turn;                  ///< the last beat of a phrase (steps 12 .. 15)
    Lanes fill;                  ///< the last two beats of a phrase (steps 8 .. 15)
    Lanes build;                 ///< a rising fill into the next section (steps 8 .. 15)
    Lanes lift;                  ///< what a chorus adds on top of the groove, one measure
    std::vector<Drum> finalHit;  ///< struck together on the one of the outro's last measure
};

// clang-format off
const std::vector<Mood>& Moods() {
    static const std::vector<Mood> moods = {
        // 0, suicidal: a slow half-time dirge, floor toms, everything held back.
        {0, "dirge", 0.72, 0,
         {{Drum::Kick,      "X.........o....."},
          {Drum::Snare,     "........X......."},
          {Drum::FloorLow,  "....o.......o..g"},
          {Drum::PedalHat,  "o...g...o...g..."},
          {Drum::Ride,      "x..............."}},
         {{Drum::Kick,      "X.......X......."},
          {Drum::FloorLow,  "x..g..x.x..g..o."},
          {Drum::LowTom,    "....o.......o..."},
          {Drum::Ride,      "x.......o......."}},
         {{Drum::PedalHat,  "o..."},
          {Drum::LowTom,    "o..."},
          {Drum::FloorHigh, "..o."},
          {Drum::FloorLow,  "...x"}},
         {{Drum::Kick,      "X......."},
          {Drum::LowTom,    "x...o..."},
          {Drum::FloorHigh, "..x...o."},
          {Drum::FloorLow,  "....x..X"}},
         {{Drum::Kick,      "x...x..."},
          {Drum::FloorLow,  "g.o.oxxX"}},
         {{Drum::FloorHigh, "..o...o...o...o."}},
         {Drum::Kick, Drum::Crash, Drum::FloorLow}},

        // 15, hopeless: half-time, a little more motion in the hats and kick.
        {15, "heavy", 0.80, 0,
         {{Drum::Kick,      "X......o..x....."},
          {Drum::Snare,     "........X......g"},
          {Drum::ClosedHat, "x.o.x.o.x.o.x.o."}},
         {{Drum::Kick,      "X.........x....."},
          {Drum::Snare,     "........x......."},
          {Drum::Ride,      "x...x...x...x..."},
          {Drum::FloorLow,  "..o...o...o...o."}},
         {{Drum::ClosedHat, "x.o."},
          {Drum::Snare,     "..go"},
          {Drum::FloorLow,  "x..x"}},
         {{Drum::Kick,      "X......."},
          {Drum::Snare,     "x.o.x..."},
          {Drum::LowTom,    "....o.x."},
          {Drum::FloorLow,  "......oX"}},
         {{Drum::Kick,      "x...x..."},
          {Drum::Snare,     "g.o.o.xX"},
          {Drum::FloorLow,  "o...x..X"}},
         {{Drum::FloorLow,  "..o...o...o...o."},
          {Drum::Ride,      "x...x...x...x..."}},
         {Drum::Kick, Drum::Crash, Drum::FloorLow}},

        // 30, tense: driving eighths, a tight snare and a restless kick.
        {30, "tense", 0.92, 0,
         {{Drum::Kick,      "X.....x.X.x....."},
          {Drum::Snare,     "....X.......X..g"},
          {Drum::ClosedHat, "X.x.X.x.X.x.X.x."}},
         {{Drum::Kick,      "X.........x....."},
          {Drum::Snare,     "........X......."},
          {Drum::Ride,      "x.x.x.x.x.x.x.x."},
          {Drum::LowTom,    "......o.......o."}},
         {{Drum::ClosedHat, "x..."},
          {Drum::Snare,     "X.ox"},
          {Drum::Kick,      "..x."}},
         {{Drum::Kick,      "X......x"},
          {Drum::Snare,     "X.x.o..."},
          {Drum::HighMidTom,"....xo.."},
          {Drum::LowTom,    "......x."},
          {Drum::FloorLow,  ".......X"}},
         {{Drum::Kick,      "x.x.x.x."},
          {Drum::Snare,     "o.o.xxxX"}},
         {{Drum::OpenHat,   "......x.......x."},
          {Drum::Crash,     "........x......."}},
         {Drum::Kick, Drum::Crash}},

        // 45, angry: double kick under a pounding ride, crashes on the one.
        {45, "angry", 1.00, 0,
         {{Drum::Kick,      "XxoxXxoxXxoxXxox"},
          {Drum::Snare,     "....X.......X..."},
          {Drum::Ride,      "X.x.X.x.X.x.X.x."},
          {Drum::Crash,     "X..............."}},
         {{Drum::Kick,      "X.x.X.x.X.x.X.x."},
          {Drum::Snare,     "........X......."},
          {Drum::FloorLow,  "x...x...x...x..."},
          {Drum::RideBell,  "x...x...x...x..."}},
         {{Drum::Ride,      "X..."},
          {Drum::Snare,     "XxXx"},
          {Drum::Kick,      "xxxx"}},
         {{Drum::Kick,      "xxxxxxxx"},
          {Drum::Snare,     "XxxX...."},
          {Drum::HighTom,   "....x..."},
          {Drum::LowMidTom, ".....x.."},
          {Drum::LowTom,    "......x."},
          {Drum::FloorLow,  ".......X"}},
         {{Drum::Kick,      "XxXxXxXx"},
          {Drum::Snare,     "ooxxXXXX"}},
         {{Drum::Crash,     "........X......."}},
         {Drum::Kick, Drum::Crash, Drum::FloorLow}},

        // 60, agitated: a driving rock beat with double-kick bursts.
        {60, "driving", 0.98, 0,
         {{Drum::Kick,      "X.....xxX.x...xx"},
          {Drum::Snare,     "....X.......X..."},
          {Drum::ClosedHat, "X.x.X.x.X.x.X.xx"}},
         {{Drum::Kick,      "X.....x.x......."},
          {Drum::Snare,     "........X......."},
          {Drum::Ride,      "X.x.X.x.X.x.X.x."},
          {Drum::LowTom,    "...o.......o...."},
          {Drum::FloorLow,  "............o.o."}},
         {{Drum::ClosedHat, "x..."},
          {Drum::Snare,     "X.xX"},
          {Drum::Kick,      "x.x."}},
         {{Drum::Kick,      "x...x..."},
          {Drum::Snare,     "Xx.xX..."},
          {Drum::HighMidTom,".....x.."},
          {Drum::LowTom,    "......x."},
          {Drum::FloorLow,  ".......X"}},
         {{Drum::Kick,      "x.x.xxxx"},
          {Drum::Snare,     "x.x.xxXX"}},
         {{Drum::Crash,     "........x......."},
          {Drum::OpenHat,   "..............x."}},
         {Drum::Kick, Drum::Crash}},

        // 75, upset: a straight, firm rock beat.
        {75, "straight", 0.92, 0,
         {{Drum::Kick,      "X.....x.X.....x."},
          {Drum::Snare,     "....X.......X..."},
          {Drum::ClosedHat, "X.o.x.o.x.o.x.o."}},
         {{Drum::Kick,      "X.........x....."},
          {Drum::Snare,     "........X......."},
          {Drum::Ride,      "x.o.x.o.x.o.x.o."},
          {Drum::FloorLow,  "......o.......o."}},
         {{Drum::OpenHat,   "x..."},
          {Drum::Snare,     "X..x"},
          {Drum::Kick,      "..x."}},
         {{Drum::Kick,      "x.....x."},
          {Drum::Snare,     "X.xx...."},
          {Drum::HighTom,   "....x..."},
          {Drum::LowMidTom, ".....x.."},
          {Drum::FloorLow,  "......xX"}},
         {{Drum::Kick,      "x...x.x."},
          {Drum::Snare,     "g.o.xxxX"}},
         {{Drum::OpenHat,   "......x.......x."}},
         {Drum::Kick, Drum::Crash}},

        // 90, indifferent: relaxed and straight, side stick instead of snare.
        {90, "relaxed", 0.82, 0,
         {{Drum::Kick,      "X.......X.x....."},
          {Drum::SideStick, "....x.......x..."},
          {Drum::ClosedHat, "x.o.x.o.x.o.x.o."}},
         {{Drum::Kick,      "X.........x....."},
          {Drum::Snare,     "........o......."},
          {Drum::Ride,      "x.o.x.o.x.o.x.o."},
          {Drum::FloorLow,  "..............o."}},
         {{Drum::ClosedHat, "x.x."},
          {Drum::SideStick, "x..o"},
          {Drum::Kick,      "..o."}},
         {{Drum::Kick,      "x......."},
          {Drum::Snare,     "o.o.x..."},
          {Drum::LowTom,    "....o.o."},
          {Drum::FloorLow,  "......ox"}},
         {{Drum::Kick,      "x...x..."},
          {Drum::ClosedHat, "x.x.x.x."},
          {Drum::Snare,     "g.g.o.ox"}},
         {{Drum::Snare,     "....x.......x..."},
          {Drum::OpenHat,   "..............o."}},
         {Drum::Kick, Drum::Crash}},

        // 105, calm: a soft ride, ghost notes around the backbeat.
        {105, "calm", 0.78, 0,
         {{Drum::Kick,      "X.....o...x....."},
          {Drum::Snare,     "..g.x.....g.x..."},
          {Drum::Ride,      "x.o.x.o.x.o.x.o."},
          {Drum::PedalHat,  "....o.......o..."}},
         {{Drum::Kick,      "X.........o....."},
          {Drum::SideStick, "........x......."},
          {Drum::RideBell,  "x.......x......."},
          {Drum::Ride,      "..o...o...o...o."},
          {Drum::LowTom,    "......o.......o."}},
         {{Drum::Ride,      "x.o."},
          {Drum::Snare,     "x.gg"},
          {Drum::Kick,      "...o"}},
         {{Drum::Kick,      "x......."},
          {Drum::Snare,     "x......."},
          {Drum::HighTom,   "..o.o..."},
          {Drum::LowTom,    ".....o.."},
          {Drum::FloorLow,  "......ox"}},
         {{Drum::Kick,      "x...x.x."},
          {Drum::Ride,      "x.x.x.x."},
          {Drum::Snare,     "g.g.o.xx"}},
         {{Drum::Tambourine,"....x.......x..."}},
         {Drum::Kick, Drum::Crash}},

        // 120, happy: sixteenth hats, a syncopated kick, tambourine on the backbeat.
        {120, "happy", 0.90, 30,
         {{Drum::Kick,      "X..x..x...x..x.."},
          {Drum::Snare,     "....X.......X..."},
          {Drum::ClosedHat, "Xgogxgogxgogxgog"},
          {Drum::Tambourine,"....x.......x..."}},
         {{Drum::Kick,      "X.....x........."},
          {Drum::Snare,     "........X......."},
          {Drum::Ride,      "x.o.x.o.x.o.x.o."},
          {Drum::LowTom,    "..o.......o....."}},
         {{Drum::Kick,      "x..."},
          {Drum::Snare,     "X.ox"},
          {Drum::OpenHat,   "..x."}},
         {{Drum::Kick,      "x.....x."},
          {Drum::Snare,     "X.x.xx.."},
          {Drum::HighTom,   "......x."},
          {Drum::FloorLow,  ".......X"}},
         {{Drum::Kick,      "x.x.x.x."},
          {Drum::Tambourine,"x.x.x.x."},
          {Drum::Snare,     "oooxxxXX"}},
         {{Drum::Tambourine,"..o...o...o...o."},
          {Drum::Clap,      "....x.......x..."}},
         {Drum::Kick, Drum::Crash}},

        // 135, joyful: open hats on the off-beats over a near four-on-the-floor.
        {135, "joyful", 0.95, 20,
         {{Drum::Kick,      "X...X...X...X.x."},
          {Drum::Snare,     "....X.......X..."},
          {Drum::ClosedHat, "xg.gxg.gxg.gxg.g"},
          {Drum::OpenHat,   "..x...x...x...x."},
          {Drum::Tambourine,"....X.......X..."}},
         {{Drum::Kick,      "X.......x.x....."},
          {Drum::Snare,     "........X......."},
          {Drum::Ride,      "x.x.x.x.x.x.x.x."},
          {Drum::Cowbell,   "o..o..o...o.o..."},
          {Drum::LowTom,    "..............o."}},
         {{Drum::Kick,      "x.x."},
          {Drum::Snare,     "X.xx"},
          {Drum::Clap,      "X..."},
          {Drum::OpenHat,   "..x."}},
         {{Drum::Kick,      "x...x..."},
          {Drum::Snare,     "X.xxX.x."},
          {Drum::HighMidTom,".....x.."},
          {Drum::LowTom,    ".......x"}},
         {{Drum::Kick,      "x.x.x.x."},
          {Drum::Snare,     "ooxxxxXX"},
          {Drum::Clap,      "......xX"}},
         {{Drum::Clap,      "....x.......x..."},
          {Drum::Tambourine,"g.g.g.g.g.g.g.g."}},
         {Drum::Kick, Drum::Crash, Drum::OpenHat}},

        // 150, euphoria: four-on-the-floor, clap and snare, shimmering tambourine.
        {150, "euphoric", 1.00, 0,
         {{Drum::Kick,      "X...X...X...X..."},
          {Drum::Clap,      "....X.......X..."},
          {Drum::Snare,     "....x.......x..g"},
          {Drum::ClosedHat, "xo.oxo.oxo.oxo.o"},
          {Drum::OpenHat,   "..X...X...X...X."},
          {Drum::Tambourine,"gogogogogogogogo"}},
         {{Drum::Kick,      "X.......x.x....."},
          {Drum::Snare,     "........X......."},
          {Drum::Ride,      "x.o.x.o.x.o.x.o."},
          {Drum::RideBell,  "..x...x...x...x."},
          {Drum::LowTom,    "..o.......o....."},
          {Drum::Tambourine,"....o.......o..."}},
         {{Drum::Kick,      "X..."},
          {Drum::Clap,      "X.xX"},
          {Drum::Snare,     "x.xx"},
          {Drum::OpenHat,   "..x."}},
         {{Drum::Kick,      "X...X..."},
          {Drum::Clap,      "X...X..."},
          {Drum::Snare,     "XxxxXxxx"}},
         {{Drum::Kick,      "x.x.xxxx"},
          {Drum::Snare,     "xxxxRRRR"},
          {Drum::Clap,      "....xxxX"}},
         {{Drum::Cowbell,   "..o..o....o..o.."}},
         {Drum::Kick, Drum::Crash, Drum::Clap}},
    };
    return moods;
}
// clang-format on

// ---------------------------------------------------------------------------
// The two-measure step grid

struct Hit {
    int velocity = 0;
    bool roll = false;
};

/// The hits of one block: at most one hit per drum and step.
class BlockGrid {
public:
    /// Lays lanes over a measure from firstStep on, scaling each velocity by
    /// a gain that moves from gainFrom to gainTo across the lanes' steps (a
    /// crescendo when gainTo is larger). Only drums that keep() accepts are laid.
    template <typename Keep>
    void Place(int measure, int firstStep, const Lanes& lanes, double gainFrom, double gainTo, Keep keep) {
        for (const Lane& lane : lanes) {
            if (!keep(lane.drum)) continue;
            const int length = static_cast<int>(lane.steps.size());
            if (firstStep + length > kStepsPerMeasure)
                throw std::logic_error("a lane runs past the end of its measure");
            for (int i = 0; i < length; ++i) {
                const StepLetter letter = ReadLetter(lane.steps[i]);
                if (letter.velocity == 0) continue;
                const double along = length > 1 ? static_cast<double>(i) / (length - 1) : 0.0;
                const double gain = gainFrom + (gainTo - gainFrom) * along;
                const int step = measure * kStepsPerMeasure + firstStep + i;
                m_hits[{step, lane.drum}] = {static_cast<int>(std::lround(letter.velocity * gain)), letter.roll};
            }
        }
    }
    void Place(int measure, int firstStep, const Lanes& lanes, double gain) {
        Place(measure, firstStep, lanes, gain, gain, [](Drum) { return true; });
    }
    void Strike(int measure, int step, Drum drum, int velocity) {
        m_hits[{measure * kStepsPerMeasure + step, drum}] = {velocity, false};
    }
    /// Removes every hit of a measure from firstStep on (room for a fill).
    void Clear(int measure, int firstStep) {
        const int from = measure * kStepsPerMeasure + firstStep;
        const int to = (measure + 1) * kStepsPerMeasure;
        std::erase_if(m_hits, [&](const auto& entry) { return entry.first.first >= from && entry.first.first < to; });
    }

    bool Has(int measure, int step, Drum drum) const {
        return m_hits.contains({measure * kStepsPerMeasure + step, drum});
    }
    void Remove(int measure, int step, Drum drum) { m_hits.erase({measure * kStepsPerMeasure + step, drum}); }
    /// Fills the free sixteenth behind every eighth of the closed hat or ride
    /// in a measure with a soft stroke of that drum.
    void Densify(int measure, int velocity) {
        for (const Drum drum : {Drum::ClosedHat, Drum::Ride}) {
            for (int step = 0; step + 1 < kStepsPerMeasure; step += 2) {
                if (Has(measure, step, drum) && !Has(measure, step + 1, drum))
                    Strike(measure, step + 1, drum, velocity);
            }
        }
    }
    /// Records that the block's fill (or turn) starts at this step.
    void MarkFill(int measure, int step) { m_fillStep = measure * kStepsPerMeasure + step; }
    /// The step 0 .. 31 where the fill starts; std::nullopt for a block without one.
    std::optional<int> FillStep() const { return m_fillStep; }

    const std::map<std::pair<int, Drum>, Hit>& Hits() const { return m_hits; }

private:
    std::map<std::pair<int, Drum>, Hit> m_hits;  // (step 0 .. 31, drum)
    std::optional<int> m_fillStep;
};

auto OnlyRoles(std::initializer_list<Role> roles) {
    std::set<Role> wanted(roles);
    return [wanted](Drum drum) { return wanted.contains(RoleOf(drum)); };
}

// ---------------------------------------------------------------------------
// The section recipes

enum class Kind { Intro = 0, Verse, PreChorus, Chorus, Bridge, Outro };
constexpr int kKindCount = 6;

std::string_view KindName(Kind kind) {
    switch (kind) {
        case Kind::Intro: return "Intro";
        case Kind::Verse: return "Verse";
        case Kind::PreChorus: return "PreChorus";
        case Kind::Chorus: return "Chorus";
        case Kind::Bridge: return "Bridge";
        case Kind::Outro: return "Outro";
    }
    return "?";
}

constexpr int kTurnStep = 12;  // beat 4
constexpr int kFillStep = 8;   // beat 3

/// Where a pattern sits in the library: the groove family of its mood and
/// its number's distance from the family's own number.
struct Variation {
    int emotion = 0;  ///< the file's emotion number, 0 .. 150
    int offset = 0;   ///< emotion minus the family's number, -7 .. 7
    unsigned Mask() const;
    /// Whether a block of a plain kind ends with its turn. Only a few numbers
    /// of each family do, so that blocks played one after another (every
    /// block of the song as written) seldom break their groove.
    bool Turns() const { return offset == -6 || offset == -3 || offset == 3 || offset == 6; }
};

/// Small changes to a family's groove, one set per offset -7 .. 7, so that
/// neighbouring numbers play the same groove with a different detail; the
/// family's own number (offset 0) plays the groove as it is.
enum VariationBit : unsigned {
    kKickPickup = 1,  ///< a soft kick on the "a" of beat 2 of the second measure
    kGhostSnare = 2,  ///< a ghost snare on the last sixteenth of the first measure
    kOpenHat = 4,     ///< the time keeper opens on the "and" of beat 4 of the first measure
    kKickPush = 8,    ///< an extra kick on the "and" of beat 3 (or the "a" of beat 1) of the first measure
};

unsigned Variation::Mask() const {
    static constexpr unsigned kMasks[15] = {0b1011, 0b0101, 0b1100, 0b0011, 0b1001, 0b0100, 0b0010, 0,
                                            0b0001, 0b1000, 0b0110, 0b1010, 0b0111, 0b1101, 0b1110};
    return kMasks[offset + 7];
}

/// Lays the variation of the number over a block whose groove runs up to
/// grooveEnd (a step 0 .. 32 of the block); nothing changes at or behind it.
void Vary(BlockGrid& grid, const Variation& variation, int grooveEnd) {
    const unsigned mask = variation.Mask();
    auto before = [&](int measure, int step) { return measure * kStepsPerMeasure + step < grooveEnd; };
    if ((mask & kKickPickup) && before(1, 7) && !grid.Has(1, 7, Drum::Kick)) grid.Strike(1, 7, Drum::Kick, 72);
    if ((mask & kGhostSnare) && before(0, 15) && !grid.Has(0, 15, Drum::Snare)) grid.Strike(0, 15, Drum::Snare, 40);
    if ((mask & kOpenHat) && before(0, 14)) {
        if (grid.Has(0, 14, Drum::ClosedHat)) {
            grid.Remove(0, 14, Drum::ClosedHat);
            grid.Strike(0, 14, Drum::OpenHat, 80);
        } else if (grid.Has(0, 14, Drum::Ride)) {
            grid.Strike(0, 14, Drum::RideBell, 76);
        } else {
            grid.Strike(0, 14, Drum::PedalHat, 56);
        }
    }
    if ((mask & kKickPush) && before(0, 10)) {
        if (!grid.Has(0, 10, Drum::Kick))
            grid.Strike(0, 10, Drum::Kick, 88);
        else
            grid.Strike(0, 3, Drum::Kick, 66);
    }
}

/// Intro: sparse and inviting. The time keeper alone with a kick on the one,
/// then the kick comes in softly; every other number ends on a short pickup
/// into the song.
BlockGrid Intro(const Mood& mood, const Variation& variation) {
    BlockGrid grid;
    grid.Place(0, 0, mood.groove, 0.62, 0.62, OnlyRoles({Role::Time}));
    grid.Strike(0, 0, Drum::Kick, 84);
    grid.Place(1, 0, mood.groove, 0.70, 0.76, OnlyRoles({Role::Time, Role::Kick}));
    const bool pickup = variation.offset % 2 == 0;
    Vary(grid, variation, pickup ? kStepsPerMeasure + kTurnStep : kSteps);
    if (pickup) {
        grid.Clear(1, kTurnStep);
        grid.Place(1, kTurnStep, mood.turn, 0.68, 0.80, [](Drum) { return true; });
        grid.MarkFill(1, kTurnStep);
    }
    return grid;
}

/// Verse: the steady groove in both measures; a few numbers end on a light turn.
BlockGrid Verse(const Mood& mood, const Variation& variation) {
    BlockGrid grid;
    grid.Place(0, 0, mood.groove, 1.0);
    grid.Place(1, 0, mood.groove, 1.0);
    Vary(grid, variation, variation.Turns() ? kStepsPerMeasure + kTurnStep : kSteps);
    if (variation.Turns()) {
        grid.Clear(1, kTurnStep);
        grid.Place(1, kTurnStep, mood.turn, 0.85);
        grid.MarkFill(1, kTurnStep);
    }
    return grid;
}

/// PreChorus: the groove held back a little, then a rising build over the
/// last two beats into the chorus.
BlockGrid PreChorus(const Mood& mood, const Variation& variation) {
    BlockGrid grid;
    grid.Place(0, 0, mood.groove, 0.84);
    grid.Place(1, 0, mood.groove, 0.92);
    Vary(grid, variation, kStepsPerMeasure + kFillStep);
    grid.Clear(1, kFillStep);
    grid.Place(1, kFillStep, mood.build, 0.66, 1.04, [](Drum) { return true; });
    grid.MarkFill(1, kFillStep);
    return grid;
}

/// Chorus: the full groove, louder, with the mood's lift and the time keeper
/// doubled into sixteenths where it plays eighths, a crash on the one; a few
/// numbers end on a turn.
BlockGrid Chorus(const Mood& mood, const Variation& variation) {
    BlockGrid grid;
    for (int measure = 0; measure < kMeasures; ++measure) {
        // The lift first, so that the groove's own strokes keep their accents.
        grid.Place(measure, 0, mood.lift, 1.06);
        grid.Place(measure, 0, mood.groove, 1.12);
        grid.Densify(measure, 34);
    }
    grid.Strike(0, 0, Drum::Crash, 124);
    grid.Strike(0, 0, Drum::Kick, 124);
    Vary(grid, variation, variation.Turns() ? kStepsPerMeasure + kTurnStep : kSteps);
    if (variation.Turns()) {
        grid.Clear(1, kTurnStep);
        grid.Place(1, kTurnStep, mood.turn, 1.0);
        grid.MarkFill(1, kTurnStep);
    }
    return grid;
}

/// Bridge: the contrasting beat (half time, ride, toms); a few numbers end on
/// the last beat of the mood's fill, a tom run.
BlockGrid Bridge(const Mood& mood, const Variation& variation) {
    BlockGrid grid;
    grid.Place(0, 0, mood.bridge, 0.92);
    grid.Place(1, 0, mood.bridge, 0.92);
    Vary(grid, variation, variation.Turns() ? kStepsPerMeasure + kTurnStep : kSteps);
    if (variation.Turns()) {
        grid.Clear(1, kTurnStep);
        Lanes lastBeat;
        for (const Lane& lane : mood.fill) lastBeat.push_back({lane.drum, lane.steps.substr(kTurnStep - kFillStep)});
        grid.Place(1, kTurnStep, lastBeat, 0.85);
        grid.MarkFill(1, kTurnStep);
    }
    return grid;
}

/// Outro: the groove winding down into a fill, then one final hit on the one
/// of the last measure, and space.
BlockGrid Outro(const Mood& mood, const Variation& variation) {
    BlockGrid grid;
    grid.Place(0, 0, mood.groove, 0.88);
    Vary(grid, variation, kFillStep);
    grid.Clear(0, kFillStep);
    grid.Place(0, kFillStep, mood.fill, 0.88);
    grid.MarkFill(0, kFillStep);
    for (Drum drum : mood.finalHit) grid.Strike(1, 0, drum, 118);
    return grid;
}

BlockGrid Section(Kind kind, const Mood& mood, const Variation& variation) {
    switch (kind) {
        case Kind::Intro: return Intro(mood, variation);
        case Kind::Verse: return Verse(mood, variation);
        case Kind::PreChorus: return PreChorus(mood, variation);
        case Kind::Chorus: return Chorus(mood, variation);
        case Kind::Bridge: return Bridge(mood, variation);
        case Kind::Outro: return Outro(mood, variation);
    }
    throw std::logic_error("unknown section kind");
}

// ---------------------------------------------------------------------------
// From hits to note events

/// A small fixed hash; it gives every hit its own slight velocity offset so
/// that repeated strokes are never machine-identical, the same on every run.
int Humanize(int kind, int emotion, int tick, Drum drum) {
    std::uint32_t h = 2166136261u;
    for (int value : {kind, emotion, tick, static_cast<int>(drum)}) {
        h ^= static_cast<std::uint32_t>(value);
        h *= 16777619u;
    }
    h ^= h >> 15;
    return static_cast<int>(h % 7) - 3;  // -3 .. 3
}

struct NoteEvent {
    int tick;
    std::uint8_t note;
    std::uint8_t velocity;  // 0 switches the note off
};

std::vector<NoteEvent> Events(const BlockGrid& grid, int kind, int emotion, const Mood& mood) {
    struct Stroke {
        int tick;
        Drum drum;
        int velocity;
    };
    std::vector<Stroke> strokes;
    for (const auto& [key, hit] : grid.Hits()) {
        const auto [step, drum] = key;
        // Swing delays the second sixteenth of every eighth.
        const int tick = step * kTicksPerStep + (step % 2 == 1 ? mood.swingTicks : 0);
        auto velocityAt = [&](int at, double scale) {
            const int v =
                static_cast<int>(std::lround(hit.velocity * scale * mood.dynamics)) + Humanize(kind, emotion, at, drum);
            return std::clamp(v, 1, 127);
        };
        strokes.push_back({tick, drum, velocityAt(tick, 1.0)});
        if (hit.roll) strokes.push_back({tick + kRollTicks, drum, velocityAt(tick + kRollTicks, 0.86)});
    }
    std::sort(strokes.begin(), strokes.end(),
              [](const Stroke& a, const Stroke& b) { return a.tick != b.tick ? a.tick < b.tick : a.drum < b.drum; });
    if (strokes.empty() || strokes.front().tick != 0) throw std::logic_error("a pattern must strike on its first step");

    // The block's end must carry an event (the closing delta is 0), so the
    // strokes of the last struck step are held to the end.
    const int lastTick = strokes.back().tick;
    std::vector<NoteEvent> events;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        const Stroke& stroke = strokes[i];
        int end = std::min(stroke.tick + GateTicks(stroke.drum), kBlockTicks);
        for (std::size_t j = i + 1; j < strokes.size(); ++j) {
            if (strokes[j].drum == stroke.drum) {
                end = std::min(end, strokes[j].tick);
                break;
            }
        }
        if (stroke.tick == lastTick) end = kBlockTicks;
        const auto note = static_cast<std::uint8_t>(stroke.drum);
        events.push_back({stroke.tick, note, static_cast<std::uint8_t>(stroke.velocity)});
        events.push_back({end, note, 0});
    }
    // In time order; at one tick the note-offs first, so that a drum struck
    // again at the moment its last stroke ends is switched off, then on.
    std::stable_sort(events.begin(), events.end(), [](const NoteEvent& a, const NoteEvent& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        if ((a.velocity == 0) != (b.velocity == 0)) return a.velocity == 0;
        return a.note < b.note;
    });
    return events;
}

// ---------------------------------------------------------------------------
// Standard MIDI File bytes

void AppendBigEndian(Bytes& bytes, std::uint32_t value, int size) {
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

/// The drum events under running status, each followed by its delta to the
/// next; the last delta (0) leads to the end of track.
Bytes DrumEventBytes(const std::vector<NoteEvent>& events) {
    Bytes bytes;
    for (std::size_t i = 0; i < events.size(); ++i) {
        bytes.push_back(events[i].note);
        bytes.push_back(events[i].velocity);
        const int next = i + 1 < events.size() ? events[i + 1].tick : kBlockTicks;
        vorella::AppendVariableLength(bytes, static_cast<std::uint32_t>(next - events[i].tick));
    }
    return bytes;
}

/// The tempo a pattern suggests for its number: from 60 beats per minute at
/// emotion 0 to 135 at 150, so that darker moods are slower.
int TempoHintBpm(int emotion) { return 60 + emotion / 2; }

/// The tempo meta event's microseconds per quarter note for a tempo. A byte
/// 0x99 would be taken as the first drum event, so such a value moves by a
/// microsecond, which no one hears.
std::uint32_t MicrosPerQuarter(int tempoBpm) {
    std::uint32_t micros = 60000000u / static_cast<std::uint32_t>(tempoBpm);
    auto hasDrumStatus = [](std::uint32_t value) {
        for (int shift = 0; shift < 24; shift += 8)
            if (((value >> shift) & 0xFF) == 0x99) return true;
        return false;
    };
    while (hasDrumStatus(micros)) ++micros;
    return micros;
}

/// The whole pattern file: a format 0 SMF with division 960; in its one track
/// a name, a time signature, the fill marker (when the block ends on a fill)
/// and a tempo, then the drum events from delta 0.
Bytes PatternFile(std::string name, int tempoBpm, std::optional<int> fillTicks, const Bytes& drumEvents) {
    const std::uint32_t microsPerQuarter = MicrosPerQuarter(tempoBpm);
    for (;;) {
        Bytes track;
        track.insert(track.end(), {0x00, 0xFF, 0x03});
        vorella::AppendVariableLength(track, static_cast<std::uint32_t>(name.size()));
        track.insert(track.end(), name.begin(), name.end());
        track.insert(track.end(), {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});
        if (fillTicks) {
            const std::string marker = std::string(vorella::kFillMarkerPrefix) + std::to_string(*fillTicks);
            track.insert(track.end(), {0x00, 0xFF, 0x06});
            vorella::AppendVariableLength(track, static_cast<std::uint32_t>(marker.size()));
            track.insert(track.end(), marker.begin(), marker.end());
        }
        track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03});
        AppendBigEndian(track, microsPerQuarter, 3);
        track.insert(track.end(), {0x00, vorella::kDrumNoteOnStatus});
        const std::size_t prologueSize = track.size() - 1;
        track.insert(track.end(), drumEvents.begin(), drumEvents.end());
        track.insert(track.end(), {0xFF, 0x2F, 0x00});

        Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xC0, 'M', 'T', 'r', 'k'};
        AppendBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
        const std::size_t firstStatus = file.size() + prologueSize;
        file.insert(file.end(), track.begin(), track.end());

        // Readers take the first 0x99 as the first drum event, so none may
        // stand in front of it. Only the chunk length (file offsets 18 .. 21)
        // can produce one by chance, and a longer name moves it on.
        const auto early = std::find(file.begin(), file.begin() + firstStatus, vorella::kDrumNoteOnStatus);
        if (early == file.begin() + firstStatus) return file;
        const auto offset = early - file.begin();
        if (offset < 18 || offset > 21)
            throw std::logic_error("the tempo, marker or name of '" + name + "' contains the byte 0x99");
        name += ' ';
    }
}

struct Pattern {
    std::string fileName;
    Bytes bytes;
    Bytes unit;
};

Pattern MakePattern(Kind kind, const Mood& mood, const Variation& variation) {
    const int kindNumber = static_cast<int>(kind);
    const BlockGrid grid = Section(kind, mood, variation);
    const std::vector<NoteEvent> events = Events(grid, kindNumber, variation.emotion, mood);
    const Bytes drumEvents = DrumEventBytes(events);
    const std::string name = "Vorella " + std::string(KindName(kind)) + " " + std::to_string(variation.emotion) + " " +
                             std::string(mood.feel);
    std::optional<int> fillTicks;
    if (grid.FillStep()) fillTicks = *grid.FillStep() * kTicksPerStep;
    Pattern pattern{vorella::DrumPatternFileName(kindNumber, variation.emotion),
                    PatternFile(name, TempoHintBpm(variation.emotion), fillTicks, drumEvents),
                    {}};

    // The program reads a pattern exactly this way; it must get the events back.
    const std::optional<Bytes> unit = vorella::DrumUnit(pattern.bytes);
    if (!unit || *unit != drumEvents)
        throw std::logic_error(pattern.fileName + " does not read back as its own drum events");
    if (vorella::DrumUnitTicks(*unit) != kBlockTicks)
        throw std::logic_error(pattern.fileName + " is not one block long");
    if (unit->front() == vorella::kDrumNoteOnStatus)
        throw std::logic_error(pattern.fileName + " repeats the drum status in its first event");
    const vorella::DrumPatternHints hints = vorella::ReadDrumPatternHints(pattern.bytes);
    if (hints.tempoBpm != TempoHintBpm(variation.emotion) || hints.fillStartTicks != fillTicks)
        throw std::logic_error(pattern.fileName + " does not read back its tempo and fill marker");
    if (pattern.bytes.size() > vorella::kMaxPatternBytes)
        throw std::logic_error(pattern.fileName + " is longer than a pattern may be");
    pattern.unit = *unit;
    return pattern;
}

/// Every lane of the tables must span exactly the steps its use expects.
void CheckLaneLengths(const Mood& mood) {
    auto check = [&](const Lanes& lanes, std::size_t steps, const char* what) {
        for (const Lane& lane : lanes) {
            if (lane.steps.size() != steps)
                throw std::logic_error("mood " + std::to_string(mood.emotion) + ": a " + what + " lane of " +
                                       std::to_string(lane.steps.size()) + " steps instead of " +
                                       std::to_string(steps));
        }
    };
    check(mood.groove, kStepsPerMeasure, "groove");
    check(mood.bridge, kStepsPerMeasure, "bridge");
    check(mood.lift, kStepsPerMeasure, "lift");
    check(mood.turn, kStepsPerMeasure - kTurnStep, "turn");
    check(mood.fill, kStepsPerMeasure - kFillStep, "fill");
    check(mood.build, kStepsPerMeasure - kFillStep, "build");
}

/// The groove family of an emotion number: the mood whose number is nearest
/// (0 .. 7 play the family of 0, 8 .. 22 that of 15, .., 143 .. 150 that of 150).
const Mood& FamilyOf(int emotion) {
    const std::vector<Mood>& moods = Moods();
    return moods[static_cast<std::size_t>(std::min<int>((emotion + 7) / 15, static_cast<int>(moods.size()) - 1))];
}

/// One pattern per kind and emotion number 0 .. 150. A search steps from the
/// block's pick toward 75 and takes the first number it finds, so with every
/// number present a pick always stays in its own family.
std::vector<Pattern> MakeLibrary() {
    std::vector<Pattern> library;
    std::set<Bytes> units;
    for (const Mood& mood : Moods()) CheckLaneLengths(mood);
    for (int k = 0; k < kKindCount; ++k) {
        for (int emotion = 0; emotion <= 150; ++emotion) {
            const Mood& mood = FamilyOf(emotion);
            Pattern pattern = MakePattern(static_cast<Kind>(k), mood, Variation{emotion, emotion - mood.emotion});
            if (!units.insert(pattern.unit).second)
                throw std::logic_error(pattern.fileName + " repeats another pattern's drums");
            library.push_back(std::move(pattern));
        }
    }
    return library;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: vorella-make-patterns OUTDIR\n"
                     "Writes Vorella's drum pattern files drumN-M.mid into OUTDIR.\n");
        return 2;
    }
    try {
        const std::filesystem::path outDir = argv[1];
        std::filesystem::create_directories(outDir);
        const std::vector<Pattern> library = MakeLibrary();
        for (const Pattern& pattern : library) vorella::WriteBytes(outDir / pattern.fileName, pattern.bytes);
        std::printf("Wrote %zu drum patterns to %s\n", library.size(), outDir.string().c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorella-make-patterns: %s\n", error.what());
        return 1;
    }
}
