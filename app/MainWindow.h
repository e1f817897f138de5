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

    void Button1Click();  ///< "Create My New Song"
    void Button2Click();  ///< "Adjust": shows the console and brings it to the front
    void TempoSelectScroll();
    void CheckMinorClick();
    /// A melody keep box of kind 0 .. 5 was clicked: ticks that kind's chord keep box.
    void MelodyKeepClick(int kind);
    void PlayButClick();
    void PauseButClick();
    void StopButClick();
    void ExportWavClick();

private:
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
