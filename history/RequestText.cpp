#include "history/RequestText.h"

#include <algorithm>
#include <charconv>
#include <locale>
#include <sstream>
#include <vector>

#include "base/Printable.h"
#include "base/VorellaError.h"
#include "plan/Emotions.h"

namespace vorella {
namespace {

// Written by RequestText and compared whole by ParseRequestText, so even a trailing blank makes a
// text unreadable.
constexpr std::string_view kFirstLine = "vorella-request 1";

/// Calls visit with every line of text and its number from 1, without its
/// line end ("\n" or "\r\n").
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        visit(line, ++lineNumber);
    }
}

std::string YesNo(bool value) { return value ? "yes" : "no"; }

// The parser cuts lines at '\n' before it looks at quotes, so a raw line break in a count would
// split its row in two. Each escape made here has its case in Unquoted.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': quoted += "\\\""; break;
            case '\\': quoted += "\\\\"; break;
            case '\n': quoted += "\\n"; break;
            case '\r': quoted += "\\r"; break;
            case '\t': quoted += "\\t"; break;
            default: quoted += c;
        }
    }
    return quoted + "\"";
}

// The words come out in the order of kSectionKinds. With nothing ticked the list is empty, which
// Split turns back into no words.
std::string KindList(const std::array<bool, kSectionKindCount>& ticks) {
    std::string list;
    for (const SectionKind kind : kSectionKinds) {
        if (!ticks[static_cast<std::size_t>(KindIndex(kind))]) continue;
        if (!list.empty()) list += ",";
        list += NamesOf(kind).word;
    }
    return list;
}

/// The longest style name a band line takes, in bytes.
constexpr std::size_t kMostStyleNameBytes = 100;

/// Reads one text; every fault names the line.
class Reader {
public:
    Reader(const std::string& source, int line) : m_source(source), m_line(line) {}

    // Being noreturn lets Flag end without a value, and lets callers use an optional straight
    // after the check that fails here.
    [[noreturn]] void Fail(const std::string& what) const {
        throw VorellaError("The song request '" + m_source + "' cannot be read: line " + std::to_string(m_line) + " " +
                           what + ". The song can still be played; it cannot be made again from it.");
    }

    // Both bounds are allowed. from_chars stops at the first character that doesn't fit, so the
    // test of end is what refuses "12x"; a number too large for int is caught through error.
    int Number(std::string_view text, int lowest, int highest, const char* what) const {
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest ||
            value > highest)
            Fail("has " + std::string(what) + " '" + std::string(text) + "', not a whole number " +
                 std::to_string(lowest) + " .. " + std::to_string(highest));
        return value;
    }

    bool Flag(std::string_view text) const {
        if (text == "yes") return true;
        if (text == "no") return false;
        Fail("has '" + std::string(text) + "' where 'yes' or 'no' belongs");
    }

    // Empty text gives no parts, not one empty part, so an empty list is valid. A trailing
    // separator does count: "1,2," gives "1", "2" and "", and Number refuses the last. The parts
    // are views into text and must not outlive it.
    std::vector<std::string_view> Split(std::string_view text, char separator) const {
        std::vector<std::string_view> parts;
        if (text.empty()) return parts;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find(separator, start);
            parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        return parts;
    }

    // Starts with nothing ticked, so the value replaces the defaults instead of adding to them; a
    // kind named twice is simply ticked twice.
    std::array<bool, kSectionKindCount> Kinds(std::string_view text) const {
        std::array<bool, kSectionKindCount> ticks{};
        for (const std::string_view word : Split(text, ',')) {
            const std::optional<SectionKind> kind = KindFromName(word);
            // None is accepted as the kind of a row but not here, and is refused before it could
            // serve as an index.
            if (!kind || *kind == SectionKind::None) Fail("names '" + std::string(word) + "', not a section kind");
            ticks[static_cast<std::size_t>(KindIndex(*kind))] = true;
        }
        return ticks;
    }

    std::string Unquoted(std::string_view text) const {
        // The size test keeps a single double quote from passing as both the opening and the
        // closing one.
        if (text.size() < 2 || text.front() != '"' || text.back() != '"')
            Fail("has a count that is not in double quotes");
        std::string plain;
        for (std::size_t i = 1; i + 1 < text.size(); ++i) {
            char c = text[i];
            if (c == '\\') {
                // The last character is the closing quote and can't be the escaped one. In "a\"
                // with its quotes, four characters, the backslash is at 2 and 2 + 2 reaches the
                // size, so it fails.
                if (i + 2 >= text.size()) Fail("ends its count with a lone backslash");
                switch (text[++i]) {
                    case 'n': c = '\n'; break;
                    case 'r': c = '\r'; break;
                    case 't': c = '\t'; break;
                    case '"': c = '"'; break;
                    case '\\': c = '\\'; break;
                    default: Fail("has an unknown escape in its count");
                }
            } else if (c == '"') {
                Fail("has a double quote inside its count that is not escaped");
            }
            plain += c;
        }
        return plain;
    }

    ArrangementRow Row(std::string_view text) const {
        // Only the first blank separates, so the count itself may contain blanks.
        const std::size_t blank = text.find(' ');
        if (blank == std::string_view::npos) Fail("has a row without its count");
        const std::optional<SectionKind> kind = KindFromName(text.substr(0, blank));
        if (!kind) Fail("names '" + std::string(text.substr(0, blank)) + "', not a section kind");
        return ArrangementRow{Unquoted(text.substr(blank + 1)), *kind};
    }

