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
};

/// Writes errors to standard error instead of showing a box, and saves WAV
/// files at the suggested path; used where nobody can press a button.
class UnattendedDialogs final : public Dialogs {
public:
    void ShowError(QWidget* parent, const QString& message) override;
    QString AskWavFile(QWidget* parent, const QString& suggested) override;
};

}  // namespace vorella
