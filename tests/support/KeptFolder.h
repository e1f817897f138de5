#pragma once

#include <filesystem>
#include <string_view>

#include "base/ByteFile.h"
#include "plan/KeptFiles.h"
#include "plan/SectionKind.h"

namespace vorella::testing {

/// ChordKeepFileName or MelodyKeepFileName.
using KeepFileName = std::string_view (*)(SectionKind);

/// The keep files of one family as a run starts with them when every kind is
/// kept: each file's bytes as the folder holds them (nothing for a missing
/// file), none of them due to be written yet.
inline KeptFiles ReadKeptFolder(const std::filesystem::path& folder, KeepFileName fileName) {
    KeptFiles files;
    for (const SectionKind kind : kSectionKinds)
        files[kind].bytes = ReadBytes(folder / fileName(kind)).value_or(Bytes{});
    return files;
}

/// Writes every keep file the run marked as written back into the folder, as
/// the end of a song creation does; the others are left as they are.
inline void WriteKeptFolder(const std::filesystem::path& folder, const KeptFiles& files, KeepFileName fileName) {
    for (const SectionKind kind : kSectionKinds)
        if (files[kind].written) WriteBytes(folder / fileName(kind), files[kind].bytes);
}

}  // namespace vorella::testing
