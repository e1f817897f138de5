/*
 * Builds the main window's menu bar and supplies the text that explains its keys. BuildMenus
 * creates each menu from left to right and passes every entry through AddAction, which sets name,
 * shortcut and scope alike. Nothing is connected to a slot here; the caller gets the actions back
 * in a WindowActions and gives them their effect. The key text is written by hand, so a changed
 * shortcut must be changed there too.
 */
#include "app/WindowMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace vorella {

namespace {

// The menu owns the new action, so the returned pointer must not be deleted and is valid only as
// long as the menu. The name becomes the object name, by which findChild can look the action up.
QAction* AddAction(QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    // An empty sequence means an entry without a key, as for Sound Settings and About.
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

}  // namespace

WindowActions BuildMenus(QMainWindow& window) {
    WindowActions actions;
    QMenuBar* bar = window.menuBar();
    QMenu* song = bar->addMenu(QStringLiteral("&Song"));
    // Standard keys such as New, Save and ZoomIn take the platform's own binding, while those
    // built from Qt::CTRL are fixed; on macOS Qt maps Qt::CTRL to the Command key.
    actions.newSong = AddAction(song, "NewSongAction", QStringLiteral("&New Song"), QKeySequence::New);
    actions.makeAgain = AddAction(song, "MakeAgainAction", QStringLiteral("&Make Again from the Seed"),
                                  QKeySequence(Qt::CTRL | Qt::Key_R));
    song->addSeparator();
    actions.saveAs = AddAction(song, "SaveAsAction", QStringLiteral("&Save Song As\u2026"), QKeySequence::Save);
    actions.exportWav =
        AddAction(song, "ExportWavAction", QStringLiteral("&Export WAV\u2026"), QKeySequence(Qt::CTRL | Qt::Key_E));
    song->addSeparator();
    actions.quit = AddAction(song, "QuitAction", QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* playback = bar->addMenu(QStringLiteral("&Playback"));
    // Space is bound for the whole window with no condition on the action, so the exceptions in
    // KeyboardHelpText depend on the focused widget taking the key first.
    actions.playPause =
        AddAction(playback, "PlayPauseAction", QStringLiteral("&Play / Pause"), QKeySequence(Qt::Key_Space));
    actions.stop = AddAction(playback, "StopAction", QStringLiteral("&Stop"), QKeySequence(Qt::CTRL | Qt::Key_Period));

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    actions.showSong =
        AddAction(view, "ShowSongAction", QStringLiteral("&Song View"), QKeySequence(Qt::CTRL | Qt::Key_1));
    actions.showReport =
        AddAction(view, "ShowReportAction", QStringLiteral("&Report"), QKeySequence(Qt::CTRL | Qt::Key_2));
    view->addSeparator();
    actions.fitSong =
        AddAction(view, "FitSongAction", QStringLiteral("&Fit Whole Song"), QKeySequence(Qt::CTRL | Qt::Key_0));
    actions.zoomIn = AddAction(view, "ZoomInAction", QStringLiteral("Zoom &In"), QKeySequence::ZoomIn);
    actions.zoomOut = AddAction(view, "ZoomOutAction", QStringLiteral("Zoom &Out"), QKeySequence::ZoomOut);

    // The mnemonic is the u because Alt+S already opens the Song menu.
    QMenu* sound = bar->addMenu(QStringLiteral("So&und"));
    actions.sound = AddAction(sound, "SoundAction", QStringLiteral("&Sound Settings\u2026"), QKeySequence());

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    actions.keys = AddAction(help, "KeysAction", QStringLiteral("&Keyboard Shortcuts"), QKeySequence::HelpContents);
    actions.about = AddAction(help, "AboutAction", QStringLiteral("&About Vorella"), QKeySequence());
    return actions;
}

// Each row is the keys, a tab and the meaning, with a newline between rows and none after the
// last. Return, the scrolling keys and Tab have no action in BuildMenus. The literal has static
// storage, so the caller must not free it.
const char* KeyboardHelpText() {
    return "Return, Enter\tCreate My New Song (on a button: press that button)\n"
           "Ctrl+N\tCreate My New Song\n"
           "Ctrl+R\tMake the song again from the seed field\n"
           "Space\tPlay, pause and resume (not in a text field, a check box or the emotion list)\n"
           "Ctrl+.\tStop\n"
           "Ctrl+S\tSave Song As\n"
           "Ctrl+E\tExport WAV\n"
           "Ctrl+1, Ctrl+2\tSong view, report\n"
           "Ctrl+0, Ctrl++, Ctrl+-\tFit the whole song, zoom in, zoom out\n"
           "Left, Right, Home, End\tScroll the song view (when it has the focus)\n"
           "Tab, Shift+Tab\tNext and previous control\n"
           "Alt+letter\tThe underlined letter of a button or menu\n"
           "Ctrl+Q\tQuit";
}

}  // namespace vorella
