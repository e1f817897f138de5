#include "app/EditActions.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/SongUndo.h"
#include "song/SongEdit.h"

namespace vorella {

namespace {

constexpr std::array<const char*, kAgainParts> kPartNames = {"Chords", "Melody", "Drums", "Everything"};
constexpr std::array<Qt::Key, kAgainParts> kPartKeys = {Qt::Key_C, Qt::Key_M, Qt::Key_D, Qt::Key_A};

QAction* AddAction(QMenu* menu, const QString& name, const QString& text, const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

/// A key that belongs to the song view: it works only while the view (or a
/// control inside it) has the focus, and the menus still show it.
void ViewKey(QAction* action, QWidget& songView, const QKeySequence& key) {
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    songView.addAction(action);
}

/// Sends a canvas's context menu events to a function.
class ContextMenuFilter final : public QObject {
public:
    ContextMenuFilter(QWidget& canvas, std::function<void(QPoint, QPoint, bool)> open)
        : QObject(&canvas), m_open(std::move(open)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ContextMenu) return QObject::eventFilter(watched, event);
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        m_open(menu->pos(), menu->globalPos(), menu->reason() == QContextMenuEvent::Mouse);
        return true;
    }

private:
    std::function<void(QPoint, QPoint, bool)> m_open;
};

}  // namespace

EditActions BuildEditMenu(QMainWindow& window, SongUndo& undo, QWidget& songView) {
    EditActions actions;
    QMenuBar* bar = window.menuBar();
    auto* menu = new QMenu(QStringLiteral("&Edit"), bar);
    menu->setObjectName(QStringLiteral("EditMenu"));
    const QList<QAction*> menus = bar->actions();
    bar->insertMenu(menus.size() > 1 ? menus[1] : nullptr, menu);
    actions.menu = menu;

    actions.undo = undo.MakeUndoAction(menu);
    actions.redo = undo.MakeRedoAction(menu);
    menu->addAction(actions.undo);
    menu->addAction(actions.redo);
    menu->addSeparator();

    auto* section = new QMenu(QStringLiteral("This Section"), &window);
    section->setObjectName(QStringLiteral("SectionMenu"));
    actions.sectionMenu = section;
    for (std::size_t part = 0; part < kAgainParts; ++part) {
        const QString name = QString::fromLatin1(kPartNames[part]);
        actions.again[part] =
            AddAction(menu, name + QStringLiteral("AgainAction"), QStringLiteral("%1 of This Section Again").arg(name));
        ViewKey(actions.again[part], songView, QKeySequence(kPartKeys[part]));
        section->addAction(actions.again[part]);
    }
    menu->addSeparator();
    section->addSeparator();
    for (std::size_t part = 0; part < kAgainParts; ++part) {
        const QString name = QString::fromLatin1(kPartNames[part]);
        actions.againEvery[part] = AddAction(menu, name + QStringLiteral("AgainEveryAction"),
                                             QStringLiteral("%1 of Every Section of This Kind Again").arg(name));
        ViewKey(actions.againEvery[part], songView, QKeySequence(Qt::SHIFT | kPartKeys[part]));
        section->addAction(actions.againEvery[part]);
    }
    menu->addSeparator();
    section->addSeparator();

    actions.transposeUp = AddAction(menu, QStringLiteral("TransposeUpAction"),
                                    QStringLiteral("Transpose &Up a Semitone"), QKeySequence(Qt::CTRL | Qt::Key_Up));
    actions.transposeDown =
        AddAction(menu, QStringLiteral("TransposeDownAction"), QStringLiteral("Transpose &Down a Semitone"),
                  QKeySequence(Qt::CTRL | Qt::Key_Down));
    actions.transposeBy = AddAction(menu, QStringLiteral("TransposeByAction"), QStringLiteral("&Transpose by\u2026"),
                                    QKeySequence(Qt::CTRL | Qt::Key_T));
    actions.tempoFromControl =
        AddAction(menu, QStringLiteral("TempoFromControlAction"), QStringLiteral("Tempo from the Tempo &Control"));
    actions.tempoAsk = AddAction(menu, QStringLiteral("TempoAskAction"), QStringLiteral("New Te&mpo\u2026"),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    for (QAction* action :
         {actions.transposeUp, actions.transposeDown, actions.transposeBy, actions.tempoFromControl, actions.tempoAsk})
        section->addAction(action);

    menu->addSeparator();
    section->addSeparator();
    QMenu* roles = menu->addMenu(QStringLiteral("&Band Role Again"));
    roles->setObjectName(QStringLiteral("BandRoleMenu"));
    actions.bandRoleMenu = roles;
    for (const std::string_view role : kEditBandRoleNames) {
        const QString text = QString::fromUtf8(role.data(), static_cast<qsizetype>(role.size()));
        QString name = text;
        actions.bandRoleAgain.push_back(
            AddAction(roles, name.remove(QLatin1Char(' ')) + QStringLiteral("RoleAgainAction"), text));
    }
    section->addMenu(roles);
    for (int up = 1; up <= 2; ++up) {
        actions.lastChorusUp[static_cast<std::size_t>(up - 1)] =
            AddAction(menu, QStringLiteral("LastChorusUp%1Action").arg(up),
                      QStringLiteral("Band's &Last Chorus Up %1 Semitone%2").arg(up).arg(up > 1 ? "s" : ""));
        section->addAction(actions.lastChorusUp[static_cast<std::size_t>(up - 1)]);
    }
    return actions;
}

void OnContextMenu(QWidget& canvas, std::function<void(QPoint position, QPoint globalPosition, bool byMouse)> open) {
    canvas.installEventFilter(new ContextMenuFilter(canvas, std::move(open)));
}

}  // namespace vorella
