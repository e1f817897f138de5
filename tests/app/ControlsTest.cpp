// The main window's controls: their start state, the small handlers, and
// the request read from them.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <memory>
#include <ostream>

#include "WindowFixture.h"
#include "app/AdjustConsole.h"
#include "app/RequestFromControls.h"
#include "plan/Emotions.h"

namespace vorella::testing {
namespace {

// Gives the plain tests here a suite name of their own; the fixtures with parameters below derive
// from WorkFolderTest directly.
class ControlsTest : public WorkFolderTest {};

TEST_F(ControlsTest, StartsWithTheDefaults) {
    auto window = MakeWindow();
    EXPECT_EQ(window->windowTitle(), "Vorella");

    auto& emotions = Find<QListWidget>(*window, "EmotionSelect");
    ASSERT_EQ(emotions.count(), kEmotionCount);
    // The padding belongs to the item text: eight letters and 13 spaces make 21 characters. Code
    // that looks up an emotion by its text has to allow for it.
    EXPECT_EQ(emotions.item(0)->text(), QString("suicidal") + QString(13, ' '));
    EXPECT_EQ(emotions.item(90)->text(), "Indifferent   ");
    const QList<QListWidgetItem*> selected = emotions.selectedItems();
    // Has to stop the test on failure, because front() below must not be called on an empty list.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(emotions.row(selected.front()), 90);
    EXPECT_EQ(emotions.selectionMode(), QAbstractItemView::ExtendedSelection);

    auto& key = Find<QComboBox>(*window, "KeySelect");
    EXPECT_EQ(key.currentIndex(), 3);
    EXPECT_EQ(key.currentText(), "C");
    auto& range = Find<QComboBox>(*window, "VrangeSelect");
    // No item is chosen at the start. The box only shows "Tenor" as its placeholder, and
    // ReadRequest has to turn the index -1 into that range.
    EXPECT_EQ(range.currentIndex(), -1);
    EXPECT_EQ(range.placeholderText(), "Tenor");
    EXPECT_EQ(range.count(), 4);
    EXPECT_EQ(Find<QLabel>(*window, "Label5").text(), "120 b.p.m.");
    EXPECT_EQ(Find<QScrollBar>(*window, "TempoSelect").value(), 120);
    EXPECT_EQ(Find<QProgressBar>(*window, "ProgressBar1").value(), 0);
    EXPECT_EQ(Find<QLabel>(*window, "Label15").text(), "Label15");
    EXPECT_EQ(Find<QCheckBox>(*window, "EmotionAve").text(), " Average Emotions?");
    auto& genre = Find<QComboBox>(*window, "GenreSelect");
    EXPECT_EQ(genre.currentText(), "Rock");
    EXPECT_EQ(genre.count(), 10) << "every shipped style";
    EXPECT_GE(genre.findText("Bossa Nova"), 0);
    EXPECT_EQ(Find<QPushButton>(*window, "Button1").text(), "Create My New Song");
    for (const char* name : {"PlayBut", "PauseBut", "StopBut"})
        EXPECT_FALSE(Find<QPushButton>(*window, name).isVisible()) << name;
    EXPECT_TRUE(Find<QLabel>(*window, "Label9").text().isEmpty());
    EXPECT_FALSE(Find<QRadioButton>(*window, "RadioButton1").isVisible());
    // Natural minor is ticked already while its button is hidden, so ticking Minor alone gives a
    // complete choice.
    EXPECT_TRUE(Find<QRadioButton>(*window, "RadioButton1").isChecked());
    // The console exists from the start and is merely hidden, which is why its sliders can be read
    // before it was ever shown.
    EXPECT_FALSE(window->Console().isVisible());
    EXPECT_EQ(window->Console().windowTitle(), "Melodic Adjustment Console");
}

TEST_F(ControlsTest, ArrangementStartsAsTheDefaultArrangement) {
    auto window = MakeWindow();
    const auto arrangement = DefaultArrangement();
    // The control names run from 1 while the array runs from 0, so Edit1 and ComboBox1 belong to
    // arrangement[0].
    for (int row = 1; row <= kArrangementRows; ++row) {
        const std::string edit = "Edit" + std::to_string(row);
        const std::string combo = "ComboBox" + std::to_string(row);
        const ArrangementRow& expected = arrangement[static_cast<std::size_t>(row - 1)];
        EXPECT_EQ(Find<QLineEdit>(*window, edit.c_str()).text().toStdString(), expected.countText) << edit;
        auto& kind = Find<QComboBox>(*window, combo.c_str());
        EXPECT_EQ(kind.currentIndex(), KindIndex(expected.kind)) << combo;
        // Six kinds of section and "- None -".
        EXPECT_EQ(kind.count(), 7);
        // The default song ends with the Outro in row 14; the rows after it are unused.
        if (row > 14) {
            EXPECT_EQ(kind.currentText(), "- None -");
        }
    }
    EXPECT_EQ(Find<QComboBox>(*window, "ComboBox1").currentText(), "Intro");
    EXPECT_EQ(Find<QComboBox>(*window, "ComboBox14").currentText(), "Outro");
}

/// A plain combo box beside the kind selectors, with their items and font.
std::unique_ptr<QComboBox> PlainCopy(const QComboBox& box) {
    // The copy has two owners, its parent widget and the unique_ptr. That works only while the
    // copy dies first, since its destructor takes it off the parent's list. Callers must therefore
    // declare it after the window, so that it is destroyed before it; the other way round it would
    // be deleted twice.
    auto copy = std::make_unique<QComboBox>(box.parentWidget());
    for (int item = 0; item < box.count(); ++item) copy->addItem(box.itemText(item));
    // Copied explicitly, because a font set on the box itself is not inherited by a sibling.
    copy->setFont(box.font());
    return copy;
}

TEST_F(ControlsTest, KindSelectorsAreAsWideAsTheirItems) {
    auto window = MakeWindow();
    auto& first = Find<QComboBox>(*window, "ComboBox1");
    // One copy serves for every row, as all selectors should hold the same items in the same font.
    // A row that differed in either would give another size hint.
    const auto plain = PlainCopy(first);
    for (int row = 1; row <= kArrangementRows; ++row) {
        const std::string name = "ComboBox" + std::to_string(row);
        auto& kind = Find<QComboBox>(*window, name.c_str());
        EXPECT_EQ(kind.sizeHint(), plain->sizeHint()) << name;
        EXPECT_EQ(kind.minimumSizeHint(), plain->minimumSizeHint()) << name;
    }

    // A larger font measures the items again, for the box and the rest of its group.
    auto& last = Find<QComboBox>(*window, "ComboBox26");
    // font() returns a copy, so the change takes effect only with the setFont call below.
    QFont larger = last.font();
    larger.setPixelSize(40);
    last.setFont(larger);
    // A fresh copy is needed, since the first one still has the old font.
    const auto largerPlain = PlainCopy(last);
    EXPECT_EQ(last.sizeHint(), largerPlain->sizeHint());
    // Equality alone would also hold if neither box had grown, so the width is compared with the
    // old one as well.
    EXPECT_GT(last.sizeHint().width(), plain->sizeHint().width());
    EXPECT_EQ(last.minimumSizeHint(), largerPlain->minimumSizeHint());
}

// A position asked of the bar and the label that must follow. The position may lie outside the
// range, in which case the label shows the end where the bar stopped.
struct TempoCase {
    int position;
    const char* label;
};

class TempoTest : public WorkFolderTest, public ::testing::WithParamInterface<TempoCase> {};

TEST_P(TempoTest, LabelFollowsTheBar) {
    auto window = MakeWindow();
    auto& tempo = Find<QScrollBar>(*window, "TempoSelect");
    // Set from code, not by the mouse, so the label has to follow the change of value itself.
    tempo.setValue(GetParam().position);
    EXPECT_EQ(Find<QLabel>(*window, "Label5").text(), GetParam().label);
}

// Covers both ends, one step above the start value of 120 and one position beyond each end: 10
// stops at 40 and 400 at 320.
INSTANTIATE_TEST_SUITE_P(Ends, TempoTest,
                         ::testing::Values(TempoCase{40, "40 b.p.m."}, TempoCase{320, "320 b.p.m."},
                                           TempoCase{121, "121 b.p.m."},
                                           // The bar stops at its ends.
                                           TempoCase{10, "40 b.p.m."}, TempoCase{400, "320 b.p.m."}),
                         [](const ::testing::TestParamInfo<TempoCase>& info) {
                             // Names the test by the position, for example Position121; the label
                             // holds spaces and dots, which gtest does not accept in a name.
                             return "Position" + std::to_string(info.param.position);
                         });

TEST_F(ControlsTest, TempoBarDraggedToItsEnds) {
    auto window = MakeWindow();
    auto& tempo = Find<QScrollBar>(*window, "TempoSelect");
    // triggerAction takes the path of a user's action on the bar, where the cases above call
    // setValue.
    tempo.triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(Find<QLabel>(*window, "Label5").text(), "40 b.p.m.");
    tempo.triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Find<QLabel>(*window, "Label5").text(), "320 b.p.m.");
}

// Minor is clicked three times: shown, hidden, shown. Harmonic is ticked in between, so the last
// checks would fail if hiding or showing put the choice back to natural.
TEST_F(ControlsTest, MinorShowsAndHidesTheModesKeepingTheirTicks) {
    auto window = MakeWindow();
    auto& minor = Find<QCheckBox>(*window, "CheckMinor");
    auto& natural = Find<QRadioButton>(*window, "RadioButton1");
    auto& harmonic = Find<QRadioButton>(*window, "RadioButton2");
    minor.click();
    EXPECT_TRUE(natural.isVisible());
    EXPECT_TRUE(harmonic.isVisible());
    EXPECT_TRUE(natural.isChecked());
    EXPECT_FALSE(harmonic.isChecked());
    harmonic.click();
    minor.click();
    EXPECT_FALSE(natural.isVisible());
    EXPECT_FALSE(harmonic.isVisible());
    // isChecked is independent of visibility. Code that reads the radio buttons must look at Minor
    // first, or a hidden tick would count.
    EXPECT_TRUE(harmonic.isChecked());
    minor.click();
    EXPECT_TRUE(harmonic.isVisible());
    EXPECT_TRUE(harmonic.isChecked());
    EXPECT_FALSE(natural.isChecked());
}

// The parameter is the object name of a chord box; the melody box of the same kind has that name
// with "m_" in front.
class MelodyKeepTest : public WorkFolderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MelodyKeepTest, EveryClickTicksTheChordBoxOfTheKind) {
    auto window = MakeWindow();
    const std::string chordName = GetParam();
    const std::string melodyName = "m_" + chordName;
    auto& melody = Find<QCheckBox>(*window, melodyName.c_str());
    auto& chords = Find<QCheckBox>(*window, chordName.c_str());
    melody.click();
    EXPECT_TRUE(melody.isChecked());
    EXPECT_TRUE(chords.isChecked());
    melody.click();
    EXPECT_FALSE(melody.isChecked());
    // Clearing the melody box does not clear the chord box: the link works in one direction only,
    // towards a tick.
    EXPECT_TRUE(chords.isChecked());
    // Unticked by hand, the chord box is ticked again by the next melody click.
    chords.click();
    EXPECT_FALSE(chords.isChecked());
    melody.click();
    EXPECT_TRUE(chords.isChecked());

