#include "band/Style.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>

#include "base/AsciiText.h"
#include "base/FolderFiles.h"
#include "base/VorellaError.h"

namespace vorella {
namespace {

// The cap for one read, 65536 bytes. In the user's folders a longer file is an error, not a style
// cut short.
constexpr std::size_t kMaxStyleBytes = 64 * 1024;
// Compared with path::extension(), which includes the dot and keeps its case: "Swing.STYLE" is not
// picked up.
constexpr std::string_view kStyleExtension = ".style";

// A carriage return is dropped at the end only, which makes files with CR LF line ends read like
// the others. The result is a view into the caller's text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The words are views into text and hold only as long as it does.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        // Blanks at the end of the text leave start at text.size(), which must not become an empty
        // word.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

/// Reads one line's value and says what is wrong with it in the user's words.
class FieldReader {
public:
    // Keeps a reference to the path and a view of the value, so both must outlive the reader.
    // ReadStyle makes one per line and drops it before the next.
    FieldReader(const std::filesystem::path& file, int line, std::string field, std::string_view value)
        : m_file(file), m_line(line), m_field(std::move(field)), m_value(value) {}

    // Every complaint about a single line goes through here, so each names the file, line and
    // field. As it never returns, callers need no value to give back after it.
    [[noreturn]] void Fail(const std::string& what) const {
        throw VorellaError("Style file '" + m_file.string() + "', line " + std::to_string(m_line) + ", field '" +
                           m_field + "': " + what + ". Correct the line or remove the file.");
    }

    // The whole word must be the number: from_chars stops at the x of "12x", so end is not the
    // word's end and the word is refused. A leading plus or a number too large for int is refused
    // as well.
    int Number(std::string_view word, int lowest, int highest, std::string_view what = "a whole number") const {
        int value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc() || end != word.data() + word.size() || value < lowest || value > highest)
            Fail("'" + std::string(word) + "' is not " + std::string(what) + " from " + std::to_string(lowest) +
                 " to " + std::to_string(highest));
        return value;
    }

    // The count is checked before any word is converted, so callers may index the result up to
    // count - 1 without a test of their own.
    std::vector<int> Numbers(std::size_t count, int lowest, int highest) const {
        const std::vector<std::string_view> words = Words(m_value);
        if (words.size() != count)
            Fail("wants " + std::to_string(count) + " numbers, found '" + std::string(m_value) + "'");
        std::vector<int> values;
        for (const std::string_view word : words) values.push_back(Number(word, lowest, highest));
        return values;
    }

    /// Sixteenths of a bar, 0 .. 15, ascending, at least one.
    std::vector<int> Steps(std::span<const std::string_view> words) const {
        std::vector<int> steps;
        for (const std::string_view word : words) {
            const int step = Number(word, 0, 15, "a sixteenth of the bar");
            // Comparing with the last step is enough, as those before it already rise. Equal steps
            // are refused too: "0 4 4" fails at the second 4.
            if (!steps.empty() && step <= steps.back())
                Fail("the sixteenths must rise, '" + std::string(word) + "' does not");
            steps.push_back(step);
        }
        // Also reached when the caller has taken its keyword out and nothing is left, as with
        // "bass.dark: kick".
        if (steps.empty()) Fail("names no sixteenth of the bar (0 .. 15)");
        return steps;
    }

    bool YesNo() const {
        const std::string value = AsciiLower(m_value);
        if (value == "yes") return true;
        if (value == "no") return false;
        Fail("'" + std::string(m_value) + "' is neither yes nor no");
    }

