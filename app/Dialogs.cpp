#include "app/Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include <cstdio>
#include <string>
#include <string_view>

#include "base/Printable.h"

namespace vorella {

namespace {

/// Shows message in a modal box titled "Vorella". Messages carry file names
/// and typed texts, so the box shows them as plain text: a name holding
/// "<b>" or "<img src=...>" is shown as typed, never read as markup.
void ShowPlainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& message) {
    QMessageBox box(icon, QStringLiteral("Vorella"), message, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void Dialogs::ShowError(QWidget* parent, const QString& message) {
    ShowPlainMessage(parent, QMessageBox::Critical, message);
}

QString Dialogs::AskWavFile(QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Export WAV"), suggested,
                                        QStringLiteral("WAV audio (*.wav)"));
}

QString Dialogs::AskSongFile(QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save Song As"), suggested,
                                        QStringLiteral("Standard MIDI File (*.mid)"));
}

QString Dialogs::AskSoundFontFile(QWidget* parent, const QString& folder) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Choose a SoundFont"), folder,
                                        QStringLiteral("SoundFonts (*.sf2 *.sf3 *.SF2 *.SF3);;All files (*)"));
}

void Dialogs::ShowNote(QWidget* parent, const QString& message) {
    ShowPlainMessage(parent, QMessageBox::Information, message);
}

namespace {

/// message on standard error, each of its lines with control characters
/// shown as escapes, so a file name cannot drive the terminal.
void PrintMessage(const QString& message) {
    const std::string text = message.toLocal8Bit().toStdString();
    std::string shown;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        shown += Printable(std::string_view(text).substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        shown += '\n';
        start = end + 1;
    }
    std::fprintf(stderr, "vorella: %s\n", shown.c_str());
}

}  // namespace

void UnattendedDialogs::ShowError(QWidget*, const QString& message) { PrintMessage(message); }

QString UnattendedDialogs::AskWavFile(QWidget*, const QString& suggested) { return suggested; }

QString UnattendedDialogs::AskSongFile(QWidget*, const QString& suggested) { return suggested; }

QString UnattendedDialogs::AskSoundFontFile(QWidget*, const QString&) { return QString(); }

void UnattendedDialogs::ShowNote(QWidget*, const QString& message) { PrintMessage(message); }

}  // namespace vorella
