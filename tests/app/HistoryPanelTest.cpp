// The history list follows the listing it is given: rows in its order, the
// song in view in bold, whether one song came in front or the list changed.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <ostream>
#include <string>
#include <vector>

#include "app/HistoryPanel.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

HistoryEntry Entry(const std::string& name) { return HistoryEntry{"/songs/" + name, name, 7, false, false, {}}; }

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

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool renames;  ///< F2 asks to rename, Delete to delete
    bool asks;     ///< with these modifiers the key asks at all
};

class HistoryKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(HistoryKeyTest, AsksForTheChosenRowOnly) {
    HistoryPanel panel;
    panel.SetEntries({Entry("b"), Entry("a")});
    QSignalSpy renames(&panel, &HistoryPanel::RenameRequested);
    QSignalSpy deletes(&panel, &HistoryPanel::DeleteRequested);
    QTest::keyClick(panel.List(), GetParam().key, GetParam().modifiers);
    EXPECT_EQ(renames.count() + deletes.count(), 0) << "no row chosen yet";
    panel.List()->setCurrentRow(1);
    QTest::keyClick(panel.List(), GetParam().key, GetParam().modifiers);
    QSignalSpy& asked = GetParam().renames ? renames : deletes;
    ASSERT_EQ(asked.count(), GetParam().asks ? 1 : 0);
    if (GetParam().asks) {
        EXPECT_EQ(asked.front().front().toInt(), 1);
    }
    EXPECT_EQ((GetParam().renames ? deletes : renames).count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, HistoryKeyTest,
                         ::testing::Values(KeyCase{"Delete", Qt::Key_Delete, Qt::NoModifier, false, true},
                                           KeyCase{"F2", Qt::Key_F2, Qt::NoModifier, true, true},
                                           KeyCase{"ShiftDelete", Qt::Key_Delete, Qt::ShiftModifier, false, false}),
                         testing::CaseName{});

TEST(HistoryButtons, FollowTheChosenRowAndItsPin) {
    HistoryPanel panel;
    HistoryEntry pinned = Entry("b");
    pinned.pinned = true;
    pinned.title = "Keeper";
    panel.SetEntries({pinned, Entry("a")});
    auto& pin = *panel.findChild<QPushButton*>(QStringLiteral("HistoryPin"));
    auto& remove = *panel.findChild<QPushButton*>(QStringLiteral("HistoryDelete"));
    EXPECT_FALSE(pin.isEnabled());
    EXPECT_FALSE(remove.isEnabled());
    EXPECT_EQ(panel.List()->item(0)->text(), QStringLiteral("\u2605 Keeper"));
    EXPECT_EQ(panel.List()->item(0)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("Keeper"));
    // The song in view is the chosen row, as after a song is made or loaded.
    panel.SetCurrent("/songs/b");
    EXPECT_TRUE(pin.isEnabled());
    EXPECT_EQ(pin.text(), QStringLiteral("Unpin"));
    panel.List()->setCurrentRow(1);
    EXPECT_EQ(pin.text(), QStringLiteral("Pin"));
    QSignalSpy pins(&panel, &HistoryPanel::PinRequested);
    pin.click();
    ASSERT_EQ(pins.count(), 1);
    EXPECT_EQ(pins.front().front().toInt(), 1);
}

}  // namespace
}  // namespace vorella
