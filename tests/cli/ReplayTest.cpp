// vorella-cli --replay: a kept song, edits and keep files included, made
// again byte for byte; and the folders it refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "band/MakeBand.h"
#include "band/Style.h"
#include "base/RandomSource.h"
#include "history/RequestText.h"
#include "history/SongHistory.h"
#include "plan/Emotions.h"
#include "song/CreateSong.h"
#include "song/SongEdit.h"
#include "support/CaseName.h"
#include "support/RunCli.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using testing::RunCli;
using testing::TempFolder;

const std::vector<Style>& ShippedStyles() {
    static const std::vector<Style> styles = LoadStyles(ShippedStyleFolders({}), {});
    return styles;
}

/// A request drawn from draws: moods, key, mode, tempo, range, composer,
/// rows of every kind (some empty) and keep boxes.
SongRequest VariedRequest(RandomSource& draws) {
    SongRequest request;
    request.emotions.clear();
    for (int e = 0; e < kEmotionCount; e += 1 + draws.Draw(60)) request.emotions.push_back(e);
    request.averageEmotions = draws.Draw(4) == 0;
    request.key = draws.Draw(12);
    request.minor = draws.Draw(2) == 0;
    request.harmonic = draws.Draw(2) == 0;
    request.tempo = kMinTempo + draws.Draw(kMaxTempo - kMinTempo + 1);
    request.vocalRange = draws.Draw(4);
    request.composer = draws.Draw(3) == 0 ? Composer::Songwriter : Composer::Classic;
    request.rows = {};
    const int rows = 3 + draws.Draw(8);
    for (int r = 0; r < rows; ++r) {
        const auto kind = static_cast<SectionKind>(draws.Draw(kSectionKindCount));
        const int blocks = draws.Draw(7) == 0 ? 0 : 1 + draws.Draw(4);
        request.rows[static_cast<std::size_t>(r)] = {std::to_string(blocks), kind};
    }
    for (std::size_t k = 0; k < kSectionKindCount; ++k) {
        request.keepChords[k] = draws.Draw(4) == 0;
        request.keepMelody[k] = draws.Draw(4) == 0;
    }
    return request;
}

/// Up to four edits that fit the request's sections.
std::vector<SongEdit> VariedEdits(const SongRequest& request, RandomSource& draws) {
    SectionTable sections;
    BlockPlan plan;
    ExpandArrangement(request.rows, sections, plan);
    std::vector<int> used;
    bool chorus = false;
    for (int s = 0; s < sections.sectionCount; ++s) {
        const Section& section = sections.sections[static_cast<std::size_t>(s)];
        if (section.blocks > 0) used.push_back(s);
        chorus = chorus || (section.blocks > 0 && section.kind == SectionKind::Chorus);
    }
    std::vector<SongEdit> edits;
    const int count = draws.Draw(5);
    int transposed = 0;
    for (int i = 0; i < count; ++i) {
        switch (draws.Draw(6)) {
            case 0:
            case 1:
                if (used.empty()) break;
                edits.push_back(AgainEdit(static_cast<EditPart>(draws.Draw(4)),
                                          used[static_cast<std::size_t>(draws.Draw(static_cast<int>(used.size())))],
                                          draws.Draw(2) == 0, draws.Next()));
                break;
            case 2: {
                // Within an octave of the first key, so no note leaves MIDI's range.
                const int semitones = draws.Draw(13) - 6;
                if (std::abs(transposed + semitones) > 12) break;
                transposed += semitones;
                edits.push_back(TransposeEdit(semitones));
                break;
            }
            case 3: edits.push_back(TempoEdit(kMinTempo + draws.Draw(kMaxTempo - kMinTempo + 1))); break;
            case 4:
                edits.push_back(BandRoleAgainEdit(std::string(kEditBandRoleNames[draws.Draw(7)]), draws.Next()));
                break;
            case 5:
                if (chorus) edits.push_back(LastChorusUpEdit(1 + draws.Draw(2)));
                break;
        }
    }
    return edits;
}

class ReplayTest : public ::testing::TestWithParam<int> {};

