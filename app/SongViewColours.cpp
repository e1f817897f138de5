#include "app/SongViewColours.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace vorella {

namespace {

const QColor kChordColour(60, 100, 170);
const QColor kVoiceTint(255, 200, 80);

double Channel(double value) {
    value /= 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    return 0.2126 * Channel(colour.red()) + 0.7152 * Channel(colour.green()) + 0.0722 * Channel(colour.blue());
}

}  // namespace

QColor Mixed(const QColor& from, const QColor& to, double amount) {
    amount = std::clamp(amount, 0.0, 1.0);
    const auto mix = [amount](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * amount)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor Readable(const QColor& wanted, const QColor& background, double ratio) {
    if (ContrastRatio(wanted, background) >= ratio) return wanted;
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const QColor end = ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
    // The least step towards the end that reads; the end itself reads best of all.
    for (int step = 1; step <= 20; ++step) {
        const QColor mixed = Mixed(wanted, end, step / 20.0);
        if (ContrastRatio(mixed, background) >= ratio) return mixed;
    }
    return end;
}

SongViewColours SongViewColours::Of(const QPalette& palette) {
    SongViewColours colours;
    colours.background = palette.color(QPalette::Base);
    colours.text = palette.color(QPalette::Text);
    const bool dark = Luminance(colours.background) < 0.2;
    // A little of the text in the base: set apart from the rows, and the
    // labels on it keep nearly the contrast of text on the base.
    colours.gutter = Mixed(colours.background, colours.text, 0.07);
    colours.sectionText = QColor(20, 20, 20);
    colours.barLine = Mixed(colours.background, colours.text, 0.12);
    colours.blockLine = Mixed(colours.background, colours.text, 0.25);
    colours.sectionLine = Mixed(colours.background, colours.text, 0.55);
    colours.voiceShade = Mixed(colours.background, kVoiceTint, dark ? 0.18 : 0.16);
    colours.chordName = dark ? Mixed(kChordColour, QColor(255, 255, 255), 0.55) : kChordColour;
    colours.drumHit = Mixed(colours.background, colours.text, 0.85);
    return colours;
}

}  // namespace vorella
