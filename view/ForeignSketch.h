#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "view/SongSketch.h"

namespace vorella {

/// The song view's sketch of a MIDI file made by another program, read-only:
/// one lane per track that plays notes, in file order, each labelled by its
/// track name (up to 24 bytes) or by its place ("Track 2"), the
/// first two on the melody and chord lanes, the rest below them; tracks
/// that play only on the General MIDI drum channel go to the drum rows. No
/// sections or chord names. Ticks are the file's, scaled to 960 per quarter;
/// the tempo is the file's first tempo event (120 without one), kept within
/// 40 .. 320.
/// @param division the file's ticks per quarter note, as its header says
SongSketch SketchOfForeignFile(std::span<const std::uint8_t> file, int division);

/// The tempo of a song file Vorella wrote, in beats per minute; std::nullopt
/// for any other file. Vorella's files start with one conductor track of a
/// fixed layout and name three instrument tracks after it.
std::optional<int> VorellaSongTempo(std::span<const std::uint8_t> file);

}  // namespace vorella
