#include "app/PaletteTint.h"

#include <QCheckBox>
#include <QEvent>
#include <QObject>
#include <QPalette>
#include <QWidget>

#include <functional>
#include <utility>

#include "app/SongViewColours.h"

namespace vorella {

namespace {

/// The palette widget inherits: its parent's, or the application's for a window.
QPalette Inherited(const QWidget& widget) {
    return widget.parentWidget() ? widget.parentWidget()->palette() : QPalette();
}

/// Runs apply at once and after every palette change of its widget, but not
/// for the change apply itself makes.
class PaletteFollower final : public QObject {
public:
    PaletteFollower(QWidget& widget, std::function<void(QWidget&)> apply)
        : QObject(&widget), m_widget(widget), m_apply(std::move(apply)) {
        widget.installEventFilter(this);
        Apply();
    }

    bool eventFilter(QObject* target, QEvent* event) override {
        if (target == &m_widget && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange))
            Apply();
        return false;
    }

private:
    void Apply() {
        if (m_applying) return;
        m_applying = true;
        m_apply(m_widget);
        m_applying = false;
    }

    QWidget& m_widget;
    std::function<void(QWidget&)> m_apply;
    bool m_applying = false;
};

/// A light palette: its window is lighter than middle grey.
bool IsLight(const QPalette& palette) { return palette.color(QPalette::Window).lightnessF() >= 0.5; }

}  // namespace

void TintText(QWidget& widget, const QColor& tint) {
    new PaletteFollower(widget, [tint](QWidget& tinted) {
        const QPalette inherited = Inherited(tinted);
        QPalette palette = tinted.palette();
        palette.setColor(QPalette::WindowText, Readable(tint, inherited.color(QPalette::Window), 4.5));
        tinted.setPalette(palette);
    });
}

void KeepPanelColours(QWidget& panel, const QColor& lightBlue) {
    panel.setAutoFillBackground(true);
    new PaletteFollower(panel, [lightBlue](QWidget& keep) {
        const QPalette inherited = Inherited(keep);
        const QColor background =
            IsLight(inherited) ? lightBlue
                               : Mixed(inherited.color(QPalette::Window), inherited.color(QPalette::Highlight), 0.25);
        const QColor text = Readable(inherited.color(QPalette::WindowText), background, 4.5);
        QPalette palette = keep.palette();
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::WindowText, text);
        keep.setPalette(palette);
        // Fusion draws a check box's frame a shade darker than the box's
        // Window: from the text's colour, the frame shows on the panel and
        // on the box's own white or dark inside.
        for (QCheckBox* box : keep.findChildren<QCheckBox*>()) {
            QPalette boxPalette = box->palette();
            boxPalette.setColor(QPalette::Window, text);
            box->setPalette(boxPalette);
        }
    });
}

}  // namespace vorella
