#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "base/ByteFile.h"

namespace vorella {

/// The tick lengths of every song file: the header's division is 960 ticks
/// per quarter; songs are in 4/4, and a block is two measures.
inline constexpr int kTicksPerQuarter = 960;
inline constexpr int kTicksPerSixteenth = kTicksPerQuarter / 4;  ///< 240
inline constexpr int kTicksPerEighth = 2 * kTicksPerSixteenth;   ///< 480
inline constexpr int kTicksPerBar = 4 * kTicksPerQuarter;        ///< 3840, one 4/4 measure
inline constexpr int kTicksPerBlock = 2 * kTicksPerBar;          ///< 7680, one block of two measures
inline constexpr int kMaxDeltaSixteenths = 68;                   ///< the largest length a two-byte delta holds

/// Status bytes of the channel messages, channel 0 (the channel is the low nibble).
inline constexpr std::uint8_t kNoteOffStatus = 0x80;
inline constexpr std::uint8_t kNoteOnStatus = 0x90;
inline constexpr std::uint8_t kControlChangeStatus = 0xB0;
inline constexpr std::uint8_t kProgramChangeStatus = 0xC0;
inline constexpr std::uint8_t kPitchBendStatus = 0xE0;

/// The General MIDI percussion channel: 9, counted from 0 (channel 10 counted from 1).
inline constexpr std::uint8_t kPercussionChannel = 9;
/// A note-on on the percussion channel, 0x99: the status of every drum event.
inline constexpr std::uint8_t kDrumNoteOnStatus = kNoteOnStatus | kPercussionChannel;

/// The scratch files of the three instrument tracks, in the working folder.
inline constexpr const char* kDrumScratchName = "drum.dat";
inline constexpr const char* kChordScratchName = "chords.dat";
inline constexpr const char* kMelodyScratchName = "melody.dat";

/// The two-byte delta-time field of a length: 0x80 + (ticks >> 7), ticks & 0x7F.
/// @param lengthSixteenths 1 .. 68 (240 .. 16320 ticks)
std::array<std::uint8_t, 2> EncodeDelta(int lengthSixteenths);

/// A variable-length quantity read from bytes.
struct VariableLength {
    std::uint32_t value = 0;  ///< 0 .. 0x0FFFFFFF
    std::size_t size = 0;     ///< bytes it took, 1 .. 4
};

/// Reads the variable-length quantity (seven bits a byte, high bit set on all
/// but the last, at most four bytes) that starts at bytes[offset].
/// std::nullopt when it runs past the end or is longer than four bytes.
std::optional<VariableLength> ReadVariableLength(std::span<const std::uint8_t> bytes, std::size_t offset);

/// Appends value as a variable-length quantity: seven bits a byte, most
/// significant first, the high bit set on all but the last (1 .. 4 bytes).
/// @param value 0 .. 0x0FFFFFFF
void AppendVariableLength(Bytes& out, std::uint32_t value);

/// The three instrument tracks, in file order.
enum class InstrumentTrack { Drums, Chords, Melody };

/// Where the instrument tracks lie among the song file's track chunks, counted
/// from 0: the conductor track comes first, then Drums, Chords and Melody.
inline constexpr std::size_t kDrumTrackIndex = 1;
inline constexpr std::size_t kChordTrackIndex = 2;
inline constexpr std::size_t kMelodyTrackIndex = 3;

/// How the melody's scratch stream carries its rests.
/// - Units: 7-byte units after the prologue's delta 0 and note-on status; a
///   rest is a unit of note 0 with both velocities 0 (the Classic composer's
///   stream).
/// - Timed: the stream opens with the delta to its first note and its own
///   note-on status, and a rest is only time: the delta after a note-off (a
///   variable-length quantity) reaches to the next note or to the track's end.
enum class MelodyStreamForm { Units, Timed };

/// The 47 bytes of the file header and the conductor track.
/// @param tempo beats per minute, 40 .. 320
Bytes HeaderTrackBytes(int tempo);

/// Chunk type, length field and prologue of an instrument track whose scratch
/// stream holds scratchSize bytes. An empty stream gets a prologue without
/// its trailing status byte, so the delta 0 leads straight to the end of track.
/// A Timed melody stream (form) brings its own first delta and status, so its
/// prologue ends with the program change.
Bytes TrackChunkStart(InstrumentTrack track, std::size_t scratchSize, MelodyStreamForm form = MelodyStreamForm::Units);

/// Starts a song file anew: out becomes the file header and the conductor track.
/// @param tempo beats per minute, 40 .. 320
void WriteHeaderTrack(Bytes& out, int tempo);

/// Appends the track chunk header, prologue and the whole scratch stream.
void AppendInstrumentTrack(Bytes& out, InstrumentTrack track, std::span<const std::uint8_t> scratch);

/// Appends the Drums track of the drum.dat stream.
void AppendDrumTrack(Bytes& out, std::span<const std::uint8_t> drumScratch);
/// Appends the Chords track of the chords.dat stream.
void AppendChordTrack(Bytes& out, std::span<const std::uint8_t> chordScratch);
/// Appends the Melody track of the melody.dat stream, of the given form.
void AppendMelodyTrack(Bytes& out, std::span<const std::uint8_t> melodyScratch,
                       MelodyStreamForm form = MelodyStreamForm::Units);

/// Appends FF 2F 00, closing the track chunk appended last.
void AppendEndOfTrack(Bytes& out);

/// The whole four-track song file: header and conductor, then Drums, Chords
/// and Melody, each closed by its end of track.
/// @param tempo beats per minute, 40 .. 320
/// @param form  how melodyScratch carries its rests
Bytes AssembleSongFile(int tempo, std::span<const std::uint8_t> drumScratch, std::span<const std::uint8_t> chordScratch,
                       std::span<const std::uint8_t> melodyScratch, MelodyStreamForm form = MelodyStreamForm::Units);

}  // namespace vorella
