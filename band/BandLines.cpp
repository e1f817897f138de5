// The lines over the band: the lead (the song's melody, placed to sing well),
// the harmony a third or sixth from it, and the counter melody answering it.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <set>

#include "band/internal/BandContext.h"

namespace vorella::band {
namespace {

constexpr int kPhraseTicks = 4 * kTicksPerBar;             // a phrase of four bars
constexpr int kBreathTicks = kTicksPerQuarter;             // the lead's rest at a phrase's end
constexpr int kSectionBreathTicks = 2 * kTicksPerQuarter;  // and before a new section
constexpr int kMelodyTimingTicks = 5;
constexpr int kIntroLine = 24;     // the counter melody's lift in the intro, where it leads
constexpr int kChorusAnswers = 8;  // the counter melody's fewest notes in a chorus, room allowing

/// The accent of a position in its bar: the one strongest, then beat 3, the
/// other beats, off-beat eighths, and the sixteenths between softest.
int BeatAccent(int tickInBar) {
    if (tickInBar == 0) return 10;
    if (tickInBar == 2 * kTicksPerQuarter) return 6;
    if (tickInBar % kTicksPerQuarter == 0) return 3;
    if (tickInBar % kTicksPerEighth == 0) return 0;
    return -4;
}

/// The pitch of class pitchClass nearest to target inside lowest .. highest;
/// target itself when the range holds no such pitch.
int NearestInside(int pitchClass, int target, int lowest, int highest) {
    int best = -1;
    for (int pitch = lowest; pitch <= highest; ++pitch) {
        if (((pitch % 12) + 12) % 12 != pitchClass) continue;
        const int middle = (lowest + highest) / 2;
        if (best < 0 || std::abs(pitch - target) < std::abs(best - target) ||
            (std::abs(pitch - target) == std::abs(best - target) && std::abs(pitch - middle) < std::abs(best - middle)))
            best = pitch;
    }
    return best < 0 ? target : best;
}

/// Every phrase start after the song's first tick: each section's start and
/// every four bars into it.
std::set<int> PhraseStarts(const BandContext& context) {
    std::set<int> starts;
    for (const SectionSpan& section : context.sections)
        for (int tick = section.startTick; tick < section.endTick; tick += kPhraseTicks)
            if (tick > 0) starts.insert(tick);
    return starts;
}

/// The start of the phrase a tick falls in: its section's start and every four bars on.
int PhraseStartOf(const BandContext& context, int tick) {
    for (const SectionSpan& section : context.sections)
        if (tick >= section.startTick && tick < section.endTick)
            return section.startTick + (tick - section.startTick) / kPhraseTicks * kPhraseTicks;
    return tick;
}

}  // namespace

std::vector<BandNote> PlayMelody(const BandContext& context, Draws& draws) {
    const int lowest = context.voiceLowest;
    const int highest = context.voiceHighest;
    std::vector<BandNote> notes;
    notes.reserve(context.song.melody.size());
    // Each note in the octave nearest the one before, inside the voice: the
    // line keeps its steps and turns its big leaps into steps the other way.
    int previous = -1;
    for (const MelodyNote& written : context.song.melody) {
        // The intro is the band's: the lead comes in with the first verse.
        if (context.BlockAt(written.startSixteenths * kTicksPerSixteenth).kind == SectionKind::Intro) continue;
        const int pitchClass = ((written.note % 12) + 12) % 12;
        const int pitch = NearestInside(pitchClass, previous < 0 ? written.note : previous, lowest, highest);
        notes.push_back(
            {pitch, written.startSixteenths * kTicksPerSixteenth, written.lengthSixteenths * kTicksPerSixteenth, 0});
        previous = pitch;
    }

    // A breath before every phrase, a beat long (two before a new section):
    // the note sounding into it ends where the breath starts, and a note that
    // would start inside it is left out; no onset moves.
    const std::set<int> phraseStarts = PhraseStarts(context);
    std::set<int> sectionStarts;
    for (const SectionSpan& section : context.sections) sectionStarts.insert(section.startTick);
    std::vector<bool> rest(notes.size(), false);
    for (const int start : phraseStarts) {
        const int breathStart = start - (sectionStarts.contains(start) ? kSectionBreathTicks : kBreathTicks);
        for (std::size_t i = 0; i < notes.size(); ++i) {
            BandNote& note = notes[i];
            if (note.startTick >= start) break;
            if (note.startTick + note.lengthTicks <= breathStart) continue;
            if (note.startTick + kTicksPerSixteenth <= breathStart) {
                note.lengthTicks = breathStart - note.startTick;
            } else {
                rest[i] = true;
            }
        }
    }
    std::vector<BandNote> sung;
    sung.reserve(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i)
        if (!rest[i]) sung.push_back(notes[i]);

    // Each section's last note on a stable tone of its chord.
    for (const SectionSpan& section : context.sections) {
        BandNote* last = nullptr;
        for (BandNote& note : sung)
            if (note.startTick >= section.startTick && note.startTick < section.endTick) last = &note;
        if (!last) continue;
        const ChordSpan* chord = context.ChordAt(last->startTick);
        if (!chord || chord->Holds(last->pitch)) continue;
        int best = -1;
        for (const int tone : chord->tones) {
            const int pitch = NearestInside(tone, last->pitch, lowest, highest);
            if (pitch < lowest || pitch > highest) continue;
            if (best < 0 || std::abs(pitch - last->pitch) < std::abs(best - last->pitch)) best = pitch;
        }
        if (best >= 0) last->pitch = best;
    }

    // Velocities follow the beat, the phrase's arc, the section and the pick.
    for (BandNote& note : sung) {
        const BlockInfo& block = context.BlockAt(note.startTick);
        const SectionSpan& section = context.sections[static_cast<std::size_t>(
            std::upper_bound(context.sections.begin(), context.sections.end(), note.startTick,
                             [](int tick, const SectionSpan& s) { return tick < s.startTick; }) -
            context.sections.begin() - 1)];
        const double along = static_cast<double>((note.startTick - section.startTick) % kPhraseTicks) / kPhraseTicks;
        const double arc = 8.0 * std::sin(std::numbers::pi * along);
        note.velocity = Velocity(80 + 20 * Brightness(block.picks.melody) + BeatAccent(note.startTick % kTicksPerBar) +
                                 arc + DynamicsOf(block.kind).lines + draws.Below(7) - 3);
        const int end = context.Feel(note.startTick + note.lengthTicks);
        // A phrase's first note never comes early, so that its breath stays whole.
        const int offset = phraseStarts.contains(note.startTick) ? draws.Below(kMelodyTimingTicks + 1)
                                                                 : draws.Jitter(kMelodyTimingTicks);
        note.startTick = std::max(0, context.Feel(note.startTick) + offset);
        note.lengthTicks = std::max(kTicksPerSixteenth / 2, end - note.startTick);
    }
    return sung;
}

std::vector<BandNote> PlayHarmony(const BandContext& context, const std::vector<BandNote>& melody, Draws& draws) {
    std::vector<BandNote> notes;
    for (const BandNote& lead : melody) {
        // The harmony enters and leaves where a phrase starts: the phrase's first block decides.
        const BlockInfo& block = context.BlockAt(PhraseStartOf(context, lead.startTick));
        const int pick = block.picks.harmony;
        const bool plays = block.kind == SectionKind::Chorus                                      ? pick >= 25
                           : block.kind == SectionKind::Intro || block.kind == SectionKind::Outro ? false
                                                                                                  : pick >= 110;
        if (!plays) continue;
        const ChordSpan* chord = context.ChordAt(std::max(0, lead.startTick + kMelodyTimingTicks));
        if (!chord) continue;
        // Parallel thirds below the lead for a brighter pick, sixths for a darker one.
        static constexpr int kThirds[4] = {3, 4, 8, 9};
        static constexpr int kSixths[4] = {8, 9, 3, 4};
        const int* intervals = pick >= 75 ? kThirds : kSixths;
        // The last chorus plays out: the harmony in two voices, a third and a sixth below.
        int voices = block.lastChorus ? 2 : 1;
        for (int i = 0; i < 4 && voices > 0; ++i) {
            const int pitch = lead.pitch - intervals[i];
            if (!chord->Holds(pitch)) continue;
            notes.push_back(
                {pitch, lead.startTick, lead.lengthTicks, Velocity(lead.velocity - 16 + draws.Below(5) - 2)});
            --voices;
        }
    }
    return notes;
}

std::vector<BandNote> PlayCounterMelody(const BandContext& context, const std::vector<BandNote>& melody, Draws& draws) {
    // An octave above the voice's middle (below it for a high voice).
    const int middle = (context.voiceLowest + context.voiceHighest) / 2;
    const int centre = middle + 12 <= 79 ? middle + 12 : middle - 12;
    const int lowest = centre - 7;
    const int highest = centre + 7;
    // Where the lead leaves room: its rests of a beat or more, and its notes of two beats or more.
    std::vector<std::pair<int, int>> room;
    int leadEnd = 0;
    for (const BandNote& lead : melody) {
        if (lead.startTick - leadEnd >= kTicksPerQuarter) room.push_back({leadEnd, lead.startTick});
        if (lead.lengthTicks >= 2 * kTicksPerQuarter - kTicksPerSixteenth)
            room.push_back({lead.startTick + kTicksPerEighth, lead.startTick + lead.lengthTicks});
        leadEnd = std::max(leadEnd, lead.startTick + lead.lengthTicks);
    }
    room.push_back({leadEnd, context.lengthTicks});
    std::vector<BandNote> notes;
    Drift drift(6);
    int previous = centre;
    for (const SectionSpan& section : context.sections) {
        const BlockInfo& first = context.blocks[static_cast<std::size_t>(section.firstBlock)];
        const int pick = first.picks.counterMelody;
        bool plays = false;
        switch (section.kind) {
            case SectionKind::Intro: plays = pick >= 30; break;
            case SectionKind::Outro: plays = pick >= 30; break;
            case SectionKind::Chorus: plays = true; break;
            default: plays = pick >= 15; break;
        }
        if (first.lastChorus) plays = true;
        if (!plays) continue;
        // The answer comes on the beats of the lead's room, a note a beat or
        // two long (a brighter pick moves every beat), held to the room's end
        // at most, never past its chord.
        // The last chorus plays out: an answer on every eighth.
        // In the intro, where the lead is silent, the counter melody is the line on top.
        const bool intro = section.kind == SectionKind::Intro;
        int step = first.lastChorus ? kTicksPerEighth : pick >= 75 || intro ? kTicksPerQuarter : 2 * kTicksPerQuarter;
        // The onsets a step gives in the section's room (before feel and timing).
        auto onsets = [&](int every) {
            int count = 0;
            for (const auto& [from, to] : room) {
                const int end = std::min(to, section.endTick);
                for (int beat = (std::max(from, section.startTick) + kTicksPerQuarter - 1) / kTicksPerQuarter *
                                kTicksPerQuarter;
                     beat + kTicksPerEighth <= end; beat += every) {
                    const ChordSpan* chord = context.ChordAt(beat);
                    count += chord && std::min({beat + 2 * kTicksPerQuarter, end, chord->endTick}) - beat >=
                                          kTicksPerSixteenth + kTicksPerEighth / 2;
                }
            }
            return count;
        };
        // A chorus answers at least eight times: closer where its room is short.
        if (section.kind == SectionKind::Chorus)
            while (step > kTicksPerEighth && onsets(step) < kChorusAnswers) step /= 2;
        // The last chorus plays out: the counter melody on every eighth, over
        // the lead too; a chorus with too little room for eight answers has it on every beat.
        const bool cramped = section.kind == SectionKind::Chorus && onsets(step) < kChorusAnswers;
        const bool everywhere = first.lastChorus || cramped;
        if (everywhere) step = first.lastChorus ? kTicksPerEighth : kTicksPerQuarter;
        const std::vector<std::pair<int, int>> throughout{{section.startTick, section.endTick}};
        for (const auto& [from, to] : everywhere ? throughout : room) {
            const int start = std::max(from, section.startTick);
            const int end = std::min(to, section.endTick);
            for (int beat = (start + kTicksPerQuarter - 1) / kTicksPerQuarter * kTicksPerQuarter;
                 beat + kTicksPerEighth <= end; beat += step) {
                const ChordSpan* chord = context.ChordAt(beat);
                if (!chord) continue;
                // The nearest chord tone that moves: the line steps rather than stands.
                int best = -1;
                for (int pitch = lowest; pitch <= highest; ++pitch) {
                    if (!chord->Holds(pitch) || pitch == previous) continue;
                    if (best < 0 || std::abs(pitch - previous) < std::abs(best - previous)) best = pitch;
                }
                if (best < 0) continue;
                const BlockInfo& block = context.BlockAt(beat);
                const int velocity =
                    Velocity(62 + 20 * Brightness(block.picks.counterMelody) + DynamicsOf(block.kind).lines +
                             (intro ? kIntroLine : 0) + draws.Below(5) - 2);
                const int onset = std::max(0, context.Feel(beat) + context.style.feel.lead + drift.At(beat, draws));
                const int held = step == kTicksPerEighth ? kTicksPerEighth : 2 * kTicksPerQuarter;
                const int until = std::min({beat + held, end, chord->endTick});
                const int length = context.Feel(until) - onset - 20;
                if (length < kTicksPerSixteenth) continue;
                notes.push_back({best, onset, length, velocity});
                previous = best;
            }
        }
    }
    return notes;
}

}  // namespace vorella::band
