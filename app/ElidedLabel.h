#pragma once

#include <QLabel>

namespace vorella {

/// A label of plain text lines that cuts each line too long for its width
/// with "…" instead of at the edge. text() stays the whole text, which the
/// tool tip and screen readers take.
class ElidedLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    /// The lines as drawn at width pixels.
    QStringList ShownLines(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vorella
