#include "melody/ScaleTable.h"

#include <array>

namespace vorella {
namespace {

using StepPattern = std::array<int, 7>;
// The seven steps add up to 12 in all three patterns, so one pass climbs exactly an octave.
constexpr StepPattern kMajorSteps = {2, 2, 1, 2, 2, 2, 1};
constexpr StepPattern kNaturalMinorSteps = {2, 1, 2, 2, 1, 2, 2};
constexpr StepPattern kHarmonicMinorSteps = {2, 1, 2, 2, 1, 3, 1};

struct VocalBounds {
    int lowest;
    int highest;
};
constexpr std::array<VocalBounds, 4> kVocalBounds = {{{60, 81}, {55, 74}, {48, 67}, {40, 60}}};

const StepPattern& StepsOf(ScaleMode mode) {
    switch (mode) {
        case ScaleMode::NaturalMinor: return kNaturalMinorSteps;
        case ScaleMode::HarmonicMinor: return kHarmonicMinorSteps;
        case ScaleMode::Major: break;
    }
    return kMajorSteps;
}

int ChosenRange(int vocalRange) {
    return vocalRange >= 0 && vocalRange < static_cast<int>(kVocalBounds.size()) ? vocalRange : kDefaultVocalRange;
}

}  // namespace

int VocalRangeLowest(int vocalRange) { return kVocalBounds[static_cast<std::size_t>(ChosenRange(vocalRange))].lowest; }

int VocalRangeHighest(int vocalRange) {
    return kVocalBounds[static_cast<std::size_t>(ChosenRange(vocalRange))].highest;
}

void BuildScaleTable(int key, ScaleMode mode, int vocalRange, ScaleTable& scale, RangeTable& range) {
    const int chosenKey = key >= 0 && key <= 11 ? key : kDefaultKey;
    const StepPattern& steps = StepsOf(mode);
    scale.notes[0] = chosenKey + kFirstKeyPitchClass;
    for (std::size_t p = 0; p + 1 < scale.notes.size(); ++p) scale.notes[p + 1] = scale.notes[p] + steps[p % 7];

    const int lowest = VocalRangeLowest(vocalRange);
    const int highest = VocalRangeHighest(vocalRange);
    range.positions.assign(1, 0);
    for (const int note : scale.notes)
        if (note >= lowest && note <= highest) range.positions.push_back(note);
    const int n = static_cast<int>(range.positions.size()) - 1;
    // Guards: position 0 points just above the top note, and a look-up one
    // above the top yields the top note again.
    range.positions[0] = n + 1;
    range.positions.push_back(range.positions.back());
}

}  // namespace vorella
