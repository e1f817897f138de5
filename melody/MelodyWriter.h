#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/ByteFile.h"
#include "base/RandomSource.h"
#include "melody/ScaleTable.h"
#include "midi/MidiFile.h"
#include "plan/KeptFiles.h"
#include "plan/SectionKind.h"

namespace vorella {

/// At most this many bytes of a melody keep file are read: 14999 note records.
inline constexpr std::size_t kMaxMelodyKeepBytes = 30000;

/// One note of the song's melody.
struct MelodyNote {
    int note = 0;              ///< 0 .. 127
    int startSixteenths = 0;   ///< from the start of the song
    int lengthSixteenths = 0;  ///< 1 .. 68
    int section = 0;           ///< the section that plays it, an index into the section table

    bool operator==(const MelodyNote&) const = default;
};

/// Where the melody writers put what they write: the song's notes and the
/// melody keep files, both in memory.
struct MelodyOutput {
    std::vector<MelodyNote> notes;   ///< in song order, each starting where the one before ends or a rest later
    KeptFiles keepFiles;             ///< "m_prev-intro.dat" .. as the run holds them
    int section = 0;                 ///< the section the next notes belong to
    std::vector<int> stepIntervals;  ///< the interval of every generated chord step, -4 .. 4
    int restSixteenths = 0;          ///< silence written after the last note, at least 0

    /// Where the next note starts, in sixteenths.
    int EndSixteenths() const {
        return (notes.empty() ? 0 : notes.back().startSixteenths + notes.back().lengthSixteenths) + restSixteenths;
    }
};

/// The note number a melody keep-file record holds for a rest. MIDI note 0
/// lies far below every vocal range, so no sung note is ever stored as 0.
inline constexpr int kRestRecordNote = 0;

/// How a figure divides a chord span of lengthSixteenths (4 or more):
/// longHalf + shortHalf and longHalf + longQuarter + shortQuarter both add up
/// to the span.
struct SpanPartLengths {
    int longHalf = 0;      ///< ceil(L / 2)
    int shortHalf = 0;     ///< floor(L / 2)
    int longQuarter = 0;   ///< floor(L / 4), plus 1 when L mod 4 is 2 or 3
    int shortQuarter = 0;  ///< floor(L / 4)

    bool operator==(const SpanPartLengths&) const = default;
};

/// The halves and quarters of a span.
/// @param lengthSixteenths at least 1; spans below 4 are never divided
SpanPartLengths SpanParts(int lengthSixteenths);

/// The velocity every melody note starts with.
inline constexpr int kMelodyVelocity = 0x7F;

/// Bytes of one melody unit.
inline constexpr std::size_t kMelodyUnitBytes = 7;

/// The 7-byte scratch unit of one note: note, 7F, delta of the length, note, 00, 00.
/// @param note             0 .. 127
/// @param lengthSixteenths 1 .. 68
Bytes MelodyUnit(int note, int lengthSixteenths);

/// The note at a range position while the melody is written: positions 1 .. n
/// are the range notes, n + 1 the top note again, and position 0 (one below the
/// lowest) yields the second-lowest note.
/// @param position 0 .. n + 1; anything else is a programming error
int MelodyRangeNote(const RangeTable& range, int position);

/// The 7-byte scratch unit of a rest: the unit of note 0 with both
/// velocities 0, so nothing sounds while its delta passes.
/// @param lengthSixteenths 1 .. 68
Bytes MelodyRestUnit(int lengthSixteenths);

/// The melody.dat stream of a melody: one 7-byte unit per note, and rest
/// units for the silence before a note that starts after the one before ends
/// and up to endSixteenths (when later than the last note's end).
/// In the Timed form (the Songwriter's) a rest is no event at all: the stream
/// opens with the delta to the first note and the note-on status, each note is
/// its note-on, the delta of its length and its note-off, and the delta after
/// it (a variable-length quantity, 0 when the next note follows at once)
/// reaches to the next note or to endSixteenths.
/// @param endSixteenths where the melody ends; 0 or less: at its last note
/// @param form          how the rests are written, see MelodyStreamForm
Bytes MelodyScratchBytes(std::span<const MelodyNote> notes, int endSixteenths = 0,
                         MelodyStreamForm form = MelodyStreamForm::Units);

/// Adds silence of lengthSixteenths (at least 1) behind the notes written so far.
void WriteMelodyRest(MelodyOutput& output, int lengthSixteenths);

/// WriteMelodyRest, then appends the rest's record (note 0, length) to the
/// keep file of kind (Intro .. Outro).
void WriteKeptRest(MelodyOutput& output, int lengthSixteenths, SectionKind kind);

/// Adds one note to the melody, behind the notes written so far.
/// @param note             0 .. 127
/// @param lengthSixteenths 1 .. 68
void WriteMelodyNote(MelodyOutput& output, int note, int lengthSixteenths);

/// WriteMelodyNote, then appends the record (note, length; low 8 bits each) to
/// the keep file of kind (Intro .. Outro).
void WriteKeptNote(MelodyOutput& output, int note, int lengthSixteenths, SectionKind kind);

/// Writes one to three kept notes that fill a chord span: draws a, b, c (each
/// modulo 100, always all three) and picks the main note at low (a < 50) or at
/// high, then the figure by b and c.
/// @param chordLengthSixteenths the chord's length, 1 .. 68
/// @param high, low             range positions 1 .. n of the tone's highest and lowest place
void WriteRandomFigure(MelodyOutput& output, const RangeTable& range, int chordLengthSixteenths, int high, int low,
                       SectionKind kind, RandomSource& random);

/// One note of a stored melody.
struct MelodyRecord {
    int note = 0;              ///< 0 .. 127
    int lengthSixteenths = 0;  ///< 1 .. 68

    bool operator==(const MelodyRecord&) const = default;
};

/// A melody kept for a kind: the block count it was first written for and its notes.
struct StoredMelody {
    int blockCount = 0;                 ///< not 0; read as a signed byte
    std::vector<MelodyRecord> records;  ///< at least one
};

/// The melody held in keep-file bytes (the file's first 30000 bytes at most).
/// std::nullopt when nothing usable is stored: no bytes, block count 0, no
/// records, an odd number of bytes behind the count, a note outside 0 .. 127 or
/// a length outside 1 .. 68.
std::optional<StoredMelody> ReadStoredMelody(std::span<const std::uint8_t> bytes);

/// ReadStoredMelody of the kind's keep file; an empty file stores nothing.
/// Only its first 30000 bytes count, so a longer file's half record at the cut
/// is left out.
std::optional<StoredMelody> ReadMelodyKeepFile(const KeptFiles& keepFiles, SectionKind kind);

}  // namespace vorella
