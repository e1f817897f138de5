#pragma once

#include <span>

#include "base/RandomSource.h"

namespace vorella {

/// The tier 0 .. 6 of one draw 0 .. 9999 (about 60 % tier 0, 0.09 % tier 6).
int ChanceTier(int draw);

/// A pick scattered about the average of the selection. Draws exactly two
/// values modulo 10000 (tier, then sign).
/// @param averageEmotion integer mean of the selection, 0 .. listSize - 1
/// @param selection      selected indices, ascending, at least one
/// @param listSize       number of items in the list (151)
/// @return an index 0 .. listSize - 1; an offset that leaves the list on both
///         sides of the average is clamped to the nearer end
int PickNearAverage(int averageEmotion, std::span<const int> selection, int listSize, RandomSource& random);

/// A pick near one randomly chosen selected item. Draws two values modulo
/// 10000 (tier, sign), then one per selected item visited, for up to three
/// passes over the selection in ascending order.
/// @param selection selected indices, ascending, at least one
/// @param listSize  number of items in the list (151)
/// @return an index 0 .. listSize - 1
int PickFromSelection(std::span<const int> selection, int listSize, RandomSource& random);

}  // namespace vorella
