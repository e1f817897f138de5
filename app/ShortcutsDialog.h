#pragma once

#include <QDialog>

namespace vorella {

/// "Keyboard Shortcuts": every shortcut of KeyboardHelpText in two columns,
/// the keys and what they do, each row's two cells aligned at the top.
class ShortcutsDialog final : public QDialog {
    Q_OBJECT

public:
    explicit ShortcutsDialog(QWidget* parent = nullptr);
};

}  // namespace vorella
