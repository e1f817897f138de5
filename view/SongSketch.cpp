#include "view/SongSketch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "base/VorellaError.h"
#include "harmony/ChordSpelling.h"
#include "harmony/ChordVoicing.h"
#include "melody/ScaleTable.h"
#include "midi/DrumUnit.h"
#include "midi/MidiFile.h"
#include "midi/MidiReader.h"
#include "song/Song.h"

namespace vorella {
namespace {

/// General MIDI drum sounds 35 .. 81.
constexpr std::array<const char*, 47> kDrumNames = {
    "Acoustic Bass Drum", "Bass Drum",     "Side Stick",     "Snare",         "Hand Clap",      "Electric Snare",
    "Low Floor Tom",      "Closed Hi-Hat", "High Floor Tom", "Pedal Hi-Hat",  "Low Tom",        "Open Hi-Hat",
    "Low-Mid Tom",        "Hi-Mid Tom",    "Crash Cymbal",   "High Tom",      "Ride Cymbal",    "Chinese Cymbal",
    "Ride Bell",          "Tambourine",    "Splash Cymbal",  "Cowbell",       "Crash Cymbal 2", "Vibraslap",
    "Ride Cymbal 2",      "Hi Bongo",      "Low Bongo",      "Mute Hi Conga", "Open Hi Conga",  "Low Conga",
    "High Timbale",       "Low Timbale",   "High Agogo",     "Low Agogo",     "Cabasa",         "Maracas",
    "Short Whistle",      "Long Whistle",  "Short Guiro",    "Long Guiro",    "Claves",         "Hi Wood Block",
    "Low Wood Block",     "Mute Cuica",    "Open Cuica",     "Mute Triangle", "Open Triangle"};
constexpr int kFirstDrumName = 35;

void SortByStart(std::vector<SketchNote>& notes) {
    // Notes mostly come in order already; a stable sort would still merge.
    if (std::is_sorted(notes.begin(), notes.end(),
                       [](const SketchNote& a, const SketchNote& b) { return a.startTick < b.startTick; }))
        return;
    std::stable_sort(notes.begin(), notes.end(),
                     [](const SketchNote& a, const SketchNote& b) { return a.startTick < b.startTick; });
}

/// Sections and length from the arrangement; the voice from the request.
void FillPlan(SongSketch& sketch, const SongRequest& request, const SectionTable& table, int blocks) {
    sketch.tempo = request.tempo;
    sketch.blocks = blocks;
    sketch.lengthTicks = static_cast<long>(blocks) * kTicksPerBlock;
    sketch.voiceLowest = VocalRangeLowest(request.vocalRange);
    sketch.voiceHighest = VocalRangeHighest(request.vocalRange);
    long start = 0;
    const int count = std::clamp(table.sectionCount, 0, static_cast<int>(table.sections.size()));
    for (int k = 0; k < count; ++k) {
        const Section& section = table.sections[static_cast<std::size_t>(k)];
        const long end = start + static_cast<long>(section.blocks) * kTicksPerBlock;
        if (end > start) sketch.sections.push_back(SketchSection{section.kind, start, end});
        start = end;
    }
}

/// The song is as long as its blocks, or as its last note when that ends later.
void StretchToTheNotes(SongSketch& sketch) {
    for (const SketchLane* lane : {&sketch.melody, &sketch.chordNotes, &sketch.drums})
        for (const SketchNote& note : lane->notes)
            sketch.lengthTicks = std::max(sketch.lengthTicks, note.startTick + note.lengthTicks);
}

/// The drum hits of the song's drum units, one after another: a hit lasts
/// to its note of velocity 0, or to the next hit of its sound, or to the end
/// of the stream.
std::vector<SketchNote> DrumHits(const Song& song) {
    std::vector<SketchNote> hits;
    std::array<long, 128> sounding;
    sounding.fill(-1);
    const auto end = [&](int pitch, long tick) {
        long& open = sounding[static_cast<std::size_t>(pitch)];
        if (open < 0) return;
        hits[static_cast<std::size_t>(open)].lengthTicks = tick - hits[static_cast<std::size_t>(open)].startTick;
        open = -1;
    };
    long unitStart = 0;
    long tick = 0;
    for (const auto& pattern : song.drums) {
        if (!pattern) continue;
        // A song's units passed DrumUnit when they were read, so they walk whole.
        const std::optional<std::vector<DrumUnitEvent>> events = DrumUnitEvents(pattern->unit);
        const std::optional<long> length = DrumUnitTicks(pattern->unit);
        if (!events || !length) break;
        for (const DrumUnitEvent& event : *events) {
            end(event.note, unitStart + event.tick);
            if (event.velocity > 0) {
                sounding[static_cast<std::size_t>(event.note)] = static_cast<long>(hits.size());
                hits.push_back(SketchNote{event.note, unitStart + event.tick, 0, event.velocity});
            }
        }
        unitStart += *length;
        tick = unitStart;
    }
    for (int pitch = 0; pitch < 128; ++pitch) end(pitch, tick);
    SortByStart(hits);
    return hits;
}

/// The name of a chord from the notes it plays, spelled for the request's
/// key; a chord of other notes than a triad is named by its lowest note.
std::string ChordNameOfNotes(const std::vector<int>& pitches, const SongRequest& request) {
    if (pitches.empty()) return {};
    if (const std::optional<ChordSymbol> symbol = ChordSymbolOfPitches(pitches, request.key, request.Mode()))
        return ChordSymbolText(*symbol);
    return NoteText(SpellPitchClass(*std::min_element(pitches.begin(), pitches.end()), request.key, request.Mode()));
}

SketchNote FromMidi(const MidiNote& note) {
    return SketchNote{note.key, static_cast<long>(note.startTick), static_cast<long>(note.lengthTicks), note.velocity};
}

}  // namespace

void SongSketch::AddBandLane(std::string role, std::vector<SketchNote> notes) {
    SortByStart(notes);
    bandLanes.push_back(SketchLane{std::move(role), std::move(notes)});
    for (const SketchNote& note : bandLanes.back().notes)
        lengthTicks = std::max(lengthTicks, note.startTick + note.lengthTicks);
}

int SongSketch::SectionAt(long tick) const {
    const auto after = std::upper_bound(sections.begin(), sections.end(), tick,
                                        [](long t, const SketchSection& section) { return t < section.startTick; });
    if (after == sections.begin()) return -1;
    const auto section = std::prev(after);
    if (tick >= section->endTick) return -1;
    return static_cast<int>(section - sections.begin());
}

SongSketch SketchOfSong(const Song& song) {
    SongSketch sketch;
    FillPlan(sketch, song.request, song.sections, song.BlockCount());
    const ScaleMode mode = song.request.Mode();

    long start = 0;
    sketch.chords.reserve(song.chords.entries.size());
    sketch.chordNotes.notes.reserve(song.chords.entries.size() * kChordNoteCount);
    for (const ChordEntry& chord : song.chords.entries) {
        const long length = static_cast<long>(chord.lengthSixteenths) * kTicksPerSixteenth;
        sketch.chords.push_back(
            SketchChord{start, length, ChordSymbolText(ChordSymbolOfDegree(chord.degree, song.request.key, mode))});
        for (const int pitch : ChordNotes(chord.degree, song.request.key, mode))
            sketch.chordNotes.notes.push_back(SketchNote{pitch, start, length, kChordVelocity});
        start += length;
    }
    SortByStart(sketch.chordNotes.notes);

    sketch.melody.notes.reserve(song.melody.size());
    for (const MelodyNote& note : song.melody)
        sketch.melody.notes.push_back(
            SketchNote{note.note, static_cast<long>(note.startSixteenths) * kTicksPerSixteenth,
                       static_cast<long>(note.lengthSixteenths) * kTicksPerSixteenth, kMelodyVelocity});
    sketch.drums.notes = DrumHits(song);
    StretchToTheNotes(sketch);
    return sketch;
}

SongSketch SketchOfSongFile(const SongRequest& request, std::span<const std::uint8_t> songFile) {
    SectionTable table;
    BlockPlan plan;
    ExpandArrangement(request.rows, table, plan);
    SongSketch sketch;
    FillPlan(sketch, request, table, plan.BlockCount());

    std::vector<std::vector<MidiNote>> tracks;
    try {
        tracks = ReadMidiNotes(songFile);
    } catch (const MidiFormatError& error) {
        throw VorellaError(std::string("The kept song cannot be shown: ") + error.what() +
                           ". Choose another song, or make a new one.");
    }
    const auto lane = [&tracks](std::size_t track, SketchLane& into) {
        if (track >= tracks.size()) return;
        into.notes.reserve(tracks[track].size());
        for (const MidiNote& note : tracks[track]) into.notes.push_back(FromMidi(note));
    };
    lane(kDrumTrackIndex, sketch.drums);
    lane(kChordTrackIndex, sketch.chordNotes);
    lane(kMelodyTrackIndex, sketch.melody);

    // Every chord's notes start together; a chord spans to its notes' end.
    const std::vector<SketchNote>& notes = sketch.chordNotes.notes;
    for (std::size_t first = 0; first < notes.size();) {
        std::size_t last = first;
        std::vector<int> pitches;
        long length = 0;
        while (last < notes.size() && notes[last].startTick == notes[first].startTick) {
            pitches.push_back(notes[last].pitch);
            length = std::max(length, notes[last].lengthTicks);
            ++last;
        }
        sketch.chords.push_back(SketchChord{notes[first].startTick, length, ChordNameOfNotes(pitches, request)});
        first = last;
    }
    StretchToTheNotes(sketch);
    return sketch;
}

std::string DrumSoundName(int pitch) {
    const int index = pitch - kFirstDrumName;
    if (index >= 0 && index < static_cast<int>(kDrumNames.size())) return kDrumNames[static_cast<std::size_t>(index)];
    return "Drum " + std::to_string(pitch);
}

double SecondsOfTicks(long ticks, int tempo) {
    return static_cast<double>(ticks) * 60.0 / (static_cast<double>(kTicksPerQuarter) * std::max(tempo, 1));
}

std::string TimeText(double seconds) {
    const long whole = seconds > 0 ? static_cast<long>(std::floor(seconds)) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

}  // namespace vorella
