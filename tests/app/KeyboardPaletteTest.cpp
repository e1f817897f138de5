// Keyboard and palette: the window's Ctrl shortcuts from every focus (a text
// field keeping its own undo), no Alt letter claimed twice, the shortcuts
// dialog wrapping its descriptions, and text at 4.5:1 and marks at 3:1
// sampled from the rendered window in Fusion's light palette and a dark one.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>

#include <map>
#include <string>

#include "WindowFixture.h"
#include "app/AdjustConsole.h"
#include "app/HistoryPanel.h"
#include "app/ShortcutsDialog.h"
#include "app/SongViewColours.h"
#include "support/CaseName.h"

namespace vorella::testing {
namespace {

class KeyboardPaletteTest : public WorkFolderTest {
protected:
    std::unique_ptr<MainWindow> ActiveWindow() {
        auto window = MakeWindow(1234, [this](const SoundChoice&) { return std::make_unique<QuietPlayer>(quiet); });
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
    QuietLog quiet;
};

// --- Ctrl shortcuts from every focus ---

struct ChordCase {
    const char* name;
    const char* focus;  ///< the object name of the control with the focus
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    /// Whether the command ran.
    std::function<bool(MainWindow&, RecordingDialogs&)> ran;
};

bool AskedForAWav(MainWindow&, RecordingDialogs& dialogs) { return !dialogs.suggestedWav.isEmpty(); }
bool AskedForASongFile(MainWindow&, RecordingDialogs& dialogs) { return !dialogs.suggestedSong.isEmpty(); }
bool AskedForStems(MainWindow&, RecordingDialogs& dialogs) { return !dialogs.suggestedStems.isEmpty(); }
bool MadeAgain(MainWindow&, RecordingDialogs&) {
    return std::filesystem::exists(std::filesystem::current_path() / kOutFileName);
}

class ShortcutFocusTest : public KeyboardPaletteTest, public ::testing::WithParamInterface<ChordCase> {};

TEST_P(ShortcutFocusTest, TheCommandRuns) {
    const ChordCase& c = GetParam();
    auto window = ActiveWindow();
    window->Button1Click();
    ASSERT_EQ(window->Controls().history->Entries().size(), 1u);
    // Make Again writes out.mid again.
    std::filesystem::remove(folder / kOutFileName);
    QWidget& focus = Find<QWidget>(*window, c.focus);
    focus.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &focus);
    QTest::keyClick(&focus, c.key, c.modifiers);
    EXPECT_TRUE(c.ran(*window, dialogs)) << "the shortcut did nothing from " << c.focus;
}

std::vector<ChordCase> ChordCases() {
    const std::vector<const char*> focuses = {"SeedField", "Edit1",     "TempoSpin",   "EmotionSelect",
                                              "TapTempo",  "KeySelect", "SongHistory", "Button1"};
    const std::vector<
        std::tuple<const char*, Qt::Key, Qt::KeyboardModifiers, std::function<bool(MainWindow&, RecordingDialogs&)>>>
        chords = {{"CtrlE", Qt::Key_E, Qt::ControlModifier, AskedForAWav},
                  {"CtrlS", Qt::Key_S, Qt::ControlModifier, AskedForASongFile},
                  {"CtrlShiftE", Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier, AskedForStems},
                  {"CtrlR", Qt::Key_R, Qt::ControlModifier, MadeAgain}};
    static std::vector<std::string> names;
    names.clear();
    names.reserve(focuses.size() * chords.size());
    std::vector<ChordCase> cases;
    for (const char* focus : focuses)
        for (const auto& [chord, key, modifiers, ran] : chords) {
            names.push_back(std::string(chord) + "_From" + focus);
            cases.push_back({names.back().c_str(), focus, key, modifiers, ran});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Focus, ShortcutFocusTest, ::testing::ValuesIn(ChordCases()), CaseName());

TEST_F(KeyboardPaletteTest, ATextFieldKeepsItsOwnUndo) {
    auto window = ActiveWindow();
    window->Button1Click();
    Find<QAction>(*window, "TransposeUpAction").trigger();
    const QString undo = Find<QAction>(*window, "UndoAction").text();
    auto& seed = Find<QLineEdit>(*window, "SeedField");
    seed.setFocus();
    const QString before = seed.text();
    QTest::keyClick(&seed, Qt::Key_End);
    QTest::keyClick(&seed, Qt::Key_7);
    QTest::keyClick(&seed, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(seed.text(), before) << "Ctrl+Z in the field undoes its typing";
    EXPECT_EQ(Find<QAction>(*window, "UndoAction").text(), undo) << "the song's edit was undone instead";
}

// --- Alt letters ---

/// The letter after a single '&' of text, lower case; 0 without one.
QChar Mnemonic(const QString& text) {
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != QLatin1Char('&')) continue;
        if (text[at + 1] == QLatin1Char('&')) {
            ++at;
            continue;
        }
        return text[at + 1].toLower();
    }
    return QChar();
}

TEST_F(KeyboardPaletteTest, NoAltLetterIsClaimedTwice) {
    auto window = ActiveWindow();
    window->Button1Click();
    std::map<QChar, QStringList> owners;
    for (QAction* menu : window->menuBar()->actions())
        if (const QChar letter = Mnemonic(menu->text()); !letter.isNull()) owners[letter] << menu->text();
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible() || button->parentWidget()->isVisible())
            if (const QChar letter = Mnemonic(button->text()); !letter.isNull()) owners[letter] << button->text();
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy())
            if (const QChar letter = Mnemonic(label->text()); !letter.isNull()) owners[letter] << label->text();
    for (QTabBar* tabs : window->findChildren<QTabBar*>())
        for (int tab = 0; tab < tabs->count(); ++tab)
            if (const QChar letter = Mnemonic(tabs->tabText(tab)); !letter.isNull())
                owners[letter] << tabs->tabText(tab);
    ASSERT_GT(owners.size(), 10u);
    for (const auto& [letter, texts] : owners)
        EXPECT_EQ(texts.size(), 1) << "Alt+" << QString(letter).toStdString() << ": "
                                   << texts.join(QStringLiteral(", ")).toStdString();
}

