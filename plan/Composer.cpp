/*
 * Turns a Composer into its words and a typed word back into a Composer, both from one constant
 * table, so the two directions cannot drift apart.
 */
#include <array>

#include "plan/SongRequest.h"

namespace vorella {
namespace {

struct ComposerNames {
    Composer composer;
    std::string_view word;
    std::string_view item;
};

constexpr std::array<ComposerNames, 2> kComposerNames = {{
    {Composer::Classic, "classic", "Classic"},
    {Composer::Songwriter, "songwriter", "Songwriter"},
}};

// Rows are picked by position, so Classic must stay first in the table; a value other than
// Songwriter gets the Classic names.
const ComposerNames& NamesOf(Composer composer) {
    return composer == Composer::Songwriter ? kComposerNames[1] : kComposerNames[0];
}

// Compares ASCII letters without the C locale's tolower, so a Turkish or any
// other locale reads the words the same.
bool SameWord(std::string_view typed, std::string_view word) {
    if (typed.size() != word.size()) return false;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        char c = typed[i];
        // Only the typed side is folded, so the table's words must be in lower case.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

}  // namespace

std::string_view ComposerWord(Composer composer) { return NamesOf(composer).word; }

std::string_view ComposerItemText(Composer composer) { return NamesOf(composer).item; }

std::optional<Composer> ComposerFromName(std::string_view name) {
    for (const ComposerNames& names : kComposerNames)
        if (SameWord(name, names.word)) return names.composer;
    return std::nullopt;
}

}  // namespace vorella
