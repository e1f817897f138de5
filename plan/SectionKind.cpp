/*
 * Looks up the names of a section kind and reads a typed name back into a kind, using the shared
 * table whose row order must match the enum values.
 */
#include "plan/SectionKind.h"

#include <stdexcept>
#include <string>

#include "base/AsciiText.h"

namespace vorella {
namespace {

// The limit is the number of real kinds, not the table size: None (6) has a row, but with empty
// names, so it throws instead of passing on an empty file name.
const SectionKindNames& NamesOfSectionKind(SectionKind kind, const char* what) {
    const int index = KindIndex(kind);
    if (index < 0 || index >= kSectionKindCount)
        throw std::logic_error("section kind " + std::to_string(index) + " has no " + what);
    return kSectionKindNames[static_cast<std::size_t>(index)];
}

}  // namespace

std::optional<SectionKind> KindFromName(std::string_view name) {
    std::string lower;
    // Dropping blanks and hyphens anywhere lets "Pre-Chorus" match "prechorus", and the selector
    // text "- None -" match "none".
    for (const char c : name)
        if (c != ' ' && c != '-') lower.push_back(AsciiLower(c));
    for (std::size_t i = 0; i < kSectionKindNames.size(); ++i)
        if (lower == kSectionKindNames[i].word) return static_cast<SectionKind>(i);
    return std::nullopt;
}

std::string_view SectionReportName(SectionKind kind) { return NamesOfSectionKind(kind, "report name").reportName; }

std::string_view ChordKeepFileName(SectionKind kind) {
    return NamesOfSectionKind(kind, "chord keep file").chordKeepFile;
}

std::string_view MelodyKeepFileName(SectionKind kind) {
    return NamesOfSectionKind(kind, "melody keep file").melodyKeepFile;
}

}  // namespace vorella
