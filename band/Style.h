#pragma once

#include <array>
#include <filesystem>
#include <optional>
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
    DominantNinths,  ///< a minor seventh and a major ninth on major chords, a minor seventh on minor ones
};

/// The drum voices a style's groove plays, each one General MIDI drum sound
/// (the toms run down from the high tom to the floor tom over a bar's strokes).
enum class DrumVoice {
    Kick,        ///< 36 bass drum
    Snare,       ///< 38 acoustic snare
    Stick,       ///< 37 side stick (cross-stick)
    Clap,        ///< 39 hand clap
    Hat,         ///< 42 closed hi-hat
    Pedal,       ///< 44 pedal hi-hat (the hat foot)
    Open,        ///< 46 open hi-hat
    Ride,        ///< 51 ride cymbal
    Bell,        ///< 53 ride bell
    Shaker,      ///< 70 maracas
    Tambourine,  ///< 54 tambourine
    Cowbell,     ///< 56 cowbell
    Clave,       ///< 75 claves
    Conga,       ///< 63 open high conga
    Tom,         ///< 50, 48, 47, 45, 43, 41 in turn
};
inline constexpr std::size_t kDrumVoiceCount = 15;

/// The style file's name of a voice ("kick", "snare", "stick", ...) and its General MIDI drum note.
std::string_view DrumVoiceName(DrumVoice voice);
int DrumVoiceNote(DrumVoice voice);

/// The section roles a groove is written for: the five kinds of section that
/// play a groove, the outro (the ending) and the fill that closes a section.
enum class GrooveRole { Intro, Verse, PreChorus, Chorus, Bridge, Outro, Fill };
inline constexpr std::size_t kGrooveRoleCount = 7;

/// One voice's bar on the sixteenth grid: a velocity 1 .. 127 per sixteenth, 0 for none.
using GrooveBar = std::array<int, 16>;

/// The bars of every voice for one section role and mood tier; a voice
/// without a bar is silent (in a fill: plays the section's own bar).
using GrooveBars = std::array<std::optional<GrooveBar>, kDrumVoiceCount>;

/// A style's drummer: the bars of its voices by section role and mood tier,
/// every inheritance already resolved (see docs/styles.md).
struct Groove {
    std::array<std::array<GrooveBars, 3>, kGrooveRoleCount> bars{};  ///< [role][dark, middle, bright][voice]
    /// The bars of a role and tier.
    const GrooveBars& Of(GrooveRole role, int tier) const {
        return bars[static_cast<std::size_t>(role)][static_cast<std::size_t>(tier)];
    }
};

/// How far each drum voice and player sits from the grid, in ticks (960 a
/// beat): negative ahead, positive behind (laid back).
struct StyleFeel {
    int kick = 0;   ///< the kick, and the bass that plays with it
    int snare = 0;  ///< snare, side stick and clap
    int hats = 0;   ///< hats, ride and percussion
    int bass = 0;   ///< the bass where it plays without the kick
    int comp = 0;   ///< the chords and the guitar
    int lead = 0;   ///< the lead, the harmony and the counter melody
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
    /// The tone the bass plays on each of bassSteps: semitones above the
    /// chord's root (7 its fifth, 12 its octave), RiffStroke::kThird for its
    /// third, or kBassAny where the bass chooses (the root on a strong beat).
    std::vector<int> bassIntervals;
    static constexpr int kBassAny = -100;
    bool bassOnKick = false;     ///< the bass also plays on the drummer's kicks
    bool pad = false;            ///< the chords hold each chord
    bool strum = false;          ///< the chords' strokes are strummed
    std::vector<int> compSteps;  ///< sixteenths 0 .. 15 of a bar the chords strike (when not a pad)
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
    bool bassOnOne = true;           ///< the bass strikes every bar's one (no: it rests there, as in Reggae)
    bool compOnChange = true;        ///< the chords strike where each chord starts, also off their sixteenths
    bool duck = false;               ///< pads and bass dip under every kick (controller 11), as a side-chain would
    std::vector<int> kickSteps;   ///< sixteenths of a bar the kick plays instead of the pattern's; empty: the pattern's
    std::vector<int> snareSteps;  ///< the same for the snare (with kickSteps only)
    bool hasGroove = false;       ///< the style names its own groove; else the pattern library's drums play
    Groove groove;                ///< the style's drummer, when hasGroove
    StyleFeel feel;               ///< each voice's and player's place against the grid
    std::array<std::array<int, 3>, kBandRoleCount> programs{};  ///< General MIDI programs from 0, by role and mood
    ChordColour colour = ChordColour::Triads;

    /// The tier of a pick 0 .. 150.
    const StyleTier& TierOf(int pick) const { return tiers[pick < 50 ? 0 : pick < 100 ? 1 : 2]; }
};

/// Reads one style file. Throws VorellaError naming the file, the line and
/// the field when the text is malformed (an unknown or repeated field, a
/// value out of range, a field missing, a groove bar that is not sixteen
/// strokes, a section role that inherits itself). A `tempo:` line is
/// accepted and ignored.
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
