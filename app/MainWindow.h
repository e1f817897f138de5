#pragma once

#include <QMainWindow>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/EditActions.h"
#include "app/SongInView.h"
#include "app/Transport.h"
#include "app/WavExport.h"
#include "app/WindowControls.h"
#include "app/WindowMenus.h"
#include "band/BandSong.h"
#include "band/Style.h"
#include "base/ByteFile.h"
#include "base/RandomSource.h"
#include "history/SongHistory.h"
#include "session/Session.h"
#include "song/CreateSong.h"
#include "view/CommandStates.h"
#include "view/ProgramSeed.h"
#include "view/SongSketch.h"

class QLabel;
class QSettings;

namespace vorella {

class AdjustConsole;
class DialogFolder;
class WorkFolderClaim;
class Dialogs;
class SongEditor;
class PlayingControls;
class SoundPanel;
class WindowExports;
class WindowHistory;
struct SongEdit;

/// Where the window works, keeps its songs and settings, and how it plays.
struct WindowSetup {
    std::filesystem::path workFolder;  ///< out.mid, scratch and keep files; searched first for patterns
    std::vector<std::filesystem::path> patternFolders;  ///< shipped drum patterns, searched after workFolder
    std::filesystem::path historyFolder;                ///< where every song is kept; empty: songs are not kept
    std::filesystem::path settingsFile;  ///< the sound settings (an INI file); empty: not kept between starts
    std::vector<std::filesystem::path> soundFontFolders;  ///< where the sound panel looks for SoundFonts
    std::vector<Style> styles;               ///< the band's styles for the Genre selector; empty: the shipped ones
    std::filesystem::path trashFolder;       ///< where Delete moves kept songs; empty: no trash, deleting asks first
    std::filesystem::path recentlyUsedFile;  ///< the desktop's recently used list; empty: songs are not added
    SeedSource freshSeed = &ClockSeed;       ///< the seeds of the songs after the first
    PlayerFactory makePlayer = DefaultPlayerFactory();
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
    const PlayingControls& Playing() const { return *m_playing; }
    const SongState& State() const { return m_session.State(); }
    /// The song in view; std::nullopt before the first song.
    const std::optional<SongInView>& InView() const { return m_inView; }
    /// The Edit menu's commands.
    const EditActions& Edits() const;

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
    /// Sets Band without making a song and, when style names one of the
    /// band's styles (any case), the genre selector to it.
    void ShowBand(bool on, const std::string& style);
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
    /// A song of the history chosen (a click, or Return): loads it as
    /// LoadEntry does and plays it.
    void HistoryEntryClick(int row);
    /// Pin or Unpin on a history entry.
    void HistoryPinClick(int row);
    /// Rename on a history entry: asks for its title.
    void HistoryRenameClick(int row);
    /// Delete on a history entry: into the trash, or, where there is none,
    /// for good once the user agrees.
    void HistoryDeleteClick(int row);
    /// "Open...": asks for a MIDI file or a request and opens it.
    void OpenClick();
    /// "Open Song Folder...": asks for a kept song's folder and opens it.
    void OpenFolderClick();
    /// Opens a kept song's folder, a request (its song made with the seed
    /// beside it, or a new one when the user agrees) or any MIDI file (a
    /// foreign one read-only): shown and played, and added to the desktop's
    /// recently used files. An error goes to the error box.
    void OpenPath(const std::filesystem::path& path);
    /// The history's highlight moved to row (by a click or the keys): loads
    /// that entry as LoadEntry does, without playing it.
    void HistoryEntryCurrent(int row);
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
    /// A file or folder dragged onto the window is offered to open.
    void dragEnterEvent(QDragEnterEvent* event) override;
    /// A file or folder dropped onto the window opens as OpenPath opens it.
    void dropEvent(QDropEvent* event) override;

private:
    /// Selects the default emotion (Indifferent) alone and scrolls the list to it.
    void FormCreate();
    void SetDefaultArrangement();
    void ConnectHandlers();
    /// Save As and the exports, each of the song in view (WindowExports).
    void ConnectExports();
    /// Which keys controls keep from the window's shortcuts, and the Tab order.
    void SetUpKeyboard();
    /// Runs a handler; an error it throws goes to the error box and the window goes on.
    void Guarded(const std::function<void()>& handler);
    void ShowOutput(const Song& output);
    /// One song creation from seed with the controls' request, or with request
    /// when given, then the edits; with keepFrom, a ticked keep box reads its
    /// file there instead of in the working folder.
    void MakeSong(std::uint32_t seed, const std::optional<SongRequest>& request = std::nullopt,
                  std::span<const SongEdit> edits = {}, const std::filesystem::path& keepFrom = {});
    /// The listed history entry of row; std::nullopt for no row.
    std::optional<HistoryEntry> HistoryRow(int row) const;
    /// Adds a song file saved or opened to the desktop's recently used files.
    void AddRecent(const std::filesystem::path& file) const;
    /// Puts a song in view: the song view, the seed, the drag file, the
    /// transport. Unless it is a step of the edits (editStep), Undo and Redo
    /// start afresh with it.
    void ShowInView(SongInView song, SongSketch sketch, bool editStep = false);
    /// What the song in view is, for the commands.
    ViewedFacts Facts() const;
    /// Enables every button and menu item from the song in view and the
    /// transport, by CommandStatesFor: the one place they are enabled.
    void Stabilize();
    /// Puts a kept song's request (as its edits leave it), band and style
    /// into every control, and its emotion summary in view.
    void ShowKeptControls(const KeptSong& kept);
    /// Puts the history entry Entries()[row] in view: its song, report and
    /// seed, and its request into every control, so that Make Again makes
    /// it again. Throws VorellaError when its files cannot be read; the view
    /// is then empty, so the highlight never marks another song than the one
    /// in view.
    /// @return false when row is no entry
    bool LoadEntry(int row);

