#pragma once

class QWidget;

namespace vorella {

/// The environment variable that makes the program quit once its window has
/// drawn its first frame, so that start-up can be timed from the outside.
inline constexpr char kQuitAfterFirstFrameVariable[] = "VORELLA_QUIT_AFTER_FIRST_FRAME";

/// Quits the application with status 0 as soon as window has been painted
/// for the first time: the quit is queued behind the paint, so the frame is
/// finished before the event loop ends. Later paints change nothing.
void QuitAfterFirstFrame(QWidget& window);

}  // namespace vorella
