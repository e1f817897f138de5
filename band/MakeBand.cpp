#include "band/MakeBand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "band/BandFile.h"
#include "band/internal/BandContext.h"
#include "base/VorellaError.h"
#include "harmony/ChordVoicing.h"
#include "melody/ScaleTable.h"
#include "midi/DrumNotes.h"
#include "midi/MidiFile.h"
#include "plan/SongRequest.h"

namespace vorella {
namespace band {
namespace {

/// Mixes the song's seed with a role into the seed of the role's source
/// (SplitMix32's finaliser), so that neighbouring seeds and roles give
/// unrelated sequences and none of them is the song's own.
std::uint32_t RoleSeed(std::uint32_t seed, BandRole role) {
    std::uint32_t x = seed ^ 0x62616E64u;  // "band"
    // The + 1 makes the first role, whose value is 0, shift the seed too. The sum wraps, and each
    // step from here on can be undone, so two roles under one seed never end on the same value.
    x += 0x9E3779B9u * (static_cast<std::uint32_t>(role) + 1);
    x ^= x >> 16;
    x *= 0x21F0AAADu;
    x ^= x >> 15;
    x *= 0x735A2D97u;
    x ^= x >> 15;
    return x;
}

/// The pitch class a style's colour adds to a chord on a degree (0 .. 7), -1 for none.
int ColourOf(ChordColour colour, const ChordSpan& chord, int degree) {
    const bool major = chord.Major();
    const bool minor = chord.Third() == 3 && chord.Fifth() == 7;
    int above = -1;
    switch (colour) {
        case ChordColour::Triads: break;
        case ChordColour::Dominant: above = major || minor ? 10 : -1; break;
        // A major seventh would rub a semitone against the root other roles
        // hold: the major chords off the fifth degree take the sixth instead.
        case ChordColour::Sevenths:
            above = major ? (degree == 4 ? 10 : 9) : minor || chord.Fifth() == 6 ? 10 : -1;
            break;
        case ChordColour::Sixths: above = major || minor ? 9 : -1; break;
        // Over a minor third a ninth is a semitone: major chords only.
        case ChordColour::Ninths: above = major ? 2 : -1; break;
        case ChordColour::DominantNinths: above = major || minor ? 10 : -1; break;
    }
    return above < 0 ? -1 : (chord.root + above) % 12;
}

}  // namespace

// Only the three chord tones count; the style's colour is kept apart in the span and is not tested
// here. The second modulo brings negative pitches into 0 .. 11, so -1 is looked up as 11.
bool ChordSpan::Holds(int pitch) const {
    const int pitchClass = ((pitch % 12) + 12) % 12;
    return std::find(tones.begin(), tones.end(), pitchClass) != tones.end();
}

Draws::Draws(std::uint32_t seed, BandRole role) : m_source(RoleSeed(seed, role)) {}

// A range of one value or fewer gives 0 without taking a draw, so the arguments decide how far the
// role's sequence advances.
int Draws::Below(int n) { return n <= 1 ? 0 : m_source.Draw(n); }

// Resolves to one part in ten thousand: 0.25 compares the draw with 2500. A draw is taken even
// when the probability is 0 or 1, which keeps the sequence in step.
bool Draws::Chance(double probability) { return m_source.Draw(10000) < static_cast<int>(probability * 10000.0); }

// Two draws of 0 .. maxTicks added and shifted down give -maxTicks .. maxTicks, with values near 0
// likelier than the ends. For 5 the sum is 0 .. 10 and the result -5 .. 5.
int Draws::Jitter(int maxTicks) { return Below(maxTicks + 1) + Below(maxTicks + 1) - maxTicks; }

int Drift::At(int tick, Draws& draws) {
    for (const int beat = tick / kTicksPerQuarter; m_beat < beat; ++m_beat)
        m_sixteenths = std::clamp(m_sixteenths * 9 / 10 + 16 * draws.Jitter(3), -16 * m_max, 16 * m_max);
    return m_sixteenths / 16;
}

BandContext::BandContext(const Song& madeSong, const Style& chosenStyle) : song(madeSong), style(chosenStyle) {
    const int blockCount = song.BlockCount();
    lengthTicks = blockCount * kTicksPerBlock;

    int block = 0;
    for (int s = 0; s < song.sections.sectionCount; ++s) {
        const Section& section = song.sections.sections[static_cast<std::size_t>(s)];
        if (section.blocks <= 0) continue;
        sections.push_back({section.kind, block * kTicksPerBlock, (block + section.blocks) * kTicksPerBlock, block});
        for (int i = 0; i < section.blocks && block < blockCount; ++i, ++block) {
            BlockInfo info;
            info.kind = song.plan.kinds[static_cast<std::size_t>(block)];
            info.picks = song.plan.picks[static_cast<std::size_t>(block)];
            info.section = s;
            info.firstOfSection = i == 0;
            info.lastOfSection = i + 1 == section.blocks;
            blocks.push_back(info);
        }
    }
    // A plan whose blocks the section table does not cover plays them as one section.
    if (block < blockCount) {
        sections.push_back(
            {song.plan.kinds[static_cast<std::size_t>(block)], block * kTicksPerBlock, lengthTicks, block});
        for (; block < blockCount; ++block) {
            BlockInfo info;
            info.kind = song.plan.kinds[static_cast<std::size_t>(block)];
            info.picks = song.plan.picks[static_cast<std::size_t>(block)];
            info.section = song.sections.sectionCount;
            info.firstOfSection = block == sections.back().firstBlock;
            info.lastOfSection = block + 1 == blockCount;
            blocks.push_back(info);
        }
    }

    const ScaleMode mode = song.request.Mode();
    const int key = std::clamp(song.request.key, 0, 11);
    const std::vector<int> starts = song.chords.StartsSixteenths();
    for (std::size_t k = 0; k < song.chords.entries.size(); ++k) {
        const ChordEntry& entry = song.chords.entries[k];
        const std::array<int, 3> triad = ChordTriadSemitones(std::clamp(entry.degree, 0, kMaxChordDegree), mode);
        ChordSpan span;
        span.startTick = starts[k] * kTicksPerSixteenth;
        span.endTick = (starts[k] + entry.lengthSixteenths) * kTicksPerSixteenth;
        for (std::size_t i = 0; i < 3; ++i) span.tones[i] = (KeyPitchClass(key) + triad[i]) % 12;
        span.root = span.tones[0];
        span.section = k < song.chordSections.size() ? song.chordSections[k] : -1;
        span.colour = ColourOf(style.colour, span, entry.degree);
        if (style.colour == ChordColour::DominantNinths && span.Major()) span.ninth = (span.root + 2) % 12;
        chords.push_back(span);
    }

    // The last chorus plays out: every pick brighter (busier, fuller).
    constexpr int kLastChorusLift = 40;
    const auto lastChorus = std::find_if(sections.rbegin(), sections.rend(),
                                         [](const SectionSpan& s) { return s.kind == SectionKind::Chorus; });
    const auto choruses = std::count_if(sections.begin(), sections.end(),
                                        [](const SectionSpan& s) { return s.kind == SectionKind::Chorus; });
    if (choruses >= 2) {
        for (int b = lastChorus->firstBlock; b < lastChorus->endTick / kTicksPerBlock; ++b) {
            BlockInfo& info = blocks[static_cast<std::size_t>(b)];
            info.lastChorus = true;
            for (int* pick : {&info.picks.drum, &info.picks.chords, &info.picks.harmony, &info.picks.counterMelody,
                              &info.picks.guitarRiff, &info.picks.bass})
                *pick = std::min(150, *pick + kLastChorusLift);
        }
    }

    const std::array<int, 3> tonicTriad = ChordTriadSemitones(0, mode);
    for (std::size_t i = 0; i < 3; ++i) tonic.tones[i] = (KeyPitchClass(key) + tonicTriad[i]) % 12;
    tonic.root = tonic.tones[0];
    tonic.startTick = std::max(0, lengthTicks - kTicksPerBar);
    tonic.endTick = lengthTicks;

    voiceLowest = VocalRangeLowest(song.request.vocalRange);
    voiceHighest = VocalRangeHighest(song.request.vocalRange);
}

// Finds the first chord starting after the tick and steps back one, which needs chords sorted by
// start. A span excludes its end: with chords at 0 .. 3840 and 3840 .. 7680, tick 3840 belongs to
// the second. Before the first chord, in a gap or after the last the result is null, so callers
// must test it.
const ChordSpan* BandContext::ChordAt(int tick) const {
    const auto after = std::upper_bound(chords.begin(), chords.end(), tick,
                                        [](int t, const ChordSpan& span) { return t < span.startTick; });
    if (after == chords.begin()) return nullptr;
    const ChordSpan& span = *(after - 1);
    return tick < span.endTick ? &span : nullptr;
}

const BlockInfo& BandContext::BlockAt(int tick) const {
    // Ticks before the song or past its end fall to the first or last block, so a note at the very
    // end still finds its picks. At least one block must exist.
    const int block = std::clamp(tick / kTicksPerBlock, 0, static_cast<int>(blocks.size()) - 1);
    return blocks[static_cast<std::size_t>(block)];
}

// Bends time inside each beat: the first eighth stretches to swingTicks and the second shrinks
// into what is left, so beats stay put and notes keep their order. With swingTicks 640, offset 240
// moves to 320, 480 to 640, and 720 to 640 + 240 * 320 / 480 = 800. A swingTicks of one plain
// eighth would change nothing, hence the early return.
int BandContext::Feel(int tick) const {
    if (style.swingTicks == kTicksPerEighth) return tick;
    const int kLateEighth = style.swingTicks;
    const int beat = tick - tick % kTicksPerQuarter;
    const int into = tick % kTicksPerQuarter;
    const int moved = into <= kTicksPerEighth
                          ? into * kLateEighth / kTicksPerEighth
                          : kLateEighth + (into - kTicksPerEighth) * (kTicksPerQuarter - kLateEighth) /
                                              (kTicksPerQuarter - kTicksPerEighth);
    return beat + moved;
}

// Maps a pick to 0.0 .. 1.0, with 75 at 0.5; values outside 0 .. 150 count as the nearer limit.
double Brightness(int pick) { return std::clamp(pick, 0, 150) / 150.0; }

const SectionDynamics& DynamicsOf(SectionKind kind) {
    //                                      drums chords lines guitar bass
    static const SectionDynamics kIntro{0.9, -2, 0, 0, -2};  // near the verse: the groove stated without the lead
    static const SectionDynamics kVerse{0.86, -4, -3, -4, -3};
    static const SectionDynamics kPreChorus{0.96, 4, 4, 0, 0};
    static const SectionDynamics kChorus{1.16, 12, 10, 10, 8};
    static const SectionDynamics kBridge{0.92, 0, 2, 0, 0};
    static const SectionDynamics kOutro{0.86, -8, -6, 0, -6};
    static const SectionDynamics kNone{1.0, 0, -3, 0, 0};
    switch (kind) {
        case SectionKind::Intro: return kIntro;
        case SectionKind::Verse: return kVerse;
        case SectionKind::PreChorus: return kPreChorus;
        case SectionKind::Chorus: return kChorus;
        case SectionKind::Bridge: return kBridge;
        case SectionKind::Outro: return kOutro;
        case SectionKind::None: break;
    }
    return kNone;
}

// Never gives 0, because a MIDI note-on with velocity 0 means note-off. Halves round away from
// zero: 72.5 becomes 73.
int Velocity(double value) { return std::clamp(static_cast<int>(std::lround(value)), 1, 127); }

// Takes the pitch of the class at or below the target, or the one an octave higher if that is
// nearer; a tie goes down. Class 0 near 64 gives 60, and near 66, six away from both 60 and 72,
// also 60. The result is not held to 0 .. 127: class 11 near 0 gives -1.
int NearestPitch(int pitchClass, int target) {
    const int below = target - (((target - pitchClass) % 12) + 12) % 12;
    return target - below <= below + 12 - target ? below : below + 12;
}

// Brings one part into the order BandPart promises, in place. A note must start before the song's
// end but may ring up to a quarter note past it.
void Tidy(std::vector<BandNote>& notes, int lengthTicks) {
    const int latest = lengthTicks + kTicksPerQuarter;
    for (BandNote& note : notes) {
        // The end is fixed before the start is moved to 0, so an early note loses its head and
        // still stops on time: start -30 with length 240 becomes start 0 with length 210.
        int end = std::min(note.startTick + note.lengthTicks, latest);
        note.startTick = std::max(0, note.startTick);
        note.lengthTicks = end - note.startTick;
        note.pitch = std::clamp(note.pitch, 0, 127);
        note.velocity = std::clamp(note.velocity, 1, 127);
    }
    std::erase_if(notes, [&](const BandNote& note) { return note.lengthTicks < 1 || note.startTick >= lengthTicks; });
    // Must run before the overlap pass, which takes the note met before at a pitch to be the
    // earlier one. Being stable, it keeps notes of equal start and pitch in the order they were
    // added, so the last added survives.
    std::stable_sort(notes.begin(), notes.end(), [](const BandNote& a, const BandNote& b) {
        return a.startTick != b.startTick ? a.startTick < b.startTick : a.pitch < b.pitch;
    });
    // A pitch struck while it still sounds: the earlier note ends there; two
    // strokes of one pitch at one tick are one.
    std::map<int, std::size_t> sounding;
    std::vector<bool> drop(notes.size(), false);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const auto found = sounding.find(notes[i].pitch);
        if (found != sounding.end()) {
            BandNote& earlier = notes[found->second];
            if (earlier.startTick + earlier.lengthTicks > notes[i].startTick) {
                // A note at 0 lasting 480 is cut to 240 when its pitch returns at 240. With equal
                // starts the cut leaves 0 ticks, and the earlier stroke is dropped.
                earlier.lengthTicks = notes[i].startTick - earlier.startTick;
                if (earlier.lengthTicks < 1) drop[found->second] = true;
            }
        }
        sounding[notes[i].pitch] = i;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < notes.size(); ++i)
        if (!drop[i]) notes[kept++] = notes[i];
    notes.resize(kept);
}

namespace {

int PickOf(const BlockPicks& picks, BandRole role) {
    switch (role) {
        case BandRole::Drums: return picks.drum;
        case BandRole::Chords: return picks.chords;
        case BandRole::Melody: return picks.melody;
        case BandRole::Harmony: return picks.harmony;
        case BandRole::CounterMelody: return picks.counterMelody;
        case BandRole::GuitarRiff: return picks.guitarRiff;
        case BandRole::Bass: return picks.bass;
    }
    return 75;
}

/// The role's sound for the song: dark below an average pick of 50, bright above 100.
int ProgramFor(const BandContext& context, BandRole role) {
    // The song's own picks: the last chorus's lift changes how it plays, not the instruments.
    long sum = 0;
    for (const BlockPicks& picks : context.song.plan.picks) sum += PickOf(picks, role);
    // With no picks the middle value 75 stands in and avoids dividing by zero. The division drops
    // the fraction, so picks of 100 and 101 average 100 and still take the middle sound.
    const long average = context.song.plan.picks.empty() ? 75 : sum / static_cast<long>(context.song.plan.picks.size());
    const std::array<int, 3>& sound = context.style.programs[static_cast<std::size_t>(role)];
    return average < 50 ? sound[0] : average > 100 ? sound[2] : sound[1];
}

/// The sounding range of the General MIDI programs a lead is played on, MIDI note numbers.
struct ProgramRange {
    int program;
    int lowest;
    int highest;
};
constexpr ProgramRange kProgramRanges[] = {
    {0, 21, 108}, {1, 21, 108}, {4, 28, 103},  {5, 28, 103}, {11, 53, 89}, {22, 60, 84},  {24, 40, 88},
    {25, 40, 88}, {26, 40, 88}, {40, 55, 103}, {41, 48, 91}, {42, 36, 76}, {52, 36, 96},  {53, 36, 96},
    {54, 36, 96}, {56, 52, 82}, {57, 40, 72},  {58, 28, 58}, {60, 34, 77}, {61, 40, 82},  {62, 40, 82},
    {63, 40, 82}, {64, 56, 88}, {65, 49, 81},  {66, 44, 76}, {67, 36, 69}, {68, 58, 91},  {69, 52, 81},
    {70, 34, 75}, {71, 50, 94}, {72, 74, 108}, {73, 60, 96}, {74, 60, 96}, {80, 24, 108}, {81, 24, 108},
};

/// True when the program plays every pitch of lowest .. highest (a program
/// of no known range is taken at its word).
bool Plays(int program, int lowest, int highest) {
    for (const ProgramRange& range : kProgramRanges)
        if (range.program == program) return range.lowest <= lowest && highest <= range.highest;
    return true;
}

/// The lead's instrument: the style's for the mood where it plays the whole
/// line, else the style's other lead instruments, the nearest mood first,
/// else the first of a row of leads from low to high that does (the cello
/// and the square lead between them play any vocal range).
int LeadProgram(const Style& style, int chosen, const std::vector<BandNote>& lead) {
    if (lead.empty()) return chosen;
    const auto [low, high] = std::minmax_element(lead.begin(), lead.end(), [](const BandNote& a, const BandNote& b) {
        return a.pitch < b.pitch;
    });
    const std::array<int, 3>& own = style.programs[static_cast<std::size_t>(BandRole::Melody)];
    const std::size_t tier = static_cast<std::size_t>(std::find(own.begin(), own.end(), chosen) - own.begin());
    std::vector<int> candidates{chosen};
    if (tier == 1) candidates.insert(candidates.end(), {own[0], own[2]});
    if (tier == 0) candidates.insert(candidates.end(), {own[1], own[2]});
    if (tier == 2) candidates.insert(candidates.end(), {own[1], own[0]});
    candidates.insert(candidates.end(), {66, 71, 40, 73, 65, 42, 57, 80});
    for (const int program : candidates)
        if (Plays(program, low->pitch, high->pitch)) return program;
    return chosen;
}

// MixOf fills these by position, so a change in their order would silently swap the controllers'
// values.
struct Mix {
    int channel;
    int volume;
    int pan;
    int reverb;
    int chorus;
};

/// Channel and mix of each role: the lead on top, bass and drums in the
/// centre, chords and guitar on opposite sides, less reverb low down.
Mix MixOf(BandRole role) {
    switch (role) {
        case BandRole::Drums: return {kPercussionChannel, 100, 64, 40, 0};
        case BandRole::Chords: return {0, 76, 44, 45, 30};
        case BandRole::Melody: return {1, 110, 64, 40, 0};
        case BandRole::Harmony: return {2, 70, 72, 50, 0};
        case BandRole::CounterMelody: return {3, 68, 56, 50, 10};
        case BandRole::GuitarRiff: return {4, 74, 84, 35, 30};
        case BandRole::Bass: return {5, 96, 64, 20, 0};
    }
    return {0, 100, 64, 40, 0};
}

/// The last chorus up: every pitched note from the last chorus's start to
/// the song's end moves up by the semitones of the song's LastChorusUp edits
/// (the band stays in the new key through the outro, as a lift does). A note
/// that would pass 127 stays where it was.
/// Where the last chorus is lifted and by how much: from -1 for no lift.
struct Lift {
    int from = -1;      ///< the last chorus's first tick
    int semitones = 0;  ///< the sum of the song's LastChorusUp edits
};

Lift LastChorusLift(const BandContext& context, const std::vector<SongEdit>& edits) {
    Lift lift;
    for (const SongEdit& edit : edits)
        if (edit.kind == EditKind::LastChorusUp) lift.semitones += edit.semitones;
    if (lift.semitones == 0) return Lift{};
    for (const SectionSpan& section : context.sections)
        if (section.kind == SectionKind::Chorus) lift.from = section.startTick;
    return lift.from < 0 ? Lift{} : lift;
}

void LiftLastChorus(const BandContext& context, const std::vector<SongEdit>& edits,
                    std::array<std::vector<BandNote>, kBandRoleCount>& notes) {
    const Lift lift = LastChorusLift(context, edits);
    if (lift.from < 0) return;
    const int from = lift.from;
    const int semitones = lift.semitones;
    for (const BandRole role : kBandRoles) {
        if (role == BandRole::Drums) continue;
        for (BandNote& note : notes[static_cast<std::size_t>(role)])
            if (note.startTick >= from && note.pitch + semitones <= 127) note.pitch += semitones;
    }
}

/// Every chord change the band plays: the song's chords with the style's
/// added tone, cut at the ending, where every role strikes the plain tonic;
/// from a lifted last chorus on, named in the lifted key.
std::vector<BandChord> ChordsPlayed(const BandContext& context, const Lift& lift) {
    const int songKey = std::clamp(context.song.request.key, 0, 11);
    const auto keyAt = [&](int tick) {
        return lift.from >= 0 && tick >= lift.from ? ((songKey + lift.semitones) % 12 + 12) % 12 : songKey;
    };
    const ScaleMode mode = context.song.request.Mode();
    const bool ending = context.lengthTicks >= 2 * kTicksPerBar && !context.chords.empty();
    const int endingTick = ending ? context.lengthTicks - kTicksPerBar : context.lengthTicks;
    std::vector<BandChord> chords;
    for (std::size_t k = 0; k < context.chords.size() && k < context.song.chords.entries.size(); ++k) {
        const ChordSpan& span = context.chords[k];
        if (span.startTick >= endingTick) break;
        const int degree = std::clamp(context.song.chords.entries[k].degree, 0, kMaxChordDegree);
        ChordSymbol symbol = ChordSymbolOfDegree(degree, keyAt(span.startTick), mode);
        if (span.colour >= 0) symbol.added = AddedToneOfInterval(span.colour - span.root);
        chords.push_back({span.startTick, symbol});
    }
    const ChordSymbol tonic = ChordSymbolOfDegree(0, keyAt(endingTick), mode);
    if (ending && (chords.empty() || chords.back().symbol != tonic)) chords.push_back({endingTick, tonic});
    return chords;
}

constexpr int kVolumeController = 7;

/// Over a diminished chord the bass's root is the leading tone, a semitone
/// under the tonic the lead so often sings there: those bass notes make room
/// for the lead (silent while a lead note a semitone from them sounds).
void MakeRoomOverDiminished(const BandContext& context, std::vector<BandNote>& bass,
                            const std::vector<BandNote>& lead) {
    std::vector<BandNote> over;
    std::erase_if(bass, [&](const BandNote& note) {
        const ChordSpan* chord = context.ChordAt(note.startTick + kTicksPerSixteenth / 2);
        const bool diminished = chord && chord->Third() == 3 && chord->Fifth() == 6;
        if (diminished) over.push_back(note);
        return diminished;
    });
    MakeRoomForTheLead(over, lead, false);
    bass.insert(bass.end(), over.begin(), over.end());
}

/// The side-chain of a ducking style: on every kick the part's expression
/// (controller 11) drops to 60% at once and climbs back to full over the
/// next three sixteenths, before the next kick (kicks are sorted).
std::vector<BandControl> DuckUnder(const std::vector<int>& kicks, int lengthTicks) {
    constexpr int kExpression = 11;
    constexpr std::array<int, 4> kValues = {76, 100, 116, 127};
    std::vector<BandControl> controls;
    for (std::size_t i = 0; i < kicks.size(); ++i) {
        const int kick = kicks[i];
        if (i > 0 && kick - kicks[i - 1] < kTicksPerSixteenth / 2) continue;  // a flam or double: one dip
        std::size_t next = i + 1;
        while (next < kicks.size() && kicks[next] - kick < kTicksPerSixteenth / 2) ++next;
        const int gap = std::min(next < kicks.size() ? kicks[next] - kick : kTicksPerQuarter, kTicksPerQuarter);
        for (std::size_t v = 0; v < kValues.size(); ++v) {
            const int tick = kick + static_cast<int>(v) * std::min(kTicksPerSixteenth / 2, gap / 5);
            if (tick < lengthTicks) controls.push_back({tick, kExpression, kValues[v]});
        }
    }
    return controls;
}

/// The outro winds down over its length: every note's velocity falls from
/// the section's own to two thirds of it by its end (the final strike, played
/// after, rings out at full strength).
void WindDown(const BandContext& context, std::array<std::vector<BandNote>, kBandRoleCount>& notes) {
    for (const SectionSpan& section : context.sections) {
        if (section.kind != SectionKind::Outro || section.endTick <= section.startTick) continue;
        const double length = section.endTick - section.startTick;
        for (std::vector<BandNote>& part : notes)
            for (BandNote& note : part) {
                if (note.startTick < section.startTick || note.startTick >= section.endTick) continue;
                const double along = (note.startTick - section.startTick) / length;
                note.velocity = Velocity(note.velocity * (1.0 - along / 3.0));
            }
    }
}

}  // namespace
}  // namespace band