private:
    // A reference, so the source string must outlive the Reader.
    const std::string& m_source;
    int m_line;
};

}  // namespace

std::string RequestText(const SongRequest& request) {
    std::ostringstream text;
    // Numbers in C's spelling whatever the global locale: no digit grouping.
    text.imbue(std::locale::classic());
    text << kFirstLine << "\n";
    text << "emotions ";
    for (std::size_t i = 0; i < request.emotions.size(); ++i) text << (i ? "," : "") << request.emotions[i];
    text << "\naverage " << YesNo(request.averageEmotions) << "\n";
    text << "key " << request.key << "\n";
    text << "minor " << YesNo(request.minor) << "\n";
    text << "harmonic " << YesNo(request.harmonic) << "\n";
    text << "tempo " << request.tempo << "\n";
    text << "range " << request.vocalRange << "\n";
    for (const ArrangementRow& row : request.rows)
        text << "row " << NamesOf(row.kind).word << " " << Quoted(row.countText) << "\n";
    text << "keep-chords " << KindList(request.keepChords) << "\n";
    text << "keep-melody " << KindList(request.keepMelody) << "\n";
    text << "activity";
    for (const int activity : request.melodicActivity) text << " " << activity;
    text << "\n";
    text << "composer " << ComposerWord(request.composer);
    if (request.composer == Composer::Songwriter) text << " " << request.songwriterEdition;
    text << "\n";
    // Left out unless Match the mood set the tempo and mode, so every other
    // request's text stays as it was.
    if (request.moodReading) text << "mood-reading " << request.moodReading << "\n";
    return text.str();
}