    std::string_view Value() const { return m_value; }

private:
    const std::filesystem::path& m_file;
    int m_line;
    std::string m_field;
    std::string_view m_value;
};

// The third is stored as -1, outside the 0 .. 24 a number may have, so the two cannot be confused.
int Interval(const FieldReader& reader, std::string_view word) {
    if (word == "t") return RiffStroke::kThird;
    return reader.Number(word, 0, 24, "an interval in semitones (or t for the chord's third)");
}

/// "step/length/interval[+second]" figures separated by '|'.
std::vector<RiffFigure> Riffs(const FieldReader& reader) {
    // Begins with one empty figure for the first stroke to go into; each "|" opens another. "0/2/0
    // 4/2/7 | 0/4/t" gives a figure of two strokes and one of a single stroke.
    std::vector<RiffFigure> figures(1);
    for (const std::string_view word : Words(reader.Value())) {
        // The bar has to stand between blanks. In "0/2/0|4/2/7" it is part of a word, and the
        // stroke fails as a number.
        if (word == "|") {
            figures.emplace_back();
            continue;
        }
        const std::size_t slash = word.find('/');
        // Without a first slash this is npos as well, so the one test below catches both a missing
        // first and a missing second slash.
        const std::size_t second = slash == std::string_view::npos ? slash : word.find('/', slash + 1);
        if (second == std::string_view::npos)
            reader.Fail("'" + std::string(word) + "' is no stroke (step/length/interval, e.g. 0/2/0+7)");
        RiffStroke stroke;
        // In "0/2/0+7" the slashes are at 1 and 3: step 0, length 2, and tones "0+7" with the plus
        // at 1, so interval 0 and second 7. Without a plus, substr takes all of tones and second
        // stays kNone.
        stroke.step = reader.Number(word.substr(0, slash), 0, 15, "a sixteenth of the bar");
        stroke.lengthSteps = reader.Number(word.substr(slash + 1, second - slash - 1), 1, 16, "a length in sixteenths");
        const std::string_view tones = word.substr(second + 1);
        const std::size_t plus = tones.find('+');
        stroke.interval = Interval(reader, tones.substr(0, plus));
        if (plus != std::string_view::npos) stroke.second = Interval(reader, tones.substr(plus + 1));
        // Strokes rise only within their figure; after a bar the steps may begin again at 0.
        if (!figures.back().empty() && stroke.step <= figures.back().back().step)
            reader.Fail("the strokes of a figure must rise, '" + std::string(word) + "' does not");
        figures.back().push_back(stroke);
    }
    // A bar at the start or end, or two in a row, leaves a figure without strokes.
    if (std::any_of(figures.begin(), figures.end(), [](const RiffFigure& f) { return f.empty(); }))
        reader.Fail("holds an empty figure (strokes like 0/2/0+7, figures separated by |)");
    return figures;
}

// Expects small letters, which ReadStyle has already made of the field. No value sends the line on
// to the "no such field" error.
std::optional<BandRole> ProgramRole(std::string_view name) {
    if (name == "chords") return BandRole::Chords;
    if (name == "melody") return BandRole::Melody;
    if (name == "harmony") return BandRole::Harmony;
    if (name == "counter") return BandRole::CounterMelody;
    if (name == "guitar") return BandRole::GuitarRiff;
    if (name == "bass") return BandRole::Bass;
    return std::nullopt;
}

// The order is that of Style::tiers, where TierOf picks 0 for dark, 1 for middle and 2 for bright.
// Reordering the names would file each tier's lines under another mood.
constexpr std::array<std::string_view, 3> kTierNames = {"dark", "middle", "bright"};

std::optional<std::size_t> TierIndex(std::string_view name) {
    for (std::size_t i = 0; i < kTierNames.size(); ++i)
        if (kTierNames[i] == name) return i;
    return std::nullopt;
}

constexpr std::array<std::string_view, kGrooveRoleCount> kGrooveRoleNames = {"intro",  "verse", "prechorus", "chorus",
                                                                             "bridge", "outro", "fill"};

std::optional<std::size_t> GrooveRoleIndex(std::string_view name) {
    for (std::size_t i = 0; i < kGrooveRoleNames.size(); ++i)
        if (kGrooveRoleNames[i] == name) return i;
    return std::nullopt;
}

std::optional<std::size_t> DrumVoiceIndex(std::string_view name) {
    for (std::size_t i = 0; i < kDrumVoiceCount; ++i)
        if (DrumVoiceName(static_cast<DrumVoice>(i)) == name) return i;
    return std::nullopt;
}

/// The velocities of a groove's strokes: accent, plain, soft, ghost.
constexpr int kAccent = 116;
constexpr int kPlain = 92;
constexpr int kSoft = 68;
constexpr int kGhost = 36;

/// A bar of sixteen strokes: X accent, x plain, o soft, g ghost, . or - none;
/// spaces and | between them are only for the eye.
GrooveBar Bar(const FieldReader& reader) {
    GrooveBar bar{};
    std::size_t step = 0;
    for (const char c : reader.Value()) {
        if (c == ' ' || c == '\t' || c == '|') continue;
        int velocity = -1;
        switch (c) {
            case 'X': velocity = kAccent; break;
            case 'x': velocity = kPlain; break;
            case 'o': velocity = kSoft; break;
            case 'g': velocity = kGhost; break;
            case '.':
            case '-': velocity = 0; break;
            default:
                reader.Fail("'" + std::string(1, c) +
                            "' is no stroke (X accent, x plain, o soft, g ghost, . or - for none)");
        }
        if (step < bar.size()) bar[step] = velocity;
        ++step;
    }
    if (step != bar.size())
        reader.Fail("holds " + std::to_string(step) + " sixteenths, a bar has 16 (e.g. X...x...X...x...)");
    return bar;
}

/// The groove fields as written, before inheritance: a bar by (role, tier,
/// voice), -1 for a role or tier the field leaves open, and what each role is like.
struct GrooveFields {
    std::map<std::array<int, 3>, GrooveBar> bars;
    std::array<int, kGrooveRoleCount> like{};  ///< -1: the default (the verse, or nothing for the verse and the fill)
    std::array<int, kGrooveRoleCount> likeLine{};
    GrooveFields() { like.fill(-1); }
};

/// "groove[.ROLE][.TIER].VOICE: bar" or "groove.ROLE.like: ROLE".
void ReadGrooveField(const FieldReader& reader, std::string_view rest, GrooveFields& fields, int line) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0; at <= rest.size();) {
        const std::size_t dot = std::min(rest.find('.', at), rest.size());
        parts.push_back(rest.substr(at, dot - at));
        at = dot + 1;
    }
    int role = -1;
    int tier = -1;
    std::size_t i = 0;
    if (i + 1 < parts.size() && GrooveRoleIndex(parts[i])) role = static_cast<int>(*GrooveRoleIndex(parts[i++]));
    if (i + 1 < parts.size() && TierIndex(parts[i])) tier = static_cast<int>(*TierIndex(parts[i++]));
    if (i + 1 != parts.size())
        reader.Fail(
            "is not groove[.ROLE][.TIER].VOICE (roles intro, verse, prechorus, chorus, bridge, outro, fill; "
            "tiers dark, middle, bright)");
    if (parts[i] == "like") {
        if (role < 0 || tier >= 0) reader.Fail("names no section role (groove.ROLE.like: OTHER)");
        const std::optional<std::size_t> other = GrooveRoleIndex(AsciiLower(reader.Value()));
        if (!other)
            reader.Fail("'" + std::string(reader.Value()) +
                        "' is not intro, verse, prechorus, chorus, bridge, outro or fill");
        fields.like[static_cast<std::size_t>(role)] = static_cast<int>(*other);
        fields.likeLine[static_cast<std::size_t>(role)] = line;
        return;
    }
    const std::optional<std::size_t> voice = DrumVoiceIndex(parts[i]);
    if (!voice)
        reader.Fail("'" + std::string(parts[i]) +
                    "' is no drum voice (kick, snare, stick, clap, hat, pedal, open, ride, bell, shaker, "
                    "tambourine, cowbell, clave, conga, tom)");
    fields.bars[{role, tier, static_cast<int>(*voice)}] = Bar(reader);
}

