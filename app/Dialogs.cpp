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

void UnattendedDialogs::ShowError(QWidget*, const QString& message) {
    std::fprintf(stderr, "vorella: %s\n", message.toLocal8Bit().constData());
}

QString UnattendedDialogs::AskWavFile(QWidget*, const QString& suggested) { return suggested; }

}  // namespace vorella
