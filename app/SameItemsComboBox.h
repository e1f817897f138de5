#pragma once

#include <QComboBox>
#include <QSize>

#include <memory>
#include <optional>

namespace vorella {

/// The size hints of a group of combo boxes that hold the same fixed items
/// in the same font and style, measured once for the group.
struct SameItemsHints {
    std::optional<QSize> hint;     ///< QComboBox::sizeHint of the first box asked
    std::optional<QSize> minimum;  ///< QComboBox::minimumSizeHint of the first box asked
};

/// A combo box of a group that holds the same fixed items (the arrangement
/// grid's 26 kind selectors): the first box asked measures its items' texts,
/// the others take its size hints instead of measuring the same texts again.
/// A font or style change of any box makes the group measure again. Add the
/// items before the first size hint is asked for, and do not change them.
class SameItemsComboBox final : public QComboBox {
public:
    /// @param hints the group's hints, shared by every box of the group
    SameItemsComboBox(std::shared_ptr<SameItemsHints> hints, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    std::shared_ptr<SameItemsHints> m_hints;
};

}  // namespace vorella