/// Every role's and tier's bars: a role's own bar for the tier, then its own
/// for every tier, then those of the role it is like (the verse unless it
/// says), then the tier's and the groove's for every role. A fill takes only
/// its own bars (and those of the role it is like): where it has none, the
/// section's bar plays on.
Groove ResolveGroove(const GrooveFields& fields, const std::filesystem::path& fileName) {
    constexpr int kVerse = static_cast<int>(GrooveRole::Verse);
    constexpr int kFill = static_cast<int>(GrooveRole::Fill);
    Groove groove;
    for (int role = 0; role < static_cast<int>(kGrooveRoleCount); ++role) {
        std::vector<int> chain{role};
        for (int at = role;;) {
            int next = fields.like[static_cast<std::size_t>(at)];
            if (next < 0) next = at == kVerse || at == kFill ? -1 : kVerse;
            if (next < 0) break;
            if (std::find(chain.begin(), chain.end(), next) != chain.end()) {
                // Named by the line that closes the circle: the chain's first role that says what it is like.
                const auto said = std::find_if(chain.begin(), chain.end(),
                                               [&](int r) { return fields.like[static_cast<std::size_t>(r)] >= 0; });
                const int named = said == chain.end() ? at : *said;
                const int line = fields.likeLine[static_cast<std::size_t>(named)];
                throw VorellaError("Style file '" + fileName.string() + "', line " + std::to_string(line) +
                                   ", field 'groove." + std::string(kGrooveRoleNames[static_cast<std::size_t>(named)]) +
                                   ".like': the section roles inherit one another in a circle. Correct the line or "
                                   "remove the file.");
            }
            chain.push_back(next);
            at = next;
        }
        for (int tier = 0; tier < 3; ++tier)
            for (int voice = 0; voice < static_cast<int>(kDrumVoiceCount); ++voice) {
                std::optional<GrooveBar> found;
                auto look = [&](int r, int t) {
                    if (found) return;
                    const auto it = fields.bars.find({r, t, voice});
                    if (it != fields.bars.end()) found = it->second;
                };
                for (const int r : chain) {
                    look(r, tier);
                    look(r, -1);
                }
                if (role != kFill) {
                    look(-1, tier);
                    look(-1, -1);
                }
                groove.bars[static_cast<std::size_t>(role)][static_cast<std::size_t>(tier)]
                           [static_cast<std::size_t>(voice)] = found;
            }
    }
    return groove;
}

}  // namespace

