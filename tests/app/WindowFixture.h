#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "base/RandomSource.h"
#include "support/TempFolder.h"

namespace vorella::testing {

/// Records the error and note boxes instead of showing them, and answers
/// the file questions with fixed paths.
class RecordingDialogs final : public Dialogs {
public:
    void ShowError(QWidget*, const QString& message) override { errors.append(message); }
    void ShowNote(QWidget*, const QString& message) override { notes.append(message); }
    QString AskWavFile(QWidget*, const QString& suggested) override {
        suggestedWav = suggested;
        return wavAnswer;
    }
    QString AskSongFile(QWidget*, const QString& suggested) override {
        suggestedSong = suggested;
        return songAnswer;
    }
    QString AskLeadSheetFile(QWidget*, const QString& suggested) override {
        suggestedLeadSheet = suggested;
        return leadSheetAnswer;
    }
    QString AskSoundFontFile(QWidget*, const QString&) override { return soundFontAnswer; }
    QString AskOpenFile(QWidget*, const QString& start) override {
        openStart = start;
        return openAnswer;
    }
    QString AskOpenFolder(QWidget*, const QString& start) override {
        openStart = start;
        return openAnswer;
    }
    bool AskYesNo(QWidget*, const QString& question, const QString&) override {
        questions.append(question);
        return yesAnswer;
    }
    std::optional<QString> AskText(QWidget*, const QString&, const QString& text) override {
        shownText = text;
        return textAnswer;
    }
    std::optional<int> AskInterval(QWidget*, int) override { return intervalAnswer; }
    std::optional<int> AskTempo(QWidget*, int) override { return tempoAnswer; }
    QString AskStemsFolder(QWidget*, const QString& suggested) override {
        suggestedStems = suggested;
        return stemsAnswer;
    }
    QString AskFolder(QWidget*, const QString& start) override {
        folderStart = start;
        return folderAnswer;
    }

    QStringList errors;
    QStringList notes;
    QString suggestedWav;
    QString wavAnswer;  ///< empty: the user cancels
    QString suggestedSong;
    QString songAnswer;  ///< empty: the user cancels
    QString suggestedLeadSheet;
    QString leadSheetAnswer;  ///< empty: the user cancels
    QString soundFontAnswer;  ///< empty: the user cancels
    QString openAnswer;       ///< the file or folder to open; empty: the user cancels
    QString openStart;        ///< where the last open dialog started
    QStringList questions;
    bool yesAnswer = false;
    QString shownText;                  ///< the text AskText started with
    std::optional<QString> textAnswer;  ///< std::nullopt: the user cancels
    std::optional<int> intervalAnswer;  ///< std::nullopt: the user cancels
    std::optional<int> tempoAnswer;     ///< std::nullopt: the user cancels
    QString suggestedStems;
    QString stemsAnswer;  ///< empty: the user cancels
    QString folderStart;
    QString folderAnswer;  ///< empty: the user cancels
};

/// Sets an environment variable (or unsets it, for null) for the life of the
/// object, then restores the earlier value.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value) : m_name(name) {
        if (qEnvironmentVariableIsSet(name)) m_previous = qgetenv(name);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvironmentVariable() {
        if (m_previous)
            qputenv(m_name, *m_previous);
        else
            qunsetenv(m_name);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_previous;
};

/// A player that only says it plays; the window's sound is not the point here.
struct QuietLog {
    std::vector<std::filesystem::path> opened;
    bool playing = false;
};

class QuietPlayer final : public PlaybackDevice {
public:
    explicit QuietPlayer(QuietLog& log) : m_log(log) {}
    void Open(const Bytes&, const std::filesystem::path& songName) override { m_log.opened.push_back(songName); }
    void Play() override { m_log.playing = true; }
    void Pause() override { m_log.playing = !m_log.playing; }
    void Stop() override { m_log.playing = false; }
    void Close() override { m_log.playing = false; }
    void Seek(int) override {}
    void SetLoop(std::optional<TickRange>) override {}
    void SetVolume(int) override {}
    bool IsPlaying() const override { return m_log.playing; }
    int CurrentTick() const override { return 0; }

private:
    QuietLog& m_log;
};

/// The widget of that type and object name under root; throws when missing,
/// which fails the test with the name.
template <typename Widget>
Widget& Find(const QObject& root, const char* name) {
    Widget* widget = root.findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr) throw std::runtime_error(std::string("no widget named ") + name);
    return *widget;
}

/// A pattern file of one block: a single drum hit held for 7680 ticks.
inline Bytes TinyDrumPattern() {
    return {'M', 'T', 'h', 'd', 0,  0,    0,    6,    0,    0,    0,    1,    0x03, 0xC0, 'M',  'T',  'r',
            'k', 0,   0,   0,   12, 0x00, 0x99, 0x24, 0x64, 0xBC, 0x00, 0x24, 0x00, 0x00, 0xFF, 0x2F, 0x00};
}

/// Runs in a fresh working folder holding drum patterns for emotion 75 of
/// every kind, the folder every pattern search ends at; the windows keep
/// their songs and settings in a data folder of their own.
class WorkFolderTest : public ::testing::Test {
protected:
    WorkFolderTest() : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder.Path());
        for (int kind = 0; kind < 6; ++kind) folder.Write("drum" + std::to_string(kind) + "-75.mid", TinyDrumPattern());
    }
    ~WorkFolderTest() override {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
    }

    /// The setup of a window working in the folder: songs kept in
    /// HistoryFolder(), settings in SettingsFile(), later songs seeded
    /// seed + 1, seed + 2, ...
    WindowSetup Setup(std::uint32_t seed = 1234, PlayerFactory makePlayer = DefaultPlayerFactory()) {
        WindowSetup setup;
        setup.workFolder = folder.Path();
        setup.historyFolder = HistoryFolder();
        setup.settingsFile = SettingsFile();
        setup.freshSeed = [next = seed]() mutable { return ++next; };
        setup.makePlayer = std::move(makePlayer);
        return setup;
    }

    /// A main window of Setup(seed, makePlayer), shown.
    std::unique_ptr<MainWindow> MakeWindow(std::uint32_t seed = 1234,
                                           PlayerFactory makePlayer = DefaultPlayerFactory()) {
        return ShowWindow(seed, Setup(seed, std::move(makePlayer)));
    }

    /// A main window of setup, shown, once its first frame and what comes
    /// right after it are done, as a user first sees it.
    std::unique_ptr<MainWindow> ShowWindow(std::uint32_t seed, WindowSetup setup) {
        auto window = std::make_unique<MainWindow>(seed, dialogs, std::move(setup));
        window->show();
        const MainWindow& shown = *window;
        EXPECT_TRUE(QTest::qWaitFor([&shown] { return shown.StartFinished(); }, 5000)) << "no first frame";
        return window;
    }

    std::filesystem::path HistoryFolder() const { return data / "songs"; }
    std::filesystem::path SettingsFile() const { return data / "vorella.conf"; }

    TempFolder folder;
    TempFolder data;
    RecordingDialogs dialogs;

private:
    std::filesystem::path m_previous;
};

}  // namespace vorella::testing
