#pragma once

#include <array>

#include "plan/SectionKind.h"
#include "plan/SongRequest.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

namespace vorella {

/// The count field and kind selector of one arrangement row.
struct ArrangementRowControls {
    QLineEdit* count = nullptr;  ///< Edit1 .. Edit26
    QComboBox* kind = nullptr;   ///< ComboBox1 .. ComboBox26
};

/// Every control of the main window that the handlers read or write. The
/// widgets are owned by the window; each carries its name as object name.
struct WindowControls {
    QPlainTextEdit* textBox = nullptr;
    QListWidget* emotionSelect = nullptr;
    QComboBox* keySelect = nullptr;
    QCheckBox* checkMinor = nullptr;
    QRadioButton* radioButton1 = nullptr;  ///< "Natural"
    QRadioButton* radioButton2 = nullptr;  ///< "Harmonic"
    QScrollBar* tempoSelect = nullptr;
    QLabel* label5 = nullptr;  ///< "120 b.p.m."
    QComboBox* genreSelect = nullptr;
    QComboBox* vrangeSelect = nullptr;
    QCheckBox* emotionAve = nullptr;
    QPushButton* button1 = nullptr;  ///< "Create My New Song"
    QPushButton* button2 = nullptr;  ///< "Adjust"
    QPushButton* playBut = nullptr;
    QPushButton* pauseBut = nullptr;
    QPushButton* stopBut = nullptr;
    QPushButton* exportWav = nullptr;  ///< "Export WAV..."
    QProgressBar* progressBar1 = nullptr;
    QLabel* label8 = nullptr;   ///< emotion summary
    QLabel* label9 = nullptr;   ///< playback status
    QLabel* label12 = nullptr;  ///< spare, cleared by every run
    QLabel* label15 = nullptr;  ///< the melody's last interval
    QLabel* label16 = nullptr;  ///< spare, cleared by every run
    std::array<ArrangementRowControls, kArrangementRows> rows{};
    std::array<QCheckBox*, kSectionKindCount> keepChords{};  ///< introredo .. outroredo
    std::array<QCheckBox*, kSectionKindCount> keepMelody{};  ///< m_introredo .. m_outroredo
};

/// Creates every control of the main window with its initial state inside
/// central and lays them out: the report on top, taking the extra space, the
/// choices, commands and arrangement grid below it. The arrangement rows and
/// the emotion selection are left for the window's constructor to set.
WindowControls BuildWindowControls(QWidget* central);

}  // namespace vorella
