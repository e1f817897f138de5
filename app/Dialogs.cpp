#include "app/Dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <string>
#include <string_view>

#include "base/Printable.h"
#include "plan/SongRequest.h"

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

QString Dialogs::AskStemsFolder(QWidget* parent, const QString& suggested) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Export Stems"), suggested);
}

QString Dialogs::AskSongFile(QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save Song As"), suggested,
                                        QStringLiteral("Standard MIDI File (*.mid)"));
}

QString Dialogs::AskLeadSheetFile(QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Export Lead Sheet"), suggested,
                                        QStringLiteral("MusicXML lead sheet (*.musicxml)"));
}

QString Dialogs::AskSoundFontFile(QWidget* parent, const QString& folder) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Choose a SoundFont"), folder,
                                        QStringLiteral("SoundFonts (*.sf2 *.sf3 *.SF2 *.SF3);;All files (*)"));
}

void Dialogs::ShowNote(QWidget* parent, const QString& message) {
    ShowPlainMessage(parent, QMessageBox::Information, message);
}

QString Dialogs::AskOpenFile(QWidget* parent, const QString& folder) {
    return QFileDialog::getOpenFileName(
        parent, QStringLiteral("Open"), folder,
        QStringLiteral("Songs and requests (*.mid *.midi *.MID request);;MIDI files (*.mid *.midi *.MID);;"
                       "All files (*)"));
}

QString Dialogs::AskOpenFolder(QWidget* parent, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Open Song Folder"), folder);
}

bool Dialogs::AskYesNo(QWidget* parent, const QString& question, const QString& yes) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Vorella"), question, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yesButton = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* noButton = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(noButton);
    box.exec();
    return box.clickedButton() == yesButton;
}

std::optional<QString> Dialogs::AskText(QWidget* parent, const QString& label, const QString& text) {
    bool accepted = false;
    const QString typed =
        QInputDialog::getText(parent, QStringLiteral("Vorella"), label, QLineEdit::Normal, text, &accepted);
    if (!accepted) return std::nullopt;
    return typed;
}

QString Dialogs::AskFolder(QWidget* parent, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Choose a Folder for Your Songs"), start);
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

std::optional<int> Dialogs::AskInterval(QWidget* parent, int suggested) {
    bool chosen = false;
    const int semitones = QInputDialog::getInt(parent, QStringLiteral("Transpose"),
                                               QStringLiteral("Move the song by semitones (up +, down -):"), suggested,
                                               -12, 12, 1, &chosen);
    return chosen ? std::optional<int>(semitones) : std::nullopt;
}

std::optional<int> Dialogs::AskTempo(QWidget* parent, int current) {
    bool chosen = false;
    const int tempo =
        QInputDialog::getInt(parent, QStringLiteral("New Tempo"), QStringLiteral("Beats per minute, every note kept:"),
                             current, kMinTempo, kMaxTempo, 1, &chosen);
    return chosen ? std::optional<int>(tempo) : std::nullopt;
}

void UnattendedDialogs::ShowError(QWidget*, const QString& message) { PrintMessage(message); }

QString UnattendedDialogs::AskWavFile(QWidget*, const QString& suggested) { return suggested; }

QString UnattendedDialogs::AskSongFile(QWidget*, const QString& suggested) { return suggested; }

QString UnattendedDialogs::AskStemsFolder(QWidget*, const QString& suggested) { return suggested; }
QString UnattendedDialogs::AskLeadSheetFile(QWidget*, const QString& suggested) { return suggested; }

QString UnattendedDialogs::AskSoundFontFile(QWidget*, const QString&) { return QString(); }

void UnattendedDialogs::ShowNote(QWidget*, const QString& message) { PrintMessage(message); }

std::optional<int> UnattendedDialogs::AskInterval(QWidget*, int) { return std::nullopt; }

std::optional<int> UnattendedDialogs::AskTempo(QWidget*, int) { return std::nullopt; }

QString UnattendedDialogs::AskFolder(QWidget*, const QString&) { return QString(); }

}  // namespace vorella