    // The other kinds' boxes are left alone.
    for (const char* other : {"introredo", "verseredo", "prechorusredo", "chorusredo", "bridgeredo", "outroredo"})
        if (chordName != other) {
            // The comparison above is between a std::string and a C string, so it goes by the
            // letters and not by the address. Five of the six boxes are checked in each run.
            EXPECT_FALSE(Find<QCheckBox>(*window, other).isChecked()) << other;
        }
}

// The object names consist of letters alone, so they can serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(Kinds, MelodyKeepTest,
                         ::testing::Values("introredo", "verseredo", "prechorusredo", "chorusredo", "bridgeredo",
                                           "outroredo"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The melody boxes carry no caption of their own; the text stands on the chord box of the same
// kind.
TEST_F(ControlsTest, KeepBoxCaptions) {
    auto window = MakeWindow();
    EXPECT_EQ(Find<QCheckBox>(*window, "prechorusredo").text(), "PreChorus");
    EXPECT_EQ(Find<QCheckBox>(*window, "bridgeredo").text(), "Bridge");
    EXPECT_TRUE(Find<QCheckBox>(*window, "m_bridgeredo").text().isEmpty());
    EXPECT_EQ(Find<QPushButton>(*window, "Button2").text(), "Adjust");
    EXPECT_EQ(Find<QPushButton>(*window, "Button2").toolTip(), "Adjust Melody");
}

TEST_F(ControlsTest, ReadsTheDefaultRequest) {
    auto window = MakeWindow();
    // The slider values are not part of Controls(), so they are passed in separately.
    const SongRequest request = ReadRequest(window->Controls(), window->Console().Activity());
    // A request built without any window. Comparing with it keeps the start state of the controls
    // and the defaults of SongRequest in step.
    const SongRequest defaults;
    EXPECT_EQ(request.emotions, defaults.emotions);
    EXPECT_EQ(request.averageEmotions, false);
    EXPECT_EQ(request.key, 3);
    EXPECT_EQ(request.minor, false);
    EXPECT_EQ(request.harmonic, false);
    EXPECT_EQ(request.tempo, 120);
    // The selector is still at -1 here, so the 2 comes from the reading and not from a chosen
    // item.
    EXPECT_EQ(request.vocalRange, 2);
    for (std::size_t row = 0; row < request.rows.size(); ++row) {
        EXPECT_EQ(request.rows[row].countText, defaults.rows[row].countText) << row;
        EXPECT_EQ(request.rows[row].kind, defaults.rows[row].kind) << row;
    }
    EXPECT_EQ(request.keepChords, defaults.keepChords);
    EXPECT_EQ(request.keepMelody, defaults.keepMelody);
    EXPECT_EQ(request.melodicActivity, kDefaultActivity);
}

TEST_F(ControlsTest, ReadsEveryControlIntoItsField) {
    auto window = MakeWindow();
    auto& emotions = Find<QListWidget>(*window, "EmotionSelect");
    emotions.clearSelection();
    // Selected out of order on purpose: the request must list them by row, as 10, 13, 140.
    for (int index : {140, 13, 10}) emotions.item(index)->setSelected(true);
    Find<QCheckBox>(*window, "EmotionAve").setChecked(true);
    Find<QComboBox>(*window, "KeySelect").setCurrentIndex(11);
    // Minor goes first because the harmonic button stays hidden until it is ticked. The click on
    // the button then replaces the natural tick.
    Find<QCheckBox>(*window, "CheckMinor").click();
    Find<QRadioButton>(*window, "RadioButton2").click();
    Find<QScrollBar>(*window, "TempoSelect").setValue(77);
    Find<QComboBox>(*window, "VrangeSelect").setCurrentIndex(3);
    // The leading space must survive, as the request keeps the text just as it was typed and does
    // not turn it into a number here.
    Find<QLineEdit>(*window, "Edit26").setText(" 2.5");
    // The selector lists the six kinds first and None last, so index 4 is Bridge and index 6, used
    // in the next line, is None.
    Find<QComboBox>(*window, "ComboBox26").setCurrentIndex(4);
    Find<QComboBox>(*window, "ComboBox1").setCurrentIndex(6);
    Find<QCheckBox>(*window, "verseredo").click();
    // One click sets two fields: the melody box ticks the chord box of its kind as well. That is
    // why keepChords below is true at 1, from the verse box, and at 5, while keepMelody is true at
    // 5 alone.
    Find<QCheckBox>(*window, "m_outroredo").click();

    // Six different values, given directly and not taken from the console, so that two swapped
    // positions would be noticed.
    const SongRequest request = ReadRequest(window->Controls(), {25, 26, 27, 48, 49, 50});
    EXPECT_EQ(request.emotions, (std::vector<int>{10, 13, 140}));
    EXPECT_TRUE(request.averageEmotions);
    EXPECT_EQ(request.key, 11);
    EXPECT_TRUE(request.minor);
    EXPECT_TRUE(request.harmonic);
    // The mode is worked out from the two flags: minor with harmonic gives HarmonicMinor, minor
    // without it NaturalMinor.
    EXPECT_EQ(request.Mode(), ScaleMode::HarmonicMinor);
    EXPECT_EQ(request.tempo, 77);
    EXPECT_EQ(request.vocalRange, 3);
    EXPECT_EQ(request.rows[25].countText, " 2.5");
    EXPECT_EQ(request.rows[25].kind, SectionKind::Bridge);
    EXPECT_EQ(request.rows[0].kind, SectionKind::None);
    EXPECT_EQ(request.keepChords, (std::array<bool, 6>{false, true, false, false, false, true}));
    EXPECT_EQ(request.keepMelody, (std::array<bool, 6>{false, false, false, false, false, true}));
    EXPECT_EQ(request.melodicActivity, (std::array<int, 6>{25, 26, 27, 48, 49, 50}));
}

TEST_F(ControlsTest, MinorAloneReadsAsNaturalMinor) {
    auto window = MakeWindow();
    // No radio button is touched; the natural one has been ticked since the start.
    Find<QCheckBox>(*window, "CheckMinor").click();
    const SongRequest request = ReadRequest(window->Controls(), kDefaultActivity);
    EXPECT_TRUE(request.minor);
    EXPECT_FALSE(request.harmonic);
    EXPECT_EQ(request.Mode(), ScaleMode::NaturalMinor);
}

TEST_F(ControlsTest, SelectorsWithNoItemChosenReadAsCAndTenor) {
    auto window = MakeWindow();
    // Takes the choice away by code. VrangeSelect needs no such step, as it starts without one.
    Find<QComboBox>(*window, "KeySelect").setCurrentIndex(-1);
    const SongRequest request = ReadRequest(window->Controls(), kDefaultActivity);
    // Index 3 is C, the start value of the selector. Passing the -1 on would hand the song a key
    // that is not in the list.
    EXPECT_EQ(request.key, 3);
    EXPECT_EQ(request.vocalRange, 2);
}

}  // namespace
}  // namespace vorella::testing
