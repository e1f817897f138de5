#pragma once

#include <QWidget>

#include <array>

#include "plan/SectionKind.h"

class QSlider;

namespace vorella {

/// "Melodic Adjustment Console" (TForm2): one vertical slider per section
/// kind, each 25 ("Chordal", top) .. 50 ("Active", bottom). Its values live
/// while the program runs and start at the defaults every start.
class AdjustConsole final : public QWidget {
    Q_OBJECT

public:
    /// A top-level window, created hidden.
    AdjustConsole();

    /// The melodic activity per kind Intro .. Outro, each 25 .. 50.
    std::array<int, kSectionKindCount> Activity() const;

    /// Sets every slider: activity per kind Intro .. Outro, each 25 .. 50
    /// (a value outside is held at the nearer end).
    void SetActivity(const std::array<int, kSectionKindCount>& activity);

    /// "Reset": every slider back to its kind's default activity
    /// (kDefaultActivity: 35, 40, 35, 35, 32, 34).
    void BitBtn1Click();
    /// "Hide": hides the window, keeping its values.
    void Button1Click();

private:
    /// One slider per kind Intro .. Outro (TrackBar1 .. TrackBar6).
    std::array<QSlider*, kSectionKindCount> m_activity{};
};

}  // namespace vorella