    /// Puts a made or restored song in view: the song view, report, summary,
    /// seed and status; written is the out.mid its files went to.
    void ShowEditedSong(const SessionSong& song, const std::filesystem::path& written, bool editStep);
    /// Make Again of seed is the song in view with its edits and the keep
    /// files it started from: the controls still hold its request.
    bool MakeAgainMakesTheSongInView(std::uint32_t seed) const;
    /// That song made and written again, kept as a new song.
    void MakeTheSongInViewAgain();
    /// After Make Again: when the song it kept is byte for byte the earlier
    /// entry's, the new entry goes and the earlier one is the song in view.
    void KeepOneEntry(const HistoryEntry& earlier);

    Dialogs& m_dialogs;
    WindowSetup m_setup;
    /// The songs this window makes, writes, keeps and edits; the seed of each enters here.
    Session m_session;
    WindowControls m_controls;
    WindowActions m_actions;
    QLabel* m_songPath = nullptr;  ///< "Song written to ..." in the status bar
    std::unique_ptr<AdjustConsole> m_console;
    std::unique_ptr<QSettings> m_settings;
    SoundPanel* m_soundPanel = nullptr;  ///< made when first opened
    Transport m_transport;
    PlayingControls* m_playing = nullptr;  ///< loop, count-in, metronome, tap tempo
    std::unique_ptr<WindowHistory> m_history;
    std::unique_ptr<DialogFolder> m_dialogFolder;    ///< where the file dialogs open
    std::unique_ptr<WorkFolderClaim> m_folderClaim;  ///< says whether another window works in the same folder
    std::unique_ptr<WindowExports> m_exports;
    std::optional<SongInView> m_inView;
    std::unique_ptr<SongEditor> m_editor;
    QTemporaryDir m_dragFolder;    ///< the song in view named after it, for a drag
    bool m_inViewDeleted = false;  ///< the kept song last in view was deleted
    bool m_startQueued = false;
    bool m_startFinished = false;
};

}  // namespace vorella