// Each shard makes 25 varied songs with edits in a working folder whose keep
// files an earlier song left, keeps them in a history as the window does,
// and replays every entry into a fresh folder; every fifth song has a band,
// in styles taken in turn, which the replay makes from its request alone.
TEST_P(ReplayTest, AKeptSongIsMadeAgainByteForByte) {
    const TempFolder work;
    const TempFolder kept;
    SongHistory history(kept.Path(), 1000);
    MersenneSource draws(static_cast<std::uint32_t>(7000 + GetParam()));
    const SongFolders folders{work.Path(), {VORELLA_SOURCE_PATTERNS_DIR}};
    SongState state;
    for (int i = 0; i < 25; ++i) {
        const std::uint32_t seed = draws.Next();
        SongRequest request = VariedRequest(draws);
        const std::vector<SongEdit> edits = VariedEdits(request, draws);
        const bool band = i % 5 == 0;
        SongFolders these = folders;
        std::optional<Bytes> bandFile;
        const Style& style = ShippedStyles()[static_cast<std::size_t>(GetParam() * 5 + i / 5) % ShippedStyles().size()];
        if (band)
            these.alsoWrite = [&](const Song& song) {
                bandFile = MakeBand(song, style, seed).file;
                return std::vector<SongFileBytes>{{kBandFileName, *bandFile}};
            };
        MersenneSource random(seed);
        Song song;
        CreateSong(request, edits, state, random, these, song);
        const std::string what = "shard " + std::to_string(GetParam()) + " song " + std::to_string(i) + "\n" +
                                 RequestText(request, edits) + "seed " + std::to_string(seed);
        if (!song.complete) continue;  // nothing selected
        const HistoryEntry entry = history.Add(KeptSongOf(song, seed, bandFile, band ? style.name : ""));

        const TempFolder again;
        const testing::CliResult result =
            RunCli({"--replay", entry.folder.string(), "--dir", again.Path().string(), "--quiet"});
        ASSERT_EQ(result.status, 0) << result.err << what;
        ASSERT_EQ(again.Read("out.mid"), song.songFile) << what;
        if (band) {
            ASSERT_EQ(again.Read(kBandFileName), *bandFile) << what << "\nstyle " << style.name;
        } else {
            ASSERT_FALSE(again.Exists(kBandFileName)) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, ReplayTest, ::testing::Range(0, 4));

struct BadFolderCase {
    const char* name;
    const char* request;  ///< nullptr: no request file
    const char* seed;     ///< nullptr: no seed file
    const char* says;
};

class BadReplayFolderTest : public ::testing::TestWithParam<BadFolderCase> {};

TEST_P(BadReplayFolderTest, IsAUsageErrorNamingTheFile) {
    const BadFolderCase& c = GetParam();
    const TempFolder folder;
    const auto text = [](const char* s) { return Bytes(s, s + std::string(s).size()); };
    if (c.request) folder.Write("request", text(c.request));
    if (c.seed) folder.Write("seed", text(c.seed));
    const TempFolder work;
    const testing::CliResult result = RunCli({"--replay", folder.Path().string(), "--dir", work.Path().string()});
    EXPECT_EQ(result.status, cli::kExitUsage) << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_FALSE(work.Exists("out.mid"));
}

const std::string kRequest = RequestText(SongRequest{});
const std::string kEditedRequest = kRequest + "edit transpose 2\nedit tempo 2000\n";

INSTANTIATE_TEST_SUITE_P(Folders, BadReplayFolderTest,
                         ::testing::Values(BadFolderCase{"NoRequest", nullptr, "5\n", "request' is missing"},
                                           BadFolderCase{"NoSeed", kRequest.c_str(), nullptr, "seed' is missing"},
                                           BadFolderCase{"DamagedRequest", "vorella-request 9\n", "5\n", "line 1"},
                                           BadFolderCase{"DamagedEdit", kEditedRequest.c_str(), "5\n", "line 40"},
                                           BadFolderCase{"DamagedSeed", kRequest.c_str(), "five\n", "seed"},
                                           BadFolderCase{"SeedTooLarge", kRequest.c_str(), "4294967296\n",
                                                         "0 .. 4294967295"}),
                         testing::CaseName{});

TEST(Replay, ANonFolderOrARequestOptionBesideItIsAUsageError) {
    const TempFolder folder;
    folder.Write("request", Bytes(kRequest.begin(), kRequest.end()));
    folder.Write("seed", Bytes{'5', '\n'});
    const testing::CliResult none = RunCli({"--replay", (folder / "request").string()});
    EXPECT_EQ(none.status, cli::kExitUsage);
    EXPECT_NE(none.err.find("is no folder"), std::string::npos) << none.err;
    const testing::CliResult clash = RunCli({"--replay", folder.Path().string(), "--seed", "4", "--key", "D"});
    EXPECT_EQ(clash.status, cli::kExitUsage);
    EXPECT_NE(clash.err.find("--key, --seed"), std::string::npos) << clash.err;
}

TEST(Replay, EditsOnTheCommandLineFollowTheKeptOnes) {
    const TempFolder folder;
    const std::string text = kRequest + "edit transpose 2\n";
    folder.Write("request", Bytes(text.begin(), text.end()));
    folder.Write("seed", Bytes{'5', '\n'});
    const TempFolder a;
    const TempFolder b;
    ASSERT_EQ(
        RunCli({"--replay", folder.Path().string(), "--dir", a.Path().string(), "--quiet", "--transpose", "-2"}).status,
        0);
    ASSERT_EQ(RunCli({"--seed", "5", "--dir", b.Path().string(), "--quiet"}).status, 0);
    EXPECT_EQ(a.Read("out.mid"), b.Read("out.mid"));
    const testing::CliResult bad = RunCli({"--seed", "5", "--dir", b.Path().string(), "--edit", "tempo fast"});
    EXPECT_EQ(bad.status, cli::kExitUsage);
    EXPECT_NE(bad.err.find("--edit: the edit 'tempo fast'"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace vorella
