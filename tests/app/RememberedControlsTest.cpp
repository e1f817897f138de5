// The window as it was left: the controls of a request and the window's
// geometry come back at the next start, and a damaged or out-of-range
// setting gives that control its default while the others still apply.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>

#include "WindowFixture.h"
#include "app/AdjustConsole.h"
#include "app/RequestFromControls.h"
#include "app/WindowSettings.h"
#include "support/CaseName.h"

namespace vorella::testing {
namespace {

class RememberedControlsTest : public WorkFolderTest {
protected:
    /// A request's controls all away from their defaults.
    static void ChangeEverything(MainWindow& window) {
        Find<QComboBox>(window, "KeySelect").setCurrentIndex(5);
        Find<QCheckBox>(window, "CheckMinor").click();
        Find<QRadioButton>(window, "RadioButton2").setChecked(true);
        Find<QScrollBar>(window, "TempoSelect").setValue(97);
        Find<QComboBox>(window, "VrangeSelect").setCurrentIndex(0);
        auto& emotions = Find<QListWidget>(window, "EmotionSelect");
        emotions.clearSelection();
        for (int row : {3, 40, 150}) emotions.item(row)->setSelected(true);
        Find<QLineEdit>(window, "Edit2").setText("7");
        Find<QComboBox>(window, "ComboBox20").setCurrentIndex(4);
        Find<QLineEdit>(window, "Edit20").setText("3");
        Find<QSlider>(window.Console(), "TrackBar6").setValue(49);
        Find<QCheckBox>(window, "BandCheck").setChecked(true);
        Find<QComboBox>(window, "GenreSelect").setCurrentText("Blues");
        Find<QComboBox>(window, "ComposerSelect").setCurrentIndex(1);
        Find<QCheckBox>(window, "EmotionAve").setChecked(true);
    }
    SongRequest RequestOf(MainWindow& window) { return ReadRequest(window.Controls(), window.Console().Activity()); }
    /// The rows as "count kind" texts, to compare.
    static std::vector<std::string> Rows(const SongRequest& request) {
        std::vector<std::string> rows;
        for (const ArrangementRow& row : request.rows)
            rows.push_back(row.countText + " " + std::to_string(KindIndex(row.kind)));
        return rows;
    }
};

TEST_F(RememberedControlsTest, EveryControlComesBackAtTheNextStart) {
    SongRequest left;
    QSize size;
    {
        auto first = MakeWindow();
        ChangeEverything(*first);
        first->resize(1000, 700);
        size = first->size();
        left = RequestOf(*first);
    }
    auto second = MakeWindow();
    const SongRequest back = RequestOf(*second);
    EXPECT_EQ(back.key, 5);
    EXPECT_TRUE(back.minor);
    EXPECT_EQ(back.tempo, 97);
    EXPECT_EQ(back.vocalRange, 0);
    EXPECT_EQ(back.emotions, (std::vector<int>{3, 40, 150}));
    EXPECT_EQ(Rows(back), Rows(left));
    EXPECT_EQ(back.rows[19].countText, "3");
    EXPECT_EQ(back.melodicActivity, left.melodicActivity);
    EXPECT_EQ(back.melodicActivity[5], 49);
    EXPECT_EQ(back.composer, left.composer);
    EXPECT_EQ(back.averageEmotions, true);
    EXPECT_TRUE(Find<QRadioButton>(*second, "RadioButton2").isChecked());
    EXPECT_TRUE(Find<QRadioButton>(*second, "RadioButton2").isVisible()) << "the minor modes show with Minor";
    EXPECT_TRUE(Find<QCheckBox>(*second, "BandCheck").isChecked());
    EXPECT_TRUE(Find<QComboBox>(*second, "GenreSelect").isEnabled()) << "the genre follows the band";
    EXPECT_EQ(Find<QComboBox>(*second, "GenreSelect").currentText(), "Blues");
    EXPECT_EQ(Find<QSpinBox>(*second, "TempoSpin").value(), 97);
    EXPECT_EQ(second->size(), size);
}

struct DamageCase {
    const char* name;
    const char* key;    ///< the setting damaged
    const char* value;  ///< what it holds
};

class DamagedSettingTest : public RememberedControlsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSettingTest, GivesThatControlItsDefaultAndKeepsTheRest) {
    {
        auto first = MakeWindow();
        Find<QScrollBar>(*first, "TempoSelect").setValue(97);
        Find<QComboBox>(*first, "KeySelect").setCurrentIndex(5);
    }
    {
        QSettings settings(QString::fromStdString(SettingsFile().string()), QSettings::IniFormat);
        settings.setValue(QString::fromLatin1(GetParam().key), QString::fromLatin1(GetParam().value));
    }
    auto second = MakeWindow();
    const SongRequest back = RequestOf(*second);
    const SongRequest defaults;
    const std::string key = GetParam().key;
    EXPECT_EQ(back.tempo, key == "controls/tempo" ? defaults.tempo : 97);
    EXPECT_EQ(back.key, key == "controls/key" ? defaults.key : 5);
    EXPECT_EQ(back.emotions, std::vector<int>{90});
    EXPECT_EQ(Rows(back), Rows(defaults));
    EXPECT_EQ(back.melodicActivity, defaults.melodicActivity);
    EXPECT_FALSE(Find<QCheckBox>(*second, "BandCheck").isChecked());
    EXPECT_EQ(Find<QComboBox>(*second, "GenreSelect").currentText(), "Rock");
    EXPECT_EQ(back.composer, defaults.composer);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Values, DamagedSettingTest,
                         ::testing::Values(DamageCase{"TempoTooSlow", "controls/tempo", "39"},
                                           DamageCase{"TempoTooFast", "controls/tempo", "321"},
                                           DamageCase{"TempoNotANumber", "controls/tempo", "fast"},
                                           DamageCase{"KeyOutOfRange", "controls/key", "12"},
                                           DamageCase{"KeyNegative", "controls/key", "-1"},
                                           DamageCase{"MoodOutOfRange", "controls/moods", "3,151"},
                                           DamageCase{"MoodsNotNumbers", "controls/moods", "3,x"},
                                           DamageCase{"ActivityOutOfRange", "controls/activity", "35,40,35,35,32,51"},
                                           DamageCase{"ActivityTooFew", "controls/activity", "35,40"},
                                           DamageCase{"RowKindOutOfRange", "arrangement/row02/kind", "7"},
                                           DamageCase{"RowCountTooLong", "arrangement/row02/count", "1234567890123"},
                                           DamageCase{"BandNotABoolean", "controls/band", "maybe"},
                                           DamageCase{"GenreUnknown", "controls/genre", "Polka"},
                                           DamageCase{"ComposerOutOfRange", "controls/composer", "9"},
                                           DamageCase{"GeometryGarbage", "window/geometry", "not a geometry"}),
                         testing::CaseName{});

struct ScreenCase {
    const char* name;
    QRect available;
    QSize expected;
};

class DefaultSizeTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(DefaultSizeTest, FitsTheScreen) { EXPECT_EQ(DefaultWindowSize(GetParam().available), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Screens, DefaultSizeTest,
                         ::testing::Values(ScreenCase{"FullHd", QRect(0, 0, 1920, 1050), QSize(1904, 1002)},
                                           ScreenCase{"LaptopWithAPanel", QRect(0, 32, 1366, 736), QSize(1350, 688)},
                                           ScreenCase{"Small", QRect(0, 0, 1024, 600), QSize(1008, 552)},
                                           ScreenCase{"NoScreen", QRect(), QSize(1280, 960)}),
                         testing::CaseName{});

TEST_F(RememberedControlsTest, TheWindowCanShrinkToALaptopWithAPanel) {
    auto window = MakeWindow();
    const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize());
    const QSize room = DefaultWindowSize(QRect(0, 32, 1366, 736));
    EXPECT_LE(smallest.width(), room.width());
    EXPECT_LE(smallest.height(), room.height());
    window->resize(room);
    EXPECT_EQ(window->size(), room);
}

}  // namespace
}  // namespace vorella::testing
