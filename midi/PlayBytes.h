#pragma once

#include <cstdint>
#include <span>

#include "base/ByteFile.h"

namespace vorella {

/// The General MIDI percussion keys of the clicks (channel 10).
inline constexpr int kClickBarKey = 76;   ///< Hi Wood Block: the first beat of a bar
inline constexpr int kClickBeatKey = 77;  ///< Low Wood Block: the other beats
inline constexpr int kClickBarVelocity = 112;
inline constexpr int kClickBeatVelocity = 80;
/// The zero-based channel of the clicks: channel 10, General MIDI percussion.
inline constexpr int kClickChannel = 9;
/// The metronome clicks at most this many beats (over an hour at 320
/// beats per minute), however long a file says it is.
inline constexpr std::uint64_t kMostClickedBeats = 20000;

/// What is added to a song for playing it.
struct PlayOptions {
    bool countIn = false;         ///< one bar of four clicks before the song plays on
    std::uint64_t countInAt = 0;  ///< ticks of the song: where the count-in bar goes (a bar's start)
    bool metronome = false;       ///< a click on every beat of the song, accented on the bar
    /// Ticks the bytes played last beyond the song's end (with the count-in);
    /// a loop that ends with the song jumps back before the player finishes.
    std::uint64_t tailTicks = 0;

    bool operator==(const PlayOptions&) const = default;
};

/// How ticks of the song and of the bytes played map: the song's events from
/// countInAt on are countInTicks later in the bytes played.
struct PlayLayout {
    std::uint64_t countInAt = 0;     ///< ticks of the song (and of the bytes played: the count-in starts here)
    std::uint64_t countInTicks = 0;  ///< one bar of the file's division; 0 without a count-in

    /// The tick of the bytes played at which the song's tick sounds.
    std::uint64_t PlayTickOf(std::uint64_t songTick) const {
        return songTick < countInAt ? songTick : songTick + countInTicks;
    }
    /// The song's tick at a tick of the bytes played; during the count-in,
    /// the tick the song goes on from.
    std::uint64_t SongTickOf(std::uint64_t playTick) const {
        if (playTick < countInAt) return playTick;
        return playTick < countInAt + countInTicks ? countInAt : playTick - countInTicks;
    }
    bool operator==(const PlayLayout&) const = default;
};

/// A song's bytes as they are played, with the tick mapping.
struct PlayBytes {
    Bytes bytes;  ///< a Standard MIDI File
    PlayLayout layout;
};

/// The bytes to play of a song: with neither a count-in, a metronome nor a
/// tail, the song's bytes unchanged. Otherwise the tracks the header
/// announces (in order, events written without running status) and one more
/// track of clicks on channel 10: the count-in's four beats from
/// options.countInAt (the song's note-ons from that tick on, and every other
/// event after it, move one bar later; the tempo and programs at that tick
/// stay, so the count-in has the song's tempo), and with the metronome one
/// click on every beat up to the song's end (at most kMostClickedBeats). The
/// click track ends tailTicks after the song. A bar is four quarters of the
/// file's division. A format 0 song becomes format 1. The song's own bytes
/// are never changed.
/// @param song a Standard MIDI File of format 0 or 1 in ticks per quarter
/// Throws MidiFormatError (midi/MidiReader.h) when clicks are asked for and
/// song is not such a file.
PlayBytes MakePlayBytes(std::span<const std::uint8_t> song, const PlayOptions& options);

}  // namespace vorella
