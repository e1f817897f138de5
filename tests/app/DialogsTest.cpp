#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/Dialogs.h"

namespace vorella {
namespace {

struct Shown {
    bool found = false;
    Qt::TextFormat format = Qt::AutoText;
    QString text;
};

/// Opens the error or note box for message and reads it back from the modal
/// box on screen, then closes it.
Shown ShowAndRead(bool error, const QString& message) {
    Shown shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        shown.found = true;
        shown.format = box->textFormat();
        shown.text = box->text();
        box->accept();
    });
    Dialogs dialogs;
    if (error) {
        dialogs.ShowError(nullptr, message);
    } else {
        dialogs.ShowNote(nullptr, message);
    }
    return shown;
}

// A folder or file name is part of many messages; markup in it must be shown
// as typed, not rendered (an <img> could load a file, a <b> hide the text).
TEST(DialogsTest, ErrorsAndNotesShowMarkupInNamesAsTyped) {
    const QString message = QStringLiteral("Could not write '<b>x</b><img src=\"/etc/passwd\">/out.mid'.");
    for (const bool error : {true, false}) {
        const Shown shown = ShowAndRead(error, message);
        ASSERT_TRUE(shown.found) << (error ? "error" : "note");
        EXPECT_EQ(shown.format, Qt::PlainText);
        EXPECT_EQ(shown.text, message);
    }
}

}  // namespace
}  // namespace vorella
