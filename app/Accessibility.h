#pragma once

class QWidget;

namespace vorella {

struct WindowControls;

/// Gives every control of the main window an accessible name and
/// description for screen readers: the count fields and kind selectors by
/// their row and section ("Row 3 count, Verse"), the keep boxes by kind and
/// column ("Keep Chorus melody"), the drop-downs by their label (which
/// becomes their buddy). The Keep Panel's heading takes Alt+K to the first
/// keep box, and the song view's tab mnemonic takes the focus into the tab.
/// The count fields' names follow their row's kind as it changes.
void NameWindowControls(const WindowControls& controls);

/// Names and describes the controls of the sound panel (SoundPanel).
void NameSoundPanel(QWidget& panel);

/// Names and describes the sliders and buttons of the melodic adjustment console.
void NameAdjustConsole(QWidget& console);

/// Describes the buttons of a dialog's button box (Close, ...).
void DescribeDialogButtons(QWidget& dialog);

}  // namespace vorella
