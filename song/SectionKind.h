#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vorella {

/// The kind of a section; the value is the item's position in a row's kind
/// selector. None marks an empty row and never enters a plan or table.
enum class SectionKind : int { Intro = 0, Verse, PreChorus, Chorus, Bridge, Outro, None };

/// Number of kinds a section can have (Intro .. Outro).
inline constexpr int kSectionKindCount = 6;

/// The kinds a section can have, in order Intro .. Outro.
inline constexpr std::array<SectionKind, kSectionKindCount> kSectionKinds = {
    SectionKind::Intro,  SectionKind::Verse,  SectionKind::PreChorus,
    SectionKind::Chorus, SectionKind::Bridge, SectionKind::Outro};

/// The kind's position 0 .. 6.
constexpr int KindIndex(SectionKind kind) { return static_cast<int>(kind); }

/// The item text of the kind selector: "Intro" .. "Outro", "- None -".
constexpr std::string_view KindItemText(SectionKind kind) {
    constexpr std::array<std::string_view, 7> texts = {"Intro",  "Verse",  "PreChorus", "Chorus",
                                                       "Bridge", "Outro", "- None -"};
    return texts[static_cast<std::size_t>(KindIndex(kind))];
}

/// The kind named by a word: "intro", "Verse", "PRECHORUS", "none" (any case).
std::optional<SectionKind> KindFromName(std::string_view name);

}  // namespace vorella
