#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/SectionKind.h"

namespace vorella {

/// Number of arrangement rows in a request.
inline constexpr int kArrangementRows = 26;

/// One row of the arrangement: a count of two-measure blocks, as typed, and a kind.
struct ArrangementRow {
    std::string countText = "0";           ///< read as a decimal number when the rows are expanded
    SectionKind kind = SectionKind::None;  ///< None: the row is empty and its count is not read
};

/// The scale that key and mode choose.
enum class ScaleMode { Major, NaturalMinor, HarmonicMinor };

/// Who writes the chords and the melody of a song. Classic is the default and
/// the song whose files the corpus guards.
enum class Composer { Classic, Songwriter };

/// The Songwriter's edition this program writes. Edition 1 wrote two-bar
/// cells in quarters; edition 2 writes four-bar phrases in eighths (issue 25).
/// A kept request names its edition, and one of another edition is not made
/// again, since it would make another song.
inline constexpr int kSongwriterEdition = 2;

/// The composer's word in the request text and on the command line:
/// "classic" or "songwriter".
std::string_view ComposerWord(Composer composer);

/// The composer's item in the window's selector: "Classic" or "Songwriter".
std::string_view ComposerItemText(Composer composer);

/// The composer a word names, any case ("classic", "Songwriter");
/// std::nullopt for anything else.
std::optional<Composer> ComposerFromName(std::string_view name);

/// The key item texts, index 0 .. 11 ("A" .. "G#/Ab").
inline constexpr std::array<const char*, 12> kKeyNames = {"A",     "A#/Bb", "B", "C",     "C#/Db", "D",
                                                          "D#/Eb", "E",     "F", "F#/Gb", "G",     "G#/Ab"};

/// Key 0 is A: the pitch class of its tonic. Key k's tonic lies k semitones above.
inline constexpr int kFirstKeyPitchClass = 9;

/// The pitch class of the key's tonic, 0 (C) .. 11 (B).
/// @param key 0 .. 11 (A .. G#/Ab)
constexpr int KeyPitchClass(int key) { return (kFirstKeyPitchClass + key) % 12; }

/// The vocal range item texts, index 0 .. 3.
inline constexpr std::array<const char*, 4> kVocalRangeNames = {"Soprano", "Alto", "Tenor", "Bass"};

inline constexpr int kDefaultKey = 3;         ///< C
inline constexpr int kDefaultVocalRange = 2;  ///< Tenor
inline constexpr int kDefaultTempo = 120;     ///< beats per minute
inline constexpr int kMinTempo = 40;
inline constexpr int kMaxTempo = 320;
inline constexpr int kMinActivity = 25;  ///< "Chordal": fewest embellishments
inline constexpr int kMaxActivity = 50;  ///< "Active": most embellishments

/// Melodic activity per kind Intro .. Outro when the program starts and after "Reset".
inline constexpr std::array<int, kSectionKindCount> kDefaultActivity = {35, 40, 35, 35, 32, 34};

/// The arrangement a new window starts with: 38 blocks in 14 sections.
std::array<ArrangementRow, kArrangementRows> DefaultArrangement();

/// Every input of one song creation.
struct SongRequest {
    std::vector<int> emotions = {90};  ///< selected emotion indices 0 .. 150, ascending
    bool averageEmotions = false;      ///< pick near the average instead of from the selection
    int key = kDefaultKey;             ///< 0 .. 11, see kKeyNames
    bool minor = false;
    bool harmonic = false;                ///< harmonic rather than natural minor; read only when minor
    int tempo = kDefaultTempo;            ///< beats per minute, 40 .. 320
    int vocalRange = kDefaultVocalRange;  ///< 0 Soprano, 1 Alto, 2 Tenor, 3 Bass
    std::array<ArrangementRow, kArrangementRows> rows = DefaultArrangement();
    std::array<bool, kSectionKindCount> keepChords{};                       ///< per kind Intro .. Outro
    std::array<bool, kSectionKindCount> keepMelody{};                       ///< per kind Intro .. Outro
    std::array<int, kSectionKindCount> melodicActivity = kDefaultActivity;  ///< each 25 .. 50
    Composer composer = Composer::Classic;                                  ///< who writes the chords and the melody
    int songwriterEdition = kSongwriterEdition;  ///< the Songwriter's edition, 1 .. ; read only with the Songwriter
    /// The mood reading's edition (kMoodReadingEdition) when Match the mood set
    /// tempo and mode; 0 when it did not, or a kept request of before the
    /// editions was read (edition 1 read the emotion's place in the list).
    int moodReading = 0;

    /// The scale that minor and harmonic choose.
    ScaleMode Mode() const {
        if (!minor) return ScaleMode::Major;
        return harmonic ? ScaleMode::HarmonicMinor : ScaleMode::NaturalMinor;
    }
};

}  // namespace vorella
