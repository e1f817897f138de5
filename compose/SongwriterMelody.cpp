#include "compose/SongwriterMelody.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <stdexcept>

#include "compose/internal/FirstBlockPicks.h"
#include "melody/MelodyGenerator.h"
#include "plan/EmotionMood.h"

namespace vorella {
namespace {

constexpr int kBeat = 4;        // sixteenths
constexpr int kStrongBeat = 8;  // beats 1 and 3 fall on multiples of this
constexpr int kDegrees = 7;

// One beat's rhythm: the notes that start in it, from its start.
struct BeatFigure {
    std::vector<std::pair<int, int>> notes;  // onset 0 .. 3 and length, inside the beat
    int busyness;                            // 0 (held) .. 100 (running sixteenths)
};

const std::vector<BeatFigure>& BeatFigures() {
    static const std::vector<BeatFigure> figures = {
        {{{0, 4}}, 10},                           // quarter
        {{{0, 2}, {2, 2}}, 50},                   // two eighths
        {{{0, 2}, {3, 1}}, 55},                   // an eighth, then a sixteenth pickup into the next beat
        {{{0, 3}, {3, 1}}, 70},                   // dotted eighth and sixteenth
        {{{0, 1}, {1, 1}, {2, 2}}, 90},           // two sixteenths and an eighth
        {{{0, 2}, {2, 1}, {3, 1}}, 90},           // an eighth and two sixteenths
        {{{2, 2}}, 35},                           // an eighth's breath, then an eighth
        {{{0, 1}, {1, 1}, {2, 1}, {3, 1}}, 100},  // four sixteenths
    };
    return figures;
}

// How much the song's favourite beat figure weighs beside the others' 1 .. 50.
constexpr int kFavouriteWeight = 60;

int Brightness(int emotion) { return std::clamp(emotion, 0, 150) * 100 / 150; }

// A beat figure near the wanted busyness: the draw (modulo 100) falls in
// weights that favour the figures closest to it, and the song's favourite
// figure (an index into BeatFigures) most.
const BeatFigure& DrawFigure(int busyness, std::size_t favourite, int draw) {
    const std::vector<BeatFigure>& figures = BeatFigures();
    std::vector<int> weights;
    int total = 0;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const int near = std::max(1, 50 - 3 * std::abs(figures[i].busyness - busyness) / 2);
        weights.push_back(i == favourite ? near + kFavouriteWeight : near);
        total += weights.back();
    }
    int landing = draw * total / 100;
    std::size_t chosen = 0;
    while (chosen + 1 < figures.size() && landing >= weights[chosen]) landing -= weights[chosen++];
    return figures[chosen];
}

// The rhythm of beats [firstBeat, endBeat) of a bar, then a note held from
// endBeat for holdSixteenths (0: none); a tie joins an eighth at a beat's end
// with the next beat's first note now and then (a syncopation).
std::vector<MotifNote> Rhythm(int firstBeat, int endBeat, int holdSixteenths, int busyness, int syncopation,
                              std::size_t favourite, RandomSource& random) {
    std::vector<MotifNote> notes;
    for (int beat = firstBeat; beat < endBeat; ++beat) {
        const BeatFigure& figure = DrawFigure(busyness, favourite, random.Draw(100));
        const bool tie = random.Draw(100) < syncopation;
        for (std::size_t i = 0; i < figure.notes.size(); ++i) {
            const auto [onset, length] = figure.notes[i];
            const int at = beat * kBeat + onset;
            if (tie && i == 0 && !notes.empty() && notes.back().onsetSixteenths + notes.back().lengthSixteenths == at &&
                notes.back().onsetSixteenths % kBeat == 2 && at % kStrongBeat != 0) {
                notes.back().lengthSixteenths += length;  // tied over the beat
                continue;
            }
            notes.push_back(MotifNote{at, length, 0, false});
        }
    }
    if (holdSixteenths > 0) notes.push_back(MotifNote{endBeat * kBeat, holdSixteenths, 0, false});
    return notes;
}

// The contour of a bar's notes from step from to step to: mostly steps
// toward the goal, some repeats and neighbours on the way; a leap opens the
// bar now and then (leap positions, 0 for none). Steps stay in -4 .. 4.
void Contour(std::vector<MotifNote>& notes, int from, int to, int leap, RandomSource& random) {
    int step = from;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const int draw = random.Draw(100);
        if (i == 1 && leap != 0) {
            step += leap;
        } else if (i > 0) {
            const int left = static_cast<int>(notes.size() - i);
            const int wanted = to - step;
            const int toward = wanted > 0 ? 1 : (wanted < 0 ? -1 : (draw % 2 == 0 ? 1 : -1));
            int move = toward;
            if (std::abs(wanted) > left)
                move = 2 * toward;  // late: a third toward the goal
            else if (draw < 38)
                move = 0;  // a repeated note
            else if (draw < 42 && std::abs(wanted) + 1 < left)
                move = -toward;  // a neighbour
            else if (draw < 56)
                move = 2 * toward;  // a skip of a third, as often as pop lines take one
            step += move;
        }
        step = std::clamp(step, -4, 4);
        notes[i].step = step;
    }
}

