#include "midi/DrumPattern.h"

#include <algorithm>
#include <array>
#include <string>
#include <system_error>

#include "base/VorellaError.h"

namespace vorella {
namespace {

constexpr std::uint8_t kDrumStatus = 0x99;  // note on, channel 9 (the percussion channel)
constexpr std::array<std::uint8_t, 4> kEndMarker{0x00, 0xFF, 0x2F, 0x00};
constexpr int kKindCount = 6;                // Intro .. Outro
constexpr int kHighestEmotion = 150;

std::string QuotedFolders(std::span<const std::filesystem::path> folders) {
    if (folders.empty()) return "no folder at all";
    std::string text;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (i > 0) text += i + 1 == folders.size() ? " and " : ", ";
        text += "'" + folders[i].string() + "'";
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
    if (emotion < 0 || emotion > kHighestEmotion) return names;
    const int step = emotion < kDrumSearchTarget ? 1 : -1;
    for (int m = emotion;; m += step) {
        names.push_back(DrumPatternFileName(kind, m));
        if (m == kDrumSearchTarget) break;
    }
    return names;
}

std::optional<Bytes> DrumUnit(std::span<const std::uint8_t> fileBytes) {
    if (fileBytes.size() > kMaxPatternBytes) return std::nullopt;
    const auto status = std::find(fileBytes.begin(), fileBytes.end(), kDrumStatus);
    if (status == fileBytes.end()) return std::nullopt;
    // The unit ends with the delta 00 that starts the end marker, so the search
    // for the marker begins at the status byte itself.
    const auto marker = std::search(status, fileBytes.end(), kEndMarker.begin(), kEndMarker.end());
    if (marker == fileBytes.end()) return std::nullopt;
    Bytes unit(status + 1, marker + 1);
    // Anything but drum note events (another status, a meta event, a lone
    // delta) would break the running status of every block behind this one.
    if (!DrumUnitTicks(unit)) return std::nullopt;
    return unit;
}

std::optional<long> DrumUnitTicks(std::span<const std::uint8_t> unit) {
    if (unit.empty()) return std::nullopt;
    long ticks = 0;
    std::size_t i = 0;
    while (i < unit.size()) {
        if (unit[i] == kDrumStatus) ++i;  // a repeated status byte is allowed
        // One note event: note number and velocity, both data bytes.
        if (i + 2 > unit.size() || unit[i] >= 0x80 || unit[i + 1] >= 0x80) return std::nullopt;
        i += 2;
        // The delta behind it: a variable-length quantity of at most four bytes.
        long delta = 0;
        int length = 0;
        for (;;) {
            if (i >= unit.size() || length == 4) return std::nullopt;
            const std::uint8_t byte = unit[i++];
            delta = (delta << 7) | (byte & 0x7F);
            ++length;
            if (byte < 0x80) break;
        }
        ticks += delta;
    }
    return ticks;
}

DrumPatternSearch FindDrumPattern(int kind, int emotion,
                                  std::span<const std::filesystem::path> folders) {
    DrumPatternSearch search;
    for (const std::string& name : DrumPatternSearchNames(kind, emotion)) {
        search.namesTried.push_back(name);
        for (const std::filesystem::path& folder : folders) {
            // A folder that does not exist holds no patterns; a folder of the
            // pattern's name is no pattern either.
            const std::filesystem::path candidate = folder / name;
            std::error_code ignored;
            if (!std::filesystem::is_directory(folder, ignored)) continue;
            if (std::filesystem::is_directory(candidate, ignored)) continue;
            // One byte more than a pattern may hold tells an over-long file apart.
            std::optional<Bytes> bytes = ReadBytes(candidate, kMaxPatternBytes + 1);
            if (!bytes) continue;
            std::optional<Bytes> unit = DrumUnit(*bytes);
            if (!unit) {
                search.unusable.push_back(candidate);
                continue;
            }
            search.file = candidate;
            search.unit = std::move(*unit);
            return search;
        }
    }
    return search;
}

std::filesystem::path AppendDrumPattern(int kind, int emotion,
                                        std::span<const std::filesystem::path> folders,
                                        const std::filesystem::path& drumFile) {
    if (kind < 0 || kind >= kKindCount || emotion < 0 || emotion > kHighestEmotion) {
        throw VorellaError("Cannot choose a drum pattern for " + SearchDescription(kind, emotion) +
                           ": the section kind must lie in 0 .. 5 and the emotion in 0 .. 150. "
                           "Check the arrangement and the emotion picks of the song.");
    }
    const DrumPatternSearch search = FindDrumPattern(kind, emotion, folders);
    if (search.file.empty()) {
        const std::string& first = search.namesTried.front();
        const std::string& last = search.namesTried.back();
        std::string message = "No usable drum pattern for " + SearchDescription(kind, emotion) +
                              ": tried " + first;
        if (search.namesTried.size() > 1) message += " .. " + last;
        message += " in " + QuotedFolders(folders) + ".";
        if (!search.unusable.empty()) {
            message += " Skipped as broken (longer than " + std::to_string(kMaxPatternBytes) +
                       " bytes, no drum event 0x99, no end of track 00 FF 2F 00, or other events"
                       " than drum notes):";
            for (const auto& file : search.unusable) message += " '" + file.string() + "'";
            message += ".";
        }
        message += " Reinstall Vorella's drum patterns, or put a " + last +
                   " into the working folder.";
        throw VorellaError(message);
    }
    AppendBytes(drumFile, search.unit);
    return search.file;
}

}  // namespace vorella
