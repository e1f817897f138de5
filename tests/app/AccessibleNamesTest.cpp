// Every control a keyboard can reach has a name and a description for a
// screen reader: the count fields and kind selectors by their row and
// section, the keep boxes by kind and column, the drop-downs by their label.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "WindowFixture.h"
#include "app/AdjustConsole.h"
#include "app/ShortcutsDialog.h"
#include "app/SongView.h"
#include "app/SoundPanel.h"
#include "support/CaseName.h"

namespace vorella::testing {
namespace {

QString Accessible(QWidget* widget, QAccessible::Text text) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(text) : QString();
}

/// The name a screen reader gives widget. A drop-down's accessible name is
/// its value on Linux, where its label is announced through the "labelled
/// by" relation: the name then is the label's.
QString SpokenName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face) return QString();
    if (qobject_cast<QComboBox*>(widget)) {
        const auto labels = face->relations(QAccessible::Label);
        if (labels.isEmpty() || widget->accessibleName().isEmpty()) return QString();
        QString label = labels.front().first->text(QAccessible::Name);
        label.remove(QLatin1Char(':'));
        return label.trimmed();
    }
    return face->text(QAccessible::Name);
}

/// What is missing of face, focusable, and of everything under it: a name
/// for each, and a description for each control (an item of a list or a tab
/// is described by its control; a tab bar by its tabs).
void Walk(QAccessibleInterface* face, QStringList& missing, int depth) {
    // What is not shown (a closed drop-down's list) is not read either.
    if (!face || !face->isValid() || face->state().invisible || depth > 50) return;
    if (face->state().focusable) {
        auto* widget = qobject_cast<QWidget*>(face->object());
        const bool control = widget && QAccessible::queryAccessibleInterface(widget) == face;
        const QString name =
            control && face->role() == QAccessible::ComboBox ? SpokenName(widget) : face->text(QAccessible::Name);
        const bool describable = control && face->role() != QAccessible::PageTabList;
        const bool described = !describable || !face->text(QAccessible::Description).trimmed().isEmpty();
        if (name.trimmed().isEmpty() || !described)
            missing << QStringLiteral("%1 (%2, role %3)%4%5")
                           .arg(widget ? widget->objectName() : QStringLiteral("item"),
                                widget ? QString::fromLatin1(widget->metaObject()->className()) : QString())
                           .arg(static_cast<int>(face->role()))
                           .arg(name.trimmed().isEmpty() ? QStringLiteral(" no name") : QString(),
                                described ? QString() : QStringLiteral(" no description"));
    }
    for (int i = 0; i < face->childCount(); ++i) Walk(face->child(i), missing, depth + 1);
}

/// "ObjectName (Class, role)" of everything focusable in root's accessible
/// tree, as a screen reader walks it, that lacks a name or a description.
QStringList Unnamed(const QWidget& root) {
    QStringList missing;
    Walk(QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&root)), missing, 0);
    return missing;
}

class AccessibleNamesTest : public WorkFolderTest {};

TEST_F(AccessibleNamesTest, EveryFocusableControlOfTheWindowAndItsDialogsHasANameAndADescription) {
    auto window = MakeWindow();
    Find<QPushButton>(*window, "Button1").click();  // a song: the transport shows
    Find<QAction>(*window, "KeysAction").trigger();
    window->Sound();
    window->Console();
    for (const QWidget* root : std::initializer_list<const QWidget*>{window.get(), &window->Sound(), &window->Console(),
                                                                     window->findChild<ShortcutsDialog*>()}) {
        ASSERT_NE(root, nullptr);
        const QStringList missing = Unnamed(*root);
        EXPECT_TRUE(missing.isEmpty()) << root->objectName().toStdString() << ": " << missing.size() << " unnamed\n"
                                       << missing.join('\n').toStdString();
    }
}

struct NameCase {
    const char* name;
    const char* control;   ///< object name
    const char* expected;  ///< its accessible name
};

class ControlNameTest : public AccessibleNamesTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ControlNameTest, SaysWhatTheControlIs) {
    auto window = MakeWindow();
    EXPECT_EQ(SpokenName(&Find<QWidget>(*window, GetParam().control)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Controls, ControlNameTest,
                         ::testing::Values(NameCase{"FirstCountField", "Edit1", "Row 1 count, Intro"},
                                           NameCase{"ThirdCountField", "Edit3", "Row 3 count, PreChorus"},
                                           NameCase{"AnEmptyRow", "Edit26", "Row 26 count, no section"},
                                           NameCase{"AKindSelector", "ComboBox3", "Row 3 section"},
                                           NameCase{"AMelodyKeepBox", "m_chorusredo", "Keep Chorus melody"},
                                           NameCase{"AChordKeepBox", "chorusredo", "Keep Chorus chords"},
                                           NameCase{"TheKeyByItsLabel", "KeySelect", "Key"},
                                           NameCase{"TheVocalRangeByItsLabel", "VrangeSelect", "Melodic Vocal Range"},
                                           NameCase{"TheGenreByItsLabel", "GenreSelect", "Genre"},
                                           NameCase{"TheComposerByItsLabel", "ComposerSelect", "Composer"},
                                           NameCase{"TheMoods", "EmotionSelect", "Moods"},
                                           NameCase{"TheHistory", "SongHistory", "Song History"},
                                           NameCase{"TheTempoBar", "TempoSelect", "Tempo"},
                                           NameCase{"TheSongView", "SongCanvas", "Song view"}),
                         testing::CaseName{});

TEST_F(AccessibleNamesTest, ACountFieldFollowsItsRowsSection) {
    auto window = MakeWindow();
    Find<QComboBox>(*window, "ComboBox3").setCurrentIndex(4);
    EXPECT_EQ(Accessible(&Find<QWidget>(*window, "Edit3"), QAccessible::Name), "Row 3 count, Bridge");
}

TEST_F(AccessibleNamesTest, MnemonicsReachTheKeepPanelAndTheSongView) {
    auto window = MakeWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Find<QWidget>(*window, "Edit1").setFocus();
    QTest::keyClick(window.get(), Qt::Key_K, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), &Find<QCheckBox>(*window, "m_introredo"));
    QTest::keyClick(window.get(), Qt::Key_W, Qt::AltModifier);
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), window->Controls().songView->Canvas());
}

}  // namespace
}  // namespace vorella::testing