// Starts a bar's line lateSixteenths after its downbeat (0: on it): the notes
// before are left out and one starts there, sounding up to the next onset.
void StartLate(std::vector<MotifNote>& notes, int lateSixteenths) {
    if (lateSixteenths <= 0 || notes.empty()) return;
    std::erase_if(notes, [&](const MotifNote& note) { return note.onsetSixteenths < lateSixteenths; });
    if (notes.empty() || notes.front().onsetSixteenths != lateSixteenths) {
        const int next = notes.empty() ? kSixteenthsPerBar : notes.front().onsetSixteenths;
        notes.insert(notes.begin(), MotifNote{lateSixteenths, next - lateSixteenths, 0, false});
    }
}

// The rhythm of other with the contour of steps: a bar that sings new pitches
// to a rhythm the song has already heard.
std::vector<MotifNote> RhythmOf(const std::vector<MotifNote>& other) {
    std::vector<MotifNote> notes = other;
    for (MotifNote& note : notes) note = MotifNote{note.onsetSixteenths, note.lengthSixteenths, 0, false};
    return notes;
}

// Marks some notes on beats 1 and 3 to lean on the step above their chord tone.
void Lean(std::vector<MotifNote>& notes, int chance, RandomSource& random) {
    for (std::size_t i = 0; i + 1 < notes.size(); ++i) {
        const int draw = random.Draw(100);
        if (notes[i].onsetSixteenths % kStrongBeat == 0 && notes[i + 1].onsetSixteenths % kStrongBeat != 0)
            notes[i].leans = draw < chance;
    }
}

// The chord degree 0 .. 6 sounding at a sixteenth of the song.
class ChordClock {
public:
    explicit ChordClock(const ChordTimeline& chords) {
        for (const ChordEntry& entry : chords.entries)
            m_degrees.insert(m_degrees.end(), static_cast<std::size_t>(entry.lengthSixteenths),
                             entry.degree % kDegrees);
    }
    int DegreeAt(int sixteenth) const {
        if (sixteenth < 0 || sixteenth >= static_cast<int>(m_degrees.size())) return 0;
        return m_degrees[static_cast<std::size_t>(sixteenth)];
    }

private:
    std::vector<int> m_degrees;
};

// The scale degree 0 .. 6 of each range position 1 .. n (index 0 unused).
std::vector<int> PositionDegrees(const ScaleTable& scale, const RangeTable& range) {
    std::vector<int> degrees(static_cast<std::size_t>(range.NoteCount() + 1), 0);
    for (int p = 1; p <= range.NoteCount(); ++p) {
        const int note = range.positions[static_cast<std::size_t>(p)];
        for (std::size_t i = 0; i < scale.notes.size(); ++i)
            if (scale.notes[i] == note) {
                degrees[static_cast<std::size_t>(p)] = static_cast<int>(i % kDegrees);
                break;
            }
    }
    return degrees;
}

struct UnitNote {
    int start = 0;  // sixteenths from the start of the song
    int length = 0;
    int position = 0;
};

enum class UnitShape { Antecedent, Consequent, Last };