std::string_view DrumVoiceName(DrumVoice voice) {
    static constexpr std::array<std::string_view, kDrumVoiceCount> kNames = {"kick",  "snare",  "stick",      "clap",
                                                                             "hat",   "pedal",  "open",       "ride",
                                                                             "bell",  "shaker", "tambourine", "cowbell",
                                                                             "clave", "conga",  "tom"};
    return kNames[static_cast<std::size_t>(voice)];
}

int DrumVoiceNote(DrumVoice voice) {
    static constexpr std::array<int, kDrumVoiceCount> kNotes = {36, 38, 37, 39, 42, 44, 46, 51,
                                                                53, 70, 54, 56, 75, 63, 50};
    return kNotes[static_cast<std::size_t>(voice)];
}

Style ReadStyle(std::string_view text, const std::filesystem::path& fileName) {
    Style style;
    style.file = fileName;
    std::set<std::string> seen;
    GrooveFields grooveFields;
    int lineNumber = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        const std::size_t colon = line.find(':');
        const std::string field = AsciiLower(Trim(line.substr(0, std::min(colon, line.size()))));
        const FieldReader reader(fileName, lineNumber, field,
                                 colon == std::string_view::npos ? std::string_view{} : Trim(line.substr(colon + 1)));
        if (colon == std::string_view::npos) reader.Fail("the line has no ':' between the field and its value");
        if (!seen.insert(field).second) reader.Fail("the field is given twice");
        // The tempo is the song's own: an older style's tempo line is read past.
        if (field == "tempo") continue;
        if (reader.Value().empty()) reader.Fail("the value is empty");
        const std::size_t dot = field.find('.');
        const std::string group = field.substr(0, dot);
        const std::string part = dot == std::string::npos ? std::string() : field.substr(dot + 1);
        const std::vector<std::string_view> words = Words(reader.Value());

        if (field == "name") {
            style.name = std::string(reader.Value());
            for (const char c : style.name)
                if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\')
                    reader.Fail("a name holds no control characters or slashes");
        } else if (field == "swing") {
            style.swingTicks = reader.Number(reader.Value(), 480, 720);
        } else if (field == "colour") {
            const std::string value = AsciiLower(reader.Value());
            if (value == "triads")
                style.colour = ChordColour::Triads;
            else if (value == "dominant")
                style.colour = ChordColour::Dominant;
            else if (value == "sevenths")
                style.colour = ChordColour::Sevenths;
            else if (value == "sixths")
                style.colour = ChordColour::Sixths;
            else if (value == "ninths")
                style.colour = ChordColour::Ninths;
            else if (value == "dominant-ninths")
                style.colour = ChordColour::DominantNinths;
            else
                reader.Fail("'" + std::string(reader.Value()) +
                            "' is not triads, dominant, sevenths, sixths, ninths or dominant-ninths");
        } else if (group == "groove" && !part.empty()) {
            ReadGrooveField(reader, part, grooveFields, lineNumber);
            style.hasGroove = true;
        } else if (group == "feel" && !part.empty()) {
            int* offset = part == "kick"    ? &style.feel.kick
                          : part == "snare" ? &style.feel.snare
                          : part == "hats"  ? &style.feel.hats
                          : part == "bass"  ? &style.feel.bass
                          : part == "comp"  ? &style.feel.comp
                          : part == "lead"  ? &style.feel.lead
                                            : nullptr;
            if (!offset) reader.Fail("no such field (feel.kick, snare, hats, bass, comp or lead)");
            *offset = reader.Number(reader.Value(), -40, 40, "an offset in ticks");
        } else if (field == "bass.one") {
            style.bassOnOne = reader.YesNo();
        } else if (field == "comp.change") {
            style.compOnChange = reader.YesNo();
        } else if (field == "duck") {
            style.duck = reader.YesNo();
        } else if (field == "comp.length") {
            style.compLengthTicks = reader.Number(reader.Value(), 60, 1920);
        } else if (field == "bass.walk") {
            style.walkingBass = reader.YesNo();
        } else if (field == "bass.approach") {
            style.approachSteps = reader.Number(reader.Value(), 0, 8);
        } else if (field == "kick") {
            style.kickSteps = reader.Steps(words);
        } else if (field == "snare") {
            style.snareSteps = reader.Steps(words);
        } else if (group == "program" && ProgramRole(part)) {
            const std::vector<int> programs = reader.Numbers(3, 0, 127);
            std::copy(programs.begin(), programs.end(),
                      style.programs[static_cast<std::size_t>(*ProgramRole(part))].begin());
        } else if (group == "riff" && TierIndex(part)) {
            style.tiers[*TierIndex(part)].riffs = Riffs(reader);
        } else if (group == "bass" && TierIndex(part)) {
            StyleTier& tier = style.tiers[*TierIndex(part)];
            std::vector<std::string_view> steps = words;
            tier.bassOnKick = std::erase(steps, std::string_view("kick")) > 0;
            // "step" or "step/interval": the tone is the bass's choice or the one named.
            tier.bassIntervals.clear();
            for (std::string_view& word : steps) {
                const std::size_t slash = word.find('/');
                tier.bassIntervals.push_back(
                    slash == std::string_view::npos ? StyleTier::kBassAny : Interval(reader, word.substr(slash + 1)));
                word = word.substr(0, slash);
            }
            tier.bassSteps = reader.Steps(steps);
        } else if (group == "comp" && TierIndex(part)) {
            StyleTier& tier = style.tiers[*TierIndex(part)];
            if (AsciiLower(reader.Value()) == "pad") {
                tier.pad = true;
            } else {
                std::vector<std::string_view> steps = words;
                tier.strum = std::erase(steps, std::string_view("strum")) > 0;
                tier.compSteps = reader.Steps(steps);
            }
        } else {
            reader.Fail("no such field (see docs/styles.md for the fields of a style file)");
        }
    }
    std::vector<std::string> required = {"name", "swing", "colour"};
    for (const char* role : {"chords", "melody", "harmony", "counter", "guitar", "bass"})
        required.push_back(std::string("program.") + role);
    for (const std::string_view tier : kTierNames)
        for (const char* group : {"riff.", "bass.", "comp."}) required.push_back(group + std::string(tier));
    for (const std::string& field : required)
        if (!seen.contains(field))
            throw VorellaError("Style file '" + fileName.string() + "' has no field '" + field +
                               "'. Add the line (see docs/styles.md) or remove the file.");
    if (!style.snareSteps.empty() && style.kickSteps.empty())
        throw VorellaError("Style file '" + fileName.string() +
                           "' names a snare without a kick: the pattern's own drums play unless both are given.");
    if (style.hasGroove) style.groove = ResolveGroove(grooveFields, fileName);
    return style;
}

