#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace vorella {

/// The questions and error boxes the window puts to the user. The window
/// asks through this interface so that tests and the screenshot run can
/// answer without a modal dialog.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    /// Shows message in the application's error box (title "Vorella").
    virtual void ShowError(QWidget* parent, const QString& message);

    /// Asks where to save a WAV file, starting at suggested (a full path).
    /// Returns the chosen full path, or an empty text when the user cancels.
    virtual QString AskWavFile(QWidget* parent, const QString& suggested);

    /// Asks for the folder the stems go into, starting at suggested (a full
    /// path, which need not exist). Returns the chosen folder, or an empty
    /// text when the user cancels.
    virtual QString AskStemsFolder(QWidget* parent, const QString& suggested);

    /// Asks where to save a song's MIDI file, starting at suggested (a full
    /// path). Returns the chosen full path, or an empty text when cancelled.
    virtual QString AskSongFile(QWidget* parent, const QString& suggested);

    /// Asks where to save a lead sheet (MusicXML), starting at suggested (a
    /// full path). Returns the chosen full path, or an empty text when cancelled.
    virtual QString AskLeadSheetFile(QWidget* parent, const QString& suggested);

    /// Asks for a SoundFont file (.sf2, .sf3), starting in folder. Returns
    /// the chosen file, or an empty text when cancelled.
    virtual QString AskSoundFontFile(QWidget* parent, const QString& folder);

    /// Shows a message that is no error (title "Vorella").
    virtual void ShowNote(QWidget* parent, const QString& message);

    /// Asks for a file to open (a MIDI file or a song's request), starting
    /// in folder. Returns the chosen file, or an empty text when cancelled.
    virtual QString AskOpenFile(QWidget* parent, const QString& folder);

    /// Asks for a kept song's folder, starting in folder. Returns the chosen
    /// folder, or an empty text when cancelled.
    virtual QString AskOpenFolder(QWidget* parent, const QString& folder);

    /// Asks a question that has a safe answer (No). Returns true for Yes.
    /// @param yes the text of the button that says yes ("Delete", "Make It")
    virtual bool AskYesNo(QWidget* parent, const QString& question, const QString& yes);

    /// Asks for one line of text, showing text to start with. Returns the
    /// text typed, or std::nullopt when cancelled.
    virtual std::optional<QString> AskText(QWidget* parent, const QString& label, const QString& text);
    /// Asks for the interval to transpose a song by, in semitones -12 .. 12,
    /// starting at suggested. std::nullopt when cancelled.
    virtual std::optional<int> AskInterval(QWidget* parent, int suggested);

    /// Asks for a song's new tempo, 40 .. 320 beats per minute, starting at
    /// current. std::nullopt when cancelled.
    virtual std::optional<int> AskTempo(QWidget* parent, int current);

    /// Asks for a folder to work in, starting at start. Returns the chosen
    /// folder, or an empty text when the user cancels.
    virtual QString AskFolder(QWidget* parent, const QString& start);
};

/// Writes errors and notes to standard error instead of showing a box,
/// saves WAV, song and lead sheet files at the suggested path, picks no
/// SoundFont and no file to open, and answers every question No; used where
/// nobody can press a button.
class UnattendedDialogs final : public Dialogs {
public:
    void ShowError(QWidget* parent, const QString& message) override;
    QString AskWavFile(QWidget* parent, const QString& suggested) override;
    QString AskSongFile(QWidget* parent, const QString& suggested) override;
    QString AskStemsFolder(QWidget* parent, const QString& suggested) override;
    QString AskLeadSheetFile(QWidget* parent, const QString& suggested) override;
    QString AskSoundFontFile(QWidget* parent, const QString& folder) override;
    void ShowNote(QWidget* parent, const QString& message) override;
    QString AskOpenFile(QWidget*, const QString&) override { return {}; }
    QString AskOpenFolder(QWidget*, const QString&) override { return {}; }
    bool AskYesNo(QWidget*, const QString&, const QString&) override { return false; }
    std::optional<QString> AskText(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    /// Nobody answers: cancelled.
    std::optional<int> AskInterval(QWidget* parent, int suggested) override;
    std::optional<int> AskTempo(QWidget* parent, int current) override;
    QString AskFolder(QWidget* parent, const QString& start) override;
};

}  // namespace vorella