SongRequest ParseRequestText(std::string_view text, const std::string& source) {
    SongRequest request;
    bool rowsGiven = false;
    std::size_t rows = 0;
    bool first = true;
    ForEachLine(text, [&](std::string_view line, int lineNumber) {
        const Reader reader(source, lineNumber);
        if (first) {
            if (line != kFirstLine) reader.Fail("is not '" + std::string(kFirstLine) + "'");
            first = false;
            return;
        }
        if (line.empty() || line.front() == '#') return;
        const std::size_t blank = line.find(' ');
        const std::string_view word = line.substr(0, blank);
        const std::string_view value = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
        if (word == "emotions") {
            request.emotions.clear();
            for (const std::string_view index : reader.Split(value, ','))
                request.emotions.push_back(reader.Number(index, 0, kEmotionCount - 1, "an emotion"));
        } else if (word == "average") {
            request.averageEmotions = reader.Flag(value);
        } else if (word == "key") {
            request.key = reader.Number(value, 0, static_cast<int>(kKeyNames.size()) - 1, "a key");
        } else if (word == "minor") {
            request.minor = reader.Flag(value);
        } else if (word == "harmonic") {
            request.harmonic = reader.Flag(value);
        } else if (word == "tempo") {
            request.tempo = reader.Number(value, kMinTempo, kMaxTempo, "a tempo");
        } else if (word == "range") {
            request.vocalRange = reader.Number(value, 0, static_cast<int>(kVocalRangeNames.size()) - 1, "a range");
        } else if (word == "row") {
            if (!rowsGiven) request.rows = {};
            rowsGiven = true;
            if (rows >= request.rows.size())
                reader.Fail("is row " + std::to_string(rows + 1) + "; a request has at most " +
                            std::to_string(kArrangementRows));
            request.rows[rows++] = reader.Row(value);
        } else if (word == "keep-chords") {
            request.keepChords = reader.Kinds(value);
        } else if (word == "keep-melody") {
            request.keepMelody = reader.Kinds(value);
        } else if (word == "activity") {
            const std::vector<std::string_view> values = reader.Split(value, ' ');
            if (values.size() != request.melodicActivity.size()) reader.Fail("has not six activities");
            for (std::size_t i = 0; i < values.size(); ++i)
                request.melodicActivity[i] = reader.Number(values[i], kMinActivity, kMaxActivity, "an activity");
        } else if (word == "composer") {
            // "songwriter 2": the composer and its edition; a text without
            // one was written by edition 1.
            const std::size_t blank = value.find(' ');
            const std::string_view name = value.substr(0, blank);
            const std::optional<Composer> composer = ComposerFromName(name);
            if (!composer) reader.Fail("names '" + std::string(value) + "', not a composer (classic or songwriter)");
            request.composer = *composer;
            request.songwriterEdition =
                blank == std::string_view::npos ? 1 : reader.Number(value.substr(blank + 1), 1, 999, "an edition");
        } else if (word == "mood-reading") {
            request.moodReading = reader.Number(value, 1, 999, "an edition");
        }
    });
    if (first) Reader(source, 1).Fail("is missing: the text is empty");
    return request;
}

std::string RequestText(const SongRequest& request, std::span<const SongEdit> edits, std::string_view bandStyle) {
    std::string text = RequestText(request);
    if (!bandStyle.empty()) text += "band " + std::string(bandStyle) + "\n";
    for (const SongEdit& edit : edits) text += "edit " + EditLine(edit) + "\n";
    return text;
}

EditedRequest ParseEditedRequestText(std::string_view text, const std::string& source) {
    EditedRequest edited{ParseRequestText(text, source), {}, {}};
    ForEachLine(text, [&](std::string_view line, int lineNumber) {
        if (line.starts_with("band ") || line == "band") {
            // A style's name is one line of printable text (base/Printable.h).
            const std::string_view style = line.substr(std::min<std::size_t>(line.size(), 5));
            if (style.empty() || style.size() > kMostStyleNameBytes || Printable(style) != style)
                Reader(source, lineNumber).Fail("names no style the band can play");
            edited.bandStyle = std::string(style);
            return;
        }
        if (!line.starts_with("edit ")) return;
        try {
            edited.edits.push_back(ParseEditLine(line.substr(5), "line " + std::to_string(lineNumber)));
        } catch (const VorellaError& error) {
            throw VorellaError("The song request '" + source + "' cannot be read: " + error.what() +
                               " The song can still be played; it cannot be made again from it.");
        }
    });
    return edited;
}

}  // namespace vorella
