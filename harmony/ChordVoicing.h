#pragma once

#include <filesystem>

#include "base/ByteFile.h"
#include "harmony/ChordTimeline.h"
#include "song/SongRequest.h"

namespace vorella {

/// The 55-byte scratch unit of one chord: nine notes on together, held for the
/// length, then off together.
/// @param degree           ChordDegree 0 .. 7
/// @param lengthSixteenths 1 .. 68
/// @param key              0 .. 11 (A .. G#/Ab); the base note is 57 + key
Bytes ChordUnit(int degree, int lengthSixteenths, int key, ScaleMode mode);

/// Records the chord in the timeline, then appends its unit to chordsFile.
void WriteChord(int degree, int lengthSixteenths, int key, ScaleMode mode,
                ChordTimeline& timeline, const std::filesystem::path& chordsFile);

}  // namespace vorella
