// Songs, their history and the request text read and written the same under
// every locale: the window runs under the user's locale (Qt sets it from the
// environment), and a Turkish or German one must make the same bytes and list
// the same kept songs as the C locale.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/RandomSource.h"
#include "history/RequestText.h"
#include "history/SongHistory.h"
#include "plan/Emotions.h"
#include "plan/SectionKind.h"
#include "song/CreateSong.h"
#include "support/Locale.h"
#include "support/TempFolder.h"

// See support/Locale.h.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace vorella {
namespace {

using testing::GlobalLocale;
using testing::MakeLocale;

/// Everything a locale could change: the song's files after two runs (the
/// second reads the keep files of the first), the names the history lists,
/// and texts read back.
struct Outcome {
    std::map<std::string, Bytes> files;
    std::vector<std::string> listed;
    std::string request;
    std::vector<std::string> readBack;
};

SongRequest LocaleRequest() {
    SongRequest request;
    request.emotions = {90};  // Indifferent: a capital I, which Turkish lowers to a dotless i
    request.rows[0].countText = " 1.5";
    request.keepChords[static_cast<std::size_t>(KindIndex(SectionKind::Intro))] = true;
    request.keepMelody[static_cast<std::size_t>(KindIndex(SectionKind::Verse))] = true;
    return request;
}

Outcome MakeEverything(const std::filesystem::path& folder) {
    Outcome outcome;
    const std::filesystem::path work = folder / "work";
    std::filesystem::create_directories(work);
    const SongRequest request = LocaleRequest();
    SongState state;
    for (const std::uint32_t seed : {11u, 12u}) {
        MersenneSource random(seed);
        Song song;
        CreateSong(request, state, random, SongFolders{work, {VORELLA_SOURCE_PATTERNS_DIR}}, song);
    }
    for (const auto& entry : std::filesystem::directory_iterator(work))
        outcome.files[entry.path().filename().string()] = *ReadBytes(entry.path());

    const auto when = std::chrono::system_clock::from_time_t(1798000000);
    SongHistory history(folder / "history", 3, [when] { return when; });
    for (const int emotion : {90, 90, 21, 150, 0}) {
        KeptSong kept;
        kept.songFile = outcome.files.at(kOutFileName);
        kept.request = request;
        kept.request.emotions = {emotion};
        kept.seed = static_cast<std::uint32_t>(emotion);
        history.Add(kept);
    }
    for (const HistoryEntry& entry : history.List()) outcome.listed.push_back(entry.name);

    outcome.request = RequestText(request);
    const SongRequest read = ParseRequestText(outcome.request, "request");
    outcome.readBack.push_back(RequestText(read));
    for (const char* word : {"INTRO", "Intro", "PreChorus", "Bridge"})
        outcome.readBack.push_back(KindFromName(word) ? std::string(NamesOf(*KindFromName(word)).word) : "none");
    for (const char* word : {"INDIFFERENT", "Indifferent", "Irritated"}) {
        const std::optional<int> index = EmotionFromWord(word);
        outcome.readBack.push_back(index ? std::to_string(*index) : "none");
    }
    return outcome;
}

class LocaleTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LocaleTest, GivesTheSongsAndHistoryOfTheCLocale) {
    if (!MakeLocale(GetParam())) GTEST_SKIP() << GetParam() << ".UTF-8 cannot be made on this machine";
    testing::TempFolder folder;
    const Outcome plain = MakeEverything(folder / "C");
    ASSERT_EQ(plain.listed.size(), 3u);  // the capacity

    const GlobalLocale locale(std::string(GetParam()) + ".UTF-8");
    const Outcome local = MakeEverything(folder / GetParam());
    EXPECT_EQ(local.files, plain.files);
    EXPECT_EQ(local.listed, plain.listed);
    EXPECT_EQ(local.request, plain.request);
    EXPECT_EQ(local.readBack, plain.readBack);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest, ::testing::Values("tr_TR", "de_DE"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace vorella
