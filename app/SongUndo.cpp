#include "app/SongUndo.h"

#include <QAction>
#include <QKeySequence>
#include <QUndoCommand>
#include <QUndoStack>

#include <exception>

namespace vorella {

/// One edit: from before to after. The stack only keeps the steps and where
/// it stands; SongUndo puts the songs back itself, so that a song that
/// cannot be written back leaves the stack where it was.
class SongStep final : public QUndoCommand {
public:
    SongStep(const QString& name, SessionSong before, SessionSong after)
        : QUndoCommand(name), before(std::move(before)), after(std::move(after)) {}

    void undo() override {}
    void redo() override {}

    const SessionSong before;
    const SessionSong after;
};

namespace {

const SongStep& StepAt(const QUndoStack& stack, int index) {
    return *static_cast<const SongStep*>(stack.command(index));
}

}  // namespace

SongUndo::SongUndo(Restore restore, QObject* parent)
    : QObject(parent), m_restore(std::move(restore)), m_stack(new QUndoStack(this)) {}

SongUndo::~SongUndo() = default;

void SongUndo::Push(const QString& name, SessionSong before, SessionSong after) {
    m_stack->push(new SongStep(name, std::move(before), std::move(after)));
}

void SongUndo::Clear() { m_stack->clear(); }

bool SongUndo::CanUndo() const { return m_stack->canUndo(); }
bool SongUndo::CanRedo() const { return m_stack->canRedo(); }

void SongUndo::Undo() {
    if (!m_stack->canUndo()) return;
    if (!Put(StepAt(*m_stack, m_stack->index() - 1).before)) return;
    m_stack->undo();
}

void SongUndo::Redo() {
    if (!m_stack->canRedo()) return;
    if (!Put(StepAt(*m_stack, m_stack->index()).after)) return;
    m_stack->redo();
}

bool SongUndo::Put(const SessionSong& song) {
    try {
        m_restore(song);
        return true;
    } catch (const std::exception& error) {
        emit Failed(QString::fromStdString(error.what()));
        return false;
    }
}

QAction* SongUndo::MakeUndoAction(QObject* parent) {
    auto* action = new QAction(QStringLiteral("&Undo"), parent);
    action->setObjectName(QStringLiteral("UndoAction"));
    action->setShortcuts(QKeySequence::Undo);
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, &SongUndo::Undo);
    connect(m_stack, &QUndoStack::canUndoChanged, action, &QAction::setEnabled);
    connect(m_stack, &QUndoStack::undoTextChanged, action, [action](const QString& name) {
        action->setText(name.isEmpty() ? QStringLiteral("&Undo") : QStringLiteral("&Undo %1").arg(name));
    });
    return action;
}

QAction* SongUndo::MakeRedoAction(QObject* parent) {
    auto* action = new QAction(QStringLiteral("&Redo"), parent);
    action->setObjectName(QStringLiteral("RedoAction"));
    action->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, &SongUndo::Redo);
    connect(m_stack, &QUndoStack::canRedoChanged, action, &QAction::setEnabled);
    connect(m_stack, &QUndoStack::redoTextChanged, action, [action](const QString& name) {
        action->setText(name.isEmpty() ? QStringLiteral("&Redo") : QStringLiteral("&Redo %1").arg(name));
    });
    return action;
}

}  // namespace vorella
