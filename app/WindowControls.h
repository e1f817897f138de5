#pragma once

#include <QList>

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
class QSpinBox;
class QSplitter;
class QTabWidget;
class QToolButton;
class QWidget;

namespace vorella {

class HistoryPanel;
class ReportEdit;
class SeedField;
class SongView;

/// The count field and kind selector of one arrangement row.
struct ArrangementRowControls {
    QLineEdit* count = nullptr;  ///< Edit1 .. Edit26
    QComboBox* kind = nullptr;   ///< ComboBox1 .. ComboBox26
};

/// Every control of the main window that the handlers read or write. The
/// widgets are owned by the window; each keeps its form name as object name,
/// given here after the member.
struct WindowControls {
    QPlainTextEdit* report = nullptr;  ///< TextBox (a ReportEdit): the blocks and the chord layout of the last run
    SongView* songView = nullptr;      ///< SongView: the song in view, drawn
    QTabWidget* songTabs = nullptr;    ///< SongTabs: the song view with the history, and the report
    HistoryPanel* history = nullptr;   ///< HistoryPanel: the kept songs
    QSplitter* topSplitter = nullptr;  ///< TopSplitter: the song view beside the history
    /// MainSplitter: the request panel, the song tabs and the arrangement
    /// panel side by side; the side panels resize and collapse
    QSplitter* mainSplitter = nullptr;
    QWidget* requestPanel = nullptr;         ///< RequestScroll: the moods, choices, create, exports, seed, summary
    QWidget* arrangementPanel = nullptr;     ///< ArrangementScroll: the arrangement rows and the Keep Panel
    QToolButton* loopButton = nullptr;       ///< LoopButton: the transport bar's Loop (its action set by the window)
    QToolButton* countInButton = nullptr;    ///< CountInButton: Count-In
    QToolButton* metronomeButton = nullptr;  ///< MetronomeButton: Metronome
    QLineEdit* moodFilter = nullptr;         ///< MoodFilter: the moods shown are those that hold its text
    QListWidget* emotions = nullptr;         ///< EmotionSelect: the 151 emotion words, several selectable
    QComboBox* key = nullptr;                ///< KeySelect: A .. G#/Ab
    QCheckBox* minor = nullptr;              ///< CheckMinor: "Minor"; shows the two minor modes
    QRadioButton* naturalMinor = nullptr;    ///< RadioButton1: "Natural"
    QRadioButton* harmonicMinor = nullptr;   ///< RadioButton2: "Harmonic"
    QScrollBar* tempo = nullptr;             ///< TempoSelect (a TempoBar): 40 .. 320 beats per minute
    QSpinBox* tempoNumber = nullptr;         ///< TempoSpin: the tempo typed, in step with the bar
    QLabel* tempoText = nullptr;             ///< Label5: the tempo as "120 b.p.m."
    QPushButton* tapTempo = nullptr;         ///< TapTempo: "Tap", the tempo from the last taps (T)
    QComboBox* genre = nullptr;  ///< GenreSelect: every style of the band (Rock chosen); enabled while the band is on
    QComboBox* composer = nullptr;     ///< ComposerSelect: "Classic" (at start) or "Songwriter"
    QCheckBox* band = nullptr;         ///< BandCheck: "Band", off at start: also write out-band.mid and play it
    QPushButton* matchMood = nullptr;  ///< MatchMood: "Match the mood" sets tempo, Minor and Harmonic from the emotions
    QComboBox* vocalRange = nullptr;   ///< VrangeSelect: Soprano .. Bass
    QCheckBox* averageEmotions = nullptr;  ///< EmotionAve: " Average Emotions?"
    QPushButton* createSong = nullptr;     ///< Button1: "Create My New Song"
    QPushButton* adjust = nullptr;         ///< Button2: "Adjust", opens the melodic adjustment console
    QPushButton* play = nullptr;           ///< PlayBut: "Play"
    QPushButton* pause = nullptr;          ///< PauseBut: "Pause" or "Resume"
    QPushButton* stop = nullptr;           ///< StopBut: "Stop"
    QPushButton* exportWav = nullptr;      ///< ExportWav: "Export WAV..."
    QPushButton* saveSongAs = nullptr;     ///< SaveSongAs: "Save Song As...", the song in view anywhere
    SeedField* seed = nullptr;             ///< SeedBox: the seed in view and "Make Again"
    QProgressBar* progress = nullptr;      ///< ProgressBar1: how far the run is, 0 .. 100
    QLabel* emotionSummary = nullptr;      ///< Label8: the selection, its average and the average's word
    QLabel* playbackStatus = nullptr;      ///< Label9: "Playing...", "- Paused -", "File Stopped." or empty
    /// TransportPosition: the song view's readout at the playhead, the time over the
    /// section ("0:12 / 2:32\nVerse"); the time alone where there is no section, empty with no song.
    QLabel* position = nullptr;
    QLabel* spareStatus = nullptr;     ///< Label12: empty; every run clears it
    QLabel* melodyInterval = nullptr;  ///< Label15: the melody's last interval
    QLabel* spareNote = nullptr;       ///< Label16: empty; every run clears it
    std::array<ArrangementRowControls, kArrangementRows> rows{};
    std::array<QCheckBox*, kSectionKindCount> keepChords{};  ///< introredo .. outroredo
    std::array<QCheckBox*, kSectionKindCount> keepMelody{};  ///< m_introredo .. m_outroredo
};

/// Creates every control of the main window with its initial state inside
/// central and lays them out: on top the transport bar (Play, Pause, Stop,
/// the playback status, loop, count-in, metronome, tempo with Tap, key);
/// below it, taking the extra space, two tabs, the song view beside the
/// history and the report, between two side panels: the request (moods,
/// choices, create and progress, exports, seed, summary) on the left, the
/// arrangement grid and the Keep Panel on the right. The arrangement rows
/// and the emotion selection are left for the window's constructor to set.
WindowControls BuildWindowControls(QWidget* central);

/// Every control that takes the focus from Tab, in reading order: the
/// transport bar from left to right, the request panel from top to bottom,
/// the tabs, the song view, the history, the report, then the arrangement
/// rows 1 to 26 and the Keep Panel line by line.
QList<QWidget*> ReadingOrder(const WindowControls& controls);

}  // namespace vorella
