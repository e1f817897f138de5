/*
 * Parses a section kind's name, ignoring case, spaces and hyphens.
 */
#include "song/SectionKind.h"

#include <cctype>
#include <string>

namespace vorella {

std::optional<SectionKind> KindFromName(std::string_view name) {
    std::string lower;
    for (const char c : name)
        if (c != ' ' && c != '-') lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // The order must match SectionKind, since the index found is cast to it; "- None -" becomes
    // "none", index 6.
    constexpr std::array<std::string_view, 7> names = {"intro",  "verse", "prechorus", "chorus",
                                                       "bridge", "outro", "none"};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (lower == names[i]) return static_cast<SectionKind>(i);
    return std::nullopt;
}

}  // namespace vorella
