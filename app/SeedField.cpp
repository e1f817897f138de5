#include "app/SeedField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <charconv>
#include <string>

#include "base/Printable.h"
#include "base/VorellaError.h"

namespace vorella {

SeedField::SeedField(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SeedBox"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("See&d:"), this);
    label->setObjectName(QStringLiteral("SeedLabel"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("SeedField"));
    m_field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), m_field));
    m_field->setPlaceholderText(QStringLiteral("seed"));
    m_field->setToolTip(
        QStringLiteral("The seed of the song in view; Make Again makes it again from this seed "
                       "and the controls as they are"));
    m_field->setMinimumWidth(m_field->fontMetrics().horizontalAdvance(QStringLiteral("4294967295")) + 16);
    label->setBuddy(m_field);
    m_makeAgain = new QPushButton(QStringLiteral("&Make Again"), this);
    m_makeAgain->setObjectName(QStringLiteral("MakeAgain"));
    m_makeAgain->setAutoDefault(true);
    m_makeAgain->setToolTip(QStringLiteral("Make the song again from this seed (Ctrl+R)"));
    layout->addWidget(label);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_makeAgain);
    // Make Again waits for a seed: before the first song, and while the field
    // is empty, it has nothing to make again.
    m_makeAgain->setEnabled(false);
    connect(m_field, &QLineEdit::textChanged, this, [this] { m_makeAgain->setEnabled(HasSeed()); });
    connect(m_makeAgain, &QPushButton::clicked, this, &SeedField::MakeAgainRequested);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (HasSeed()) emit MakeAgainRequested();
    });
}

bool SeedField::HasSeed() const { return !m_field->text().trimmed().isEmpty(); }

void SeedField::ShowSeed(std::optional<std::uint32_t> seed) {
    m_field->setText(seed ? QString::number(*seed) : QString());
}

// from_chars reports 4294967296 as out of range instead of wrapping it to 0, and stops at the
// first character that is not a digit. Comparing end with the text's end therefore refuses "12a",
// which would otherwise read as 12.
std::uint32_t SeedField::Seed() const {
    const std::string text = m_field->text().trimmed().toStdString();
    std::uint32_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw VorellaError("The seed '" + Printable(text) +
                           "' is not a whole number from 0 to 4294967295. Type the seed of a song, or choose a "
                           "song in the history to show its seed.");
    return seed;
}

}  // namespace vorella
