/*
 * Turns a section kind and an emotion into a drum pattern read from disk. PatternFor checks the
 * ranges, answers repeated requests from m_chosen and otherwise calls Find, which goes through the
 * candidate names and folders. FileOf supplies each file's bytes from a cache that lasts as long
 * as the library, and DrumUnit decides whether they are usable. Blocks of one song should
 * therefore share one library, as AppendDrumPattern allows.
 */
#include "song/DrumPatternSearch.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "base/FolderFiles.h"
#include "base/Printable.h"
#include "base/VorellaError.h"
#include "midi/DrumUnit.h"
#include "plan/Emotions.h"
#include "plan/SectionKind.h"

namespace vorella {
namespace {

std::string QuotedFolders(std::span<const std::filesystem::path> folders) {
    if (folders.empty()) return "no folder at all";
    std::string text;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        // Three folders read as 'a', 'b' and 'c'; two read as 'a' and 'b'.
        if (i > 0) text += i + 1 == folders.size() ? " and " : ", ";
        text += "'" + Printable(folders[i].string()) + "'";
    }
    return text;
}

std::string SearchDescription(int kind, int emotion) {
    return "section kind " + std::to_string(kind) + " and emotion " + std::to_string(emotion);
}

}  // namespace

std::string DrumPatternFileName(int kind, int emotion) {
    return "drum" + std::to_string(kind) + "-" + std::to_string(emotion) + ".mid";
}

std::vector<std::string> DrumPatternSearchNames(int kind, int emotion) {
    std::vector<std::string> names;
    if (emotion < 0 || emotion >= kEmotionCount) return names;
    // Emotion 72 tries 72, 73, 74, 75 and emotion 78 tries 78, 77, 76, 75, while 75 itself gives a
    // single name. The range check above bounds the walk, and the sign of step makes sure it meets
    // the target.
    const int step = emotion < kDrumSearchTarget ? 1 : -1;
    for (int m = emotion;; m += step) {
        names.push_back(DrumPatternFileName(kind, m));
        if (m == kDrumSearchTarget) break;
    }
    return names;
}

// The working folder is recognised by comparing paths, so workFolder must be spelled like its
// entry in folders. When it is empty, no folder gets the stricter treatment.
DrumPatternLibrary::DrumPatternLibrary(std::vector<std::filesystem::path> folders, std::filesystem::path workFolder)
    : m_folders(std::move(folders)), m_workFolder(std::move(workFolder)) {}

// Missing names are cached too, as entries with present false. The returned reference survives
// later calls because std::map never moves its elements.
const DrumPatternLibrary::PatternFile& DrumPatternLibrary::FileOf(std::size_t folder, const std::string& name) {
    const auto key = std::make_pair(folder, name);
    auto found = m_files.find(key);
    if (found != m_files.end()) return found->second;

    PatternFile file;
    const std::filesystem::path path = m_folders[folder] / name;
    // One byte more than a pattern may hold tells an over-long file apart.
    if (!m_workFolder.empty() && m_folders[folder] == m_workFolder) {
        // In the working folder no link is followed, and nothing but a regular
        // file is opened: a FIFO or device of a pattern's name is skipped.
        const FileKind kind = KindOf(path);
        if (kind == FileKind::Regular) {
            if (std::optional<Bytes> bytes = ReadFolderFile(path, kMaxPatternBytes + 1)) {
                file.present = true;
                file.bytes = std::move(*bytes);
            }
        } else if (kind != FileKind::Missing && kind != FileKind::Folder) {
            // Marked present with a fault so that Find reports the entry; a missing name or a
            // folder is passed over silently.
            file.present = true;
            file.fault = std::string(KindText(kind)) + ", not a regular file";
        }
    } else if (std::optional<OutsideFile> outside = ReadOutsideFile(path, kMaxPatternBytes + 1)) {
        if (outside->kind == FileKind::Regular) {
            file.present = true;
            file.bytes = std::move(outside->bytes);
        } else if (outside->kind != FileKind::Folder) {
            file.present = true;
            file.fault = std::string(KindText(outside->kind)) + ", not a regular file";
        }
    }
    return m_files.emplace(key, std::move(file)).first->second;
}

