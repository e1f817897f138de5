#pragma once

#include <QMainWindow>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/ProgramSeed.h"
#include "app/SongSketch.h"
#include "app/Transport.h"
#include "app/WindowControls.h"
#include "app/WindowMenus.h"
#include "band/Style.h"
#include "base/ByteFile.h"
#include "base/RandomSource.h"
#include "history/SongHistory.h"
#include "song/CreateSong.h"

class QLabel;
class QSettings;

namespace vorella {

class AdjustConsole;
class Dialogs;
class SoundPanel;
class WindowHistory;

/// Where the window works, keeps its songs and settings, and how it plays.
struct WindowSetup {
    std::filesystem::path workFolder;  ///< out.mid, scratch and keep files; searched first for patterns
    std::vector<std::filesystem::path> patternFolders;  ///< shipped drum patterns, searched after workFolder
    std::filesystem::path historyFolder;                ///< where every song is kept; empty: songs are not kept
    std::filesystem::path settingsFile;  ///< the sound settings (an INI file); empty: not kept between starts
    std::vector<std::filesystem::path> soundFontFolders;  ///< where the sound panel looks for SoundFonts
    std::vector<Style> styles;  ///< the band's styles for the Genre selector; empty: the shipped ones
    std::function<std::uint32_t()> freshSeed = &ClockSeed;  ///< the seeds of the songs after the first
    PlayerFactory makePlayer = DefaultPlayerFactory();
};

/// The song the song view shows, and what Play, Save As, Export WAV and a
/// drag take.
struct SongInView {
    Bytes songFile;                     ///< the MIDI file's bytes
    std::optional<Bytes> bandFile;      ///< the band's file, when the song has one
    std::filesystem::path midiFile;     ///< where it plays from: out.mid, or a kept song.mid
    std::optional<HistoryEntry> entry;  ///< its history entry, when it is kept
    std::uint32_t seed = 0;
};

/// The main window (TForm1, "Vorella"): gathers the request, runs the song
/// creation, shows the song, its report and summary, keeps every song in the
/// history and hosts the transport, the sound panel and the melodic
/// adjustment console. It keeps the song state for its whole life.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    /// firstSeed is the seed of the first song (the program's seed, once per
    /// start; later songs take setup.freshSeed()); dialogs shows the errors
    /// and must outlive the window.
    MainWindow(std::uint32_t firstSeed, Dialogs& dialogs, WindowSetup setup);
    ~MainWindow() override;

    const WindowControls& Controls() const { return m_controls; }
    const WindowActions& Actions() const { return m_actions; }
    /// The melodic adjustment console, made at its first use.
    AdjustConsole& Console();
    SoundPanel& Sound();
    const Transport& Playback() const { return m_transport; }
    const SongState& State() const { return m_state; }
    /// The song in view; std::nullopt before the first song.
    const std::optional<SongInView>& InView() const { return m_inView; }

    /// "Create My New Song": clears the report, the summary and the status,
    /// reads the request from the controls and the console, writes out.mid
    /// and shows the song, its report and summary; a complete run keeps the
    /// song and offers Play.
    void Button1Click();
    /// "Make Again": the song of the seed field's seed and the controls as
    /// they are, as vorella-cli --seed makes it.
    void MakeAgainClick();
    /// Fills the Genre selector with every style, Rock chosen.
    void ListStyles();
    /// "Band" was ticked or unticked: the genre selector follows it.
    void BandClick();
    /// "Match the mood": tempo, Minor and Harmonic from the selected emotions;
    /// nothing else changes, and the song is then made from the controls.
    void MatchMoodClick();
    /// "Adjust": shows the melodic adjustment console and brings it to the front.
    void Button2Click();
    /// The tempo bar moved: the tempo text and number follow its value.
    void TempoSelectScroll();
    /// "Minor" clicked: shows the Natural and Harmonic choices while it is
    /// ticked and hides them otherwise, keeping the one chosen.
    void CheckMinorClick();
    /// A melody keep box of one kind (Intro .. Outro) was clicked: ticks that
    /// kind's chord keep box, since a kept melody needs its chords.
    void MelodyKeepClick(int kind);
    /// "Play": plays the song in view from the start; an error goes to the error box.
    void PlayButClick();
    /// "Pause" / "Resume": pauses or resumes; an error goes to the error box.
    void PauseButClick();
    /// "Stop": stops and closes the song; an error goes to the error box.
    void StopButClick();
    /// Space: play, pause or resume.
    void PlayOrPause();
    /// A click in the song view: playback moves to tick.
    void SeekTo(long tick);
    /// "Export WAV...": asks for a file and renders the song in view into it.
    void ExportWavClick();
    /// "Save Song As...": asks for a file and writes the song in view's MIDI
    /// file there (and its band's file beside it).
    void SaveSongAsClick();
    /// A song of the history chosen: shows it, its report and seed, and plays it.
    void HistoryEntryClick(int row);
    /// Lists the kept songs and says where they are kept: what the first
    /// frame leaves out, so that it comes sooner. Runs once, right after the
    /// first frame, or earlier when a song is made first; later calls do nothing.
    void FinishStart();
    /// FinishStart has run.
    bool StartFinished() const { return m_startFinished; }

signals:
    /// FinishStart has done the window's deferred work; emitted once.
    void Started();

protected:
    /// At the first paint, queues FinishStart behind it.
    bool event(QEvent* event) override;

private:
    /// Selects the default emotion (Indifferent) alone and scrolls the list to it.
    void FormCreate();
    void SetDefaultArrangement();
    void ConnectHandlers();
    /// Which keys controls keep from the window's shortcuts, and the Tab order.
    void SetUpKeyboard();
    /// Runs a handler; an error it throws goes to the error box and the window goes on.
    void Guarded(const std::function<void()>& handler);
    void ShowOutput(const Song& output);
    /// One song creation from seed with the controls' request.
    void MakeSong(std::uint32_t seed);
    /// Puts a song in view: the song view, the seed, the drag file, the transport.
    void ShowInView(SongInView song, SongSketch sketch);
    /// Enables what the song in view allows.
    void Stabilize();

    SongSeeds m_seeds;
    Dialogs& m_dialogs;
    WindowSetup m_setup;
    WindowControls m_controls;
    WindowActions m_actions;
    QLabel* m_songPath = nullptr;  ///< "Song written to ..." in the status bar
    std::unique_ptr<AdjustConsole> m_console;
    std::unique_ptr<QSettings> m_settings;
    SoundPanel* m_soundPanel = nullptr;  ///< made when first opened
    Transport m_transport;
    std::unique_ptr<WindowHistory> m_history;
    std::optional<SongInView> m_inView;
    SongState m_state;
    bool m_startQueued = false;
    bool m_startFinished = false;
};

}  // namespace vorella
