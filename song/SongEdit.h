#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorella {

/// What an edit does to a made song.
enum class EditKind {
    Again,          ///< make a part of one section (or every section of its kind) again
    Transpose,      ///< every pitched note up or down by semitones, the key with it
    Tempo,          ///< a new tempo, every note kept
    BandRoleAgain,  ///< the band: one role plays from a new seed of its own
    LastChorusUp,   ///< the band: its last chorus lifted by one or two semitones
};

/// The part an Again edit makes again.
enum class EditPart {
    Chords,      ///< the section's chords (its melody follows the new chords)
    Melody,      ///< the section's melody over the chords it has
    Drums,       ///< the section's drum picks and patterns
    Everything,  ///< all seven picks, drums, chords and melody of the section
};

/// The roles of the band an edit names, as the report says them, in the
/// band's order (the band's BandRoleName gives the same names).
inline constexpr std::array<std::string_view, 7> kEditBandRoleNames = {"Drums",   "Chords",         "Melody",
                                                                       "Harmony", "Counter Melody", "Guitar Riff",
                                                                       "Bass"};

/// One edit of a made song. Edits chain: a song holds the edits it was made
/// with (Song::edits), in order, and its request text records them.
///
/// Only the fields of the kind are read; the others keep their defaults, so
/// two equal edits compare equal.
struct SongEdit {
    EditKind kind = EditKind::Again;
    EditPart part = EditPart::Everything;  ///< Again: what is made again
    int section = 0;                       ///< Again: the section, 0 .. sections - 1 in song order
    bool everyOfKind = false;              ///< Again: every section of that section's kind
    std::uint32_t seed = 0;                ///< Again, BandRoleAgain: the seed of the new part, any value
    int semitones = 0;                     ///< Transpose: -12 .. 12; LastChorusUp: 1 or 2
    int tempo = 0;                         ///< Tempo: 40 .. 320 beats per minute
    std::string role;                      ///< BandRoleAgain: the role's name as the report says it ("Bass")

    bool operator==(const SongEdit&) const = default;
};

/// An Again edit of part in section (0 .. sections - 1), or in every section
/// of its kind, drawn from seed.
SongEdit AgainEdit(EditPart part, int section, bool everyOfKind, std::uint32_t seed);
/// A transposition by semitones, -12 .. 12.
SongEdit TransposeEdit(int semitones);
/// A new tempo, 40 .. 320 beats per minute.
SongEdit TempoEdit(int tempo);
/// The band's role (its report name: "Drums", "Chords", "Melody", "Harmony",
/// "Counter Melody", "Guitar Riff", "Bass") played from seed.
SongEdit BandRoleAgainEdit(std::string role, std::uint32_t seed);
/// The band's last chorus up by semitones, 1 or 2.
SongEdit LastChorusUpEdit(int semitones);

/// The edit as the request text's line holds it behind the word "edit", one
/// of (sections counted from 1, as the window shows them):
///
///     again chords section 3 seed 1234          chords | melody | drums | everything
///     again melody section 3 every seed 1234    every section of section 3's kind
///     transpose -2                              -12 .. 12
///     tempo 96                                  40 .. 320
///     band-again counter-melody seed 77         the role in lower case, '-' for a blank
///     last-chorus-up 1                          1 | 2
std::string EditLine(const SongEdit& edit);

/// The edit a line holds, with or without the leading word "edit". Throws
/// VorellaError naming source and saying what is wrong when the line is none
/// of EditLine's forms or a value is out of its range.
/// @param source names the line in the message, e.g. "request line 32" or "--edit"
SongEdit ParseEditLine(std::string_view line, const std::string& source);

}  // namespace vorella
