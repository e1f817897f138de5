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

/// Every name a kind goes by, in one place.
struct SectionKindNames {
    std::string_view item;            ///< the kind selector's item: "Intro" .. "- None -"
    std::string_view word;            ///< what a user types: "intro" .. "none" (any case)
    std::string_view reportName;      ///< the chord layout heading: "INTRO" .. "OUTRO"
    std::string_view chordKeepFile;   ///< the kept chord pattern: "prev-intro.dat" ..
    std::string_view melodyKeepFile;  ///< the kept melody: "m_prev-intro.dat" ..
};

/// Names of Intro .. Outro, then None (which has no report name and no keep files).
inline constexpr std::array<SectionKindNames, kSectionKindCount + 1> kSectionKindNames = {{
    {"Intro", "intro", "INTRO", "prev-intro.dat", "m_prev-intro.dat"},
    {"Verse", "verse", "VERSE", "prev-verse.dat", "m_prev-verse.dat"},
    {"PreChorus", "prechorus", "PRE-CHORUS", "prev-prechorus.dat", "m_prev-prechorus.dat"},
    {"Chorus", "chorus", "CHORUS", "prev-chorus.dat", "m_prev-chorus.dat"},
    {"Bridge", "bridge", "BRIDGE", "prev-bridge.dat", "m_prev-bridge.dat"},
    {"Outro", "outro", "OUTRO", "prev-outro.dat", "m_prev-outro.dat"},
    {"- None -", "none", "", "", ""},
}};

/// The names of a kind, Intro .. None.
constexpr const SectionKindNames& NamesOf(SectionKind kind) {
    return kSectionKindNames[static_cast<std::size_t>(KindIndex(kind))];
}

/// The item text of the kind selector: "Intro" .. "Outro", "- None -".
constexpr std::string_view KindItemText(SectionKind kind) { return NamesOf(kind).item; }

/// The kind named by a word: "intro", "Verse", "PRECHORUS", "Pre-Chorus", "none"
/// (any case; blanks and hyphens are ignored).
std::optional<SectionKind> KindFromName(std::string_view name);

/// The chord layout heading of a kind Intro .. Outro: "INTRO", "VERSE",
/// "PRE-CHORUS", "CHORUS", "BRIDGE", "OUTRO". Throws std::logic_error for None.
std::string_view SectionReportName(SectionKind kind);

/// The chord keep file of a kind Intro .. Outro: "prev-intro.dat" .. "prev-outro.dat".
/// Throws std::logic_error for None.
std::string_view ChordKeepFileName(SectionKind kind);

/// The melody keep file of a kind Intro .. Outro: "m_prev-intro.dat" .. "m_prev-outro.dat".
/// Throws std::logic_error for None.
std::string_view MelodyKeepFileName(SectionKind kind);

}  // namespace vorella
