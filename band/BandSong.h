#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteFile.h"
#include "harmony/ChordSpelling.h"

namespace vorella {

/// The seven roles of the report, in the report's order, which is also the
/// order of the band file's tracks behind its tempo track.
enum class BandRole { Drums, Chords, Melody, Harmony, CounterMelody, GuitarRiff, Bass };
inline constexpr std::size_t kBandRoleCount = 7;
inline constexpr std::array<BandRole, kBandRoleCount> kBandRoles = {BandRole::Drums,         BandRole::Chords,
                                                                    BandRole::Melody,        BandRole::Harmony,
                                                                    BandRole::CounterMelody, BandRole::GuitarRiff,
                                                                    BandRole::Bass};

/// The role's name as the report and the band file's track name say it:
/// "Drums", "Chords", "Melody", "Harmony", "Counter Melody", "Guitar Riff", "Bass".
std::string_view BandRoleName(BandRole role);

/// One note a role plays. Ticks count from the start of the song at 960 per
/// quarter note (240 per sixteenth, 7680 per two-bar block), as in out.mid.
struct BandNote {
    int pitch = 0;        ///< MIDI note number 0 .. 127 (for the drums, the General MIDI drum key)
    int startTick = 0;    ///< 0 .. the song's length in ticks
    int lengthTicks = 0;  ///< at least 1
    int velocity = 0;     ///< 1 .. 127
    bool operator==(const BandNote&) const = default;
};

/// A controller change a part sends while it plays (the ducking under the kick).
struct BandControl {
    int tick = 0;        ///< 0 .. the song's length in ticks
    int controller = 0;  ///< controller number 0 .. 119 (11 is the expression)
    int value = 0;       ///< 0 .. 127
    bool operator==(const BandControl&) const = default;
};

/// One role of the band: how it sounds and what it plays.
struct BandPart {
    BandRole role = BandRole::Drums;
    int channel = 0;  ///< MIDI channel 0 .. 15 (9 is the drum channel)
    int program = 0;  ///< General MIDI program 0 .. 127, counting from 0
    int volume = 0;   ///< controller 7, 0 .. 127
    int pan = 64;     ///< controller 10, 0 (left) .. 64 (centre) .. 127 (right)
    int reverb = 0;   ///< controller 91, the reverb send, 0 .. 127
    int chorus = 0;   ///< controller 93, the chorus send, 0 .. 127
    /// Every note, sorted by start tick (then pitch); a pitch never sounds
    /// twice at once in one part.
    std::vector<BandNote> notes;
    /// Controller changes after the set-up, sorted by tick; empty for most styles.
    std::vector<BandControl> controls;
};

/// Where a section of the song starts, for the band file's markers.
struct BandSection {
    int startTick = 0;  ///< 0 .. the song's length in ticks
    std::string name;   ///< the kind's name: "Intro", "Verse", "PreChorus", "Chorus", "Bridge", "Outro"
};

/// A chord the band plays, by the name a lead sheet gives it.
struct BandChord {
    int startTick = 0;   ///< 0 .. the song's length in ticks
    ChordSymbol symbol;  ///< spelled for the key, with the tone the style adds
    bool operator==(const BandChord&) const = default;
};

/// The band's arrangement of one song: every role of the report playing, in
/// memory, and the bytes of out-band.mid.
struct BandSong {
    std::string style = "Rock";                    ///< the name of the style it plays in
    int tempo = 120;                               ///< beats per minute, the song's own
    int lengthTicks = 0;                           ///< the song's length: 7680 ticks per block
    std::array<BandPart, kBandRoleCount> parts{};  ///< indexed by BandRole, in kBandRoles order
    std::vector<BandSection> sections;             ///< in song order
    KeySignature key;                              ///< the song's key signature
    int liftTick = -1;       ///< where a lifted last chorus starts (LastChorusUp edits); -1 for none
    KeySignature liftedKey;  ///< the key signature from liftTick on
    /// Every chord change the band plays, in order: the song's chords that
    /// start before its end, with the style's added tone, and the plain tonic
    /// the ending strikes in the last bar.
    std::vector<BandChord> chords;
    Bytes file;  ///< out-band.mid: a type-1 file, tempo track then one track per role

    /// The part of a role.
    const BandPart& Part(BandRole role) const { return parts[static_cast<std::size_t>(role)]; }
};

/// The band file a song creation's front writes next to out.mid.
inline constexpr const char* kBandFileName = "out-band.mid";

/// The band file that belongs to a song file: out-band.mid in the same folder.
/// @param songFile the out.mid written (Song::outFile)
std::filesystem::path BandFilePath(const std::filesystem::path& songFile);

}  // namespace vorella
