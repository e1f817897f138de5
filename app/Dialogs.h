#pragma once

#include <QString>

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

    /// Asks where to save a song's MIDI file, starting at suggested (a full
    /// path). Returns the chosen full path, or an empty text when cancelled.
    virtual QString AskSongFile(QWidget* parent, const QString& suggested);

    /// Asks for a SoundFont file (.sf2, .sf3), starting in folder. Returns
    /// the chosen file, or an empty text when cancelled.
    virtual QString AskSoundFontFile(QWidget* parent, const QString& folder);

    /// Shows a message that is no error (title "Vorella").
    virtual void ShowNote(QWidget* parent, const QString& message);
};

/// Writes errors and notes to standard error instead of showing a box,
/// saves WAV and song files at the suggested path and picks no SoundFont;
/// used where nobody can press a button.
class UnattendedDialogs final : public Dialogs {
public:
    void ShowError(QWidget* parent, const QString& message) override;
    QString AskWavFile(QWidget* parent, const QString& suggested) override;
    QString AskSongFile(QWidget* parent, const QString& suggested) override;
    QString AskSoundFontFile(QWidget* parent, const QString& folder) override;
    void ShowNote(QWidget* parent, const QString& message) override;
};

}  // namespace vorella