std::vector<std::filesystem::path> ShippedStyleFolders(const std::filesystem::path& programPath) {
    std::vector<std::filesystem::path> candidates;
    // An empty program path leaves the source tree's folder as the only candidate.
    if (!programPath.empty()) {
        std::error_code error;
        // Resolves links, so a program started through a link elsewhere still finds the styles
        // beside its real place. If that fails, the path is used as given.
        std::filesystem::path program = std::filesystem::weakly_canonical(programPath, error);
        if (error) program = programPath;
        // Two steps up from the program: <prefix>/bin/program gives <prefix>.
        candidates.push_back(program.parent_path().parent_path() / VORELLA_INSTALL_STYLES_DIR);
    }
    candidates.emplace_back(VORELLA_SOURCE_STYLES_DIR);
    std::vector<std::filesystem::path> folders;
    for (const std::filesystem::path& folder : candidates) {
        std::error_code error;
        // With an error code, a folder that is missing or cannot be examined is left out instead
        // of throwing.
        if (std::filesystem::is_directory(folder, error)) folders.push_back(folder);
    }
    return folders;
}

namespace {

/// The style files of a folder in name order; none when it is missing.
std::vector<std::filesystem::path> StyleFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // error is tested before the iterator is used: a folder that cannot be opened gives no files,
    // and a failure midway ends the walk with those found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == kStyleExtension) files.push_back(it->path());
    // Directory order is unspecified. Sorting settles which of two files with the same style name
    // is read last and so wins.
    std::sort(files.begin(), files.end());
    return files;
}

