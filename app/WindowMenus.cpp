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
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    actions.newSong = AddAction(file, "NewSongAction", QStringLiteral("&New Song"), QKeySequence::New);
    actions.makeAgain = AddAction(file, "MakeAgainAction", QStringLiteral("&Make Again from the Seed"),
                                  QKeySequence(Qt::CTRL | Qt::Key_R));
    file->addSeparator();
    actions.open = AddAction(file, "OpenAction", QStringLiteral("&Open\u2026"), QKeySequence::Open);
    actions.openFolder = AddAction(file, "OpenFolderAction", QStringLiteral("Open Song &Folder\u2026"),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    actions.saveAs = AddAction(file, "SaveAsAction", QStringLiteral("&Save Song As\u2026"), QKeySequence::Save);
    actions.exportWav =
        AddAction(file, "ExportWavAction", QStringLiteral("&Export WAV\u2026"), QKeySequence(Qt::CTRL | Qt::Key_E));
    actions.exportStems = AddAction(file, "ExportStemsAction", QStringLiteral("Export S&tems\u2026"),
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    actions.exportLeadSheet =
        AddAction(file, "ExportLeadSheetAction", QStringLiteral("Export &Lead Sheet\u2026"), QKeySequence());
    file->addSeparator();
    actions.quit = AddAction(file, "QuitAction", QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* playback = bar->addMenu(QStringLiteral("&Playback"));
    actions.playPause =
        AddAction(playback, "PlayPauseAction", QStringLiteral("&Play / Pause"), QKeySequence(Qt::Key_Space));
    actions.stop = AddAction(playback, "StopAction", QStringLiteral("&Stop"), QKeySequence(Qt::CTRL | Qt::Key_Period));
    actions.playbackMenu = playback;

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    actions.showSong =
        AddAction(view, "ShowSongAction", QStringLiteral("&Song View"), QKeySequence(Qt::CTRL | Qt::Key_1));
    actions.showReport =
        AddAction(view, "ShowReportAction", QStringLiteral("&Report"), QKeySequence(Qt::CTRL | Qt::Key_2));
    actions.requestPanel = AddAction(view, "RequestPanelAction", QStringLiteral("Re&quest Panel"),
                                     QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    actions.arrangementPanel = AddAction(view, "ArrangementPanelAction", QStringLiteral("&Arrangement Panel"),
                                         QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    for (QAction* panel : {actions.requestPanel, actions.arrangementPanel}) {
        panel->setCheckable(true);
        panel->setChecked(true);
    }
    view->addSeparator();
    actions.fitSong =
        AddAction(view, "FitSongAction", QStringLiteral("&Fit Whole Song"), QKeySequence(Qt::CTRL | Qt::Key_0));
    actions.zoomIn = AddAction(view, "ZoomInAction", QStringLiteral("Zoom &In"), QKeySequence::ZoomIn);
    actions.zoomOut = AddAction(view, "ZoomOutAction", QStringLiteral("Zoom &Out"), QKeySequence::ZoomOut);

    QMenu* sound = bar->addMenu(QStringLiteral("So&und"));
    actions.sound = AddAction(sound, "SoundAction", QStringLiteral("&Sound Settings\u2026"), QKeySequence());
    actions.soundMenu = sound;

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    actions.keys = AddAction(help, "KeysAction", QStringLiteral("&Keyboard Shortcuts"), QKeySequence::HelpContents);
    actions.about = AddAction(help, "AboutAction", QStringLiteral("&About Vorella"), QKeySequence());
    return actions;
}

const char* KeyboardHelpText() {
    return "Return, Enter\tCreate My New Song (on a button: press that button; in an open list: pick the item)\n"
           "Ctrl+N\tCreate My New Song\n"
           "Ctrl+R\tMake the song again from the seed field\n"
           "Space\tPlay, pause and resume (anywhere but a text field)\n"
           "Ctrl+.\tStop\n"
           "Ctrl+O\tOpen a MIDI file or a song's request\n"
           "Ctrl+Shift+O\tOpen a kept song's folder\n"
           "Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y\tUndo and redo the last edit of the song\n"
           "C, M, D, A\tChords, melody, drums or everything of the section again (in the song view: the section "
           "under the mouse, else at the playhead)\n"
           "Shift+C, Shift+M, Shift+D, Shift+A\tThe same in every section of its kind\n"
           "Ctrl+Up, Ctrl+Down, Ctrl+T\tTranspose the song a semitone up, down, or by an interval\n"
           "Ctrl+Shift+T\tA new tempo for the song, every note kept\n"
           "L\tLoop the section under the playhead, or stop looping\n"
           "Escape\tStop looping\n"
           "Shift+drag, drag in the bar numbers\tLoop the bars dragged over\n"
           "T\tTap the tempo (not in a text field)\n"
           "Ctrl+S\tSave Song As\n"
           "Ctrl+E\tExport WAV\n"
           "Ctrl+Shift+E\tExport Stems\n"
           "Ctrl+1, Ctrl+2\tSong view, report\n"
           "Ctrl+[, Ctrl+]\tShow or hide the request panel (left) and the arrangement panel (right)\n"
           "Ctrl+0, Ctrl++, Ctrl+-\tFit the whole song, zoom in, zoom out\n"
           "Left, Right, Home, End\tScroll the song view (when it has the focus)\n"
           "Delete, F2\tIn the song history: delete or rename the chosen song\n"
           "Tab, Shift+Tab\tNext and previous control\n"
           "Alt+letter\tThe underlined letter of a button, tab or menu; Alt+K the Keep Panel, Alt+W the song view\n"
           "Ctrl+Q\tQuit";
}

}  // namespace vorella
