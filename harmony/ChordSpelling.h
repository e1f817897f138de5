#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "plan/SongRequest.h"

namespace vorella {

/// A note as a score writes it: a letter and its accidental.
struct SpelledNote {
    int letter = 0;  ///< 0 C, 1 D, 2 E, 3 F, 4 G, 5 A, 6 B
    int alter = 0;   ///< semitones: -2 double flat .. 2 double sharp

    /// The letter as a character, 'C' .. 'B'.
    char Step() const;
    /// The pitch class it sounds, 0 (C) .. 11 (B).
    int PitchClass() const;
    bool operator==(const SpelledNote&) const = default;
};

/// The note in ASCII: "C", "Ab", "F#", "F##", "Bbb".
std::string NoteText(SpelledNote note);

/// The key signature a score writes for a key.
struct KeySignature {
    int fifths = 0;      ///< -7 (seven flats) .. 7 (seven sharps)
    bool minor = false;  ///< a minor key (natural or harmonic)
    bool operator==(const KeySignature&) const = default;
};

/// The tonic of a key as a score names it. Of two names for one note the one
/// with fewer accidentals in its signature wins: Bb, Db, Eb and Ab major and
/// F# major; Bb and Eb minor, C# and G# minor.
/// @param key 0 .. 11 (A .. G#/Ab); anything else means C (3)
SpelledNote TonicOf(int key, ScaleMode mode);

/// The key signature of a key and mode (the tonic of TonicOf).
/// @param key 0 .. 11 (A .. G#/Ab); anything else means C (3)
KeySignature KeySignatureOf(int key, ScaleMode mode);

/// The root of the chord on a degree, spelled by the key's scale: each
/// degree takes the next letter above the tonic, so C harmonic minor's
/// degree 5 is Ab and its degree 6 B, and G# harmonic minor's degree 6 F##.
/// @param degree ChordDegree 0 .. 7 (7 is the tonic an octave up)
/// @param key    0 .. 11 (A .. G#/Ab)
SpelledNote SpellDegree(int degree, int key, ScaleMode mode);

/// A pitch class as the key spells it: a note of the mode's scale by its
/// degree's letter, any other by a flat in a key with flats and by a sharp
/// otherwise.
/// @param pitchClass 0 (C) .. 11 (B); any integer is taken modulo 12
/// @param key        0 .. 11 (A .. G#/Ab)
SpelledNote SpellPitchClass(int pitchClass, int key, ScaleMode mode);

/// The octave a score gives a MIDI note of that spelling: middle C (60) is
/// C4, and B#3 is 60 too.
/// @param pitch MIDI note number 0 .. 127 that the spelling sounds
int OctaveOf(int pitch, SpelledNote spelled);

/// The triad under a chord symbol.
enum class TriadQuality { Major, Minor, Diminished, Augmented };

/// A tone a chord adds to its triad.
enum class AddedTone {
    None,
    Sixth,         ///< a major sixth above the root (over a diminished triad: its diminished seventh)
    MinorSeventh,  ///< a minor seventh above the root (dominant, minor and half-diminished sevenths)
    Ninth,         ///< a major ninth above the root, without a seventh
};

/// A chord as a lead sheet names it: root, triad and added tone.
struct ChordSymbol {
    SpelledNote root;
    TriadQuality quality = TriadQuality::Major;
    AddedTone added = AddedTone::None;
    bool operator==(const ChordSymbol&) const = default;
};

/// The symbol of the triad the chord track plays on a degree, its root
/// spelled for the key (SpellDegree).
/// @param degree ChordDegree 0 .. 7
/// @param key    0 .. 11 (A .. G#/Ab)
ChordSymbol ChordSymbolOfDegree(int degree, int key, ScaleMode mode);

/// The triad of a third and a fifth above a root, in semitones: 4 and 7
/// Major, 3 and 7 Minor, 3 and 6 Diminished, 4 and 8 Augmented; false for
/// any other pair.
bool TriadOfIntervals(int third, int fifth, TriadQuality& quality);

/// The triad a chord's notes sound, its root (the lowest note) spelled for
/// the key (SpellPitchClass); std::nullopt when the notes are no major,
/// minor, diminished or augmented triad in any octaves, or none at all.
/// @param pitches MIDI note numbers, in any order
/// @param key     0 .. 11 (A .. G#/Ab)
std::optional<ChordSymbol> ChordSymbolOfPitches(std::span<const int> pitches, int key, ScaleMode mode);

/// The added tone that a pitch class above a chord's root is, in semitones
/// 0 .. 11 (9 Sixth, 10 MinorSeventh, 2 Ninth); None for any other.
AddedTone AddedToneOfInterval(int semitones);

/// The chord's name wherever a chord is shown (the song view, the band
/// file's text events, the lead sheet), in ASCII: the root, then "" for a
/// major triad, "m", "dim" or "aug", then the added tone: "Ab", "Cm", "Bdim",
/// "Caug", "G7", "Am7", "Bm7b5", "C6", "Am6", "Cadd9".
std::string ChordSymbolText(const ChordSymbol& chord);

/// The suffix of ChordSymbolText after the root: "", "m", "m7b5", "add9".
std::string_view ChordSuffix(TriadQuality quality, AddedTone added);

}  // namespace vorella
