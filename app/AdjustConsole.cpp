#include "app/AdjustConsole.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/PaletteTint.h"
#include "plan/SongRequest.h"

namespace vorella {

namespace {

// Indexed by kind, like kDefaultActivity and m_activity, so an entry moved here would put a
// caption above another kind's slider.
constexpr std::array<const char*, kSectionKindCount> kSliderCaptions = {"Intro",  "Verse",  "Pre-Chorus",
                                                                        "Chorus", "Bridge", "Outro"};

QLabel* RedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    TintText(*label, QColor(255, 0, 0));
    return label;
}

}  // namespace

AdjustConsole::AdjustConsole() {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Melodic Adjustment Console"));
    // Closing the main window ends the program even while the console is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* heading = new QLabel(QStringLiteral("Adjust the Desired Amount of Melodic Activity"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont headingFont = heading->font();
    headingFont.setPixelSize(13);
    heading->setFont(headingFont);
    TintText(*heading, QColor(0, 0, 255));
    heading->setAlignment(Qt::AlignCenter);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    auto* chordal = RedLabel(QStringLiteral("Chordal"), this);
    chordal->setObjectName(QStringLiteral("Label2"));
    auto* active = RedLabel(QStringLiteral("Active"), this);
    active->setObjectName(QStringLiteral("Label3"));
    grid->addWidget(chordal, 1, 0, Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(active, 1, 0, Qt::AlignBottom | Qt::AlignRight);
    for (int kind = 0; kind < kSectionKindCount; ++kind) {
        auto* caption = new QLabel(QString::fromLatin1(kSliderCaptions[static_cast<std::size_t>(kind)]), this);
        caption->setObjectName(QStringLiteral("Caption%1").arg(kind + 1));
        caption->setAlignment(Qt::AlignHCenter);
        auto* slider = new QSlider(Qt::Vertical, this);
        slider->setObjectName(QStringLiteral("TrackBar%1").arg(kind + 1));
        slider->setRange(kMinActivity, kMaxActivity);
        slider->setSingleStep(1);
        slider->setPageStep(1);
        slider->setTickInterval(1);
        slider->setTickPosition(QSlider::TicksBothSides);
        // 25 ("Chordal") at the top, 50 ("Active") at the bottom.
        slider->setInvertedAppearance(true);
        slider->setInvertedControls(true);
        slider->setMinimumHeight(137);
        slider->setValue(kDefaultActivity[static_cast<std::size_t>(kind)]);
        m_activity[static_cast<std::size_t>(kind)] = slider;
        grid->addWidget(caption, 0, kind + 1, Qt::AlignHCenter);
        grid->addWidget(slider, 1, kind + 1, Qt::AlignHCenter);
    }

    auto* reset = new QPushButton(QStringLiteral("Reset"), this);
    reset->setObjectName(QStringLiteral("BitBtn1"));
    auto* hide = new QPushButton(QStringLiteral("Hide"), this);
    hide->setObjectName(QStringLiteral("Button1"));
    connect(reset, &QPushButton::clicked, this, &AdjustConsole::BitBtn1Click);
    connect(hide, &QPushButton::clicked, this, &AdjustConsole::Button1Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(reset);
    buttons->addSpacing(40);
    buttons->addWidget(hide);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addSpacing(8);
    layout->addLayout(grid, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    move(420, 154);
}

std::array<int, kSectionKindCount> AdjustConsole::Activity() const {
    std::array<int, kSectionKindCount> activity{};
    for (std::size_t kind = 0; kind < activity.size(); ++kind) activity[kind] = m_activity[kind]->value();
    return activity;
}

void AdjustConsole::SetActivity(const std::array<int, kSectionKindCount>& activity) {
    for (std::size_t kind = 0; kind < m_activity.size(); ++kind) m_activity[kind]->setValue(activity[kind]);
}

void AdjustConsole::BitBtn1Click() {
    for (std::size_t kind = 0; kind < m_activity.size(); ++kind) m_activity[kind]->setValue(kDefaultActivity[kind]);
}

void AdjustConsole::Button1Click() { hide(); }

}  // namespace vorella
