#pragma once

// The lead sheet's measures: the melody cut into notes a score can write,
// with ties across barlines and chord changes, rests in the gaps, and where
// the chord symbols and sections begin. Used only inside export/.

#include <span>
#include <string>
#include <vector>

namespace vorella::lead {

/// A melody note in sixteenths from the start of the song.
struct SungNote {
    int pitch = 60;            ///< MIDI note number 0 .. 127
    int startSixteenths = 0;   ///< at least 0
    int lengthSixteenths = 1;  ///< at least 1
};

/// Where something starts, in sixteenths from the start of the song.
struct Mark {
    int startSixteenths = 0;
    int index = 0;  ///< which chord or section, an index into the caller's list
};

/// One note or rest of a measure, of a single written value.
struct Piece {
    int startSixteenths = 0;        ///< from the start of the song
    int lengthSixteenths = 1;       ///< 1, 2, 3, 4, 6, 8, 12 or 16
    int pitch = -1;                 ///< MIDI note number, -1 for a rest
    bool tieStop = false;           ///< tied from the piece before (the same sung note)
    bool tieStart = false;          ///< tied into the piece after
    int chord = -1;                 ///< the chord symbol that starts here, an index into the chords, or -1
    bool wholeMeasureRest = false;  ///< a rest that fills its measure alone
};

/// One measure of the lead sheet.
struct Measure {
    int number = 1;             ///< 1 .. measures
    int section = -1;           ///< the section that starts with it, an index into the sections, or -1
    bool doubleBar = false;     ///< ends with a double bar: the next measure starts a section
    bool finalBar = false;      ///< the last measure
    std::vector<Piece> pieces;  ///< in time order, filling the measure
};

/// The written lengths of a stretch inside one measure, in order, each the
/// longest that fits where it starts. A note takes 1, 2, 3, 4, 6, 8, 12 or
/// 16 sixteenths (a whole only on the downbeat, halves and dotted halves on
/// a beat, quarters and dotted quarters on an eighth); a rest 1, 2, 3, 4, 8
/// or 16, showing the beats (halves on beats one and three, a dotted eighth
/// only inside its beat).
/// @param startInMeasure 0 .. 15
/// @param lengthSixteenths 1 .. 16 - startInMeasure (anything longer is cut at the barline)
std::vector<int> WrittenLengths(int startInMeasure, int lengthSixteenths, bool rest);

/// The measures of a song: lengthSixteenths rounded up to whole measures
/// (and on to the last note's end), each cut where a note starts or ends, a
/// chord starts or a measure begins; a note that is cut is tied across.
/// Notes that overlap are shortened to the next one's start.
/// @param notes    the melody in order of start
/// @param chords   where each chord symbol starts, in order; those at or after the end are left out
/// @param sections where each section starts, in order (on a measure's downbeat)
std::vector<Measure> LayOutMeasures(std::span<const SungNote> notes, std::span<const Mark> chords,
                                    std::span<const Mark> sections, int lengthSixteenths);

}  // namespace vorella::lead
