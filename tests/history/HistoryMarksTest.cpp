// Pins and titles of kept songs: a pinned song is never pruned and the
// capacity counts the unpinned ones only, the caller learns first which song
// goes, a title survives a restart and hostile titles are made safe, and
// entry names of every form read.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/VorellaError.h"
#include "history/EntryMarks.h"
#include "history/SongHistory.h"
#include "song/SongEdit.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using testing::TempFolder;
using namespace std::chrono_literals;

KeptSong MakeSong(std::uint32_t seed) {
    KeptSong song;
    song.songFile = {'M', 'T', 'h', 'd', static_cast<std::uint8_t>(seed)};
    song.report = "report " + std::to_string(seed);
    song.request.emotions = {91};
    song.seed = seed;
    return song;
}

std::set<std::uint32_t> SeedsOf(const std::vector<HistoryEntry>& entries) {
    std::set<std::uint32_t> seeds;
    for (const HistoryEntry& entry : entries) seeds.insert(entry.seed);
    return seeds;
}

class Marks : public ::testing::Test {
protected:
    SongHistory History(int capacity) {
        return SongHistory(m_temp / "songs", capacity, [this] { return m_now; });
    }
    /// Adds songs seeded first .. last, a second apart.
    void AddSongs(SongHistory& history, std::uint32_t first, std::uint32_t last) {
        for (std::uint32_t seed = first; seed <= last; ++seed) {
            history.Add(MakeSong(seed));
            m_now += 1s;
        }
    }
    HistoryEntry EntryOf(const SongHistory& history, std::uint32_t seed) {
        for (const HistoryEntry& entry : history.List())
            if (entry.seed == seed) return entry;
        ADD_FAILURE() << "no entry of seed " << seed;
        return {};
    }

    TempFolder m_temp;
    std::chrono::system_clock::time_point m_now = std::chrono::system_clock::from_time_t(1798000000);
};

struct CapacityCase {
    const char* name;
    int capacity;
    std::uint32_t songs;                ///< seeds 1 .. songs are added, a second apart
    std::vector<std::uint32_t> pinned;  ///< pinned once the song is made, before the next
    std::set<std::uint32_t> kept;
};

