#include "export/internal/LeadSheetLayout.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "plan/BlockPlan.h"

namespace vorella::lead {
namespace {

/// A written length, the grid its start must lie on, and whether it must
/// end inside the beat it starts in.
struct Written {
    int sixteenths;
    int grid;
    bool withinBeat;
};
// Longest first. A note may start off the beat (a syncopation reads well);
// a rest shows the beats: halves on beats one and three, nothing dotted but
// an eighth inside its beat.
constexpr std::array<Written, 8> kNoteValues = {{{16, 16, false},
                                                 {12, 4, false},
                                                 {8, 4, false},
                                                 {6, 2, false},
                                                 {4, 2, false},
                                                 {3, 1, false},
                                                 {2, 1, false},
                                                 {1, 1, false}}};
constexpr std::array<Written, 6> kRestValues = {
    {{16, 16, false}, {8, 8, false}, {4, 4, false}, {3, 1, true}, {2, 2, false}, {1, 1, false}}};
constexpr int kBeatSixteenths = 4;

/// The notes inside 0 .. total, each ending where the next begins: one voice.
std::vector<SungNote> OneVoice(std::span<const SungNote> notes, int total) {
    std::vector<SungNote> voice;
    voice.reserve(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const int start = std::clamp(notes[i].startSixteenths, 0, total);
        int end = std::clamp(notes[i].startSixteenths + notes[i].lengthSixteenths, start, total);
        if (i + 1 < notes.size()) end = std::min(end, std::max(start, notes[i + 1].startSixteenths));
        voice.push_back(SungNote{notes[i].pitch, start, end - start});
    }
    return voice;
}

/// Per sixteenth of the song, the note sounding there (-1 for silence).
std::vector<int> NoteOfEachSixteenth(std::span<const SungNote> voice, int total) {
    std::vector<int> owner(static_cast<std::size_t>(total), -1);
    for (std::size_t i = 0; i < voice.size(); ++i)
        for (int s = voice[i].startSixteenths; s < voice[i].startSixteenths + voice[i].lengthSixteenths; ++s)
            owner[static_cast<std::size_t>(s)] = static_cast<int>(i);
    return owner;
}

int TotalSixteenths(std::span<const SungNote> notes, int lengthSixteenths) {
    int total = std::max(lengthSixteenths, 1);
    for (const SungNote& note : notes) total = std::max(total, note.startSixteenths + note.lengthSixteenths);
    return (total + kSixteenthsPerBar - 1) / kSixteenthsPerBar * kSixteenthsPerBar;
}

/// The pieces of one stretch of a single note of the voice (or of silence, note -1).
void AddStretch(Measure& measure, int start, int length, int note, std::span<const SungNote> voice, int chord) {
    const SungNote* sung = note < 0 ? nullptr : &voice[static_cast<std::size_t>(note)];
    int at = start;
    for (const int written : WrittenLengths(start % kSixteenthsPerBar, length, sung == nullptr)) {
        Piece piece;
        piece.startSixteenths = at;
        piece.lengthSixteenths = written;
        if (sung != nullptr) {
            piece.pitch = sung->pitch;
            piece.tieStop = at > sung->startSixteenths;
            piece.tieStart = at + written < sung->startSixteenths + sung->lengthSixteenths;
        }
        piece.chord = at == start ? chord : -1;
        measure.pieces.push_back(piece);
        at += written;
    }
}

}  // namespace

std::vector<int> WrittenLengths(int startInMeasure, int lengthSixteenths, bool rest) {
    const std::span<const Written> values = rest ? std::span<const Written>(kRestValues) : kNoteValues;
    std::vector<int> lengths;
    int at = startInMeasure;
    int left = std::min(lengthSixteenths, kSixteenthsPerBar - startInMeasure);
    while (left > 0) {
        for (const Written& written : values) {
            if (written.sixteenths > left || at % written.grid != 0) continue;
            if (written.withinBeat && at % kBeatSixteenths + written.sixteenths > kBeatSixteenths) continue;
            lengths.push_back(written.sixteenths);
            at += written.sixteenths;
            left -= written.sixteenths;
            break;
        }
    }
    return lengths;
}

std::vector<Measure> LayOutMeasures(std::span<const SungNote> notes, std::span<const Mark> chords,
                                    std::span<const Mark> sections, int lengthSixteenths) {
    const int total = TotalSixteenths(notes, lengthSixteenths);
    const std::vector<SungNote> voice = OneVoice(notes, total);
    const std::vector<int> owner = NoteOfEachSixteenth(voice, total);
    std::vector<int> chordAt(static_cast<std::size_t>(total), -1);
    for (const Mark& chord : chords)
        if (chord.startSixteenths >= 0 && chord.startSixteenths < total)
            chordAt[static_cast<std::size_t>(chord.startSixteenths)] = chord.index;

    std::vector<Measure> measures(static_cast<std::size_t>(total / kSixteenthsPerBar));
    for (std::size_t m = 0; m < measures.size(); ++m) {
        Measure& measure = measures[m];
        measure.number = static_cast<int>(m) + 1;
        const int first = static_cast<int>(m) * kSixteenthsPerBar;
        for (int start = first; start < first + kSixteenthsPerBar;) {
            const int note = owner[static_cast<std::size_t>(start)];
            int end = start + 1;
            // A stretch runs on while the same note sounds (or silence lasts) and no chord starts.
            while (end < first + kSixteenthsPerBar && owner[static_cast<std::size_t>(end)] == note &&
                   chordAt[static_cast<std::size_t>(end)] < 0)
                ++end;
            AddStretch(measure, start, end - start, note, voice, chordAt[static_cast<std::size_t>(start)]);
            start = end;
        }
        if (measure.pieces.size() == 1 && measure.pieces[0].pitch < 0) measure.pieces[0].wholeMeasureRest = true;
    }
    for (const Mark& section : sections) {
        const int m = std::clamp(section.startSixteenths / kSixteenthsPerBar, 0, static_cast<int>(measures.size()) - 1);
        measures[static_cast<std::size_t>(m)].section = section.index;
        if (m > 0) measures[static_cast<std::size_t>(m) - 1].doubleBar = true;
    }
    if (!measures.empty()) measures.back().finalBar = true;
    return measures;
}

}  // namespace vorella::lead