DrumPatternSearch DrumPatternLibrary::Find(int kind, int emotion) {
    DrumPatternSearch search;
    // Names form the outer loop, so a nearer emotion in a later folder beats a farther one in the
    // first: for 73, drum2-73.mid in the second folder wins over drum2-74.mid in the first.
    for (const std::string& name : DrumPatternSearchNames(kind, emotion)) {
        search.namesTried.push_back(name);
        for (std::size_t folder = 0; folder < m_folders.size(); ++folder) {
            const PatternFile& file = FileOf(folder, name);
            if (!file.present) continue;
            std::string fault = file.fault;
            // A fault from FileOf means there are no bytes to parse; otherwise DrumUnit gets the
            // chance to set the reason.
            std::optional<Bytes> unit = fault.empty() ? DrumUnit(file.bytes, &fault) : std::nullopt;
            if (!unit) {
                const std::filesystem::path skipped = m_folders[folder] / name;
                search.unusable.emplace_back(skipped, fault);
                // Searches for 73 and 74 can both meet a broken drum2-75.mid. Each lists it in its
                // own unusable, but m_skipped takes it once.
                if (std::none_of(m_skipped.begin(), m_skipped.end(),
                                 [&](const auto& known) { return known.first == skipped; }))
                    m_skipped.emplace_back(skipped, fault);
                continue;
            }
            search.pattern = std::make_shared<const DrumPattern>(
                DrumPattern{m_folders[folder] / name, std::move(*unit), ReadDrumPatternHints(file.bytes)});
            return search;
        }
    }
    return search;
}

std::shared_ptr<const DrumPattern> DrumPatternLibrary::PatternFor(int kind, int emotion) {
    if (kind < 0 || kind >= kSectionKindCount || emotion < 0 || emotion >= kEmotionCount) {
        throw VorellaError("Cannot choose a drum pattern for " + SearchDescription(kind, emotion) +
                           ": the section kind must lie in 0 .. " + std::to_string(kSectionKindCount - 1) +
                           " and the emotion in 0 .. " + std::to_string(kEmotionCount - 1) +
                           ". Check the arrangement and the emotion picks of the song.");
    }
    // The key holds the emotion asked for, not the one whose file was finally used.
    const auto key = std::make_pair(kind, emotion);
    if (const auto chosen = m_chosen.find(key); chosen != m_chosen.end()) return chosen->second;

    const DrumPatternSearch search = Find(kind, emotion);
    if (!search.pattern) {
        // A failed Find has tried every name, so the last is the kind's file for 75. The range
        // check above keeps the list from being empty, which front and back require.
        const std::string& first = search.namesTried.front();
        const std::string& last = search.namesTried.back();
        std::string message = "No usable drum pattern for " + SearchDescription(kind, emotion) + ": tried " + first;
        if (search.namesTried.size() > 1) message += " .. " + last;
        message += " in " + QuotedFolders(m_folders) + ".";
        if (!search.unusable.empty()) {
            message += " Skipped as broken:";
            for (std::size_t i = 0; i < search.unusable.size(); ++i) {
                const auto& [file, fault] = search.unusable[i];
                message += (i == 0 ? " '" : "; '") + Printable(file.string()) + "' (" + fault + ")";
            }
            message += ".";
        }
        // Every search of this kind ends at that name, so one usable file there serves all its
        // emotions.
        message += " Reinstall Vorella's drum patterns, or put a " + last + " into the working folder.";
        throw VorellaError(message);
    }
    m_chosen.emplace(key, search.pattern);
    return search.pattern;
}

// An emotion out of range gives an empty result here instead of an exception. The pattern found
// outlives the temporary library through its shared pointer.
DrumPatternSearch FindDrumPattern(int kind, int emotion, std::span<const std::filesystem::path> folders) {
    DrumPatternLibrary library({folders.begin(), folders.end()});
    return library.Find(kind, emotion);
}

std::shared_ptr<const DrumPattern> AppendDrumPattern(int kind, int emotion, DrumPatternLibrary& library,
                                                     Bytes& drumScratch) {
    // This call may throw, so it comes before drumScratch is touched.
    std::shared_ptr<const DrumPattern> pattern = library.PatternFor(kind, emotion);
    drumScratch.insert(drumScratch.end(), pattern->unit.begin(), pattern->unit.end());
    return pattern;
}

}  // namespace vorella
