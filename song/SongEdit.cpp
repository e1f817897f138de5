#include "song/SongEdit.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/Printable.h"
#include "base/VorellaError.h"
#include "plan/SongRequest.h"

namespace vorella {
namespace {

struct PartWord {
    EditPart part;
    std::string_view word;
};
constexpr std::array<PartWord, 4> kPartWords = {{{EditPart::Chords, "chords"},
                                                 {EditPart::Melody, "melody"},
                                                 {EditPart::Drums, "drums"},
                                                 {EditPart::Everything, "everything"}}};

/// The role's word in an edit line: its name in lower case, '-' for a blank.
std::string RoleWord(std::string_view name) {
    std::string word;
    for (const char c : name) word += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

/// A whole number in decimal digits, with a sign when signed is set.
std::optional<std::int64_t> WholeNumber(std::string_view text, bool withSign) {
    bool negative = false;
    if (withSign && !text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

/// Reads an edit line's words; every failure names the line's source.
class EditReader {
public:
    EditReader(std::string_view line, const std::string& source)
        : m_line(line), m_source(source), m_words(Words(line)) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw VorellaError(m_source + ": the edit '" + Printable(std::string(m_line)) + "' " + what);
    }

    bool Done() const { return m_next >= m_words.size(); }
    std::string_view Next(const char* what) {
        if (Done()) Fail("ends before " + std::string(what) + ".");
        return m_words[m_next++];
    }
    void Expect(std::string_view word, const char* form) {
        if (Lower(Next(form)) != word) Fail("is not of the form '" + std::string(form) + "'.");
    }
    std::int64_t Number(const char* what, std::int64_t lowest, std::int64_t highest, bool withSign = false) {
        const std::string_view text = Next(what);
        const std::optional<std::int64_t> value = WholeNumber(text, withSign);
        if (!value || *value < lowest || *value > highest)
            Fail("has '" + Printable(std::string(text)) + "' where " + what + " " + std::to_string(lowest) + " .. " +
                 std::to_string(highest) + " belongs.");
        return *value;
    }
    void End(const char* form) {
        if (!Done()) Fail("has more than '" + std::string(form) + "' holds.");
    }

private:
    std::string_view m_line;
    const std::string& m_source;
    std::vector<std::string_view> m_words;
    std::size_t m_next = 0;
};

constexpr const char* kAgainForm = "again PART section N [every] seed S";
constexpr const char* kBandAgainForm = "band-again ROLE seed S";

SongEdit ReadAgain(EditReader& reader) {
    const std::string part = Lower(reader.Next("the part (chords, melody, drums or everything)"));
    std::optional<EditPart> found;
    for (const PartWord& entry : kPartWords)
        if (entry.word == part) found = entry.part;
    if (!found) reader.Fail("names no part: use chords, melody, drums or everything.");
    reader.Expect("section", kAgainForm);
    const int section = static_cast<int>(reader.Number("a section", 1, kArrangementRows)) - 1;
    std::string_view word = reader.Next("the seed");
    const bool every = Lower(word) == "every";
    if (every) word = reader.Next("the seed");
    if (Lower(word) != "seed") reader.Fail("is not of the form '" + std::string(kAgainForm) + "'.");
    const auto seed = static_cast<std::uint32_t>(reader.Number("a seed", 0, UINT32_MAX));
    reader.End(kAgainForm);
    return AgainEdit(*found, section, every, seed);
}

SongEdit ReadBandAgain(EditReader& reader) {
    const std::string word = Lower(reader.Next("the role"));
    std::string role;
    for (const std::string_view name : kEditBandRoleNames)
        if (RoleWord(name) == word) role = name;
    if (role.empty()) {
        std::string words;
        for (const std::string_view name : kEditBandRoleNames) words += (words.empty() ? "" : ", ") + RoleWord(name);
        reader.Fail("names no role of the band: use one of " + words + ".");
    }
    reader.Expect("seed", kBandAgainForm);
    const auto seed = static_cast<std::uint32_t>(reader.Number("a seed", 0, UINT32_MAX));
    reader.End(kBandAgainForm);
    return BandRoleAgainEdit(role, seed);
}

}  // namespace

SongEdit AgainEdit(EditPart part, int section, bool everyOfKind, std::uint32_t seed) {
    SongEdit edit;
    edit.kind = EditKind::Again;
    edit.part = part;
    edit.section = section;
    edit.everyOfKind = everyOfKind;
    edit.seed = seed;
    return edit;
}

SongEdit TransposeEdit(int semitones) {
    SongEdit edit;
    edit.kind = EditKind::Transpose;
    edit.semitones = semitones;
    return edit;
}

SongEdit TempoEdit(int tempo) {
    SongEdit edit;
    edit.kind = EditKind::Tempo;
    edit.tempo = tempo;
    return edit;
}

SongEdit BandRoleAgainEdit(std::string role, std::uint32_t seed) {
    SongEdit edit;
    edit.kind = EditKind::BandRoleAgain;
    edit.role = std::move(role);
    edit.seed = seed;
    return edit;
}

SongEdit LastChorusUpEdit(int semitones) {
    SongEdit edit;
    edit.kind = EditKind::LastChorusUp;
    edit.semitones = semitones;
    return edit;
}

std::string EditLine(const SongEdit& edit) {
    switch (edit.kind) {
        case EditKind::Again: {
            std::string line = "again ";
            for (const PartWord& entry : kPartWords)
                if (entry.part == edit.part) line += entry.word;
            line += " section " + std::to_string(edit.section + 1);
            if (edit.everyOfKind) line += " every";
            return line + " seed " + std::to_string(edit.seed);
        }
        case EditKind::Transpose: return "transpose " + std::to_string(edit.semitones);
        case EditKind::Tempo: return "tempo " + std::to_string(edit.tempo);
        case EditKind::BandRoleAgain: return "band-again " + RoleWord(edit.role) + " seed " + std::to_string(edit.seed);
        case EditKind::LastChorusUp: return "last-chorus-up " + std::to_string(edit.semitones);
    }
    return {};
}

SongEdit ParseEditLine(std::string_view line, const std::string& source) {
    EditReader reader(line, source);
    std::string word = Lower(reader.Next("the kind of edit"));
    if (word == "edit") word = Lower(reader.Next("the kind of edit"));
    if (word == "again") return ReadAgain(reader);
    if (word == "transpose") {
        const int semitones = static_cast<int>(reader.Number("semitones", -12, 12, true));
        reader.End("transpose N");
        return TransposeEdit(semitones);
    }
    if (word == "tempo") {
        const int tempo = static_cast<int>(reader.Number("a tempo", kMinTempo, kMaxTempo));
        reader.End("tempo BPM");
        return TempoEdit(tempo);
    }
    if (word == "band-again") return ReadBandAgain(reader);
    if (word == "last-chorus-up") {
        const int semitones = static_cast<int>(reader.Number("semitones", 1, 2));
        reader.End("last-chorus-up N");
        return LastChorusUpEdit(semitones);
    }
    reader.Fail("is no edit: it starts with again, transpose, tempo, band-again or last-chorus-up.");
}

}  // namespace vorella