BandSong MakeBand(const Song& song, const Style& style, std::uint32_t seed) {
    using namespace band;
    // A song made in memory carries its song file, also while its files are
    // still being written (the band is written with them).
    if (song.songFile.empty())
        throw VorellaError("The band has no song to play: make a song first (select at least one emotion).");
    const BandContext context(song, style);

    BandSong result;
    result.style = style.name;
    result.tempo = song.request.tempo;
    result.lengthTicks = context.lengthTicks;
    for (const SectionSpan& section : context.sections)
        result.sections.push_back({section.startTick, std::string(KindItemText(section.kind))});
    const int key = std::clamp(song.request.key, 0, 11);
    result.key = KeySignatureOf(key, song.request.Mode());
    const Lift lift = LastChorusLift(context, song.edits);
    if (lift.from >= 0) {
        result.liftTick = lift.from;
        result.liftedKey = KeySignatureOf(((key + lift.semitones) % 12 + 12) % 12, song.request.Mode());
    }
    result.chords = ChordsPlayed(context, lift);

    // A role made again plays from the seed of its edit (the last one wins).
    std::array<std::uint32_t, kBandRoleCount> roleSeeds;
    roleSeeds.fill(seed);
    for (const SongEdit& edit : song.edits)
        if (edit.kind == EditKind::BandRoleAgain)
            for (const BandRole role : kBandRoles)
                if (BandRoleName(role) == edit.role) roleSeeds[static_cast<std::size_t>(role)] = edit.seed;
    auto draws = [&](BandRole role) { return Draws(roleSeeds[static_cast<std::size_t>(role)], role); };
    KickTicks kicks;
    Draws drumDraws = draws(BandRole::Drums);
    Draws melodyDraws = draws(BandRole::Melody);
    Draws chordDraws = draws(BandRole::Chords);
    Draws bassDraws = draws(BandRole::Bass);
    Draws harmonyDraws = draws(BandRole::Harmony);
    Draws counterDraws = draws(BandRole::CounterMelody);
    Draws guitarDraws = draws(BandRole::GuitarRiff);

    std::array<std::vector<BandNote>, kBandRoleCount> notes;
    auto at = [](BandRole role) { return static_cast<std::size_t>(role); };
    notes[at(BandRole::Drums)] = PlayDrums(context, drumDraws, kicks);
    notes[at(BandRole::Melody)] = PlayMelody(context, melodyDraws);
    notes[at(BandRole::Chords)] = PlayChords(context, notes[at(BandRole::Melody)], chordDraws);
    notes[at(BandRole::Bass)] = PlayBass(context, kicks, bassDraws);
    MakeRoomOverDiminished(context, notes[at(BandRole::Bass)], notes[at(BandRole::Melody)]);
    notes[at(BandRole::Harmony)] = PlayHarmony(context, notes[at(BandRole::Melody)], harmonyDraws);
    notes[at(BandRole::CounterMelody)] = PlayCounterMelody(context, notes[at(BandRole::Melody)], counterDraws);
    notes[at(BandRole::GuitarRiff)] =
        PlayGuitarRiff(context, notes[at(BandRole::Chords)], notes[at(BandRole::Melody)], guitarDraws);
    WindDown(context, notes);
    PlayEnding(context, notes);
    LiftLastChorus(context, song.edits, notes);

    for (const BandRole role : kBandRoles) {
        BandPart& part = result.parts[at(role)];
        const Mix mix = MixOf(role);
        part.role = role;
        part.channel = mix.channel;
        part.program = ProgramFor(context, role);
        part.volume = mix.volume;
        part.pan = mix.pan;
        part.reverb = mix.reverb;
        part.chorus = mix.chorus;
        part.notes = std::move(notes[at(role)]);
        Tidy(part.notes, context.lengthTicks);
        if (role == BandRole::Melody) part.program = LeadProgram(style, part.program, part.notes);
    }
    if (style.duck) {
        std::vector<int> kicks;
        for (const BandNote& note : result.Part(BandRole::Drums).notes)
            if (note.pitch == gm::kBassDrum || note.pitch == gm::kAcousticBassDrum) kicks.push_back(note.startTick);
        const std::vector<BandControl> controls = DuckUnder(kicks, context.lengthTicks);
        for (const BandRole role : {BandRole::Chords, BandRole::Bass, BandRole::CounterMelody})
            result.parts[at(role)].controls = controls;
    }
    // The intro is led by the counter melody (the lead comes in with the
    // verse): its channel as loud as the lead's until the intro ends.
    if (!context.sections.empty() && context.sections.front().kind == SectionKind::Intro) {
        BandPart& counter = result.parts[at(BandRole::CounterMelody)];
        std::vector<BandControl>& controls = counter.controls;
        controls.push_back({0, kVolumeController, MixOf(BandRole::Melody).volume - 6});
        controls.push_back({context.sections.front().endTick, kVolumeController, counter.volume});
        std::stable_sort(controls.begin(), controls.end(),
                         [](const BandControl& a, const BandControl& b) { return a.tick < b.tick; });
    }
    result.file = BandFileBytes(result);
    return result;
}

}  // namespace vorella
