#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "midi/MidiFile.h"
#include "plan/SectionKind.h"
#include "plan/SongRequest.h"

namespace vorella {

struct Song;

/// One note as the song view draws it. Times are ticks of the song file
/// (960 per quarter, 240 per sixteenth).
struct SketchNote {
    int pitch = 0;         ///< MIDI note number 0 .. 127 (a drum sound on the drum lane)
    long startTick = 0;    ///< from the start of the song
    long lengthTicks = 0;  ///< at least 0
    int velocity = 0;      ///< 1 .. 127

    bool operator==(const SketchNote&) const = default;
};

/// The notes of one instrument role, in the order they start.
struct SketchLane {
    std::string role;  ///< "Melody", "Chords", "Drums", or a band role such as "Bass"
    std::vector<SketchNote> notes;

    bool operator==(const SketchLane&) const = default;
};

/// A section as a band along the top of the song view.
struct SketchSection {
    SectionKind kind = SectionKind::Intro;  ///< Intro .. Outro
    long startTick = 0;
    long endTick = 0;  ///< where the next section starts

    std::string_view Name() const { return KindItemText(kind); }
    bool operator==(const SketchSection&) const = default;
};

/// A chord of the chord track with its name spelled for the key.
struct SketchChord {
    long startTick = 0;
    long lengthTicks = 0;
    std::string name;  ///< ChordSymbolText: "C", "Am", "Ab", "Bdim", ...

    bool operator==(const SketchChord&) const = default;
};

/// Everything the song view shows of one song, taken from the song in
/// memory or from a kept song file.
struct SongSketch {
    int tempo = kDefaultTempo;  ///< beats per minute, 40 .. 320
    int blocks = 0;             ///< two-bar blocks, 0 .. 1000
    long lengthTicks = 0;       ///< the blocks' length, or the last note's end when later
    int voiceLowest = 0;        ///< the chosen vocal range, lowest and highest note (inclusive)
    int voiceHighest = 0;
    std::vector<SketchSection> sections;  ///< in song order; sections of no blocks are left out
    std::vector<SketchChord> chords;      ///< every chord of the chord track, in order
    SketchLane melody{"Melody", {}};
    SketchLane chordNotes{"Chords", {}};
    std::vector<SketchLane> bandLanes;  ///< the band's roles, when the song has a band
    SketchLane drums{"Drums", {}};      ///< pitch is the General MIDI drum sound

    /// Adds a lane of a band role; the notes are sorted by their start.
    void AddBandLane(std::string role, std::vector<SketchNote> notes);
    /// The section playing at tick, an index into sections; -1 before the
    /// first or after the last.
    int SectionAt(long tick) const;

    bool operator==(const SongSketch&) const = default;
};

/// The sketch of a song made in memory: its sections, chords with their
/// names, melody, the nine notes of every chord and every drum pattern's hits.
SongSketch SketchOfSong(const Song& song);

/// The sketch of a kept song: the sections from its request, the notes from
/// its song file (drums, chords and melody tracks), the chord names from the
/// notes each chord plays. Throws VorellaError when the file is not a song
/// file or the request's arrangement cannot be read.
SongSketch SketchOfSongFile(const SongRequest& request, std::span<const std::uint8_t> songFile);

/// The General MIDI name of a drum sound, "Bass Drum", "Snare", "Closed
/// Hi-Hat", ...; "Drum 30" for a number the drum map does not name.
std::string DrumSoundName(int pitch);

/// The time of a tick at a steady tempo, in seconds.
/// @param tempo beats per minute, 40 .. 320
double SecondsOfTicks(long ticks, int tempo);

/// A time as the window shows it: "0:00", "2:05", "61:40" (minutes and
/// seconds, rounded down to the second).
std::string TimeText(double seconds);

}  // namespace vorella
