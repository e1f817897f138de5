#include "app/Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include <cstdio>

namespace vorella {

void Dialogs::ShowError(QWidget* parent, const QString& message) {
    QMessageBox::critical(parent, QStringLiteral("Vorella"), message);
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
    QMessageBox::information(parent, QStringLiteral("Vorella"), message);
}

void UnattendedDialogs::ShowError(QWidget*, const QString& message) {
    std::fprintf(stderr, "vorella: %s\n", message.toLocal8Bit().constData());
}

QString UnattendedDialogs::AskWavFile(QWidget*, const QString& suggested) { return suggested; }

QString UnattendedDialogs::AskSongFile(QWidget*, const QString& suggested) { return suggested; }

QString UnattendedDialogs::AskSoundFontFile(QWidget*, const QString&) { return QString(); }

void UnattendedDialogs::ShowNote(QWidget*, const QString& message) {
    std::fprintf(stderr, "vorella: %s\n", message.toLocal8Bit().constData());
}

}  // namespace vorella
