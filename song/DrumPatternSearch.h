#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/ByteFile.h"
#include "midi/DrumUnit.h"

namespace vorella {

/// The emotion number every pattern search ends at; its file must exist for every kind.
inline constexpr int kDrumSearchTarget = 75;

/// "drum" + kind + "-" + emotion + ".mid", for example "drum3-120.mid".
std::string DrumPatternFileName(int kind, int emotion);

/// The pattern file names a search for kind and emotion tries, in order: the
/// emotion steps one by one toward 75 and ends there (at most 76 names).
/// Empty for an emotion outside 0 .. 150.
/// @param kind    section kind 0 .. 5
/// @param emotion 0 .. 150
std::vector<std::string> DrumPatternSearchNames(int kind, int emotion);

/// A drum pattern chosen for a block.
struct DrumPattern {
    std::filesystem::path file;  ///< the pattern file used
    Bytes unit;                  ///< the drum events it adds to the drum track
    DrumPatternHints hints;      ///< its tempo and fill marker, read from in front of the drum events
};

/// What a pattern search found.
struct DrumPatternSearch {
    std::vector<std::string> namesTried;  ///< names looked up, in order, up to the one used
    std::vector<std::pair<std::filesystem::path, std::string>> unusable;  ///< files skipped, each with why
    std::shared_ptr<const DrumPattern> pattern;                           ///< the pattern used; null when none
};

/// The drum pattern folders of one song creation. Each name is looked up at
/// most once in each folder and each pattern file read at most once, so a
/// song of many blocks costs no more file look-ups than the patterns it uses.
/// A pattern added to a folder while the song is made is seen by the next song.
class DrumPatternLibrary {
public:
    /// @param folders    searched in order for every name (the working folder
    ///                   first, then the user's pattern folders, then the shipped
    ///                   ones); a folder that does not exist holds no patterns
    /// @param workFolder the working folder among them, in which no link is
    ///                   followed (elsewhere links to pattern files are)
    explicit DrumPatternLibrary(std::vector<std::filesystem::path> folders, std::filesystem::path workFolder = {});

    const std::vector<std::filesystem::path>& Folders() const { return m_folders; }

    /// Looks for a usable pattern: each name of DrumPatternSearchNames in
    /// every folder in order, skipping missing and broken files. A file that
    /// exists but cannot be read throws VorellaError.
    DrumPatternSearch Find(int kind, int emotion);

    /// The pattern for a block. Throws VorellaError when kind or emotion is
    /// out of range or no usable file is found by 75; the message names what
    /// was tried and what to do.
    /// @param kind    section kind 0 .. 5
    /// @param emotion the block's drum pick, 0 .. 150
    std::shared_ptr<const DrumPattern> PatternFor(int kind, int emotion);

    /// Every file a search so far skipped as broken, once each, in the order
    /// met, with why; a skipped file may have had a usable one take its place.
    const std::vector<std::pair<std::filesystem::path, std::string>>& Skipped() const { return m_skipped; }

private:
    /// A pattern file as read once: its bytes, or why it cannot be used.
    struct PatternFile {
        bool present = false;  ///< the folder holds something of that name
        Bytes bytes;           ///< when usable as bytes
        std::string fault;     ///< why it is no pattern (not a regular file), else empty
    };
    /// The file of that name in folder, read at most once.
    const PatternFile& FileOf(std::size_t folder, const std::string& name);

    std::vector<std::filesystem::path> m_folders;
    std::filesystem::path m_workFolder;
    std::map<std::pair<std::size_t, std::string>, PatternFile> m_files;
    std::map<std::pair<int, int>, std::shared_ptr<const DrumPattern>> m_chosen;  ///< by kind, emotion
    std::vector<std::pair<std::filesystem::path, std::string>> m_skipped;
};

/// Looks for a usable pattern in folders without keeping anything for later.
DrumPatternSearch FindDrumPattern(int kind, int emotion, std::span<const std::filesystem::path> folders);

/// Finds the pattern for a block and appends its unit to the drum stream.
/// Throws VorellaError, leaving drumScratch as it was, when kind or emotion is
/// out of range or no usable file is found by 75.
/// @param kind    section kind 0 .. 5
/// @param emotion the block's drum pick, 0 .. 150
/// @return the pattern used
std::shared_ptr<const DrumPattern> AppendDrumPattern(int kind, int emotion, DrumPatternLibrary& library,
                                                     Bytes& drumScratch);

}  // namespace vorella