class UnitWriter {
public:
    // consequentDrop: how many positions (0 or 1) lower the consequent sings the motif.
    UnitWriter(const ChordClock& clock, std::vector<int> degrees, const RangeTable& range, KindRegister reg,
               int consequentDrop)
        : m_clock(clock),
          m_degrees(std::move(degrees)),
          m_range(range),
          m_register(reg),
          m_consequentDrop(consequentDrop) {}

    bool IsChordTone(int position, int chord) const {
        const int degree = m_degrees[static_cast<std::size_t>(position)];
        const int above = ((degree - chord) % kDegrees + kDegrees) % kDegrees;
        return above == 0 || above == 2 || above == 4;
    }

    // The chord tone nearest to position inside the register; of two as near,
    // the one nearer the note before (previous, 0 for none), so the line keeps
    // to steps.
    int NearestChordTone(int position, int chord, int previous, int highest) const {
        for (int distance = 0; distance <= kDegrees; ++distance) {
            int best = 0;
            for (const int sign : {-1, 1}) {
                const int p = position + sign * distance;
                if (p < m_register.lowest || p > highest || !IsChordTone(p, chord)) continue;
                if (best == 0 || (previous > 0 && std::abs(p - previous) < std::abs(best - previous))) best = p;
            }
            if (best != 0) return best;
        }
        return Clamp(position);
    }

    // The root (or, when nearer, the third) of chord nearest to position
    // inside positions lowest .. highest, or 0 when none lies there.
    int LandingBetween(int position, int chord, bool rootOnly, int lowest, int highest) const {
        for (int distance = 0; distance <= kDegrees; ++distance)
            for (const int sign : {-1, 1}) {
                const int p = position + sign * distance;
                if (p < lowest || p > highest) continue;
                const int above = ((m_degrees[static_cast<std::size_t>(p)] - chord) % kDegrees + kDegrees) % kDegrees;
                if (above == 0 || (!rootOnly && above == 2)) return p;
            }
        return 0;
    }

    // The root (or, when nearer, the third) of chord nearest to position inside the register.
    int NearestLanding(int position, int chord, bool rootOnly) const {
        const int landing = LandingBetween(position, chord, rootOnly, m_register.lowest, m_register.highest);
        return landing != 0 ? landing : NearestChordTone(position, chord, 0, m_register.highest);
    }

    // The song's last note: the tonic nearest to position inside the
    // register, or, when a narrow register (a calm outro) holds none, the
    // nearest one in the whole vocal range.
    int FinalTonic(int position) const {
        const int inside = LandingBetween(position, 0, true, m_register.lowest, m_register.highest);
        if (inside != 0) return inside;
        const int anywhere = LandingBetween(position, 0, true, 1, m_range.NoteCount());
        return anywhere != 0 ? anywhere : NearestLanding(position, 0, true);
    }

    int Clamp(int position) const { return std::clamp(position, m_register.lowest, m_register.highest); }

