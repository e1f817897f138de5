// The history list follows the listing it is given: rows in its order, the
// song in view in bold, whether one song came in front or the list changed.

#include <gtest/gtest.h>

#include <QListWidget>

#include <ostream>
#include <string>
#include <vector>

#include "app/HistoryPanel.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

// Feeds one history panel a series of listings and checks the rows it ends up with. The song in
// view is set once, before the first listing, so the panel has to carry the bold row through each
// later SetEntries. Names become entries under "/songs/" with seed 7, the values the tooltip check
// expects.
HistoryEntry Entry(const std::string& name) { return HistoryEntry{"/songs/" + name, name, 7, false}; }

struct ListingCase {
    const char* name;
    std::vector<std::vector<std::string>> listings;  ///< given one after another
    std::string current;                             ///< the song in view; empty: none
};

class HistoryPanelTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(HistoryPanelTest, ListsTheLastListingWithTheSongInViewInBold) {
    HistoryPanel panel;
    if (!GetParam().current.empty()) panel.SetCurrent("/songs/" + GetParam().current);
    for (const std::vector<std::string>& names : GetParam().listings) {
        std::vector<HistoryEntry> entries;
        for (const std::string& name : names) entries.push_back(Entry(name));
        panel.SetEntries(entries);
    }
    const std::vector<std::string>& last = GetParam().listings.back();
    QListWidget& list = *panel.List();
    // Asserted, not just expected, because the loop below indexes last by row.
    ASSERT_EQ(list.count(), static_cast<int>(last.size()));
    for (int row = 0; row < list.count(); ++row) {
        const std::string& name = last[static_cast<std::size_t>(row)];
        EXPECT_EQ(list.item(row)->text().toStdString(), name) << "row " << row;
        // With no song in view current is empty and matches no name, so no row may be bold.
        EXPECT_EQ(list.item(row)->font().bold(), name == GetParam().current) << name;
        EXPECT_EQ(list.item(row)->toolTip().toStdString(), "Seed 7\n/songs/" + name);
    }
    EXPECT_EQ(panel.Entries().size(), last.size());
}

// The first listing sets up the rows and the second one changes them. In OneInTwoOut the song in
// view, "a", drops out of the list, so no row may stay bold.
INSTANTIATE_TEST_SUITE_P(Listings, HistoryPanelTest,
                         ::testing::Values(ListingCase{"OneSongInFront", {{"b", "a"}, {"c", "b", "a"}}, "b"},
                                           ListingCase{"OneInOneOut", {{"c", "b", "a"}, {"d", "c", "b"}}, "d"},
                                           ListingCase{"OneInTwoOut", {{"c", "b", "a"}, {"d", "c"}}, "a"},
                                           ListingCase{"TheFirstSong", {{}, {"a"}}, "a"},
                                           ListingCase{"AnotherOrder", {{"c", "b", "a"}, {"a", "c", "b"}}, "c"},
                                           ListingCase{"TheSameAgain", {{"b", "a"}, {"b", "a"}}, ""},
                                           ListingCase{"EmptiedOut", {{"b", "a"}, {}}, ""}),
                         testing::CaseName{});

}  // namespace
}  // namespace vorella
