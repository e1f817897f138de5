#include "cli/ReplayFolder.h"

#include <string>
#include <system_error>

#include "base/Printable.h"
#include "base/SafeFile.h"
#include "base/VorellaError.h"
#include "cli/CliOptions.h"
#include "history/RequestText.h"
#include "history/SongHistory.h"

namespace vorella::cli {
namespace {

constexpr std::size_t kMaxRequestBytes = 64 * 1024;
constexpr std::size_t kMaxSeedBytes = 32;

std::string Text(const std::filesystem::path& file, std::size_t maxBytes) {
    std::optional<Bytes> bytes;
    try {
        bytes = ReadUserFile(file, maxBytes, "is longer than a kept song's file can be");
    } catch (const VorellaError& error) {
        throw UsageError(std::string("--replay: ") + error.what());
    }
    if (!bytes)
        throw UsageError("--replay: '" + Printable(file.string()) +
                         "' is missing. Name the folder of a kept song, which holds a request and a seed.");
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace

KeptRequest ReadKeptRequest(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        throw UsageError("--replay: '" + Printable(folder.string()) +
                         "' is no folder. Name the folder of a kept song, which holds a request and a seed.");
    KeptRequest kept;
    kept.folder = folder;
    const std::filesystem::path requestFile = folder / kKeptRequestName;
    try {
        EditedRequest edited = ParseEditedRequestText(Text(requestFile, kMaxRequestBytes), requestFile.string());
        kept.request = std::move(edited.request);
        kept.edits = std::move(edited.edits);
        kept.bandStyle = std::move(edited.bandStyle);
    } catch (const VorellaError& error) {
        throw UsageError(std::string("--replay: ") + error.what());
    }
    const std::filesystem::path seedFile = folder / kKeptSeedName;
    std::string seed = Text(seedFile, kMaxSeedBytes);
    if (!seed.empty() && seed.back() == '\n') seed.pop_back();
    kept.seed = static_cast<std::uint32_t>(
        ParseDecimal(seed, "--replay: the seed in '" + Printable(seedFile.string()) + "'", "a seed", 0, UINT32_MAX));
    return kept;
}

}  // namespace vorella::cli
