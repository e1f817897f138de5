#pragma once

#include <array>

#include "app/WindowControls.h"
#include "plan/SongRequest.h"

namespace vorella {

/// Reads every input of one song creation from the window's controls and
/// the console's melodic activity (each 25 .. 50, Intro .. Outro). A key or
/// vocal range selector with no item chosen reads as C or Tenor; a kind
/// selector with no item chosen reads as "- None -". The genre is not read.
SongRequest ReadRequest(const WindowControls& controls, const std::array<int, kSectionKindCount>& melodicActivity);

}  // namespace vorella