// Keeps the list at one style per name. A replacement is whole: no field of the earlier style is
// carried over.
void AddStyle(std::vector<Style>& styles, Style style) {
    const std::string name = AsciiLower(style.name);
    const auto same =
        std::find_if(styles.begin(), styles.end(), [&](const Style& s) { return AsciiLower(s.name) == name; });
    if (same != styles.end()) {
        *same = std::move(style);
    } else {
        styles.push_back(std::move(style));
    }
}

// ReadStyle gets a view of this temporary string, which lives until the call is over; the Style it
// returns owns its strings.
std::string TextOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

std::vector<Style> LoadStyles(std::span<const std::filesystem::path> shipped,
                              std::span<const std::filesystem::path> user) {
    std::vector<Style> styles;
    // The first shipped folder found is the library; the source tree's is only a fallback.
    for (const std::filesystem::path& folder : shipped) {
        const std::vector<std::filesystem::path> files = StyleFiles(folder);
        // A folder that exists but holds no style files does not count as the library, and the
        // next one is tried.
        if (files.empty()) continue;
        for (const std::filesystem::path& file : files) {
            const std::optional<OutsideFile> read = ReadOutsideFile(file, kMaxStyleBytes);
            // The file went away between the listing and the read; it is passed over like one that
            // was never listed.
            if (!read) continue;
            if (read->kind != FileKind::Regular)
                throw VorellaError("Style file '" + file.string() + "' is " + std::string(KindText(read->kind)) +
                                   ", not a file. Remove it from the style folder.");
            AddStyle(styles, ReadStyle(TextOf(read->bytes), file));
        }
        break;
    }
    for (const std::filesystem::path& folder : user)
        for (const std::filesystem::path& file : StyleFiles(folder)) {
            // Unlike the shipped files, these are not read through links, and one that is too long
            // throws with this text.
            const std::optional<Bytes> read =
                ReadFolderFile(file, kMaxStyleBytes, "is longer than any style file can be");
            if (read) AddStyle(styles, ReadStyle(TextOf(*read), file));
        }
    // AddStyle has left no two names equal in small letters, so the order is the same on every run
    // though std::sort is not stable.
    std::sort(styles.begin(), styles.end(),
              [](const Style& a, const Style& b) { return AsciiLower(a.name) < AsciiLower(b.name); });
    return styles;
}

// The pointer leads into the caller's styles and is void once that list is changed or destroyed.
const Style* FindStyle(std::span<const Style> styles, std::string_view name) {
    const std::string wanted = AsciiLower(name);
    for (const Style& style : styles)
        if (AsciiLower(style.name) == wanted) return &style;
    return nullptr;
}

// Keeps the order of styles, so an index into the names is also an index into styles.
std::vector<std::string> StyleNames(std::span<const Style> styles) {
    std::vector<std::string> names;
    for (const Style& style : styles) names.push_back(style.name);
    return names;
}

// Only builds the path. The folder need not exist, as LoadStyles finds no files in a missing one.
std::filesystem::path WorkingStyleFolder(const std::filesystem::path& workingFolder) {
    return workingFolder / "styles";
}

}  // namespace vorella
