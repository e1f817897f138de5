/*
 * Scatters an emotion pick around the selection, with large steps rarer than small ones. Both
 * pickers draw a tier, then a sign; one shifts the average, the other a selected item. Later picks
 * share the random source, so adding, dropping or reordering a draw changes them too.
 */
#include "plan/EmotionPicker.h"

#include <algorithm>
#include <cassert>

namespace vorella {
namespace {

constexpr int kDrawModulus = 10000;

bool Inside(int index, int listSize) { return index >= 0 && index < listSize; }

// Offset of a tier, negated on a sign draw below 5000.
int SignedOffset(int magnitude, RandomSource& random) {
    return random.Draw(kDrawModulus) < 5000 ? -magnitude : magnitude;
}

}  // namespace

int ChanceTier(int draw) {
    if (draw <= 6000) return 0;
    if (draw <= 7500) return 1;
    if (draw <= 9000) return 2;
    if (draw <= 9500) return 3;
    if (draw <= 9900) return 4;
    if (draw <= 9990) return 5;
    return 6;
}

int PickNearAverage(int averageEmotion, std::span<const int> selection, int listSize, RandomSource& random) {
    assert(!selection.empty());
    const int tier = ChanceTier(random.Draw(kDrawModulus));
    const int spread = selection.back() - selection.front();
    // A wide selection takes wider steps: a spread of 60 gives unit 10, so tier 2 moves the pick
    // by 20.
    const int unit = spread > 9 ? spread / 6 : 1;
    const int offset = SignedOffset(tier * unit, random);
    int result = averageEmotion + offset;
    // The mirrored side comes first: average 145 with offset 20 gives 165, then 125. With 0 and
    // 150 selected, average 75 and offset 150 miss on both sides (225 and -75), so the result is
    // 150.
    if (!Inside(result, listSize)) result = averageEmotion - offset;
    if (!Inside(result, listSize)) {
        // Both sides leave the list: clamp the first candidate to the end it passed.
        result = std::clamp(averageEmotion + offset, 0, listSize - 1);
    }
    return result;
}

int PickFromSelection(std::span<const int> selection, int listSize, RandomSource& random) {
    assert(!selection.empty());
    const int tier = ChanceTier(random.Draw(kDrawModulus));
    const int offset = SignedOffset(tier, random);
    // With four items each visit wins on 2500 of 10000 draws; a single item wins at its first
    // visit.
    const int threshold = kDrawModulus / static_cast<int>(selection.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (const int index : selection) {
            if (random.Draw(kDrawModulus) < threshold) {
                const int result = index + offset;
                return Inside(result, listSize) ? result : index - offset;
            }
        }
    }
    // No visit won in three passes, so the lowest item is returned without the offset.
    return selection.front();
}

}  // namespace vorella