    // One bar of the motif at barStart, its contour lifted by lift positions:
    // strong beats on chord tones or leaning on the step above one, the next
    // note resolving down to it; the rest follow the contour.
    void Bar(std::span<const MotifNote> notes, int barStart, int lift, std::vector<UnitNote>& out) const {
        int resolveTo = 0;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const MotifNote& n = notes[i];
            const int start = barStart + n.onsetSixteenths;
            const int chord = m_clock.DegreeAt(start);
            const int previous = out.empty() ? 0 : out.back().position;
            int position = Clamp(m_register.anchor + n.step + lift);
            if (resolveTo != 0) {
                position = resolveTo;
                resolveTo = 0;
            } else if (start % kStrongBeat == 0) {
                const int tone = NearestChordTone(position, chord, previous, m_register.highest - 1);
                const bool nextOnChord =
                    i + 1 < notes.size() && m_clock.DegreeAt(barStart + notes[i + 1].onsetSixteenths) == chord;
                // A lean resolves by a step of one or two semitones, never by
                // the harmonic minor's augmented second.
                const bool byStep = tone + 1 <= m_register.highest &&
                                    MelodyRangeNote(m_range, tone + 1) - MelodyRangeNote(m_range, tone) <= 2;
                if (n.leans && nextOnChord && byStep && !IsChordTone(tone + 1, chord)) {
                    position = tone + 1;
                    resolveTo = tone;
                } else {
                    position = tone;
                }
            } else if (start % kBeat == 0 && !IsChordTone(position, chord) && std::abs(position - previous) > 1) {
                // Beats 2 and 4 take a chord tone unless the line passes through by step.
                position = NearestChordTone(position, chord, previous, m_register.highest);
            }
            out.push_back(UnitNote{start, n.lengthSixteenths, position});
        }
    }

    // The phrase lands on the root or third of its chord with its last note
    // before beat 4 of the bar at barStart; the note before steps into it and
    // a pickup after it leads on from a step above.
    void Land(std::vector<UnitNote>& out, int barStart) const {
        std::size_t at = out.size();
        while (at > 0 && out[at - 1].start >= barStart + kSixteenthsPerBar - kBeat) --at;
        if (at < 2) return;
        UnitNote& landing = out[at - 1];
        landing.position = NearestLanding(out[at - 2].position, m_clock.DegreeAt(landing.start), false);
        UnitNote& before = out[at - 2];
        if (before.start % kStrongBeat != 0 && std::abs(before.position - landing.position) > 2)
            before.position = Clamp(landing.position + (before.position > landing.position ? 1 : -1));
        for (std::size_t i = at; i < out.size(); ++i) out[i].position = Clamp(landing.position + 1);
    }

    // A two-bar unit starting at start (sixteenths): the first bar sings
    // first (the head or the contrast), lifted by lift positions.
    std::vector<UnitNote> Unit(const Motif& motif, UnitShape shape, std::span<const MotifNote> first, int start,
                               int lift) const {
        std::vector<UnitNote> out;
        const int second = start + kSixteenthsPerBar;
        switch (shape) {
            case UnitShape::Antecedent:
                Bar(first, start, lift, out);
                Bar(motif.answer, second, lift, out);
                break;
            case UnitShape::Consequent:
                // The motif again, its pitches following the chords of this bar
                // (the hook a step lower, so its return is varied; elsewhere on
                // its own contour, so four bars keep to few pitch classes), then
                // the ending.
                Bar(first, start, lift - m_consequentDrop, out);
                Bar(motif.ending, second, lift, out);
                Land(out, second);
                break;
            case UnitShape::Last: {
                Bar(first, start, lift, out);
                // The song ends on the tonic, held for the whole last bar.
                const int landing = FinalTonic(out.empty() ? m_register.anchor : out.back().position);
                out.push_back(UnitNote{second, kSixteenthsPerBar, landing});
                break;
            }
        }
        return out;
    }

private:
    const ChordClock& m_clock;
    std::vector<int> m_degrees;
    const RangeTable& m_range;
    KindRegister m_register;
    int m_consequentDrop = 0;
};

UnitShape ShapeOf(int unit, int units, bool lastSection) {
    if (unit == units - 1) return lastSection ? UnitShape::Last : UnitShape::Consequent;
    return unit % 2 == 0 ? UnitShape::Antecedent : UnitShape::Consequent;
}

// Writes a section's notes with rests in the gaps, up to the section's end;
// into the kind's keep file too when keep is set.
void WriteSection(MelodyOutput& output, const std::vector<UnitNote>& notes, int sectionEnd, const RangeTable& range,
                  SectionKind kind, bool keep) {
    const auto rest = [&](int length) {
        if (length <= 0) return;
        if (keep)
            WriteKeptRest(output, length, kind);
        else
            WriteMelodyRest(output, length);
    };
    for (const UnitNote& note : notes) {
        rest(note.start - output.EndSixteenths());
        const int pitch = MelodyRangeNote(range, note.position);
        if (keep)
            WriteKeptNote(output, pitch, note.length, kind);
        else
            WriteMelodyNote(output, pitch, note.length);
    }
    rest(sectionEnd - output.EndSixteenths());
}

}  // namespace