class CapacityTest : public Marks, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(CapacityTest, CountsTheUnpinnedSongsAndNeverPrunesAPinnedOne) {
    SongHistory history = History(GetParam().capacity);
    for (std::uint32_t seed = 1; seed <= GetParam().songs; ++seed) {
        AddSongs(history, seed, seed);
        const auto& pins = GetParam().pinned;
        if (std::find(pins.begin(), pins.end(), seed) != pins.end()) {
            HistoryEntry entry = EntryOf(history, seed);
            SetPinned(entry, true);
        }
    }
    const std::vector<HistoryEntry> entries = history.List();
    EXPECT_EQ(SeedsOf(entries), GetParam().kept);
    for (const HistoryEntry& entry : entries) {
        const auto& pins = GetParam().pinned;
        EXPECT_EQ(entry.pinned, std::find(pins.begin(), pins.end(), entry.seed) != pins.end()) << entry.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Histories, CapacityTest,
                         ::testing::Values(CapacityCase{"NothingPinned", 3, 5, {}, {3, 4, 5}},
                                           CapacityCase{"TheOldestPinned", 3, 6, {1}, {1, 4, 5, 6}},
                                           CapacityCase{"PinnedBetween", 2, 6, {2, 4}, {2, 4, 5, 6}},
                                           CapacityCase{"MorePinnedThanTheCapacity", 1, 5, {1, 2, 3}, {1, 2, 3, 5}},
                                           CapacityCase{"EveryOnePinned", 2, 4, {1, 2, 3, 4}, {1, 2, 3, 4}}),
                         testing::CaseName{});

TEST_F(Marks, TheSongsANextAddPrunesAreKnownBeforeIt) {
    SongHistory history = History(2);
    AddSongs(history, 1, 1);
    EXPECT_TRUE(history.PrunedByNextAdd(history.List()).empty()) << "the second of two is kept";
    AddSongs(history, 2, 2);
    ASSERT_EQ(history.PrunedByNextAdd(history.List()).size(), 1u);
    EXPECT_EQ(history.PrunedByNextAdd(history.List()).front().seed, 1u);

    HistoryEntry first = EntryOf(history, 1);
    SetPinned(first, true);
    EXPECT_TRUE(history.PrunedByNextAdd(history.List()).empty()) << "a pinned song is not counted";
    AddSongs(history, 3, 3);
    std::vector<HistoryEntry> listing = history.List();
    EXPECT_EQ(SeedsOf(listing), (std::set<std::uint32_t>{1, 2, 3}));

    const std::vector<HistoryEntry> going = history.PrunedByNextAdd(listing);
    ASSERT_EQ(going.size(), 1u);
    EXPECT_EQ(going.front().seed, 2u) << "the oldest unpinned song";
    history.Add(MakeSong(4), listing);
    EXPECT_EQ(SeedsOf(listing), (std::set<std::uint32_t>{1, 3, 4}));
    EXPECT_EQ(SeedsOf(history.List()), SeedsOf(listing));
    EXPECT_FALSE(std::filesystem::exists(going.front().folder));
}

TEST_F(Marks, UnpinningMakesASongPrunableAgain) {
    SongHistory history = History(1);
    AddSongs(history, 1, 1);
    HistoryEntry first = EntryOf(history, 1);
    SetPinned(first, true);
    AddSongs(history, 2, 2);
    SetPinned(first, false);
    EXPECT_FALSE(EntryOf(history, 1).pinned);
    AddSongs(history, 3, 3);
    EXPECT_EQ(SeedsOf(history.List()), (std::set<std::uint32_t>{3}));
}

TEST_F(Marks, ATitleIsKeptAcrossARestartAndTheFolderNameStays) {
    SongHistory history = History(kHistoryCapacity);
    AddSongs(history, 1, 1);
    HistoryEntry entry = EntryOf(history, 1);
    const std::string name = entry.name;
    SetTitle(entry, "Verse I like");
    EXPECT_EQ(entry.Shown(), "Verse I like");

    const SongHistory restarted(m_temp / "songs");
    const HistoryEntry listed = restarted.List().front();
    EXPECT_EQ(listed.title, "Verse I like");
    EXPECT_EQ(listed.name, name);
    EXPECT_EQ(listed.folder.filename().string(), name);
    EXPECT_EQ(restarted.Read(listed).seed, 1u) << "a renamed song still reads whole";

    HistoryEntry back = listed;
    SetTitle(back, " \t ");
    EXPECT_EQ(back.Shown(), name);
    EXPECT_FALSE(std::filesystem::exists(listed.folder / kKeptTitleName));
}

TEST_F(Marks, ATitleThatIsALinkIsNoTitle) {
    SongHistory history = History(kHistoryCapacity);
    AddSongs(history, 1, 1);
    const HistoryEntry entry = EntryOf(history, 1);
    m_temp.Write("elsewhere", Bytes{'h', 'i'});
    std::filesystem::create_symlink(m_temp / "elsewhere", entry.folder / kKeptTitleName);
    EXPECT_EQ(history.List().front().title, "");
    HistoryEntry renamed = entry;
    EXPECT_THROW(SetTitle(renamed, "new"), VorellaError) << "never written through a link";
    EXPECT_EQ(m_temp.Read("elsewhere"), (Bytes{'h', 'i'}));
}

struct TitleCase {
    const char* name;
    std::string typed;
    std::string kept;
};

class SafeTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(SafeTitleTest, KeepsOneLineOfPrintableUtf8) {
    EXPECT_EQ(SafeTitle(GetParam().typed), GetParam().kept);
    EXPECT_EQ(SafeTitle(GetParam().kept), GetParam().kept) << "a kept title stays as it is";
}

INSTANTIATE_TEST_SUITE_P(
    Titles, SafeTitleTest,
    ::testing::Values(TitleCase{"Plain", "My Song", "My Song"},
                      TitleCase{"BlanksAndLinesBecomeOneBlank", "  two\n\nlines\t here ", "two lines here"},
                      TitleCase{"ControlsGo", "\x1b[31mred\x07\x7f", "[31mred"},
                      TitleCase{"SlashesAreText", "../../etc/passwd", "../../etc/passwd"},
                      TitleCase{"Utf8Kept", "Caf\xc3\xa9 \xe2\x99\xaa", "Caf\xc3\xa9 \xe2\x99\xaa"},
                      TitleCase{"BrokenUtf8Dropped", "\xff\xfeok\xc3", "ok"},
                      TitleCase{"OverlongDropped",
                                "a\xc0\xaf"
                                "b",
                                "ab"},
                      TitleCase{"SurrogateDropped",
                                "a\xed\xa0\x80"
                                "b",
                                "ab"},
                      TitleCase{"C1ControlDropped",
                                "a\xc2\x85"
                                "b",
                                "ab"},
                      TitleCase{"LongCut", std::string(300, 'a'), std::string(kMaxTitleBytes, 'a')},
                      TitleCase{"CutBetweenCharacters",
                                [] {
                                    std::string text;
                                    for (int i = 0; i < 70; ++i) text += "\xc3\xa9";
                                    return "x" + text;
                                }(),
                                [] {
                                    std::string text = "x";
                                    for (int i = 0; i < 59; ++i) text += "\xc3\xa9";
                                    return text;
                                }()},
                      TitleCase{"OnlyBlanks", " \n\t ", ""}),
    testing::CaseName{});

struct NameCase {
    const char* name;
    std::string folder;
    bool listed;
};

class EntryNameForms : public Marks, public ::testing::WithParamInterface<NameCase> {};

TEST_P(EntryNameForms, AreListedWhenTheyAreAnEntrysName) {
    const std::filesystem::path folder = m_temp / "songs" / GetParam().folder;
    std::filesystem::create_directories(folder);
    m_temp.Write("songs/" + GetParam().folder + "/song.mid", Bytes{'M'});
    const std::vector<HistoryEntry> entries = History(kHistoryCapacity).List();
    ASSERT_EQ(entries.size(), GetParam().listed ? 1u : 0u);
    if (GetParam().listed) {
        EXPECT_EQ(entries.front().Shown(), GetParam().folder);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, EntryNameForms,
                         ::testing::Values(NameCase{"OneMood", "2026-12-18 17-40-05 calm", true},
                                           NameCase{"OneMoodSecondSong", "2026-12-18 17-40-05 calm 2", true},
                                           NameCase{"Hyphenated", "2026-12-18 17-40-05 self-destructive", true},
                                           NameCase{"ThreeMoods", "2026-12-18 17-40-05 calm joy rage", true},
                                           NameCase{"ThreeMoodsNumbered", "2026-12-18 17-40-05 calm joy rage 12", true},
                                           NameCase{"NoneSelected", "2026-12-18 17-40-05 none", true},
                                           NameCase{"FourMoods", "2026-12-18 17-40-05 calm joy rage fear", false},
                                           NameCase{"UpperCase", "2026-12-18 17-40-05 Calm", false},
                                           NameCase{"TwoBlanks", "2026-12-18 17-40-05 calm  joy", false},
                                           NameCase{"Tab", "2026-12-18 17-40-05 calm\tjoy", false},
                                           NameCase{"OnlyANumber", "2026-12-18 17-40-05 12", false},
                                           NameCase{"TrailingBlank", "2026-12-18 17-40-05 calm ", false},
                                           NameCase{"WithWhatSetsItApart",
                                                    "2026-12-18 17-40-05 calm joy, songwriter blues transpose+2", true},
                                           NameCase{"AnEditNumbered", "2026-12-18 17-40-05 calm, tempo-93 2", true},
                                           NameCase{"NothingAfterTheComma", "2026-12-18 17-40-05 calm, ", false},
                                           NameCase{"ADigitFirstAfterTheComma", "2026-12-18 17-40-05 calm, 9a", false},
                                           NameCase{"FourAfterTheComma", "2026-12-18 17-40-05 calm, a b c d", false},
                                           NameCase{"UpperCaseAfterTheComma", "2026-12-18 17-40-05 calm, Blues",
                                                    false}),
                         testing::CaseName{});

TEST_F(Marks, ANewEntryIsNamedAfterItsMoods) {
    SongHistory history = History(kHistoryCapacity);
    KeptSong song = MakeSong(1);
    song.request.emotions = {150, 10, 91, 13, 120};
    const HistoryEntry entry = history.Add(song);
    EXPECT_TRUE(entry.name.ends_with(" melancholy helplessness calm")) << entry.name;
    song.request.emotions = {150, 10, 91, 13, 120};
    const HistoryEntry second = history.Add(song);
    EXPECT_TRUE(second.name.ends_with(" melancholy helplessness calm 2")) << second.name;
    EXPECT_EQ(history.List().size(), 2u);
}

struct WordsCase {
    const char* name;
    std::function<void(KeptSong&)> shape;
    const char* words;  ///< what the new entry's name ends with
};

class EntryWordsTest : public Marks, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(EntryWordsTest, SetSongsOfTheSameMoodsApartAndAreListed) {
    SongHistory history = History(kHistoryCapacity);
    KeptSong song = MakeSong(1);
    GetParam().shape(song);
    EXPECT_EQ(EntryWords(song), GetParam().words);
    const HistoryEntry entry = history.Add(song);
    EXPECT_TRUE(entry.name.ends_with(std::string(" ") + GetParam().words)) << entry.name;
    const HistoryEntry second = history.Add(song);
    EXPECT_TRUE(second.name.ends_with(std::string(" ") + GetParam().words + " 2")) << second.name;
    EXPECT_EQ(history.List().size(), 2u) << "a name the listing does not take";
}

INSTANTIATE_TEST_SUITE_P(
    Songs, EntryWordsTest,
    ::testing::Values(
        WordsCase{"ClassicAlone", [](KeptSong&) {}, "calm"},
        WordsCase{"Songwriter", [](KeptSong& s) { s.request.composer = Composer::Songwriter; }, "calm, songwriter"},
        WordsCase{"ABandInItsStyle",
                  [](KeptSong& s) {
                      s.bandFile = Bytes{'M'};
                      s.bandStyle = "Bossa Nova";
                  },
                  "calm, bossa-nova"},
        WordsCase{"AStyleNamedWithoutALetterFirst",
                  [](KeptSong& s) {
                      s.bandFile = Bytes{'M'};
                      s.bandStyle = "80s/rock";
                  },
                  "calm"},
        WordsCase{"TheLastEditOfSeveral",
                  [](KeptSong& s) {
                      s.request.composer = Composer::Songwriter;
                      s.edits = {TempoEdit(93), TransposeEdit(-2)};
                  },
                  "calm, songwriter transpose-2"},
        WordsCase{"ATempoEditEndsInDigitsNotASequence", [](KeptSong& s) { s.edits = {TempoEdit(93)}; },
                  "calm, tempo-93"},
        WordsCase{"ABandRoleAgain",
                  [](KeptSong& s) {
                      s.bandFile = Bytes{'M'};
                      s.bandStyle = "Blues";
                      s.edits = {BandRoleAgainEdit("Counter Melody", 5)};
                  },
                  "calm, blues counter-melody-again"},
        WordsCase{"ASectionAgain", [](KeptSong& s) { s.edits = {AgainEdit(EditPart::Drums, 1, false, 4)}; },
                  "calm, drums-again"}),
    testing::CaseName{});

}  // namespace
}  // namespace vorella