// --- The shortcuts dialog ---

TEST_F(KeyboardPaletteTest, TheShortcutsDialogWrapsItsDescriptionsAtAnyWidth) {
    auto window = MakeWindow();
    Find<QAction>(*window, "KeysAction").trigger();
    auto& shortcuts = Find<ShortcutsDialog>(*window, "KeyboardShortcuts");
    for (const int width : {shortcuts.width(), 420}) {
        shortcuts.resize(width, shortcuts.height());
        QApplication::processEvents();
        int wrapped = 0;
        for (QLabel* label : shortcuts.findChildren<QLabel*>()) {
            if (!label->wordWrap()) continue;
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << "cut at " << width << ": " << label->text().toStdString();
            EXPECT_LE(label->geometry().right(), label->parentWidget()->width()) << label->text().toStdString();
            wrapped += label->height() > label->fontMetrics().lineSpacing() * 3 / 2 ? 1 : 0;
        }
        if (width == 420) {
            EXPECT_GT(wrapped, 0) << "nothing wrapped at 420 pixels";
        }
    }
}

// --- Contrast in a light and a dark palette ---

QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(53, 53, 56));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(58, 58, 62));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    dark.setColor(QPalette::ToolTipBase, QColor(30, 30, 30));
    dark.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    dark.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    dark.setColor(QPalette::Light, QColor(90, 90, 95));
    dark.setColor(QPalette::Midlight, QColor(70, 70, 75));
    dark.setColor(QPalette::Mid, QColor(40, 40, 42));
    dark.setColor(QPalette::Dark, QColor(25, 25, 27));
    dark.setColor(QPalette::Shadow, QColor(0, 0, 0));
    return dark;
}

struct ContrastCase {
    const char* name;
    bool dark;
};

/// The colour most of the image is: the background.
QRgb Background(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

/// The most contrast any pixel of image has against background (by
/// default, the colour most of the image is).
double SampledContrast(const QImage& image, std::optional<QColor> against = std::nullopt) {
    const QColor background = against.value_or(QColor(Background(image)));
    double most = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, ContrastRatio(QColor(image.pixel(x, y)), background));
    return most;
}

class ContrastTest : public KeyboardPaletteTest, public ::testing::WithParamInterface<ContrastCase> {
protected:
    ContrastTest() : m_style(QApplication::style()->name()), m_palette(QApplication::palette()) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(GetParam().dark ? DarkPalette() : QApplication::style()->standardPalette());
    }
    ~ContrastTest() override {
        QApplication::setStyle(QStyleFactory::create(m_style));
        QApplication::setPalette(m_palette);
    }
    /// The part of the rendered window (or console) a widget covers.
    static QImage Sampled(const QImage& rendered, const QWidget& widget) {
        const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
        return rendered.copy(QRect(at, widget.size()));
    }

private:
    QString m_style;
    QPalette m_palette;
};

TEST_P(ContrastTest, TextReadsAndMarksShow) {
    auto window = ActiveWindow();
    window->Button1Click();
    window->PlayButClick();
    AdjustConsole& console = window->Console();
    console.show();
    QApplication::processEvents();
    const QImage rendered = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage consoleImage = console.grab().toImage().convertToFormat(QImage::Format_RGB32);

    const std::vector<const char*> texts = {"Label11", "introredo", "Label13", "Label1", "Label9", "Label4"};
    for (const char* name : texts) {
        const QImage part = Sampled(rendered, Find<QWidget>(*window, name));
        EXPECT_GE(SampledContrast(part), 4.5) << name;
    }
    for (const char* name : {"Label1", "Label2", "Label3"})
        EXPECT_GE(SampledContrast(Sampled(consoleImage, Find<QWidget>(console, name))), 4.5) << "console " << name;
    // A keep box without a caption: its frame on the panel, and inside it.
    const QImage box = Sampled(rendered, Find<QWidget>(*window, "m_introredo"));
    const QColor panelBackground(Background(Sampled(rendered, Find<QWidget>(*window, "Panel1"))));
    EXPECT_GE(SampledContrast(box, panelBackground), 3.0) << "the keep box is lost on the panel";
    EXPECT_GE(SampledContrast(box), 3.0) << "the keep box's frame is lost on its inside";

    const QColor panel = Find<QWidget>(*window, "Panel1").palette().color(QPalette::Window);
    if (GetParam().dark) {
        EXPECT_LT(panel.lightnessF(), 0.5) << "the Keep Panel stays light blue in a dark palette";
    } else {
        EXPECT_EQ(panel, QColor(164, 209, 255)) << "the Keep Panel lost its light blue";
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, ContrastTest,
                         ::testing::Values(ContrastCase{"LightFusion", false}, ContrastCase{"Dark", true}), CaseName());

}  // namespace
}  // namespace vorella::testing