KindRegister RegisterOf(SectionKind kind, int noteCount, int moodShift) {
    const int n = std::max(noteCount, 2);
    const int shift = std::clamp(moodShift, -3, 2);
    // The top of each kind's register below the voice's top note, and its span.
    int below = 2;
    int span = 7;
    switch (kind) {
        case SectionKind::Chorus: below = 0; break;
        case SectionKind::PreChorus: below = 1; break;
        case SectionKind::Bridge:
            below = 1;
            span = 6;
            break;
        case SectionKind::Verse: below = 2; break;
        default:
            below = 3;
            span = 6;
            break;
    }
    // Only the chorus reaches the top note, so the song's highest note is its.
    const int top = kind == SectionKind::Chorus ? n : n - 1;
    KindRegister reg;
    reg.highest = std::clamp(n - below + shift, 1, top);
    // Calm and sad moods sing a position narrower.
    reg.lowest = std::clamp(n - below - span + shift + (shift < 0 ? 1 : 0), 1, reg.highest);
    reg.anchor = (reg.lowest + reg.highest + 1) / 2;
    return reg;
}

int MoodShiftOf(int melodyPick) {
    const EmotionMood mood = EmotionMoodOf(melodyPick);
    const int energy = mood.arousal + mood.valence / 2;
    return std::clamp((energy + 150) / 50 - 3, -3, 2);
}

SongPace DrawSongPace(RandomSource& random) {
    SongPace pace;
    pace.busyness = random.Draw(61) - 25;
    static constexpr std::array<int, 4> kLate = {0, 0, 2, 4};
    pace.lateSixteenths = kLate[static_cast<std::size_t>(random.Draw(4))];
    pace.echoChance = 30 + random.Draw(51);
    pace.favouriteFigure = random.Draw(static_cast<int>(BeatFigures().size()));
    pace.syncopation = random.Draw(36);
    return pace;
}

Motif DrawMotif(SectionKind kind, int activity, int melodyPick, RandomSource& random, const SongPace& pace) {
    // The console's activity counts as much as the mood's arousal.
    const int activityShare = (activity - kMinActivity) * 100 / (kMaxActivity - kMinActivity);
    const int arousal = (EmotionMoodOf(melodyPick).arousal + 100) / 2;
    // Pop lines move in eighths, sixteenths only now and then. The song's pace
    // sets every kind's, so two songs of one request move differently and the
    // kinds of one song move alike.
    const int busyness = std::clamp((activityShare + arousal) / 4 + pace.busyness + random.Draw(11) - 5, 0, 100);
    Motif motif;
    if (kind == SectionKind::Intro) {
        // The intro leaves the band room: one held tone a bar.
        motif.head = {{0, 12, 0, false}};
        motif.answer = {{0, 8, 1, false}};
        motif.ending = {{0, 8, 0, false}};
        motif.contrast = {{0, 12, 2, false}};
        return motif;
    }
    const int syncopation = 5 + Brightness(melodyPick) / 8 + pace.syncopation;
    const auto favourite = static_cast<std::size_t>(pace.favouriteFigure);
    const int leaning = 30;
    // Where each bar's line goes, in steps from the anchor: the head rises
    // (or falls from high), the answer comes back down, the ending settles,
    // the contrast sings above the head.
    const int headFrom = random.Draw(3) - 2;
    const int headTo = headFrom + 2 + random.Draw(3);
    const int leap = random.Draw(100) < 50 ? 4 + random.Draw(2) : 0;
    motif.head = Rhythm(0, 4, 0, busyness, syncopation, favourite, random);
    StartLate(motif.head, pace.lateSixteenths);
    Contour(motif.head, headFrom, headTo, leap, random);
    // The answer: two or three beats of line, then a longer note and a breath.
    const int answerBeats = 2 + random.Draw(2);
    motif.answer = Rhythm(0, answerBeats, answerBeats == 2 ? 6 : 2, busyness, syncopation, favourite, random);
    Contour(motif.answer, motif.head.back().step, -1 - random.Draw(3), 0, random);
    // The ending lands by beat 2 or 3, holds, and rests a beat (or runs on
    // into a pickup when the draw says so).
    const int endingBeats = 1 + random.Draw(2);
    motif.ending = Rhythm(0, endingBeats, kSixteenthsPerBar - kBeat - endingBeats * kBeat, busyness, syncopation,
                          favourite, random);
    if (random.Draw(100) < 40) motif.ending.push_back(MotifNote{kSixteenthsPerBar - 2, 2, 0, false});
    Contour(motif.ending, 1, -random.Draw(3), 0, random);
    motif.contrast = random.Draw(100) < pace.echoChance ? RhythmOf(motif.head)
                                                        : Rhythm(0, 4, 0, busyness, syncopation, favourite, random);
    Contour(motif.contrast, -2, 2 + random.Draw(3), random.Draw(100) < 35 ? 4 : 0, random);
    for (auto* bar : {&motif.head, &motif.answer, &motif.ending, &motif.contrast}) Lean(*bar, leaning, random);
    if (kind == SectionKind::Chorus) {
        // The hook reaches the top of the chorus's register.
        auto peak = std::max_element(motif.head.begin(), motif.head.end(),
                                     [](const MotifNote& a, const MotifNote& b) { return a.step < b.step; });
        const int raise = 4 - peak->step;
        for (MotifNote& note : motif.head) note.step = std::clamp(note.step + raise, -4, 4);
        peak->leans = false;
    }
    return motif;
}

