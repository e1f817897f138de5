#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>

class QLineEdit;
class QPushButton;

namespace vorella {

/// The seed of the song in view, and "Make Again": the song made again from
/// the seed typed here and the current controls.
class SeedField final : public QWidget {
    Q_OBJECT

public:
    explicit SeedField(QWidget* parent = nullptr);

    /// Shows the seed of the song in view; std::nullopt clears the field.
    void ShowSeed(std::optional<std::uint32_t> seed);
    /// The seed typed: a whole number 0 .. 4294967295. Throws VorellaError
    /// saying so for anything else.
    std::uint32_t Seed() const;

    /// The field holds a seed to make again (Make Again is enabled).
    bool HasSeed() const;

    QLineEdit* Field() const { return m_field; }
    QPushButton* MakeAgainButton() const { return m_makeAgain; }

signals:
    /// "Make Again" pressed, or Return in the field.
    void MakeAgainRequested();

private:
    QLineEdit* m_field = nullptr;
    QPushButton* m_makeAgain = nullptr;
};

}  // namespace vorella
