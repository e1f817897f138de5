#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "band/BandSong.h"

namespace vorella {

/// The tones a style adds to the song's triads.
enum class ChordColour {
    Triads,    ///< the triads as they are
    Dominant,  ///< a minor seventh on every major and minor chord (the blues' I7, IV7 and V7)
    Sevenths,  ///< dominant seventh on the fifth degree, minor seventh on minor and diminished chords, a sixth on other
               ///< major ones
    Sixths,    ///< a major sixth on major and minor chords
    Ninths,    ///< a major ninth on major chords
};

/// One stroke of a riff figure, in sixteenths of a bar.
struct RiffStroke {
    static constexpr int kThird = -1;   ///< the chord's own third, major or minor
    static constexpr int kNone = -100;  ///< no second tone
    int step = 0;                       ///< 0 .. 15
    int lengthSteps = 1;                ///< 1 .. 16
    int interval = 0;                   ///< semitones above the chord's root 0 .. 24, or kThird
    int second = kNone;                 ///< a tone struck with it, or kNone
    bool operator==(const RiffStroke&) const = default;
};
using RiffFigure = std::vector<RiffStroke>;

/// How a style plays for one range of picks: dark (below 50), middle, bright (100 and up).
struct StyleTier {
    std::vector<RiffFigure> riffs;  ///< the guitar's figures, one drawn per section
    std::vector<int> bassSteps;     ///< sixteenths 0 .. 15 of a bar the bass strikes
    bool bassOnKick = false;        ///< the bass also plays on the drummer's kicks
    bool pad = false;               ///< the chords hold each chord
    bool strum = false;             ///< the chords' strokes are strummed
    std::vector<int> compSteps;     ///< sixteenths 0 .. 15 of a bar the chords strike (when not a pad)
};

/// A style of the band, as a style file describes it (see docs/styles.md).
struct Style {
    std::string name;                ///< as listed and as --genre takes it (any case)
    std::filesystem::path file;      ///< the file it was read from
    int swingTicks = 480;            ///< where the off-beat eighth falls in its beat: 480 straight .. 720
    std::array<StyleTier, 3> tiers;  ///< dark, middle, bright
    int compLengthTicks = 400;       ///< how long a comping stroke rings, 60 .. 1920
    bool walkingBass = false;        ///< between roots the bass walks through the chord instead of fifths
    int approachSteps = 2;           ///< the bass steps into a new root this many sixteenths early, 0 for never
    std::vector<int> kickSteps;   ///< sixteenths of a bar the kick plays instead of the pattern's; empty: the pattern's
    std::vector<int> snareSteps;  ///< the same for the snare (with kickSteps only)
    std::array<std::array<int, 3>, kBandRoleCount> programs{};  ///< General MIDI programs from 0, by role and mood
    ChordColour colour = ChordColour::Triads;
    int tempoLowest = 60;  ///< beats per minute Match the mood keeps to
    int tempoHighest = 180;

    /// The tier of a pick 0 .. 150.
    const StyleTier& TierOf(int pick) const { return tiers[pick < 50 ? 0 : pick < 100 ? 1 : 2]; }
};

/// Reads one style file. Throws VorellaError naming the file, the line and
/// the field when the text is malformed (an unknown or repeated field, a
/// value out of range, a field missing).
/// @param text the file's text; fileName names it in messages
Style ReadStyle(std::string_view text, const std::filesystem::path& fileName);

/// The folders of the shipped styles, best first: <prefix>/share/vorella/styles
/// beside the installed program, then the source tree's styles/. Only folders
/// that exist are listed.
std::vector<std::filesystem::path> ShippedStyleFolders(const std::filesystem::path& programPath);

/// Every style of the folders: each *.style file read, a later folder's style
/// replacing an earlier one of the same name (any case), sorted by name.
/// Files are read as regular files only, at most 64 KB each; the working
/// folder's own styles/ never through a link. Throws VorellaError for a file
/// that cannot be read or is malformed.
/// @param shipped the shipped folders (ShippedStyleFolders), read first
/// @param user the user's folders (the working folder's styles/, --styles), read after them
std::vector<Style> LoadStyles(std::span<const std::filesystem::path> shipped,
                              std::span<const std::filesystem::path> user);

/// The style of that name in any case; null when none.
const Style* FindStyle(std::span<const Style> styles, std::string_view name);

/// The styles' names in order, for a list or a selector.
std::vector<std::string> StyleNames(std::span<const Style> styles);

/// The user's style folder inside a working folder: its styles/.
std::filesystem::path WorkingStyleFolder(const std::filesystem::path& workingFolder);

}  // namespace vorella