void ComposeMelody(const SongRequest& request, const SectionTable& sections, const BlockPlan& plan,
                   const ChordTimeline& chords, const ScaleTable& scale, const RangeTable& range, RandomSource& random,
                   MelodyOutput& output) {
    if (range.NoteCount() < 2) throw std::logic_error("the vocal range table has not been built");
    const KeptFiles kept = output.keepFiles;  // the melodies kept from the song before
    const int sectionCount = std::clamp(sections.sectionCount, 0, static_cast<int>(sections.sections.size()));

    // The kinds' motifs, drawn in the order of the kinds from the melody pick
    // of each kind's first block.
    const auto firstPicks = FirstBlockPicks(plan);
    const SongPace pace = DrawSongPace(random);
    std::array<std::optional<Motif>, kSectionKindCount> motifs;
    for (const SectionKind kind : kSectionKinds) {
        const auto k = static_cast<std::size_t>(KindIndex(kind));
        if (firstPicks[k]) motifs[k] = DrawMotif(kind, request.melodicActivity[k], firstPicks[k]->melody, random, pace);
    }
    int lastSung = -1;
    for (int k = 0; k < sectionCount; ++k)
        if (sections.sections[static_cast<std::size_t>(k)].blocks > 0) lastSung = k;

    const ChordClock clock(chords);
    const std::vector<int> degrees = PositionDegrees(scale, range);
    std::array<bool, kSectionKindCount> stored{};
    int start = 0;
    for (int k = 0; k < sectionCount; ++k) {
        const Section& section = sections.sections[static_cast<std::size_t>(k)];
        if (section.blocks <= 0) continue;
        const SectionKind kind = section.kind;
        const auto kindIndex = static_cast<std::size_t>(KindIndex(kind));
        const int length = section.blocks * kSixteenthsPerBlock;
        output.section = k;

        const std::optional<StoredMelody> keptMelody = ReadMelodyKeepFile(kept, kind);
        if (keptMelody) {
            // A melody kept from a section of another length is fitted to this
            // one: cut short, or played again from its start until it fills it.
            ReplayStoredMelody(output, *keptMelody, length);
        } else {
            const int shift = MoodShiftOf(firstPicks[kindIndex]->melody);
            const UnitWriter writer(clock, degrees, range, RegisterOf(kind, range.NoteCount(), shift),
                                    kind == SectionKind::Chorus ? 1 : 0);
            const Motif& motif = *motifs[kindIndex];
            std::vector<UnitNote> notes;
            for (int unit = 0; unit < section.blocks; ++unit) {
                // A section's second phrase sings the contrast where the head
                // was (a chorus keeps its hook); a pre-chorus climbs a position a block.
                const bool second = unit % 4 >= 2 && kind != SectionKind::Chorus;
                const int lift = kind == SectionKind::PreChorus ? std::min(unit, 3) - 1 : 0;
                const std::vector<UnitNote> more =
                    writer.Unit(motif, ShapeOf(unit, section.blocks, k == lastSung),
                                second ? motif.contrast : motif.head, start + unit * kSixteenthsPerBlock, lift);
                notes.insert(notes.end(), more.begin(), more.end());
            }
            const bool keep = !stored[kindIndex];
            if (keep) output.keepFiles[kind].Replace({static_cast<std::uint8_t>(section.blocks & 0xFF)});
            stored[kindIndex] = true;
            WriteSection(output, notes, start + length, range, kind, keep);
        }
        start += length;
    }
}

}  // namespace vorella
