#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "plan/SectionKind.h"

namespace vorella {

/// One keep file as a song creation holds it in memory: read once when the
/// run starts, changed while the song is made, written once at its end.
struct KeptFile {
    std::vector<std::uint8_t> bytes;  ///< the whole file, or nothing for a file that is missing or emptied
    bool written = false;             ///< the file must be written at the end of the run
    /// The content read from the folder, when it was replaced before it was
    /// ever changed (it could not be used); else empty.
    std::vector<std::uint8_t> discarded;

    /// Replaces the content.
    void Replace(std::vector<std::uint8_t> content) {
        if (!written) discarded = std::move(bytes);
        bytes = std::move(content);
        written = true;
    }
    /// Appends to the content.
    void Append(std::initializer_list<std::uint8_t> more) {
        bytes.insert(bytes.end(), more);
        written = true;
    }
};

/// The keep files of one family (chord patterns or melodies), one per kind
/// Intro .. Outro, indexed by KindIndex.
struct KeptFiles {
    std::array<KeptFile, kSectionKindCount> files;

    KeptFile& operator[](SectionKind kind) { return files.at(static_cast<std::size_t>(KindIndex(kind))); }
    const KeptFile& operator[](SectionKind kind) const { return files.at(static_cast<std::size_t>(KindIndex(kind))); }
};

}  // namespace vorella
