/*
 * Drives a live window through a fixed list of timed steps and writes pictures of it as PNG files.
 * The steps sit in one shared list, and a single-shot timer runs each and then arms the next, so
 * the event loop keeps painting and playing in between. Steps that change the view are followed by
 * a pause and a save, and later steps build on the songs, tab and playhead left by earlier ones,
 * so their order matters. A shared status gathers failed saves and becomes the exit code.
 */
#include "tools/ScreenshotTour.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/AdjustConsole.h"
#include "app/HistoryPanel.h"
#include "app/MainWindow.h"
#include "app/SongView.h"
#include "app/SoundPanel.h"
#include "midi/MidiFile.h"

namespace vorella {

namespace {

/// Steps run one after the other, each after its pause in milliseconds.
using Tour = std::vector<std::pair<int, std::function<void()>>>;

// Each pause counts from the end of the step before. The pending timer's lambda holds the list
// alive, and Qt drops the timer if context is destroyed first.
void RunFrom(std::shared_ptr<Tour> tour, std::size_t step, QObject* context) {
    if (step >= tour->size()) return;
    QTimer::singleShot((*tour)[step].first, context, [tour, step, context] {
        (*tour)[step].second();
        RunFrom(tour, step + 1, context);
    });
}

}  // namespace

void ScheduleScreenshotTour(MainWindow& window, const QString& file) {
    // VORELLA_SCREENSHOT_SIZE=1600x1000 takes the pictures at that size.
    const QStringList size = qEnvironmentVariable("VORELLA_SCREENSHOT_SIZE").split(QLatin1Char('x'));
    // toInt gives 0 for text that is no number, so an unset variable, "1600" or "1600x0" leaves
    // the window's size alone.
    if (size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0) window.resize(size[0].toInt(), size[1].toInt());
    QString stem = file;
    // "shot.png" gives "shot-chords.png"; a name without that ending is kept whole, so "shot"
    // gives the same.
    stem.replace(QRegularExpression(QStringLiteral("\\.png$")), QString());
    // Shared, since the steps run after this function has returned. A failed save sets it to 1 for
    // good, yet the tour goes on.
    auto status = std::make_shared<int>(0);
    const auto save = [status](QWidget& widget, const QString& name) {
        if (!widget.grab().save(name)) *status = 1;
    };
    const WindowControls& controls = window.Controls();
    // VORELLA_SCREENSHOT_BAND=1 makes the songs with the band on.
    if (qEnvironmentVariableIsSet("VORELLA_SCREENSHOT_BAND")) controls.band->setChecked(true);
    // The pauses add up to 3900 ms, besides the time the steps take themselves.
    auto tour = std::make_shared<Tour>(Tour{
        {300, [&controls] { controls.createSong->click(); }},
        {300, [&controls] { controls.createSong->click(); }},
        {300, [&window, file, save] { save(window, file); }},
        {0, [&controls] { controls.songTabs->setCurrentWidget(controls.report); }},
        {200, [&window, stem, save] { save(window, stem + QStringLiteral("-report.png")); }},
        {0,
         [&controls] {
             controls.report->moveCursor(QTextCursor::End);
             controls.report->ensureCursorVisible();
         }},
        {200, [&window, stem, save] { save(window, stem + QStringLiteral("-chords.png")); }},
        {0,
         [&window, &controls] {
             controls.songTabs->setCurrentWidget(controls.topSplitter);
             const long middle = controls.songView->Sketch().lengthTicks / 2;
             window.SeekTo(middle);
             // Without sound the playhead still shows where playback would be.
             if (window.Playback().CurrentState() != Transport::State::Playing) controls.songView->SetPlayhead(middle);
         }},
        {1200, [&window, stem, save] { save(window, stem + QStringLiteral("-playhead.png")); }},
        {0,
         [&controls] {
             for (int i = 0; i < 4; ++i) controls.songView->ZoomIn();
             controls.songView->SetPlayhead(controls.songView->Playhead());
             // Starts the view three bars before the playhead, so the picture shows what leads up
             // to it.
             controls.songView->ScrollTo(controls.songView->Playhead() - 3.0 * kTicksPerBar);
         }},
        {300, [&window, stem, save] { save(window, stem + QStringLiteral("-zoomed.png")); }},
        {0, [&window] { window.HistoryEntryClick(1); }},
        {600, [&window, stem, save] { save(window, stem + QStringLiteral("-history.png")); }},
        {0,
         [&window] {
             window.StopButClick();
             window.Sound().show();
         }},
        {300, [&window, stem, save] { save(window.Sound(), stem + QStringLiteral("-sound.png")); }},
        {0, [&window] { window.Button2Click(); }},
        {200,
         [&window, stem, save, status] {
             save(window.Console(), stem + QStringLiteral("-console.png"));
             QCoreApplication::exit(*status);
         }},
    });
    // Only arms the first timer and returns; nothing runs until the event loop does.
    RunFrom(tour, 0, &window);
}

}  // namespace vorella
