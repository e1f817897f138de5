#pragma once

#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/Transport.h"
#include "app/WindowControls.h"
#include "song/CreateSong.h"

class QLabel;

namespace vorella {

class AdjustConsole;
class Dialogs;
class RandomSource;

/// Where the window works and how it plays.
struct WindowSetup {
    std::filesystem::path workFolder;  ///< out.mid, scratch and keep files; searched first for patterns
    std::vector<std::filesystem::path> patternFolders;  ///< shipped drum patterns, searched after workFolder
    PlayerFactory makePlayer = DefaultPlayerFactory();
};

/// The main window (TForm1, "Vorella"): gathers the request, runs the song
/// creation, shows the report and summary and hosts the transport and the
/// melodic adjustment console. It keeps the song state for its whole life.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    /// random is the program's one generator, seeded once per start; dialogs
    /// shows the errors. Both must outlive the window.
    MainWindow(RandomSource& random, Dialogs& dialogs, WindowSetup setup);
    ~MainWindow() override;

    const WindowControls& Controls() const { return m_controls; }
    AdjustConsole& Console() { return *m_console; }
    const Transport& Playback() const { return m_transport; }
    const SongState& State() const { return m_state; }

    /// "Create My New Song": clears the report, the summary and the status,
    /// reads the request from the controls and the console, writes out.mid
    /// and shows the report and summary; a complete run offers Play.
    void Button1Click();
    /// "Adjust": shows the melodic adjustment console and brings it to the front.
    void Button2Click();
    /// The tempo bar moved: the tempo text follows its value.
    void TempoSelectScroll();
    /// "Minor" clicked: shows the Natural and Harmonic choices while it is
    /// ticked and hides them otherwise, keeping the one chosen.
    void CheckMinorClick();
    /// A melody keep box of one kind (Intro .. Outro) was clicked: ticks that
    /// kind's chord keep box, since a kept melody needs its chords.
    void MelodyKeepClick(int kind);
    /// "Play": plays out.mid from the start; an error goes to the error box.
    void PlayButClick();
    /// "Pause" / "Resume": pauses or resumes; an error goes to the error box.
    void PauseButClick();
    /// "Stop": stops and closes out.mid; an error goes to the error box.
    void StopButClick();
    /// "Export WAV...": asks for a file and renders out.mid into it.
    void ExportWavClick();

private:
    /// Selects the default emotion (Indifferent) alone and scrolls the list to it.
    void FormCreate();
    void SetDefaultArrangement();
    void ConnectHandlers();
    /// Runs a handler; an error it throws goes to the error box and the window goes on.
    void Guarded(const std::function<void()>& handler);
    void ShowOutput(const Song& output);

    RandomSource& m_random;
    Dialogs& m_dialogs;
    WindowSetup m_setup;
    WindowControls m_controls;
    QLabel* m_songPath = nullptr;  ///< "Song written to ..." in the status bar
    std::unique_ptr<AdjustConsole> m_console;
    Transport m_transport;
    SongState m_state;
};

}  // namespace vorella
